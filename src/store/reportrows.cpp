/*
 * Reads every farmInfo row of a store file into memory, highest ID first; the connection closes on
 * return, and the no-argument form uses storePath().
 */
#include "reportrows.h"

#include "paddocks.h"

namespace store {

std::vector<PaddockRecord> readReportRows()
{
    return readReportRows(storePath());
}

std::vector<PaddockRecord> readReportRows(const QString& storeFile)
{
    sql::Connection connection = openStore(storeFile);
    sql::Statement select(connection, QStringLiteral("SELECT * FROM farmInfo order by ID desc;"));
    std::vector<PaddockRecord> rows;
    while (select.next())
        rows.push_back(readRecord(select));
    return rows;
}

} // namespace store
