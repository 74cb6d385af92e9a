#pragma once

#include "answers.h"
#include "scores.h"
#include "scoreterms.h"

#include <QString>
#include <optional>
#include <vector>

// Why a pathway scores what it scores: its score split into its weighted sums and each sum into its
// terms, each term a weight times a code scaled by the sum's multiplier. The terms come from the very
// tables the score is computed from, and in exact decimals the contributions add up to the score
// exactly.

// One term's share of the score: multiplier x weight x code.
struct TermContribution
{
    ScoreFactor factor = ScoreFactor::slope;
    double multiplier = 1.0; // the part's multiplier; 1 for the single sum of gaseous emission
    double weight = 0.0;     // the region's weight of the term
    double code = 0.0;       // the code or derived value the weight multiplies
    // Exact when the score is (see PathwayScore); `value` is the double nearest to it.
    std::optional<ExactScore> exact;
    double value = 0.0;
};

// One weighted sum of the score with its multiplier, its terms largest first.
struct PartExplanation
{
    ScorePartKind kind = ScorePartKind::whole;
    double multiplier = 1.0;
    std::optional<ExactScore> exact; // the part's share of the score: multiplier x its sum
    double value = 0.0;
    std::vector<TermContribution> terms;
};

// A factor's whole share of the score: a factor such as ground cover weighs in both sums of runoff.
struct FactorContribution
{
    ScoreFactor factor = ScoreFactor::slope;
    std::optional<ExactScore> exact;
    double value = 0.0;
};

struct PathwayExplanation
{
    Pathway pathway = Pathway::prunoff;
    PathwayScore score; // as scoreOf computes it
    // The source sum first, then the transport sum; gaseous emission has one sum.
    std::vector<PartExplanation> parts;
    // Every factor the score reads, largest share first (formula order among equal shares).
    std::vector<FactorContribution> factors;
};

// The pathway's score term by term. `assessment` holds the codes and the derived values (as the
// report scores them, after deriveAssessment).
PathwayExplanation explainPathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row);

// A contribution's share of the score, as a fraction; nothing when the score is not above zero.
std::optional<double> shareOfScore(const std::optional<ExactScore>& contribution, double value,
                                   const PathwayScore& score);

// An exact decimal as short as it is exact: "0.7788", "12", "-0.5".
QString exactText(ExactScore value);
// A contribution or score as the explanation shows it: exact when it is, else to six places.
QString contributionText(const std::optional<ExactScore>& exact, double value);

// How the explanation names a factor: by its question as the wizard words it, with a short name for
// compact lines, and whether the answer behind it is a management choice or a fixed feature of the
// land.
struct FactorDescription
{
    QString name;
    QString shortName;
    bool management = false;
};
FactorDescription describeFactor(ScoreFactor factor);

// The answer behind a factor in the assessment, in the wizard's words: the entry chosen, the slider's
// value, or for a derived value the answers it is derived from. `scored` is the assessment as scored.
QString factorAnswer(ScoreFactor factor, const Assessment& assessment, const PaddockAssessment& scored);

// The largest contributors in one compact line: "Soil P 34%, Fertiliser timing 21%, Slope 12%".
// Factors that add nothing are left out; empty when the score is not above zero.
QString largestContributors(const PathwayExplanation& explanation, int count = 3);
