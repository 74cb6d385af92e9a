/*
 * Tests the report screen's save of a paddock assessment into the SQLite store. It checks which
 * values land in each column of farmInfo and farmCode, when a save adds a pair of rows and when it
 * overwrites one, and what the user is asked. It also checks that a failed save leaves both tables
 * as they were and names the cause in its message. Each test builds a GuiFixture store, sets round
 * coefficients and drives the wizard to the report. Message box answers are armed before save is
 * clicked, and afterwards the shown texts are compared and the rows are read back directly through
 * sqlite3.
 */
#include "reportwizard.h"

#include "faultvfs.h"
#include "opencounter.h"
#include "samplepaddock.h"
#include "store/sqlitestore.h"
#include "storedamage.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QFile>
#include <sqlite3.h>

using namespace reportwizard;

namespace {

// The exact texts the tests expect. Comparisons are of whole strings, or prefixes for failures, so
// any change of wording makes the tests fail.
const QString saved = QStringLiteral("The paddock is successfully saved!");
const QString notSaved = QStringLiteral("The paddock information is NOT saved successfully!");
const QString overwriteQuestion = QStringLiteral("The existing paddock River flat(Farm: Glenrowan) record will be "
                                                 "overwritten, are you sure you want to proceed?");

// A stored value with its storage class, so that a number saved as text (or the reverse) shows.
QString text(const QString& value)
{
    // The prefix keeps a value stored as text apart from the same digits stored as a number, for
    // example text("4") is "text:4" while whole(4) is "int:4".
    return QStringLiteral("text:") + value;
}

// whole(13) gives "int:13", matching a column whose SQLite storage class is INTEGER.
QString whole(qint64 value)
{
    return QStringLiteral("int:") + QString::number(value);
}

// QString::number with its default format drops a zero fraction, so real(4) gives "real:4", the
// same string rowsOf builds for a stored 4.0.
QString real(double value)
{
    return QStringLiteral("real:") + QString::number(value);
}

// Every row of a table in ID order, each as its stored values by position.
QList<QStringList> rowsOf(const QString& store, const char* table)
{
    // The file is opened read-only without SQLITE_OPEN_CREATE, so reading a path that does not
    // exist creates no file; the statement then yields no rows and the list comes back empty.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // ORDER BY ID makes the row order stable, so lists taken before and after a save can be
    // compared directly.
    sqlite3_prepare_v2(db, (QByteArray("SELECT * FROM ") + table + " ORDER BY ID;").constData(), -1, &stmt, nullptr);
    QList<QStringList> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            // Each column is rendered by its storage class. The default case turns both NULL and
            // BLOB into "null".
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row << whole(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                row << real(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                row << text(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
                break;
            default:
                row << QStringLiteral("null");
            }
        }
        rows << row;
    }
    // The statement is finalized before the connection is closed, because sqlite3_close refuses to
    // close a connection that still has unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A row has 43 columns: the ID and then the 42 expected values. actual[i] is compared with
// expected[i - 1], so column 1 is checked against the farm name.
void compareColumns(const QStringList& actual, const QStringList& expected, const char* table)
{
    QCOMPARE(actual.size(), 43);
    // The ID itself depends on insertion order, so only its integer storage class is checked.
    QVERIFY(actual[0].startsWith(QLatin1String("int:")));
    for (int i = 1; i < 43; ++i)
        QVERIFY2(actual[i] == expected[i - 1], qPrintable(QStringLiteral("%1 column %2: %3, expected %4")
                                                              .arg(QLatin1String(table))
                                                              .arg(i)
                                                              .arg(actual[i], expected[i - 1])));
}

// Rankings and reasons in the saved order (P runoff, P subsurface, P drainage, N runoff, N subsurface,
// N drainage, N gaseous), as the report of the round-number store shows them.
QStringList dairyResults()
{
    // Seven rankings followed by seven reason lists, fourteen values in all. The spaces around "
    // Medium " and the trailing commas are part of the stored text, and the comparison is exact.
    return {text("Very High"),
            text(" Medium "),
            text(" Medium "),
            text(" High "),
            text(" Low "),
            text(" High "),
            text(" Low "),
            text("Fertiliser timing,Pasture type,"),
            text(""),
            text(""),
            text("Fertiliser timing,Pasture type,"),
            text(""),
            text("Fertiliser timing,Pasture type,Watertable,"),
            text("")};
}

// Same layout as the dairy results: seven rankings, then the reasons for each in the same order.
QStringList beefResults()
{
    return {text("Very High"),
            text(" High "),
            text(" Medium "),
            text("Very High"),
            text(" Low "),
            text(" Low "),
            text(" Medium "),
            text("Soil P test,Hotspots,P rate,Stocking rate,Slope,Land shape,Proximity,"),
            text("P rate,Stocking rate,Soil P test,Hotspots,Topsoil P fixation,Proximity,"),
            text(""),
            text("Stocking rate,Hotspots,Slope,Land shape,Proximity,"),
            text(""),
            text(""),
            text("")};
}

// existing is "none", "pair" or "farmInfo only". Any other value adds only the rows of the other
// farm.
void arrangeStore(const QString& store, const QString& existing)
{
    // A paddock of another farm first, so that the paddock under test does not hold the first ID.
    execSql(store, QStringLiteral("INSERT INTO farmInfo (name, paddock) VALUES ('Other', 'Other');"
                                  "INSERT INTO farmCode (name, paddock) VALUES ('Other', 'Other');"));
    // Seeded rows hold 'old' as their P runoff ranking, so savedRankings can tell them apart from
    // a freshly saved "Very High".
    if (existing == QLatin1String("pair") || existing == QLatin1String("farmInfo only"))
        execSql(store, QStringLiteral("INSERT INTO farmInfo (name, paddock, prunoff) VALUES "
                                      "('Glenrowan', 'River flat', 'old');"));
    // Only "pair" seeds farmCode, so "farmInfo only" leaves a farmInfo row with no partner.
    if (existing == QLatin1String("pair"))
        execSql(store, QStringLiteral("INSERT INTO farmCode (name, paddock, prunoff) VALUES "
                                      "('Glenrowan', 'River flat', 'old');"));
}

// The P runoff ranking of each saved row of the paddock, in ID order.
QStringList savedRankings(const QString& store, const char* table)
{
    // Only the Glenrowan rows are read, which skips the seeded "Other" rows. An empty list
    // therefore means the paddock has no row in that table.
    return querySql(
        store, QStringLiteral("SELECT prunoff FROM %1 WHERE name='Glenrowan' ORDER BY ID;").arg(QLatin1String(table)));
}

// menu true triggers the btnsave action, which the decision rows show always adds a new pair even
// when the paddock was loaded. menu false clicks cmdSave.
void save(bool menu)
{
    if (menu)
        report()->btnsave->trigger();
    else
        QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
}

} // namespace

// QTest runs each private slot as a test function. A slot with a _data twin runs once for each
// newRow it adds.
class TestSaving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedColumns_data();
    void savedColumns();
    void decision_data();
    void decision();
    void overwriteKeepsTheId();
    void failureLeavesNeitherRow_data();
    void failureLeavesNeitherRow();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void changesMeanwhileAreNotOverwrittenUnasked_data();
    void changesMeanwhileAreNotOverwrittenUnasked();
};

