#pragma once

#include "answers.h"
#include "calculation.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// "What would lower it": the smallest changes of management answers that bring a pathway ranked High
// or Very High down at least one band. Fixed features of the land are never changed. A pure search
// over the assessment, the region's coefficient rows and codesOf.

// A management answer the search may change: a management list of the wizard, or the ground cover
// slider.
struct ManagementAnswer
{
    // The list question; nothing for the ground cover slider.
    std::optional<Question> question;

    bool operator==(const ManagementAnswer&) const = default;
};

// The management answers of an assessment that the search changes: every management list that is
// asked (soil P only with a soil test, the effluent lists only when effluent is applied) and ground
// cover, in the wizard's order.
std::vector<ManagementAnswer> managementAnswers(const Assessment& assessment);

// One answer changed: the entry index of a list, or the slider's value.
struct AnswerChange
{
    ManagementAnswer answer;
    int from = 0;
    int to = 0;
    // How far the new answer lies from the old: entries along the list, or ground cover bands (the
    // slider's ranges that give one code) along the slider.
    int steps = 0;

    bool operator==(const AnswerChange&) const = default;
};

// The question as the wizard words it.
QString answerWording(const ManagementAnswer& answer);
// An answer as the wizard shows it: the entry of the list, or the slider's value with its unit.
QString answerValueText(const ManagementAnswer& answer, int value, const Assessment& assessment);
// The assessment with the changes made.
Assessment withChanges(Assessment assessment, const std::vector<AnswerChange>& changes);

struct LoweringProposal
{
    std::vector<AnswerChange> changes; // one or two
    int steps = 0;                     // all changes' steps together
    PathwayResult result;              // the pathway's new score and ranking
};

struct LoweringSearch
{
    Pathway pathway = Pathway::prunoff;
    PathwayResult current;
    // Only High and Very High pathways are searched.
    bool searched = false;
    // Smallest change first: fewest answers, then fewest steps, then the lowest new score. A change
    // that goes further along the same answers than another proposal that already lowers the ranking
    // is left out. Single changes when one suffices; pairs only when none does; empty when nothing
    // within two management answers lowers the ranking.
    std::vector<LoweringProposal> proposals;
    // How many pathway scores the search computed.
    int scoreComputations = 0;
};

// The search for one pathway, with the region's row of its coefficient table.
LoweringSearch searchLowering(Pathway pathway, const Assessment& assessment, const CoefficientRow& row);

// The region's row of each coefficient table, indexed by Pathway; nothing for a missing row.
using CoefficientRows = std::array<std::optional<CoefficientRow>, 7>;

// The search for all seven pathways; a pathway without a row is Low and not searched.
std::array<LoweringSearch, 7> searchLowerings(const Assessment& assessment, const CoefficientRows& rows);
