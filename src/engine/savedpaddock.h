#pragma once

#include "answers.h"
#include "calculation.h"
#include "paddockrecord.h"

// How an assessment is saved and restored: the two 43-column rows of a saved paddock, built from the
// answers and the results of its report, and the answers read back from a saved farmCode row.

// The farmInfo row (entry texts, the surplus water used, rankings and reasons) and the farmCode row
// (entry indexes, the region's surplus water score) of an assessment. `scored` is the assessment as
// the report scored it (codes and derived values).
paddock::Rows rowsOf(const Assessment& assessment, const PaddockAssessment& scored, const PathwayResults& results);

// The answers a saved farmCode row restores, read as the wizard's screens read them: an index that is
// not a whole number or lies outside its list is no answer, "300+" is the far end of the proximity
// slider, the enterprise, effluent and irrigation words are compared without regard to letter case,
// and the effluent boxes are read only when effluent was applied.
Assessment assessmentFromRow(const paddock::Record& code);

// Puts back, into rows about to be saved for a paddock that was loaded from `loaded`, every saved value
// the wizard could not show (problemsOfSavedRow) that the user left as it was loaded: the answer in
// `current` is still the one `loadedAnswers` read from the row. So an unknown enterprise is not saved
// back empty, nor a region number outside the 29 as another number; a changed answer is saved as
// chosen.
void keepUnshownValues(paddock::Rows& rows, const paddock::Rows& loaded, const Assessment& loadedAnswers,
                       const Assessment& current);

// A stored whole number; anything else gives the fallback.
int storedWholeNumber(const QVariant& stored, int fallback);
// A region number as text; anything but a whole number from 0 to 32767 is region 0 (no region).
int regionNumber(const QString& text);

// The saved position of each pathway's ranking (colPrunoff + i) and reasons (colWhyPrunoff + i).
inline constexpr std::array<Pathway, 7> savedOrder{Pathway::prunoff,  Pathway::psubsurface, Pathway::pdrainage,
                                                   Pathway::nrunoff,  Pathway::nsubsurface, Pathway::ndrainage,
                                                   Pathway::nemission};