// info and code are columns 1 to 42 of the single farmInfo and farmCode row that the save must
// write, each with its storage-class prefix.
void TestSaving::savedColumns_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("code");

    // Columns 1 to 42. Dairy in Victoria: Olsen test by default, effluent and irrigation untouched
    // ("no", the dairy screen's and Pasture management's word), effluent lists left empty.
    const QStringList dairyIdentity{text("Glenrowan"), text("River flat"), text("Dairy"), text("Victoria"),
                                    text("Central and North East")};
    // farmCode holds a choice's index where farmInfo holds its words, for example "Gentle  1 - 5
    // %" becomes int:1 and the two empty effluent entries become int:-1. Some values stay text in
    // both tables, such as "50", "Olsen", "no" and "60". The 4 stored as real in farmInfo is an
    // integer in farmCode.
    QTest::newRow("dairy VIC") << dairyVictoria()
                               << dairyIdentity +
                                      QStringList{text("Gentle  1 - 5 %"),
                                                  text("Uniform"),
                                                  text("None"),
                                                  text("Net runoff deceleration"),
                                                  text("50"),
                                                  text("Moderate infiltration and drainage"),
                                                  text("< 1.5 m"),
                                                  text("140 - 280"),
                                                  real(4),
                                                  text("Olsen"),
                                                  text("16 - 25"),
                                                  text("11 - 25 annually"),
                                                  text("30 - 60 per application, > 250 total per year"),
                                                  text("Low  < 5%"),
                                                  text("no"),
                                                  text("Apply when high runoff or drainage risk"),
                                                  text(""),
                                                  text(""),
                                                  text("Medium"),
                                                  text("Annual Species"),
                                                  text("60"),
                                                  text("no"),
                                                  whole(13)} +
                                      dairyResults()
                               << dairyIdentity +
                                      QStringList{whole(1), whole(2), whole(0),   whole(1),      text("50"), whole(1),
                                                  whole(2), whole(1), whole(4),   text("Olsen"), whole(2),   whole(1),
                                                  whole(2), whole(0), text("no"), whole(3),      whole(-1),  whole(-1),
                                                  whole(1), whole(3), text("60"), text("no"),    whole(13)} +
                                      dairyResults();

    // Beef in Western Australia: Colwell by default, effluent applied ("Yes" on the beef and sheep
    // screen), irrigated in a region of surplus water 1: farmInfo keeps 2, farmCode the region's 1.
    const QStringList beefIdentity{text("Kojonup Downs"), text("North 40"), text("Beef"), text("Western Australia"),
                                   text("Great Southern")};
    // The same identity block and results follow each middle list, giving 5 + 23 + 14 = 42
    // expected columns per table.
    QTest::newRow("beef WA") << beefWesternAustralia()
                             << beefIdentity +
                                    QStringList{text("Steep  > 15 %"),
                                                text("Converging hillslope"),
                                                text("1 - 10%"),
                                                text("No features present"),
                                                text("10"),
                                                text("Moderate infiltration but poor drainage"),
                                                text("> 1.5 m"),
                                                text("< 35"),
                                                real(2),
                                                text("Colwell"),
                                                text("Very High"),
                                                text(">60 annually single dose or no soil test or nutrient budget"),
                                                text("30 - 60 per application, 100-250 total per year"),
                                                text("Very high  > 20%"),
                                                text("Yes"),
                                                text("Apply when moderate runoff or drainage risk"),
                                                text("Low rate regardless of pasture needs"),
                                                text("Apply when low runoff or drainage risk"),
                                                text("Very High"),
                                                text("Deep rooted perennials"),
                                                text("90"),
                                                text("Yes"),
                                                whole(28)} +
                                    beefResults()
                             << beefIdentity +
                                    QStringList{whole(3), whole(3), whole(1),    whole(2),        text("10"), whole(2),
                                                whole(0), whole(3), whole(1),    text("Colwell"), whole(3),   whole(3),
                                                whole(1), whole(3), text("Yes"), whole(2),        whole(2),   whole(1),
                                                whole(3), whole(1), text("90"),  text("Yes"),     whole(28)} +
                                    beefResults();
}

