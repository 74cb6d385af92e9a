#pragma once

#include "paddockrecord.h"

#include <QList>
#include <QString>

// What in a saved farmCode row lies outside anything the wizard can save. A row with no problem reads
// back (assessmentFromRow) exactly as it was saved; each problem says which answer it is, in the
// wizard's words, the value found and what is allowed there.
struct RowProblem
{
    QString field;   // "Enterprise", "Region number", "Slope", ...
    QString value;   // the stored value as text
    QString allowed; // what the field may hold, in words
    int column = -1; // the saved column that holds it

    // "Slope: "7" is not one of its entries (0 to 3)".
    QString describe() const;
    bool operator==(const RowProblem&) const = default;
};

QList<RowProblem> problemsOfSavedRow(const paddock::Record& code);
