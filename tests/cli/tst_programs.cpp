#include "cli/coefficientnames.h"
#include "cli/programtext.h"
#include "engine/paddocktext.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Ran
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with no display at all: no X server, no Wayland, no platform chosen.
Ran runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QByteArray manPage(const char* program)
{
    QFile file(QStringLiteral(QUORLAN_MAN_DIR "/%1.1").arg(QLatin1String(program)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Option names as roff writes them: "\-\-store".
QByteArray inRoff(const QString& text)
{
    return QString(text).replace(QLatin1Char('-'), QStringLiteral("\\-")).toUtf8();
}

QString flag(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

} // namespace

class TestPrograms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void usageErrors_data();
    void usageErrors();
    void cliLinksNoWidgets();
    void manPagesNameEveryOption_data();
    void manPagesNameEveryOption();
    void coefficientColumnsAreTheSchemas();
    void commandsWorkWithoutDisplay();
    void formatDocumentNamesEveryColumnAndEntry();
};

void TestPrograms::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("quorlan-cli --help") << QStringLiteral(QUORLAN_CLI) << QStringList{"--help"}
                                        << QByteArray("Usage: quorlan-cli ");
    QTest::newRow("quorlan-cli -h") << QStringLiteral(QUORLAN_CLI) << QStringList{"-h"}
                                    << QByteArray("Usage: quorlan-cli ");
    QTest::newRow("quorlan-cli export --help") << QStringLiteral(QUORLAN_CLI) << QStringList{"export", "--help"}
                                               << QByteArray("Usage: quorlan-cli [--store PATH] export");
    QTest::newRow("quorlan-cli --version")
        << QStringLiteral(QUORLAN_CLI) << QStringList{"--version"} << "quorlan-cli " + cli::version().toUtf8() + "\n";
    QTest::newRow("quorlan --help") << QStringLiteral(QUORLAN_GUI) << QStringList{"--help"}
                                    << QByteArray("Usage: quorlan [--store PATH]");
    QTest::newRow("quorlan --version") << QStringLiteral(QUORLAN_GUI) << QStringList{"--version"}
                                       << "quorlan " + cli::version().toUtf8() + "\n";
}

void TestPrograms::helpAndVersionWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, starts);
    const Ran ran = runProgram(program, arguments);
    QCOMPARE(ran.err, QByteArray());
    QCOMPARE(ran.code, 0);
    QVERIFY2(ran.out.startsWith(starts), ran.out.constData());
}

void TestPrograms::usageErrors_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("no command") << QStringLiteral(QUORLAN_CLI) << QStringList{}
                                << QByteArray(
                                       "quorlan-cli: a command is needed\n\"quorlan-cli --help\" shows the usage.\n");
    QTest::newRow("unknown command") << QStringLiteral(QUORLAN_CLI) << QStringList{"assses", "x.csv"}
                                     << QByteArray(
                                            "quorlan-cli: \"assses\" is not a command\n\"quorlan-cli --help\" shows "
                                            "the usage.\n");
    QTest::newRow("option of another command")
        << QStringLiteral(QUORLAN_CLI) << QStringList{"export", "--on-duplicate", "add"}
        << QByteArray("quorlan-cli export: Unknown option 'on-duplicate'.\n"
                      "\"quorlan-cli export --help\" shows the usage.\n");
    QTest::newRow("argument missing") << QStringLiteral(QUORLAN_CLI) << QStringList{"show", "Farm"}
                                      << QByteArray("quorlan-cli show: takes FARM PADDOCK, given 1\n\"quorlan-cli show "
                                                    "--help\" shows the usage.\n");
    QTest::newRow("value missing") << QStringLiteral(QUORLAN_CLI) << QStringList{"list", "--store"}
                                   << QByteArray("quorlan-cli: Missing value after '--store'.\n\"quorlan-cli --help\" "
                                                 "shows the usage.\n");
    QTest::newRow("format unknown")
        << QStringLiteral(QUORLAN_CLI) << QStringList{"export", "--format", "xml"}
        << QByteArray("quorlan-cli export: --format takes csv or json, not \"xml\"\n\"quorlan-cli export --help\" "
                      "shows the usage.\n");
    QTest::newRow("duplicate policy unknown")
        << QStringLiteral(QUORLAN_CLI) << QStringList{"import", "x.csv", "--on-duplicate", "merge"}
        << QByteArray("quorlan-cli import: --on-duplicate takes skip, overwrite or add, not "
                      "\"merge\"\n\"quorlan-cli import --help\" shows the usage.\n");
}

