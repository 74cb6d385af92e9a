/*
 * Pairs farmCode and farmInfo rows in one vector. Each farmCode row is appended and chained onto
 * the waiting list for its paddock name. Each farmInfo row takes the oldest waiting pair of its
 * name or, failing that, a new pair.
 */
#include "farmpairs.h"

#include <limits>

namespace store {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

} // namespace

FarmPairs::FarmPairs(qint64 codeRows, qint64 infoRows)
{
    m_pairs.reserve(std::size_t(std::max({codeRows, infoRows, qint64(0)})));
    m_waiting.reserve(std::max(codeRows, qint64(0)));
    m_next.reserve(std::size_t(std::max(codeRows, qint64(0))));
}

paddock::Record& FarmPairs::nextCode()
{
    return m_pairs.emplace_back().code.emplace();
}

void FarmPairs::codeRead()
{
    const std::size_t at = m_pairs.size() - 1;
    m_next.push_back(none);
    const QString name = (*m_pairs[at].code)[paddock::colPaddock].toString();
    if (const auto chain = m_waiting.find(name); chain != m_waiting.end()) {
        m_next[chain->second] = at;
        chain->second = at;
    } else {
        m_waiting.insert(name, {at, at});
    }
}

paddock::Record& FarmPairs::nextInfo(const QString& paddockName)
{
    std::size_t at = m_pairs.size();
    const auto chain = m_waiting.find(paddockName);
    // A drained chain keeps its entry with first set to none, so a further farmInfo row of that
    // name gets a new pair.
    if (chain != m_waiting.end() && chain->first != none) {
        at = chain->first;
        chain->first = m_next[at];
    } else {
        m_pairs.emplace_back();
    }
    return m_pairs[at].info.emplace();
}

} // namespace store