void TestSaving::savedColumns()
{
    QFETCH(Answers, answers);
    QFETCH(QStringList, info);
    QFETCH(QStringList, code);
    GuiFixture fixture;
    // The coefficients are set for the row's own region number, so the rankings match dairyResults
    // or beefResults.
    useRoundCoefficients(fixture.store(), answers.regionNo);
    answerFarmAndRegion(answers);
    answerQuestions(answers);
    // The counter starts only after the answers are given, so it counts the connections opened on
    // the way to the report and none from earlier screens.
    OpenCounter counter;
    goToReport();
    // The report reads its seven coefficient rows over one connection, and a save writes both rows
    // over one connection.
    QCOMPARE(counter.opens(), 1);
    // The rows come from the assessment, not from controls found by name: renaming every control of
    // the wizard's screens changes nothing in what is saved.
    for (const char* screen : {"frmInfo", "frmlandchar", nutrientScreen(answers), "frmdaily"}) {
        // Every QObject under each of the four screens is given the same name, so any lookup of a
        // control by name would fail or find the wrong one.
        for (QObject* child : screenWidget(QLatin1String(screen))->findChildren<QObject*>())
            child->setObjectName(QStringLiteral("renamed"));
    }
    // The counter is reset so that the save's opens are counted alone.
    counter.reset();
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    QCOMPARE(counter.opens(), 1);

    // Exactly one box is shown, the success message, with no question before it.
    QCOMPARE(MessageBox::shownTexts(), QStringList{saved});
    QCOMPARE(MessageBox::shown().constFirst().title, QStringLiteral("Quorlan"));
    QCOMPARE(MessageBox::shown().constFirst().buttons, int(MessageBox::Ok));
    // The fixture is not seeded here, so each table must hold just the one row this save wrote.
    const QList<QStringList> infoRows = rowsOf(fixture.store(), "farmInfo");
    const QList<QStringList> codeRows = rowsOf(fixture.store(), "farmCode");
    QCOMPARE(infoRows.size(), 1);
    QCOMPARE(codeRows.size(), 1);
    compareColumns(infoRows.constFirst(), info, "farmInfo");
    compareColumns(codeRows.constFirst(), code, "farmCode");
    // Saving changes nothing on the screens.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    // The save leaves chkLoad false, so a first save does not turn the assessment into a loaded
    // one.
    QVERIFY(!state().chkLoad);
    verifyMessageBoxesConsumed();
}