void TestPrograms::usageErrors()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    const Ran ran = runProgram(program, arguments);
    QCOMPARE(ran.err, error);
    QCOMPARE(ran.out, QByteArray());
    QCOMPARE(ran.code, int(cli::UsageError));
}

// The companion must start where there is no display: it may not even load Qt's GUI libraries.
void TestPrograms::cliLinksNoWidgets()
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(QUORLAN_CLI)});
    QVERIFY(readelf.waitForFinished(60000));
    const QByteArray needed = readelf.readAllStandardOutput();
    QVERIFY2(needed.contains("libQt6Core"), needed.constData());
    QVERIFY2(!needed.contains("libQt6Gui") && !needed.contains("libQt6Widgets"), needed.constData());
}

void TestPrograms::manPagesNameEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("quorlan-cli") << "quorlan-cli";
    QTest::newRow("quorlan") << "quorlan";
}

void TestPrograms::manPagesNameEveryOption()
{
    QFETCH(QString, program);
    const cli::ProgramText& text = program == QLatin1String("quorlan") ? cli::windowedProgram() : cli::cliProgram();
    const QByteArray page = manPage(qPrintable(program));
    QVERIFY2(page.startsWith(".TH " + program.toUpper().toUtf8() + " 1 "), page.left(80).constData());
    // The page the build wrote is the one the program prints now.
    QCOMPARE(QString::fromUtf8(page), cli::manPage(text));
    QList<cli::OptionText> options = text.options;
    for (const cli::CommandText& command : text.commands) {
        QVERIFY2(page.contains(".SS " + inRoff(command.name)), qPrintable(command.name));
        options += command.options;
    }
    for (const cli::OptionText& option : options) {
        for (const QString& name : option.names)
            QVERIFY2(page.contains("\\fB" + inRoff(flag(name)) + "\\fR"), qPrintable(name));
    }
    for (const auto& [code, meaning] : text.exitStatus)
        QVERIFY2(page.contains(".B " + QByteArray::number(code) + "\n"), qPrintable(meaning));
    QVERIFY(!page.contains("\n-"));
}

void TestPrograms::coefficientColumnsAreTheSchemas()
{
    QTemporaryDir dir;
    const QString store = makeStore(dir.path());
    for (Pathway pathway : calculationOrder) {
        const QStringList columns = querySql(
            store,
            QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(coefficientTable(pathway)));
        QCOMPARE(cli::coefficientColumns(pathway), columns);
        QCOMPARE(columns.size(), lastCoefficientPosition(pathway) + 1);
    }
}

void TestPrograms::commandsWorkWithoutDisplay()
{
    QTemporaryDir dir;
    const QString store = makeStore(dir.path());
    const Ran ran = runProgram(QStringLiteral(QUORLAN_CLI),
                               {QStringLiteral("--store"), store, QStringLiteral("coefficients"), QStringLiteral("13"),
                                QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(ran.err, QByteArray());
    QCOMPARE(ran.code, 0);
    QVERIFY(ran.out.startsWith(
        "region,table,coefficient,value\r\n13,n_runoff,source,0.45\r\n13,n_runoff,transport,0.55\r\n"));
    QCOMPARE(ran.out.count("\r\n"), 1 + 17 + 10 + 10 + 6 + 19 + 12 + 12);
}

// docs/file-format.md lists every column and, exactly as the wizard shows it, every entry of every list.
void TestPrograms::formatDocumentNamesEveryColumnAndEntry()
{
    QFile file(QStringLiteral(QUORLAN_SOURCE_DIR "/docs/file-format.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(file.readAll());
    for (const QString& column : paddocktext::allColumnNames()) {
        const QString named = column.contains(QLatin1Char('_')) ? column.section(QLatin1Char('_'), 0, 0) : column;
        QVERIFY2(document.contains(QLatin1Char('`') + named + QLatin1Char('`')), qPrintable(column));
    }
    for (int list = int(codes::ChoiceList::Slope); list <= int(codes::ChoiceList::PastureType); ++list) {
        for (const QString& entry : codes::entries(codes::ChoiceList(list))) {
            if (!entry.trimmed().isEmpty())
                QVERIFY2(document.contains(QLatin1Char('`') + entry + QLatin1Char('`')), qPrintable(entry));
        }
    }
}

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
