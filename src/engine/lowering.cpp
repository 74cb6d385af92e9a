/*
 * Searches for management answers that would move a pathway's score from high or very high into a
 * lower risk band. candidatesOf lists each alternative entry of each management list, and one
 * ground cover value per other code band, each with the code it gives. search first tries each
 * single change and, only when none lowers the band, every pair of changes from two different
 * answers. Each try writes codes into a working copy, re-derives and rescores it, then restores
 * the codes. keepSmallest drops proposals that another proposal on the same answers goes part of
 * the way towards, then orders the rest by fewest answers, fewest steps and lowest score.
 */
#include "lowering.h"

#include "scores.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The code of the assessment that each list question's answer sets.
qint16 PaddockAssessment::*codeOf(Question question)
{
    // Maps each list question to the code field its answer sets, so a candidate can overwrite
    // exactly that field.
    switch (question) {
    case Question::Slope:
        return &PaddockAssessment::slope;
    case Question::Shape:
        return &PaddockAssessment::shape;
    case Question::Waterlogged:
        return &PaddockAssessment::waterlogged;
    case Question::RunoffFeatures:
        return &PaddockAssessment::feature;
    case Question::SoilProfile:
        return &PaddockAssessment::soil;
    case Question::GroundWater:
        return &PaddockAssessment::groundwater;
    case Question::PFixation:
        return &PaddockAssessment::pbi;
    case Question::SoilP:
        return &PaddockAssessment::spt;
    case Question::PRate:
        return &PaddockAssessment::prate;
    case Question::NRate:
        return &PaddockAssessment::nrate;
    case Question::Hotspot:
        return &PaddockAssessment::hotspot;
    case Question::Timing:
        return &PaddockAssessment::timing;
    case Question::EffluentRate:
        return &PaddockAssessment::effluentrate;
    case Question::EffluentTiming:
        return &PaddockAssessment::effluenttiming;
    case Question::StockingRate:
        return &PaddockAssessment::rate;
    case Question::PastureType:
        return &PaddockAssessment::dominant;
    }
    // Reached only for a value outside the listed cases.
    return &PaddockAssessment::slope;
}

qint16 PaddockAssessment::*codeOf(const ManagementAnswer& answer)
{
    // A management answer without a question is the ground cover slider.
    return answer.question ? codeOf(*answer.question) : &PaddockAssessment::cover;
}

// The ground cover slider's ranges that give one code each, from 0 % up, as codes::coverCode draws them.
struct CoverBand
{
    int first;
    int last;
};

const std::vector<CoverBand>& coverBands()
{
    // Computed once by walking every slider value from 0 to coverMaximum and starting a new band
    // wherever coverCode changes. If the codes changed at 30 and 70, the bands would be 0..29,
    // 30..69 and 70..100.
    static const std::vector<CoverBand> bands = [] {
        std::vector<CoverBand> found;
        for (int value = 0; value <= codes::coverMaximum; ++value) {
            if (found.empty() || codes::coverCode(value) != codes::coverCode(found.back().last))
                found.push_back({value, value});
            else
                found.back().last = value;
        }
        return found;
    }();
    return bands;
}

int coverBandOf(int value)
{
    const std::vector<CoverBand>& bands = coverBands();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Bands ascend, so the first band whose last value reaches the value holds it; values
        // above the maximum fall into the last band.
        if (value <= bands[i].last)
            return int(i);
    }
    return int(bands.size()) - 1;
}

// One answer changed, with the code it gives.
struct Candidate
{
    AnswerChange change;
    qint16 PaddockAssessment::*member;
    qint16 code;
};