void TestSaving::decision_data()
{
    // loaded is chkLoad before the save, and existing picks the rows seeded by arrangeStore.
    // answers are the buttons pressed in order, and the two ranking lists are the expected P
    // runoff rankings of the Glenrowan rows in ID order.
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("infoRankings");
    QTest::addColumn<QStringList>("codeRankings");

    using B = QList<int>;
    const QString veryHigh = QStringLiteral("Very High");
    const QString old = QStringLiteral("old");
    // Not loaded and nothing seeded: one pair is added and no question is asked.
    QTest::newRow("new paddock") << false << "none" << false << B{} << QStringList{saved} << QStringList{veryHigh}
                                 << QStringList{veryHigh};
    // Not loaded, even though the same names exist, so the save adds a second pair without asking
    // and the seeded 'old' pair stays.
    QTest::newRow("new paddock, same names saved before") << false << "pair" << false << B{} << QStringList{saved}
                                                          << QStringList{old, veryHigh} << QStringList{old, veryHigh};
    // Loaded with a pair present: the overwrite question is asked, and Yes replaces the old pair,
    // leaving one row in each table.
    QTest::newRow("loaded, overwrite Yes")
        << true << "pair" << false << B{MessageBox::Yes} << QStringList{overwriteQuestion, saved}
        << QStringList{veryHigh} << QStringList{veryHigh};
    // No writes nothing, and only the question is shown.
    QTest::newRow("loaded, overwrite No") << true << "pair" << false << B{MessageBox::No}
                                          << QStringList{overwriteQuestion} << QStringList{old} << QStringList{old};
    // Loaded, but with no rows under those names, so the save adds a pair and asks nothing.
    QTest::newRow("loaded, names no longer saved")
        << true << "none" << false << B{} << QStringList{saved} << QStringList{veryHigh} << QStringList{veryHigh};
    // The Save Paddock menu entry adds a pair rather than overwriting, even for a loaded paddock.
    QTest::newRow("loaded, Save Paddock adds") << true << "pair" << true << B{} << QStringList{saved}
                                               << QStringList{old, veryHigh} << QStringList{old, veryHigh};
    QTest::newRow("new paddock, Save Paddock")
        << false << "none" << true << B{} << QStringList{saved} << QStringList{veryHigh} << QStringList{veryHigh};
    // The farmCode row has gone: the overwrite changes nothing, not even the farmInfo row.
    QTest::newRow("loaded, farmCode row gone")
        << true << "farmInfo only" << false << B{MessageBox::Yes} << QStringList{overwriteQuestion, notSaved}
        << QStringList{old} << QStringList{};
}

// Each row opens the same Victorian dairy report with region 13 coefficients, so a successful save
// always writes "Very High".
void TestSaving::decision()
{
    QFETCH(bool, loaded);
    QFETCH(QString, existing);
    QFETCH(bool, menu);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, infoRankings);
    QFETCH(QStringList, codeRankings);
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    arrangeStore(fixture.store(), existing);
    openReport(dairyVictoria());
    // chkLoad is set after the report is open, standing in for a paddock loaded through the Load
    // Paddock window.
    state().chkLoad = loaded;

    // Answers are armed one at a time in the order the boxes will take them.
    for (int answer : answers)
        MessageBox::armAnswers({MessageBox::Button(answer)});
    save(menu);
    QCOMPARE(MessageBox::shownTexts(), messages);
    // When an answer was armed, the first box must be the Yes/No overwrite question titled
    // "Warning".
    if (!answers.isEmpty()) {
        const MessageBox::Shown question = MessageBox::shown().constFirst();
        QCOMPARE(question.title, QStringLiteral("Warning"));
        QCOMPARE(question.buttons, int(MessageBox::Yes | MessageBox::No));
    }
    // Every box after the answered ones is an outcome message titled "Quorlan".
    for (const MessageBox::Shown& box : MessageBox::shown().mid(answers.size()))
        QCOMPARE(box.title, QStringLiteral("Quorlan"));
    QCOMPARE(savedRankings(fixture.store(), "farmInfo"), infoRankings);
    QCOMPARE(savedRankings(fixture.store(), "farmCode"), codeRankings);
    // No save in these rows changes chkLoad.
    QCOMPARE(state().chkLoad, loaded);
    verifyMessageBoxesConsumed();
}

