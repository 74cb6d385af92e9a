#include "coefficients.h"

#include "store/sqlite.h"
#include "store/storeerror.h"

namespace {

struct PathwayInfo
{
    const char* key;
    const char* table;
    int lastPosition;
};

const PathwayInfo& info(Pathway pathway)
{
    static const std::array<PathwayInfo, 7> all{{
        {"prunoff", "p_runoff", 20},
        {"psubsurface", "p_subsurface", 13},
        {"pdrainage", "p_drainage", 13},
        {"nrunoff", "n_runoff", 18},
        {"nsubsurface", "n_subsurface", 11},
        {"ndrainage", "n_drainage", 11},
        {"nemission", "n_gaseous", 7},
    }};
    return all[std::size_t(pathway)];
}

} // namespace

QString pathwayKey(Pathway pathway)
{
    return QLatin1String(info(pathway).key);
}

QString coefficientTable(Pathway pathway)
{
    return QLatin1String(info(pathway).table);
}

int lastCoefficientPosition(Pathway pathway)
{
    return info(pathway).lastPosition;
}

QString coefficientQuery(const QString& table, int regionNo)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where ID=") + QString::number(regionNo) +
           QStringLiteral(";");
}

std::optional<CoefficientRow> loadCoefficients(sql::Connection& connection, Pathway pathway, int regionNo)
{
    const QString table = coefficientTable(pathway);
    const QString query = coefficientQuery(table, regionNo);
    std::optional<sql::Statement> statement;
    try {
        statement.emplace(connection, query);
    } catch (const StoreError& error) {
        throw StoreError(error.code(), QStringLiteral("The coefficient table %1 cannot be read from the store.\n%2")
                                           .arg(table, error.message()));
    }
    if (!statement->next())
        return std::nullopt;

    const int last = lastCoefficientPosition(pathway);
    if (statement->columnCount() <= last)
        throw StoreError(0, QStringLiteral("The coefficient table %1 has %2 columns; it needs at least %3.")
                                .arg(table)
                                .arg(statement->columnCount())
                                .arg(last + 1));
    CoefficientRow row;
    row.values.assign(std::size_t(last) + 1, 0.0);
    for (int position = 2; position <= last; ++position) {
        if (!statement->isNumber(position))
            throw StoreError(0, QStringLiteral("The coefficient table %1 holds \"%2\" at position %3 for region %4, "
                                               "where a number must be.")
                                    .arg(table, statement->text(position))
                                    .arg(position)
                                    .arg(regionNo));
        row.values[std::size_t(position)] = statement->real(position);
    }
    return row;
}
