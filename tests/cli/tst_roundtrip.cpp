/*
 * Checks that paddocks come through the command line's export, import and assess commands
 * unchanged. Each test uses a source store in the temporary folder "a", filled with awkward names,
 * and an empty target store in "b". Qt Test calls init before each test function, so every test
 * starts with new stores and a new snapshot of the source rows, which it compares against what the
 * target holds afterwards. CSV and JSON run as data rows of the same tests, and duplicate handling
 * runs once for each --on-duplicate policy.
 */
#include "clitest.h"

#include <QTemporaryDir>

using namespace clitest;

namespace {

// Names that a file format gets wrong when it quotes or encodes carelessly.
QList<std::pair<QString, QString>> hostileNames()
{
    // Seven pairs of farm and paddock name. init saves two paddocks for each pair, so the source
    // holds 14 paddocks, the count the import summaries below expect.
    return {
        {QStringLiteral("Smith \"Old\" Place"), QStringLiteral("North, by the creek")},
        {QStringLiteral("Line one\nline two"), QStringLiteral("Windows\r\nbreak")},
        {QStringLiteral("Ëlsewhere Stätion"), QStringLiteral("Paddock 牧场 ✓")},
        {QString(500, QLatin1Char('x')), QStringLiteral("\"\"\"")},
        {QStringLiteral("  blanks around  "), QStringLiteral(",")},
        {QStringLiteral("[{\"json\": true}]"), QStringLiteral("back\\slash\ttab")},
        {QStringLiteral("=SUM(A1)"), QStringLiteral("'quoted'")},
    };
}

} // namespace

// Qt Test runs each private slot as a test; the _data slots feed the slot of the same name, one
// run per row.
class TestRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void exportImportExportIsByteIdentical_data();
    void exportImportExportIsByteIdentical();
    void assessingAnExportGivesTheExport_data();
    void assessingAnExportGivesTheExport();
    void duplicates_data();
    void duplicates();
    void oneFarmOnly();
    void effluentBoxesWithoutEffluentAreKept();

private:
    // Replaced in init, so each test gets its own temporary folder, which is removed with the old
    // object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_target;
    // The source rows as read right after init, the reference that imports into the target must
    // reproduce.
    QStringList m_sourceRows;
};

// Qt Test calls init before every test function, and for data-driven tests before every data row.
void TestRoundTrip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("a"));
    QDir(m_dir->path()).mkpath(QStringLiteral("b"));
    m_source = makeStore(m_dir->filePath(QStringLiteral("a")));
    m_target = makeStore(m_dir->filePath(QStringLiteral("b")));
    SqliteStore store(m_source);
    // Counts from 0 to 13 across the saves, so no two paddocks share answers; the first pair's
    // first paddock gets variant 0, which duplicates relies on.
    int variant = 0;
    for (const auto& [farm, paddockName] : hostileNames()) {
        saveAssessment(store, sampleAssessment(farm, paddockName, variant++));
        saveAssessment(store, sampleAssessment(farm, paddockName + QStringLiteral(" 2"), variant++));
    }
    m_sourceRows = paddockRows(m_source);
    // 14 paddocks give 28 rows, so paddockRows returns two rows for each saved paddock.
    QCOMPARE(m_sourceRows.size(), 4 * int(hostileNames().size()));
}

// Also used by assessingAnExportGivesTheExport, so both tests run once for csv and once for json.
void TestRoundTrip::exportImportExportIsByteIdentical_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "csv";
    QTest::newRow("json") << "json";
}