void TestSaving::overwriteKeepsTheId()
{
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    // Seeding "Other" first means the Glenrowan rows do not take ID 1, so a kept ID is not just
    // the first ID handed out.
    arrangeStore(fixture.store(), QStringLiteral("none"));
    openReport(dairyVictoria());
    // The first save adds the pair. ids then holds the farmInfo ID followed by the farmCode ID.
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    const QStringList ids = querySql(fixture.store(), QStringLiteral("SELECT ID FROM farmInfo WHERE name='Glenrowan' "
                                                                     "UNION ALL SELECT ID FROM farmCode WHERE "
                                                                     "name='Glenrowan';"));
    QCOMPARE(ids.size(), 2);

    // As after a reload: back, a changed ground cover (60 % to 90 %), the report again, and saved.
    state().chkLoad = true;
    QTest::mouseClick(report()->cmdBack, Qt::LeftButton);
    settle();
    on<QScrollBar>("frmdaily", "hscover")->setValue(90);
    goToReport();
    // Yes answers the overwrite question that the second save asks.
    MessageBox::armAnswers({MessageBox::Yes});
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    // The box list is not cleared between the saves, so the first save's message comes first.
    QCOMPARE(MessageBox::shownTexts(), (QStringList{saved, overwriteQuestion, saved}));
    // Equal IDs show the overwrite updates the existing rows in place rather than deleting and
    // re-inserting them.
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT ID FROM farmInfo WHERE name='Glenrowan' "
                                                      "UNION ALL SELECT ID FROM farmCode WHERE name='Glenrowan';")),
             ids);
    // Both rows take the new ground cover of 90, so the overwrite writes fresh values and not only
    // keeps the IDs.
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT groundcover FROM farmInfo WHERE name='Glenrowan' "
                                                      "UNION ALL SELECT groundcover FROM farmCode WHERE "
                                                      "name='Glenrowan';")),
             (QStringList{"90", "90"}));
    // No third farmInfo row has appeared, and "Other" still comes first.
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT name FROM farmInfo ORDER BY ID;")),
             (QStringList{"Other", "Glenrowan"}));
    verifyMessageBoxesConsumed();
}

void TestSaving::failureLeavesNeitherRow_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("messages");
    // The trigger fires only on farmCode, and its RAISE text 'disk full' becomes the store's
    // reason in the message. The farmInfo write must be undone as well, as the test then checks.
    const QString failing = QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON farmCode BEGIN "
                                           "SELECT RAISE(ABORT, 'disk full'); END;");
    QTest::newRow("second row of an addition")
        << false << failing.arg(QLatin1String("INSERT")) << QStringList{notSaved};
    QTest::newRow("second row of an overwrite")
        << true << failing.arg(QLatin1String("UPDATE")) << QStringList{overwriteQuestion, notSaved};
    // "remove" renames the store away instead of adding a trigger.
    QTest::newRow("store gone") << false << QStringLiteral("remove") << QStringList{notSaved};
}

