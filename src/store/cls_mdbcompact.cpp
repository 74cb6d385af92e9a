/*
 * Runs the store repair; a repair that throws leaves no report behind.
 */
#include "cls_mdbcompact.h"

#include "storerepair.h"

namespace store {

void cls_mdbcompact::CompactAndRepairDB(const QString& strdbFile)
{
    m_last.reset();
    m_last = repairStoreFile(strdbFile);
}

} // namespace store
