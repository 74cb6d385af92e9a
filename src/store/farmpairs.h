#pragma once

#include "paddockstore.h"

#include <QHash>
#include <vector>

namespace store {

// Pairs the rows of one farm as a store reads them: first every farmCode row, lowest ID first, then
// every farmInfo row, also by ID. The n-th farmCode row of a paddock name pairs with its n-th farmInfo
// row, as a paddock saved twice pairs up; a farmInfo row left over makes a pair of its own. The rows
// are read straight into their place.
class FarmPairs
{
public:
    FarmPairs(qint64 codeRows, qint64 infoRows);

    // The next farmCode row, to be filled in; then codeRead().
    paddock::Record& nextCode();
    void codeRead();
    // The place of the next farmInfo row, which has this paddock name.
    paddock::Record& nextInfo(const QString& paddockName);

    std::vector<SavedPaddockRows> take() { return std::move(m_pairs); }

private:
    std::vector<SavedPaddockRows> m_pairs;
    // The pairs still without a farmInfo row, by paddock name: the first and last of a chain that runs
    // through m_next in the order saved.
    QHash<QString, std::pair<std::size_t, std::size_t>> m_waiting;
    std::vector<std::size_t> m_next;
};

} // namespace store