void TestSaving::failureLeavesNeitherRow()
{
    QFETCH(bool, loaded);
    QFETCH(QString, damage);
    QFETCH(QStringList, messages);
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    arrangeStore(fixture.store(), loaded ? QStringLiteral("pair") : QStringLiteral("none"));
    openReport(dairyVictoria());
    state().chkLoad = loaded;
    // The rows are taken before any damage so they can be compared after the failed save.
    const QList<QStringList> infoBefore = rowsOf(fixture.store(), "farmInfo");
    const QList<QStringList> codeBefore = rowsOf(fixture.store(), "farmCode");
    if (damage == QLatin1String("remove"))
        QVERIFY(QFile::rename(fixture.store(), fixture.store() + QStringLiteral(".away")));
    else
        execSql(fixture.store(), damage);

    // A loaded paddock asks the overwrite question first, and Yes lets the failing write go ahead.
    if (loaded)
        MessageBox::armAnswers({MessageBox::Yes});
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    // The failure as it always read, followed by the store's reason.
    QStringList shown = MessageBox::shownTexts();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.last().startsWith(notSaved + QStringLiteral("\n\n")), qPrintable(shown.last()));
    // The reason must be the missing file's name for a removed store, or the trigger's 'disk full'
    // text otherwise.
    QVERIFY2(shown.last().contains(damage == QLatin1String("remove") ? QStringLiteral("tvok.mdb is missing")
                                                                     : QStringLiteral("disk full")),
             qPrintable(shown.last()));
    // With the reason checked, the last text is cut back to the bare failure message so that the
    // whole list can be compared with messages.
    shown.last() = notSaved;
    QCOMPARE(shown, messages);
    QCOMPARE(MessageBox::shown().constLast().title, QStringLiteral("Quorlan"));
    // After a rename the old rows live in the ".away" file. Reading it shows the save did not
    // touch the moved store.
    const QString store =
        damage == QLatin1String("remove") ? fixture.store() + QStringLiteral(".away") : fixture.store();
    QCOMPARE(rowsOf(store, "farmInfo"), infoBefore);
    QCOMPARE(rowsOf(store, "farmCode"), codeBefore);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    verifyMessageBoxesConsumed();
}

// Each reason is checked as a prefix of what follows the failure message and a blank line, so a
// row may give only the start of a longer text.
void TestSaving::failureSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only file") << "read-only file"
                                    << "The store file is read-only: changes cannot be written to it. Make the file "
                                       "writable and try again.";
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "The folder that holds the store is read-only: Quorlan cannot write there";
    QTest::newRow("in use by another program") << "locked"
                                               << "The store is in use by another program";
    QTest::newRow("disk full") << "full"
                               << "The disk is full: the store cannot grow. Make room on the disk and try again.";
    QTest::newRow("damaged") << "damaged"
                             << "The store is damaged (database disk image is malformed). Open \"Load a paddock\" on "
                                "Farm Information: Quorlan then repairs the store";
    QTest::newRow("missing") << "missing"
                             << "The store file tvok.mdb is missing from the folder";
    // The same causes as the file system gives them, where this user can be refused at all.
    QTest::newRow("read-only file, by its permissions") << "chmod file"
                                                        << "The store file is read-only";
    QTest::newRow("read-only folder, by its permissions") << "chmod folder"
                                                          << "The folder that holds the store is read-only";
}

