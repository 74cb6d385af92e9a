#include "cli/csvfile.h"
#include "cli/jsonfile.h"
#include "clitest.h"
#include "engine/paddocktext.h"

#include <QTemporaryDir>

using namespace clitest;
using paddocktext::Column;

namespace {

QStringList goodTexts(const QString& farm = QStringLiteral("Hillview"))
{
    return paddocktext::answerTexts(sampleAssessment(farm, QStringLiteral("North"), 2));
}

QByteArray csvLine(const QStringList& texts)
{
    QList<QByteArray> fields;
    for (const QString& text : texts)
        fields << text.toUtf8();
    QByteArray line;
    csv::appendRecord(line, fields);
    return line;
}

QStringList answerNames()
{
    return paddocktext::allColumnNames().mid(0, paddocktext::answerColumnCount);
}

QByteArray csvFile(const QList<QStringList>& rows)
{
    QByteArray bytes = csvLine(answerNames());
    for (const QStringList& row : rows)
        bytes += csvLine(row);
    return bytes;
}

QStringList with(QStringList texts, Column column, const QString& value)
{
    texts[int(column)] = value;
    return texts;
}

QByteArray jsonObject(const QStringList& names, const QStringList& texts)
{
    QByteArray object = "{";
    for (int i = 0; i < names.size(); ++i)
        object += (i ? "," : "") + json::quoted(names[i]) + ':' + json::quoted(texts[i]);
    return object + '}';
}

const QString slopeEntries =
    QStringLiteral("one of \"Flat  <1%\", \"Gentle  1 - 5 %\", \"Hilly  6 - 15 %\", \"Steep  > 15 %\"");

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void importRefusesTheWholeFile_data();
    void importRefusesTheWholeFile();
    void assessSkipsOnlyTheBadRows();
    void lenientEntryTexts();
    void unreadableFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_store;
};

void TestBadInput::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = makeStore(m_dir->path());
    SqliteStore store(m_store);
    saveAssessment(store, sampleAssessment(QStringLiteral("Saved"), QStringLiteral("Before"), 4));
}