void TestRoundTrip::exportImportExportIsByteIdentical()
{
    QFETCH(QString, format);
    const QString file = m_dir->filePath(QStringLiteral("paddocks.") + format);
    const Result exported = runCli({QStringLiteral("--store"), m_source, QStringLiteral("export"),
                                    QStringLiteral("--format"), format, QStringLiteral("-o"), file});
    QCOMPARE(exported.err, QByteArray());
    QCOMPARE(exported.code, 0);
    const QByteArray first = readAll(file);

    const Result imported = runCli({QStringLiteral("--store"), m_target, QStringLiteral("import"), file});
    QCOMPARE(imported.err, QByteArray());
    QCOMPARE(imported.code, 0);
    // The target starts empty, so all 14 paddocks are added and none hit a duplicate rule.
    QCOMPARE(imported.out, QByteArray("14 paddocks imported: 14 added, 0 overwritten, 0 skipped as already saved.\n"));
    // The very rows the report saved, every column, IDs included.
    QCOMPARE(paddockRows(m_target), m_sourceRows);

    // No -o this time, so the second export goes to standard output; it must match the file bytes
    // exactly, which also proves that writing to a file and to stdout give the same bytes.
    const Result again =
        runCli({QStringLiteral("--store"), m_target, QStringLiteral("export"), QStringLiteral("--format"), format});
    QCOMPARE(again.code, 0);
    QCOMPARE(again.out, first);
}

void TestRoundTrip::assessingAnExportGivesTheExport_data()
{
    exportImportExportIsByteIdentical_data();
}

// Assessing reads the exported paddocks, computes them with the target's coefficients, and must
// write back exactly the input bytes, which means assessing yields the values the export already
// held.
void TestRoundTrip::assessingAnExportGivesTheExport()
{
    QFETCH(QString, format);
    const Result exported =
        runCli({QStringLiteral("--store"), m_source, QStringLiteral("export"), QStringLiteral("--format"), format});
    QCOMPARE(exported.code, 0);
    // The file on the standard input; the target store lends only its coefficients.
    const Result assessed = runCli({QStringLiteral("--store"), m_target, QStringLiteral("assess"), QStringLiteral("-"),
                                    QStringLiteral("--format"), format},
                                   exported.out);
    QCOMPARE(assessed.err, QByteArray());
    QCOMPARE(assessed.code, 0);
    QCOMPARE(assessed.out, exported.out);
    // Assessing saves nothing: the target store still has no paddock rows.
    QCOMPARE(paddockRows(m_target), QStringList());
}

void TestRoundTrip::duplicates_data()
{
    QTest::addColumn<QString>("policy");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("pairs");     // pairs in the target store afterwards
    QTest::addColumn<bool>("fileWins"); // whether the saved paddock now holds the file's answers
    // skip: the target already holds one of the 14, so 13 are added and 14 pairs remain.
    // overwrite: 13 added and one replaced, still 14. add: all 14 added, giving 15 pairs, with two
    // under the first name.
    QTest::newRow("skip") << "skip"
                          << "14 paddocks imported: 13 added, 0 overwritten, 1 skipped as already saved." << 14
                          << false;
    QTest::newRow("overwrite") << "overwrite"
                               << "14 paddocks imported: 13 added, 1 overwritten, 0 skipped as already saved." << 14
                               << true;
    QTest::newRow("add") << "add"
                         << "14 paddocks imported: 14 added, 0 overwritten, 0 skipped as already saved." << 15 << true;
}