void TestSaving::failureSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    openReport(dairyVictoria());
    const QList<QStringList> infoBefore = rowsOf(fixture.store(), "farmInfo");
    const QList<QStringList> codeBefore = rowsOf(fixture.store(), "farmCode");
    // FaultVfs is built only for the causes it simulates, and holder is set only for "locked"; the
    // clean-up after the click checks both.
    std::optional<FaultVfs> disk;
    sqlite3* holder = nullptr;
    if (cause == QLatin1String("read-only file")) {
        disk.emplace();
        disk->openStoresReadOnly(true);
    } else if (cause == QLatin1String("read-only folder")) {
        disk.emplace();
        disk->refuseJournals(true);
    } else if (cause == QLatin1String("full")) {
        disk.emplace();
        // The write fault reports SQLITE_FULL, the code behind the disk-full reason.
        disk->failAt(FaultVfs::Op::Write, 1, SQLITE_FULL, true);
    } else if (cause == QLatin1String("locked")) {
        // A second connection takes an exclusive lock, which blocks the save's connection from
        // reading or writing the store.
        QCOMPARE(sqlite3_open(QFile::encodeName(fixture.store()).constData(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else if (cause == QLatin1String("damaged")) {
        // The root page of farmInfo is looked up in sqlite_master and then destroyed, so reading
        // that table reports a malformed image.
        const int root =
            querySql(fixture.store(), QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'farmInfo'"))
                .value(0)
                .toInt();
        destroyPage(fixture.store(), root);
    } else if (cause == QLatin1String("missing")) {
        QVERIFY(QFile::rename(fixture.store(), fixture.store() + QStringLiteral(".away")));
    } else if (cause.startsWith(QLatin1String("chmod"))) {
        const bool folder = cause.endsWith(QLatin1String("folder"));
        const QString target = folder ? fixture.folder() : fixture.store();
        // Write permission is removed, leaving read and execute for the owner.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The refusal must really happen before the row is tested. The target must not be
        // writable, and opening the store read-write must succeed only in the folder case, where
        // the file keeps its permissions. Permissions are restored before skipping so the fixture
        // can still clean up.
        if (QFileInfo(target).isWritable() || QFile(fixture.store()).open(QIODevice::ReadWrite) != folder) {
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running with privileges that write anywhere");
        }
    }

    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    // The lock is released only after the click, so the save met it, and before the rows are read
    // back.
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    // Any FaultVfs is ended before the store is read back.
    disk.reset();
    // Permissions are restored for every cause, which also lets the fixture remove its files.
    QFile::setPermissions(fixture.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(fixture.store(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The failure as it always read, then the store's reason in words.
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown box = MessageBox::shown().constFirst();
    QCOMPARE(box.title, QStringLiteral("Quorlan"));
    QCOMPARE(box.icon, MessageBox::Critical);
    QVERIFY2(box.text.startsWith(notSaved + QStringLiteral("\n\n") + reason), qPrintable(box.text));
    // The store is moved back before its rows are read.
    if (cause == QLatin1String("missing"))
        QVERIFY(QFile::rename(fixture.store() + QStringLiteral(".away"), fixture.store()));
    // The damaged case is not compared, because farmInfo's root page is destroyed and the table
    // cannot be read.
    if (cause != QLatin1String("damaged")) {
        QCOMPARE(rowsOf(fixture.store(), "farmInfo"), infoBefore);
        QCOMPARE(rowsOf(fixture.store(), "farmCode"), codeBefore);
    }
    verifyMessageBoxesConsumed();
}

void TestSaving::changesMeanwhileAreNotOverwrittenUnasked_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    // buttons is the expected button set of the conflict box, and 0 means no conflict box is
    // checked.
    QTest::addColumn<int>("buttons");
    // The P runoff rankings left in the store, farmInfo then farmCode, in ID order.
    QTest::addColumn<QStringList>("rankings");
    using B = QList<int>;
    const QString changed = QStringLiteral("The paddock River flat (Farm: Glenrowan) has been changed in the store by "
                                           "another copy of Quorlan since you loaded it.\n\nOverwrite those changes "
                                           "with this assessment, save this assessment as a new paddock, or cancel?");
    const QString deleted = QStringLiteral("The paddock River flat (Farm: Glenrowan) that you loaded has been deleted "
                                           "from the store by another copy of Quorlan since you loaded it.");
    const QString deletedAlone = deleted + QStringLiteral("\n\nSave this assessment as a new paddock, or cancel?");
    const QString deletedBesides = deleted + QStringLiteral(" Another paddock is saved under the same names.\n\n"
                                                            "Overwrite that paddock with this assessment, save this "
                                                            "assessment as a new paddock, or cancel?");
    // When a pair with the paddock's names still exists, the conflict box offers Overwrite, Save
    // As New and Cancel. When none does, it offers only Save As New and Cancel.
    const int three = MessageBox::Overwrite | MessageBox::SaveAsNew | MessageBox::Cancel;
    const int two = MessageBox::SaveAsNew | MessageBox::Cancel;
    const QString vh = QStringLiteral("Very High");
    const QString theirs = QStringLiteral("theirs");
    QTest::newRow("nothing meanwhile") << "nothing" << B{MessageBox::Yes} << QStringList{overwriteQuestion, saved} << 0
                                       << QStringList{vh, vh};
    // Our own earlier overwrite must not count as a change made meanwhile, so the second save asks
    // only the usual question.
    QTest::newRow("saved twice") << "save again" << B{MessageBox::Yes, MessageBox::Ok, MessageBox::Yes}
                                 << QStringList{overwriteQuestion, saved, overwriteQuestion, saved} << 0
                                 << QStringList{vh, vh};
    QTest::newRow("changed, overwrite") << "change" << B{MessageBox::Yes, MessageBox::Overwrite}
                                        << QStringList{overwriteQuestion, changed, saved} << three
                                        << QStringList{vh, vh};
    // Save as new keeps their pair and adds ours, so each table holds "theirs" and then "Very
    // High".
    QTest::newRow("changed, save as new")
        << "change" << B{MessageBox::Yes, MessageBox::SaveAsNew} << QStringList{overwriteQuestion, changed, saved}
        << three << QStringList{theirs, vh, theirs, vh};
    QTest::newRow("changed, cancel") << "change" << B{MessageBox::Yes, MessageBox::Cancel}
                                     << QStringList{overwriteQuestion, changed} << three << QStringList{theirs, theirs};
    // With the loaded pair deleted and nothing else under those names, the conflict box comes
    // first, without the usual overwrite question.
    QTest::newRow("deleted, save as new")
        << "delete" << B{MessageBox::SaveAsNew} << QStringList{deletedAlone, saved} << two << QStringList{vh, vh};
    // Cancelling after the delete leaves no Glenrowan rows in either table.
    QTest::newRow("deleted, cancel") << "delete" << B{MessageBox::Cancel} << QStringList{deletedAlone} << two
                                     << QStringList{};
    // The other copy deleted the loaded pair and then added a new one under the same names, so the
    // usual question comes first and the conflict box names that other paddock.
    QTest::newRow("deleted, the same names saved again, overwrite")
        << "delete and add" << B{MessageBox::Yes, MessageBox::Overwrite}
        << QStringList{overwriteQuestion, deletedBesides, saved} << three << QStringList{vh, vh};
    QTest::newRow("deleted, the same names saved again, cancel")
        << "delete and add" << B{MessageBox::Yes, MessageBox::Cancel} << QStringList{overwriteQuestion, deletedBesides}
        << three << QStringList{theirs, theirs};
}

void TestSaving::changesMeanwhileAreNotOverwrittenUnasked()
{
    QFETCH(QString, meanwhile);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, buttons);
    QFETCH(QStringList, rankings);
    GuiFixture fixture;
    useRoundCoefficients(fixture.store(), 13);
    openReport(dairyVictoria());
    // The paddock is saved, then loaded as the Load Paddock window loads it.
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    // The boxes are cleared so that only those of the save under test are compared.
    MessageBox::clear();
    SqliteStore mine(fixture.store());
    state().chkLoad = true;
    state().loaded = mine.loadPair(QStringLiteral("Glenrowan"), QStringLiteral("River flat"));
    QVERIFY(state().loaded);

    // Another copy of the program, with its own connection, meanwhile.
    SqliteStore other(fixture.store());
    // Their rows are the pair another copy of the program would write under the same names.
    paddock::Rows theirs = {sampleInfo(QStringLiteral("Glenrowan"), QStringLiteral("River flat"), 5),
                            sampleCode(QStringLiteral("Glenrowan"), QStringLiteral("River flat"), 5)};
    // P runoff is set to "theirs" in both rows so that the stored rankings show whose rows
    // survived.
    theirs.info[paddock::colPrunoff] = theirs.code[paddock::colPrunoff] = QStringLiteral("theirs");
    if (meanwhile == QLatin1String("change"))
        QVERIFY(other.overwrite(QStringLiteral("Glenrowan"), QStringLiteral("River flat"), theirs));
    else if (meanwhile.startsWith(QLatin1String("delete")))
        QVERIFY(other.remove(QStringLiteral("Glenrowan"), QStringLiteral("River flat")));
    // The pair is removed first and then a new pair is added under the same names.
    if (meanwhile == QLatin1String("delete and add"))
        other.add(theirs);

    for (int answer : answers)
        MessageBox::armAnswers({MessageBox::Button(answer)});
    QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    if (meanwhile == QLatin1String("save again"))
        QTest::mouseClick(report()->cmdSave, Qt::LeftButton);
    QVERIFY2(MessageBox::shownTexts() == messages,
             qPrintable(MessageBox::shownTexts().join(QStringLiteral("\n---\n"))));
    if (buttons) {
        // The conflict box is the second-last box when the save ends in success and the last
        // otherwise. For "changed, overwrite" the three messages end in saved, so the box at index
        // 1 is checked; for "deleted, cancel" there is one message, so index 0 is checked.
        const MessageBox::Shown conflict = MessageBox::shown().at(messages.size() - (messages.last() == saved ? 2 : 1));
        QCOMPARE(conflict.buttons, buttons);
        QCOMPARE(conflict.title, QStringLiteral("Warning"));
    }
    // farmInfo's rankings come first, then farmCode's, each in ID order.
    QStringList stored = savedRankings(fixture.store(), "farmInfo") + savedRankings(fixture.store(), "farmCode");
    QCOMPARE(stored, rankings);
    // Counts the farmInfo rows that have no farmCode row with the same ID. It must be 0, so every
    // outcome leaves complete pairs that share their ID.
    const QStringList halves =
        querySql(fixture.store(),
                 QStringLiteral(
                     "SELECT count(*) FROM farmInfo i WHERE NOT EXISTS (SELECT 1 FROM farmCode c WHERE c.ID = i.ID)"));
    QCOMPARE(halves, QStringList{QStringLiteral("0")});
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