// Every other answer of each management answer, grouped by answer in the wizard's order. Lists offer
// each of their other entries; the slider offers, for each other band, its value nearest to the
// current one.
std::vector<std::vector<Candidate>> candidatesOf(const Assessment& a)
{
    std::vector<std::vector<Candidate>> groups;
    for (const ManagementAnswer& answer : managementAnswers(a)) {
        std::vector<AnswerChange> changes;
        if (answer.question) {
            // from may be -1 for an unanswered list. Steps count entries moved, so 1 to 3 is 2
            // steps and -1 to 0 is 1 step.
            const int from = a.choice(*answer.question);
            const int count = int(entriesOf(*answer.question, a).size());
            for (int to = 0; to < count; ++to) {
                if (to != from)
                    changes.push_back({answer, from, to, std::abs(to - std::max(from, -1))});
            }
        } else {
            // The current value is clamped before its band is found. The proposed value is the
            // nearest value inside the other band, so 45 moved into a band 70..100 becomes 70, and
            // steps count the bands crossed.
            const int from = std::clamp(a.cover, 0, codes::coverMaximum);
            const int band = coverBandOf(from);
            const std::vector<CoverBand>& bands = coverBands();
            for (int other = 0; other < int(bands.size()); ++other) {
                if (other != band)
                    changes.push_back(
                        {answer, a.cover,
                         std::clamp(from, bands[std::size_t(other)].first, bands[std::size_t(other)].last),
                         std::abs(other - band)});
            }
        }
        std::vector<Candidate> group;
        for (const AnswerChange& change : changes) {
            // The code as codesOf gives it for the changed assessment.
            const PaddockAssessment changed = codesOf(withChanges(a, {change}));
            // The code is read back through codesOf on the changed assessment rather than worked
            // out here, so entry-to-code mapping stays in one place.
            group.push_back({change, codeOf(answer), changed.*codeOf(answer)});
        }
        // An answer with no other entry yields no group, so every group holds at least one
        // candidate.
        if (!group.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

// Scores one pathway again and again on a copy of the assessment whose codes it changes in place and
// puts back: the cost of a candidate is a few stores, the derived values and the score itself.
class Scorer
{
public:
    // Keeps references to base and row, which must outlive the scorer; m_work starts as a copy of
    // base.
    Scorer(Pathway pathway, const PaddockAssessment& base, const CoefficientRow& row)
        : m_pathway(pathway)
        , m_base(base)
        , m_work(base)
        , m_row(row)
    {}

    PathwayScore scoreWith(std::initializer_list<const Candidate*> changes)
    {
        // Only the candidates' fields are written and then restored from m_base. Derived values
        // are recomputed on every call, so each try starts from the base codes.
        for (const Candidate* c : changes)
            m_work.*(c->member) = c->code;
        deriveAssessment(m_work);
        const PathwayScore score = scoreOf(m_pathway, m_work, m_row);
        // Counts every score computed, the current one included, for scoreComputations.
        ++m_computations;
        for (const Candidate* c : changes)
            m_work.*(c->member) = m_base.*(c->member);
        return score;
    }
    int computations() const { return m_computations; }

private:
    Pathway m_pathway;
    const PaddockAssessment& m_base;
    PaddockAssessment m_work;
    const CoefficientRow& m_row;
    int m_computations = 0;
};

PathwayResult resultOf(Pathway pathway, const PathwayScore& score)
{
    PathwayResult result;
    result.key = pathway;
    result.score = score.value;
    result.exact = score.exact;
    rankPathway(pathway, result);
    return result;
}

bool between(int from, int middle, int to)
{
    // Inclusive in either direction, because a change may move an answer up or down its list.
    return (from <= middle && middle <= to) || (to <= middle && middle <= from);
}

// Whether `shorter` goes part of the way of `longer`: the same answers, each no further than in
// `longer`, and not the same proposal.
bool goesPartWay(const LoweringProposal& shorter, const LoweringProposal& longer)
{
    // Only proposals changing the same answers in the same order compare; an identical proposal
    // does not count as going part way.
    if (shorter.changes.size() != longer.changes.size() || shorter.changes == longer.changes)
        return false;
    for (std::size_t i = 0; i < shorter.changes.size(); ++i) {
        const AnswerChange& s = shorter.changes[i];
        const AnswerChange& l = longer.changes[i];
        // A change 0 to 3 is gone part way by 0 to 1 and 0 to 2, since 1 and 2 lie between 0 and
        // 3, so keepSmallest drops 0 to 3.
        if (!(s.answer == l.answer) || !between(l.from, s.to, l.to))
            return false;
    }
    return true;
}

double scoreKey(const PathwayResult& result)
{
    // Exact scores compare as units over 10^12, the same scale as the double score.
    return result.exact ? double(result.exact->units) / double(ExactScore::unitsPerOne) : result.score;
}

bool sameAnswers(const LoweringProposal& x, const LoweringProposal& y)
{
    if (x.changes.size() != y.changes.size())
        return false;
    for (std::size_t i = 0; i < x.changes.size(); ++i) {
        if (!(x.changes[i].answer == y.changes[i].answer))
            return false;
    }
    return true;
}

// Proposals are found answer by answer (pair by pair), so those that change the same answers lie
// together and only they need comparing.
void keepSmallest(std::vector<LoweringProposal>& proposals)
{
    std::vector<LoweringProposal> kept;
    for (auto run = proposals.begin(); run != proposals.end();) {
        // A run is the consecutive proposals with the same answers as its first; this relies on
        // search producing them next to each other.
        const auto end =
            std::find_if(run, proposals.end(), [&run](const LoweringProposal& p) { return !sameAnswers(*run, p); });
        // All flags are computed before any move, because a moved-from proposal would spoil later
        // comparisons within the same run.
        std::vector<bool> further;
        for (auto p = run; p != end; ++p)
            further.push_back(
                std::any_of(run, end, [&p](const LoweringProposal& other) { return goesPartWay(other, *p); }));
        for (auto p = run; p != end; ++p) {
            if (!further[std::size_t(p - run)])
                kept.push_back(std::move(*p));
        }
        run = end;
    }
    // The stable sort keeps search order among proposals equal in answers, steps and score.
    std::stable_sort(kept.begin(), kept.end(), [](const LoweringProposal& x, const LoweringProposal& y) {
        if (x.changes.size() != y.changes.size())
            return x.changes.size() < y.changes.size();
        if (x.steps != y.steps)
            return x.steps < y.steps;
        return scoreKey(x.result) < scoreKey(y.result);
    });
    proposals = std::move(kept);
}

LoweringSearch search(Pathway pathway, const PaddockAssessment& base, const CoefficientRow& row,
                      const std::vector<std::vector<Candidate>>& groups)
{
    LoweringSearch found;
    found.pathway = pathway;
    Scorer scorer(pathway, base, row);
    // The empty change list scores the assessment as it stands.
    found.current = resultOf(pathway, scorer.scoreWith({}));
    const RiskBand band = riskBand(pathway, found.current);
    // Only high and very high scores are searched; any other pathway returns with just its current
    // result.
    found.searched = band == RiskBand::high || band == RiskBand::veryHigh;
    if (!found.searched) {
        found.scoreComputations = scorer.computations();
        return found;
    }
    const auto propose = [&](std::initializer_list<const Candidate*> changes) {
        const PathwayScore score = scorer.scoreWith(changes);
        // A proposal must reach a strictly lower band; a lower score within the same band is not
        // enough.
        if (!(riskBand(pathway, score.exact, score.value) < band))
            return;
        LoweringProposal proposal;
        for (const Candidate* c : changes) {
            proposal.changes.push_back(c->change);
            proposal.steps += c->change.steps;
        }
        proposal.result = resultOf(pathway, score);
        found.proposals.push_back(std::move(proposal));
    };
    for (const std::vector<Candidate>& group : groups) {
        for (const Candidate& c : group)
            propose({&c});
    }
    // Pairs are tried only when no single change suffices. Each pair takes its two changes from
    // different answers, so the number of tries is the sum of the products of group sizes.
    if (found.proposals.empty()) {
        for (std::size_t i = 0; i < groups.size(); ++i) {
            for (std::size_t j = i + 1; j < groups.size(); ++j) {
                for (const Candidate& first : groups[i]) {
                    for (const Candidate& second : groups[j])
                        propose({&first, &second});
                }
            }
        }
    }
    keepSmallest(found.proposals);
    // The count includes the current score, so an unsearched pathway reports 1.
    found.scoreComputations = scorer.computations();
    return found;
}

PaddockAssessment scoredCodes(const Assessment& assessment)
{
    PaddockAssessment codes = codesOf(assessment);
    deriveAssessment(codes);
    return codes;
}

} // namespace

std::vector<ManagementAnswer> managementAnswers(const Assessment& a)
{
    std::vector<ManagementAnswer> answers;
    for (const QuestionInfo& info : listQuestions()) {
        const bool effluentList = info.question == Question::EffluentRate || info.question == Question::EffluentTiming;
        // A question counts when it is a management question and hasList holds for this
        // assessment; the effluent rate and timing lists count only when effluent is applied.
        if (info.management && hasList(info.question, a) && (a.effluent || !effluentList))
            answers.push_back({info.question});
    }
    // Ground cover is asked after the pasture lists.
    answers.push_back({std::nullopt});
    return answers;
}

QString answerWording(const ManagementAnswer& answer)
{
    return QLatin1String(answer.question ? questionInfo(*answer.question).wording : coverWording);
}

QString answerValueText(const ManagementAnswer& answer, int value, const Assessment& assessment)
{
    if (!answer.question)
        return QString::number(value) + QLatin1Char('%');
    const QStringList& entries = entriesOf(*answer.question, assessment);
    // An index outside the list, including -1 for an unanswered question, shows as "(no answer)";
    // a whitespace-only entry shows as "(blank)".
    if (value < 0 || value >= entries.size())
        return QStringLiteral("(no answer)");
    const QString entry = entries[value].trimmed();
    return entry.isEmpty() ? QStringLiteral("(blank)") : entry;
}

Assessment withChanges(Assessment assessment, const std::vector<AnswerChange>& changes)
{
    for (const AnswerChange& change : changes) {
        // change.to is an entry index for a list answer and a slider value for ground cover.
        if (change.answer.question)
            assessment.choice(*change.answer.question) = change.to;
        else
            assessment.cover = change.to;
    }
    return assessment;
}

LoweringSearch searchLowering(Pathway pathway, const Assessment& assessment, const CoefficientRow& row)
{
    return search(pathway, scoredCodes(assessment), row, candidatesOf(assessment));
}

std::array<LoweringSearch, 7> searchLowerings(const Assessment& assessment, const CoefficientRows& rows)
{
    // The base codes and the candidates are built once and shared by all seven searches; only the
    // row differs.
    const PaddockAssessment base = scoredCodes(assessment);
    const std::vector<std::vector<Candidate>> groups = candidatesOf(assessment);
    std::array<LoweringSearch, 7> all;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // rows is indexed by the enum's underlying value, so index i is Pathway(i) regardless of
        // calculationOrder.
        const Pathway pathway = Pathway(i);
        const std::optional<CoefficientRow>& row = rows[i];
        if (row) {
            all[i] = search(pathway, base, *row, groups);
            continue;
        }
        // A pathway without a coefficient row is not searched; its current result is marked
        // rowMissing and ranked as it stands.
        all[i].pathway = pathway;
        all[i].current.key = pathway;
        all[i].current.rowMissing = true;
        rankPathway(pathway, all[i].current);
    }
    return all;
}
