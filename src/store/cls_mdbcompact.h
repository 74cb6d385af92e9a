#pragma once

#include "paddockstore.h"

#include <QString>
#include <optional>

namespace store {

// The store's compaction and repair under its historical name; see repairStoreFile.
class cls_mdbcompact
{
public:
    void CompactAndRepairDB(const QString& strdbFile);

    // The outcome of the last successful CompactAndRepairDB.
    const std::optional<RepairReport>& lastReport() const { return m_last; }

private:
    std::optional<RepairReport> m_last;
};

} // namespace store