void TestBadInput::importRefusesTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("messages"); // %F stands for the file's path

    const QStringList good = goodTexts();
    QTest::newRow("unknown entry text")
        << csvFile({with(good, Column::Slope, QStringLiteral("Flat"))})
        << QStringList{"%F: line 2, column 7 (slope): \"Flat\" is not allowed; allowed: " + slopeEntries,
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("wrong column count") << csvFile({good.mid(0, 26)})
                                        << QStringList{"%F: line 2: 26 values, where the header names 27 columns",
                                                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("region not in the 29")
        << csvFile({with(good, Column::RegionNo, QStringLiteral("30"))})
        << QStringList{"%F: line 2, column 6 (regionno): \"30\" is not allowed; allowed: a whole number from 1 to 29",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("empty farm name")
        << csvFile({with(good, Column::Farm, QString())})
        << QStringList{"%F: line 2, column 1 (farm): \"\" is not allowed; allowed: a name that is not empty",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("blank paddock name")
        << csvFile({with(good, Column::Paddock, QStringLiteral("   "))})
        << QStringList{"%F: line 2, column 2 (paddock): \"   \" is not allowed; allowed: a name that is not empty",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("broken quote") << csvLine(answerNames()) + "Hill\"view" + csvLine(good.mid(1)).prepend(',')
                                  << QStringList{"%F: line 2: a quote out of place at character 5: a value that holds "
                                                 "quotes, commas or line breaks must be enclosed in quotes, and each "
                                                 "quote inside it doubled",
                                                 "Nothing was imported: 1 row has problems."};
    QTest::newRow("quote never closed") << csvFile({good}) + "\"Hillview,North\r\n"
                                        << QStringList{"%F: line 3: a quote opened in this record is never closed",
                                                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("quote running on") << csvFile({good}) + "\"Hillview,North\r\n" + csvLine(good)
                                      << QStringList{
                                             QStringLiteral("%F: line 3: a quoted value opened in this record runs "
                                                            "on to line 4, where a quote is out of place at "
                                                            "character %1: is its closing quote missing?")
                                                 .arg(csvLine(good).indexOf('"') + 2),
                                             "Nothing was imported: 1 row has problems."};
    QTest::newRow("column missing from the header")
        << (csvLine(answerNames().mid(1)) + csvLine(good.mid(1)))
        << QStringList{"%F: line 1: the column \"farm\" is missing", "Nothing was imported."};
    QTest::newRow("unknown column") << (csvLine(answerNames() << QStringLiteral("colour")) +
                                        csvLine(QStringList(good) << QStringLiteral("red")))
                                    << QStringList{"%F: line 1, column 28: \"colour\" is not a column of paddock files",
                                                   "Nothing was imported."};
    QTest::newRow("empty file") << QByteArray()
                                << QStringList{"%F: line 1: the file is empty; a CSV file of paddocks starts with a "
                                               "header row naming its columns",
                                               "Nothing was imported."};
    QTest::newRow("not UTF-8") << csvFile({good}).replace("Hillview", "Caf\xe9")
                               << QStringList{
                                      "%F: line 2, column 1 (farm): the text is not UTF-8; save the file as UTF-8",
                                      "Nothing was imported: 1 row has problems."};
    QTest::newRow("soil P of the other test")
        << csvFile(
               {with(with(good, Column::SoilTest, QStringLiteral("Colwell")), Column::SoilP, QStringLiteral("< 7 "))})
        << QStringList{"%F: line 2, column 16 (spt): \"< 7 \" is not allowed; allowed: one of \"Low\", \"Medium\", "
                       "\"High\", \"Very High\"",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("effluent applied, rate not given")
        << csvFile({with(with(good, Column::Effluent, QStringLiteral("Yes")), Column::EffluentRate, QString())})
        << QStringList{"%F: line 2, column 22 (erate): \"\" is not allowed; allowed: one of \"" + QString(32, u' ') +
                           "\", \"Applications match pasture needs\", \"Low rate regardless of pasture needs\", "
                           "\"Effluent not tested and/or applied at high rate\"",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("every problem of every row")
        << csvFile({good,
                    with(with(good, Column::Enterprise, QStringLiteral("Goats")), Column::GroundCover,
                         QStringLiteral("101")),
                    good, with(good, Column::Waterway, QStringLiteral("301"))})
        << QStringList{"%F: line 3, column 3 (enterprise): \"Goats\" is not allowed; allowed: one of \"Beef\", "
                       "\"Sheep\", \"Dairy\"",
                       "%F: line 3, column 26 (groundcover): \"101\" is not allowed; allowed: a whole number from 0 "
                       "to 100",
                       "%F: line 5, column 11 (waterway): \"301\" is not allowed; allowed: a whole number from 0 to "
                       "300, or \"300+\"",
                       "Nothing was imported: 2 rows have problems."};

    const QStringList names = answerNames();
    QTest::newRow("JSON: not an array") << jsonObject(names, good)
                                        << QStringList{"%F: line 1: a JSON file of paddocks is an array of objects: "
                                                       "[{...}, {...}]",
                                                       "Nothing was imported."};
    QTest::newRow("JSON: key missing, by its line")
        << "[\n" + jsonObject(names, good) + ",\n" + jsonObject(names.mid(0, 26), good.mid(0, 26)) + "\n]\n"
        << QStringList{"%F: line 3: the key \"irrigation\" is missing", "Nothing was imported: 1 row has problems."};
    QTest::newRow("JSON: a number for an entry")
        << "[\n" + jsonObject(names, good).replace("\"slope\":\"Hilly  6 - 15 %\"", "\"slope\":2") + "\n]"
        << QStringList{"%F: line 2, \"slope\": a text is expected, found a number",
                       "Nothing was imported: 1 row has problems."};
    QTest::newRow("JSON: broken syntax") << "[\n" + jsonObject(names, good) + ",\n{\"farm\": \"x\",\n \"paddock\" 1}\n]"
                                         << QStringList{"%F: line 4: not valid JSON: missing name separator",
                                                        "Nothing was imported: 1 row has problems."};
    QTest::newRow("JSON: unknown key and region")
        << "[" +
               jsonObject(QStringList(names) << QStringLiteral("colour"),
                          with(good, Column::RegionNo, QStringLiteral("0")) << QStringLiteral("red")) +
               "]"
        << QStringList{"%F: line 1: \"colour\" is not a column of paddock files",
                       "Nothing was imported: 1 row has problems."};
}

void TestBadInput::importRefusesTheWholeFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    const QString path = m_dir->filePath(QStringLiteral("paddocks.txt"));
    writeAll(path, file);
    const QStringList before = paddockRows(m_store);
    const QByteArray storeBytes = readAll(m_store);

    const Result result = runCli({QStringLiteral("--store"), m_store, QStringLiteral("import"), path});
    QCOMPARE(QString::fromUtf8(result.err).split(QLatin1Char('\n')),
             messages.replaceInStrings(QStringLiteral("%F"), path) << QString());
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.code, int(cli::BadInput));
    QCOMPARE(paddockRows(m_store), before);
    QCOMPARE(readAll(m_store), storeBytes);
}

void TestBadInput::assessSkipsOnlyTheBadRows()
{
    const QStringList good = goodTexts();
    const QString path = m_dir->filePath(QStringLiteral("catchment.csv"));
    writeAll(path,
             csvFile({good, with(good, Column::Slope, QStringLiteral("Flat")), goodTexts(QStringLiteral("Second"))}) +
                 "\"never closed\r\n");
    const QStringList before = paddockRows(m_store);
    const Result result = runCli({QStringLiteral("--store"), m_store, QStringLiteral("assess"), path});
    QCOMPARE(result.code, int(cli::BadInput));
    QCOMPARE(QString::fromUtf8(result.err),
             QStringLiteral("%1: line 3, column 7 (slope): \"Flat\" is not allowed; allowed: %2\n"
                            "%1: line 5: a quote opened in this record is never closed\n"
                            "2 rows of 4 skipped.\n")
                 .arg(path, slopeEntries));
    const QList<QByteArray> lines = result.out.split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1].startsWith("Hillview,North,"));
    QVERIFY(lines[2].startsWith("Second,North,"));
    QCOMPARE(paddockRows(m_store), before);
}

// Entry texts are found without regard to letter case and runs of blanks; words without regard to case.
void TestBadInput::lenientEntryTexts()
{
    QStringList loose = goodTexts();
    loose[int(Column::Slope)] = QStringLiteral("hilly 6 - 15 %");
    loose[int(Column::Enterprise)] = QStringLiteral(" beef ");
    loose[int(Column::Effluent)] = QStringLiteral("YES");
    const QString path = m_dir->filePath(QStringLiteral("loose.csv"));
    writeAll(path, csvFile({loose}));
    const Result result = runCli({QStringLiteral("--store"), m_store, QStringLiteral("assess"), path});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.code, 0);
    QVERIFY2(result.out.contains(",Beef,") && result.out.contains(",Hilly  6 - 15 %,") && result.out.contains(",Yes,"),
             result.out.constData());
}

void TestBadInput::unreadableFiles()
{
    const Result missing = runCli(
        {QStringLiteral("--store"), m_store, QStringLiteral("import"), m_dir->filePath(QStringLiteral("absent.csv"))});
    QCOMPARE(missing.code, int(cli::FileProblem));
    QVERIFY2(missing.err.startsWith(m_dir->filePath(QStringLiteral("absent.csv")).toUtf8() + " cannot be read: "),
             missing.err.constData());
    const Result folder = runCli({QStringLiteral("--store"), m_store, QStringLiteral("assess"), m_dir->path()});
    QCOMPARE(folder.code, int(cli::FileProblem));
    QCOMPARE(folder.err, m_dir->path().toUtf8() + " cannot be read: it is a folder\n");
    const Result output = runCli({QStringLiteral("--store"), m_store, QStringLiteral("export"), QStringLiteral("-o"),
                                  m_dir->filePath(QStringLiteral("no/such/folder.csv"))});
    QCOMPARE(output.code, int(cli::FileProblem));
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