void TestRoundTrip::duplicates()
{
    QFETCH(QString, policy);
    QFETCH(QString, summary);
    QFETCH(int, pairs);
    QFETCH(bool, fileWins);
    const auto [farm, paddockName] = hostileNames().first();
    // The target holds the first paddock already, with other answers.
    SqliteStore target(m_target);
    // Variant 5 differs from variant 0, which the source saved for this same pair, so the outcome
    // shows whose answers won.
    const Assessment other = sampleAssessment(farm, paddockName, 5);
    saveAssessment(target, other);
    const QString file = m_dir->filePath(QStringLiteral("paddocks.csv"));
    // No --format is given; the file is still named .csv.
    QCOMPARE(runCli({QStringLiteral("--store"), m_source, QStringLiteral("export"), QStringLiteral("-o"), file}).code,
             0);

    const Result imported = runCli({QStringLiteral("--store"), m_target, QStringLiteral("import"), file,
                                    QStringLiteral("--on-duplicate"), policy});
    QCOMPARE(imported.code, 0);
    QCOMPARE(QString::fromUtf8(imported.out), summary + QLatin1Char('\n'));
    // One row in each of farmCode and farmInfo per pair, so both counts must equal the pair count.
    QCOMPARE(querySql(m_target, QStringLiteral("SELECT count(*) FROM farmCode")), QStringList{QString::number(pairs)});
    QCOMPARE(querySql(m_target, QStringLiteral("SELECT count(*) FROM farmInfo")), QStringList{QString::number(pairs)});
    const std::optional<paddock::Record> first = target.findFarmCode(farm, paddockName);
    QVERIFY(first);
    // Only overwrite leaves the stored pair holding the file's variant 0. Under add, fileWins is
    // true, yet the pair found by name is expected to still be the one saved before the import.
    const Assessment expected =
        fileWins && policy != QLatin1String("add") ? sampleAssessment(farm, paddockName, 0) : other;
    // Both sides go through assessmentFromRow, so the comparison covers what the row means, not
    // how it is stored.
    QCOMPARE(assessmentFromRow(*first), assessmentFromRow(rowsOf(expected, codesOf(expected), {}).code));
}

void TestRoundTrip::oneFarmOnly()
{
    // The third pair, whose names contain non-ASCII letters.
    const QString farm = hostileNames()[2].first;
    const Result exported =
        runCli({QStringLiteral("--store"), m_source, QStringLiteral("export"), QStringLiteral("--farm"), farm});
    QCOMPARE(exported.code, 0);
    const QList<QByteArray> lines = exported.out.split('\n');
    // The output ends with a newline, so split gives an empty last piece after the header and the
    // farm's two paddocks.
    QCOMPARE(lines.size(), 4); // header, two paddocks, and the empty end
    // This farm name needs no CSV quoting, so each paddock row begins with the raw UTF-8 name and
    // a comma.
    QVERIFY(lines[1].startsWith(farm.toUtf8() + ','));
    QVERIFY(lines[2].startsWith(farm.toUtf8() + ','));

    const Result none = runCli({QStringLiteral("--store"), m_source, QStringLiteral("export"), QStringLiteral("--farm"),
                                QStringLiteral("Nowhere")});
    // A farm with no saved paddock is bad input, not an empty export.
    QCOMPARE(none.code, int(cli::BadInput));
    QCOMPARE(none.err, QByteArray("No paddock of the farm \"Nowhere\" is saved.\n"));
}

// A paddock without effluent keeps the entries its effluent boxes had; they go out and come back.
void TestRoundTrip::effluentBoxesWithoutEffluentAreKept()
{
    Assessment a = sampleAssessment(QStringLiteral("Dry"), QStringLiteral("Creek"), 1);
    // Variant 1 has no effluent; the effluent answers set below are kept all the same.
    QVERIFY(!a.effluent);
    a.choice(Question::EffluentRate) = 0; // the blank entry
    a.choice(Question::EffluentTiming) = 3;
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("c")));
    SqliteStore store(makeStore(m_dir->filePath(QStringLiteral("c"))));
    saveAssessment(store, a);
    const Result exported = runCli({QStringLiteral("--store"), store.path(), QStringLiteral("export")});
    QCOMPARE(exported.code, 0);
    // The export must still carry both effluent entries next to the "No", the blank one as a
    // quoted run of 32 spaces.
    QVERIFY(exported.out.contains(",No,Apply when very low runoff or drainage risk,\"" + QByteArray(32, ' ') +
                                  "\",Apply when high runoff or drainage risk,"));
    const QString file = m_dir->filePath(QStringLiteral("one.csv"));
    writeAll(file, exported.out);
    QCOMPARE(runCli({QStringLiteral("--store"), m_target, QStringLiteral("import"), file}).code, 0);
    // After import, the target's rows, blank and set effluent entries included, equal those of
    // store "c".
    QCOMPARE(paddockRows(m_target), paddockRows(store.path()));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
