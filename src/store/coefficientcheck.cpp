/*
 * Checks a store's seven coefficient tables against what ranking needs, and puts back the
 * program's own rows. checkTable walks one table row by row through a CoefficientTableReader and
 * adds each problem, in words, to a shared list. coefficientProblems runs it over the tables in
 * calculationOrder and caps the list. restoreCoefficients recreates each table from its CREATE
 * TABLE statement in the schema, then runs the shipped INSERTs.
 */
#include "coefficientcheck.h"

#include "engine/coefficients.h"
#include "storefile.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>
#include <sqlite3.h>

namespace store {

namespace {

// Region IDs run from 1 to this. Any other ID is reported, and every number in the range must have
// its row.
constexpr int regionCount = 29;
// Enough to say what is wrong without burying the message.
constexpr int problemsNamed = 5;

// The file's rows through the statement that reads them.
class FileTableRows : public CoefficientTableRows
{
public:
    FileTableRows(sql::Connection& connection, const QString& table)
        : m_select(connection, QStringLiteral("SELECT * FROM \"%1\" ORDER BY ID;").arg(table))
    {}
    bool next() override { return m_select.next(); }
    int columnCount() const override { return m_select.columnCount(); }
    qint64 id() const override { return m_select.integer(0); }
    bool isNumber(int position) const override { return m_select.isNumber(position); }
    double real(int position) const override { return m_select.real(position); }
    QString text(int position) const override { return m_select.text(position); }

private:
    sql::Statement m_select;
};

void checkTable(const CoefficientTableReader& read, Pathway pathway, QStringList& problems)
{
    const QString table = coefficientTable(pathway);
    std::unique_ptr<CoefficientTableRows> select;
    try {
        select = read(table);
    } catch (const StoreError& error) {
        // Only the first line of the store's message is kept, so an unreadable table stays one
        // line in the list.
        problems
            << QStringLiteral("%1 cannot be read (%2)").arg(table, error.message().section(QLatin1Char('\n'), 0, 0));
        return;
    }
    QList<int> seen;
    const int last = lastCoefficientPosition(pathway);
    while (select->next()) {
        const qint64 id = select->id();
        const QString where = QStringLiteral("%1, region %2").arg(table).arg(id);
        // An out-of-range ID is not added to seen, so it neither counts as a region's row nor
        // hides a missing one.
        if (id < 1 || id > regionCount) {
            problems << QStringLiteral("%1: no region has that number").arg(where);
            continue;
        }
        // A duplicate is reported but its values are still checked, so both rows of a region can
        // add problems.
        if (seen.contains(int(id)))
            problems << QStringLiteral("%1: the region has more than one row").arg(where);
        seen << int(id);
        // The last position read is lastCoefficientPosition, so a row needs last + 1 columns; if
        // last were 10, a row of 10 columns is reported as needing 11.
        if (select->columnCount() <= last) {
            problems << QStringLiteral("%1: the row has %2 columns; it needs %3")
                            .arg(where)
                            .arg(select->columnCount())
                            .arg(last + 1);
            continue;
        }
        CoefficientRow row;
        // Values are read from position 2 up; the positions below stay 0.0, so row.values is
        // indexed by column position.
        row.values.assign(std::size_t(last) + 1, 0.0);
        bool numbers = true;
        for (int position = 2; position <= last; ++position) {
            if (!select->isNumber(position)) {
                problems << QStringLiteral("%1: position %2 holds \"%3\", not a number")
                                .arg(where)
                                .arg(position)
                                .arg(select->text(position));
                numbers = false;
                continue;
            }
            row.values[std::size_t(position)] = select->real(position);
        }
        if (!numbers)
            continue;
        // Only a row whose positions 2 to last are all numbers reaches coefficientRowProblems, and
        // its findings get the same table-and-region prefix.
        for (const QString& problem : coefficientRowProblems(pathway, row))
            problems << QStringLiteral("%1: %2").arg(where, problem);
    }
    for (int region = 1; region <= regionCount; ++region) {
        if (!seen.contains(region))
            problems << QStringLiteral("%1, region %2: the row is missing").arg(table).arg(region);
    }
}

} // namespace

QStringList coefficientProblems(sql::Connection& connection)
{
    return coefficientProblems([&connection](const QString& table) -> std::unique_ptr<CoefficientTableRows> {
        return std::make_unique<FileTableRows>(connection, table);
    });
}

QStringList coefficientProblems(const CoefficientTableReader& read)
{
    QStringList problems;
    for (Pathway pathway : calculationOrder)
        checkTable(read, pathway, problems);
    // Past problemsNamed entries, the first five are kept and the rest become one count: twelve
    // problems give five lines and "and 7 more problems".
    if (problems.size() > problemsNamed) {
        const qsizetype more = problems.size() - problemsNamed;
        problems = problems.mid(0, problemsNamed);
        problems << (more == 1 ? QStringLiteral("and 1 more problem")
                               : QStringLiteral("and %1 more problems").arg(more));
    }
    return problems;
}

QString shippedCoefficientsSql()
{
    QFile file(QStringLiteral(":/data/coefficients.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(StoreErrorKind::Other, QStringLiteral("The program's own coefficient tables are missing."));
    return QString::fromUtf8(file.readAll());
}

void restoreCoefficients(sql::Connection& connection)
{
    // Each table is made afresh from the program's schema, so that a table dropped or laid out
    // otherwise comes back too.
    const QString schema = schemaSql();
    for (Pathway pathway : calculationOrder) {
        const QString table = coefficientTable(pathway);
        // The lazy match ends at the first ");" after "CREATE TABLE <table> (", so it takes that
        // one statement even across line breaks.
        const QRegularExpression create(QStringLiteral("CREATE TABLE %1 \\(.*?\\);").arg(table),
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = create.match(schema);
        if (!match.hasMatch())
            throw StoreError(StoreErrorKind::Other,
                             QStringLiteral("The program's schema lacks the coefficient table %1.").arg(table));
        // Dropping first removes whatever layout the store's copy had, so the schema's statement
        // always creates the table anew.
        connection.execute(QStringLiteral("DROP TABLE IF EXISTS \"%1\";").arg(table) + match.captured(0));
    }
    connection.execute(shippedCoefficientsSql());
}

} // namespace store
