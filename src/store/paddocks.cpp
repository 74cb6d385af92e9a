#include "paddocks.h"

namespace store {

PaddockRecord readRecord(const sql::Statement& statement)
{
    PaddockRecord record;
    const int columns = std::min(statement.columnCount(), paddockColumnCount);
    for (int i = 0; i < columns; ++i)
        record[std::size_t(i)] = statement.value(i);
    return record;
}

std::optional<PaddockRecord> findFarmCode(const QString& farm, const QString& paddock)
{
    sql::Connection connection = openStore();
    sql::Statement select(connection, QStringLiteral("SELECT * FROM farmCode where name=? and paddock=?;"));
    select.bind(1, farm).bind(2, paddock);
    if (!select.next())
        return std::nullopt;
    return readRecord(select);
}

} // namespace store
