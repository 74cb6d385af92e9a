#pragma once

// Shared by the command-line tests: running quorlan-cli in-process, files in a temporary folder, and
// the stores' rows read back for comparison.

#include "cli/commands.h"
#include "cli/programtext.h"
#include "engine/answers.h"
#include "engine/calculation.h"
#include "engine/savedpaddock.h"
#include "store/paddockstore.h"
#include "store/sqlitestore.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

namespace clitest {

struct Result
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// One command line of quorlan-cli ("quorlan-cli" is put in front), run in this process.
inline Result runCli(const QStringList& arguments, const QByteArray& input = {})
{
    QBuffer out;
    QBuffer err;
    QBuffer in;
    in.setData(input);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    in.open(QIODevice::ReadOnly);
    cli::Console console{out, err, &in, false};
    Result result;
    result.code = cli::run(QStringList{QStringLiteral("quorlan-cli")} + arguments, console);
    // --store chose the store for this run only; the windows of the next test use their fixture's.
    store::setLocation(QString());
    result.out = out.data();
    result.err = err.data();
    return result;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Every row of both paddock tables, every column, as stored (with its type), in ID order.
inline QStringList paddockRows(const QString& storePath)
{
    sql::Connection connection(storePath);
    QStringList rows;
    for (const char* table : {"farmInfo", "farmCode"}) {
        sql::Statement select(connection, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table)));
        while (select.next()) {
            QStringList columns{QLatin1String(table)};
            for (int i = 0; i < select.columnCount(); ++i) {
                const QVariant value = select.value(i);
                columns << (value.isNull()
                                ? QStringLiteral("NULL")
                                : QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString());
            }
            rows << columns.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// Saves an assessment as the report's "Save this paddock" does: scored with the store's
// coefficients, both rows added.
inline void saveAssessment(PaddockStore& store, const Assessment& assessment)
{
    PaddockAssessment scored = codesOf(assessment);
    const PathwayResults results = calculateReport(
        scored, [&store](Pathway pathway, int regionNo) { return store.coefficientRow(pathway, regionNo); }, {});
    store.add(rowsOf(assessment, scored, results));
}

// A complete assessment whose every answer is taken from `variant`, so that a few of them cover the lists.
inline Assessment sampleAssessment(const QString& farm, const QString& paddock, int variant)
{
    Assessment a;
    a.farm = farm;
    a.paddock = paddock;
    a.enterprise = std::array{Enterprise::Dairy, Enterprise::Beef, Enterprise::Sheep}[std::size_t(variant % 3)];
    a.state = QStringLiteral("Victoria");
    a.region = QStringLiteral("Central and North East");
    a.regionNo = 1 + (variant * 7) % 29;
    a.soilTest = variant % 2 ? SoilTest::Olsen : SoilTest::Colwell;
    a.effluent = variant % 4 != 1;
    for (const QuestionInfo& q : listQuestions())
        a.choice(q.question) = (variant + int(q.question)) % int(entriesOf(q.question, a).size());
    a.distance = variant % 5 == 0 ? codes::distanceMaximum : (variant * 37) % 301;
    a.cover = (variant * 13) % 101;
    a.irrigation = std::array{Irrigation::Yes, Irrigation::No, Irrigation::Untouched}[std::size_t(variant % 3)];
    return a;
}

} // namespace clitest
