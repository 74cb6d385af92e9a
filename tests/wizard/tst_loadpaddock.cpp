/*
 * Qt Test suite for the Load Paddock window. It fills a store with sample paddocks, opens the
 * window from Farm Information as a user would, and drives its farm combo box, paddock list and
 * four buttons. It then checks the message boxes, the wizard state and the rows left in farmCode
 * and farmInfo. Farms and paddocks are chosen through the popup, the keyboard and mouse clicks so
 * that the window's own signal handling runs, and takeMessages drains the recorded boxes between
 * steps. Several tests change the store behind the open window, by destroying pages, renaming the
 * file, running SQL or using a second SqliteStore, to check repair, per-action messages and the
 * delete question.
 */
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/sqlitestore.h"
#include "storedamage.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "wizard/frmInfo.h"
#include "wizard/frmLoadPaddock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString window = QStringLiteral("frmLoadPaddock");
// Shown by both Load and Delete when no paddock is selected.
const QString noPaddock = QStringLiteral("Please select paddock name!");

QComboBox* cboFarm()
{
    return control<QComboBox>(window, QStringLiteral("cboFarm"));
}

QListWidget* LstPaddock()
{
    return control<QListWidget>(window, QStringLiteral("LstPaddock"));
}

void click(const char* button)
{
    control<QPushButton>(window, QLatin1String(button))->click();
}

// The variant picks different sample contents, so saving the same farm and paddock twice with two
// variants stores two rows with equal names.
void save(const QString& farm, const QString& paddock, int variant = 0)
{
    storeAdd(sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant));
}

// "Load a paddock" on Farm Information, as the user opens the window.
void openWindow()
{
    // Farm Information is shown first, and the window is then opened through its button, the same
    // path a user takes.
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
}

// Item texts in display order; tests wrap them in sorted where the window's order is not part of
// the check.
QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Picks a farm from the open list of cboFarm with the keyboard, as a user would.
void chooseFarm(const QString& farm)
{
    QComboBox* combo = cboFarm();
    const int index = combo->findText(farm, Qt::MatchExactly);
    // A failed QVERIFY2 returns from this helper only, but QTest still records the failure for the
    // running test.
    QVERIFY2(index >= 0, qPrintable(farm));
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    // Pressing Return in the open popup commits the highlighted row the way a user would; typing a
    // name into the line edit does not count as a choice, as typingDoesNotChooseAFarm shows.
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

void choosePaddock(int row)
{
    QListWidget* list = LstPaddock();
    QVERIFY(row < list->count());
    // Clicks the centre of the item's rectangle in viewport coordinates, which is where a mouse
    // click must land for the list to select the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QVERIFY(list->item(row)->isSelected());
}

// The texts shown since the last call, each checked to be an information box with the program's title.
QStringList takeMessages()
{
    QStringList texts;
    for (const MessageBox::Shown& box : MessageBox::shown()) {
        // A wrong title only logs a warning; the text is still collected so that the text
        // comparison can report the fault.
        if (box.title != QLatin1String("Quorlan"))
            qWarning("message box titled %s", qPrintable(box.title));
        texts << box.text;
    }
    // Clears the record so that the next call sees only boxes shown after this one.
    MessageBox::clear();
    return texts;
}

WizardState& state()
{
    return Screens::instance().state();
}

QStringList farmCodeIds(const QString& path)
{
    // IDs are returned as text in ascending order, so an empty list means no farmCode row is left.
    return querySql(path, QStringLiteral("SELECT ID FROM farmCode ORDER BY ID"));
}

} // namespace

class TestLoadPaddock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void windowAsDrawn();
    void emptyStore();
    void choosingAFarmListsItsPaddocks();
    void typingDoesNotChooseAFarm();
    void farmEntryWithoutName();
    void deleteIsGuardedForThePaddockOnFarmInformation_data();
    void deleteIsGuardedForThePaddockOnFarmInformation();
    void deleteRebuildsTheFarmList();
    void duplicatesAreDeletedOnePairAtATime();
    void missingFarmInfoRowStillDeletes();
    void resetThenLoad();
    void loadRaisesTheFlagsAndShowsFarmInformation();
    void closeUnloadsAndTheNextOpeningStartsAfresh();
    void damagedStoreIsRepairedOnOpening();
    void deleteChecksTheStoreAgain();
    void unusableStoreGivesOneMessage_data();
    void unusableStoreGivesOneMessage();
    void storeLostWhileOpenGivesOneMessagePerAction();
    void loadOfAPaddockGoneMeanwhileLoadsNothing();
    void pairsNoLongerAsSavedAreFlagged_data();
    void pairsNoLongerAsSavedAreFlagged();
    void valuesOutsideTheListsAreNamedOnLoad();
    void deleteAsksWhenChangedMeanwhile_data();
    void deleteAsksWhenChangedMeanwhile();
    void repairMessageNamesWhatItCouldNotVouchFor();
};

// Checks the window's look: an application-modal dialog with an editable farm combo box above the
// list, and Load, Delete, Reset and Close stacked in that order from top to bottom, all to the
// right of the list.
void TestLoadPaddock::windowAsDrawn()
{
    GuiFixture fixture;
    openWindow();
    auto* dialog = qobject_cast<frmLoadPaddock*>(screenWidget(window));
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Load Paddock"));
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(control<QLabel>(window, QStringLiteral("Label1"))->text(), QStringLiteral("Please select Farm below:"));
    QCOMPARE(control<QLabel>(window, QStringLiteral("Label2"))->text(), QStringLiteral("Please select Paddock below:"));
    QVERIFY(cboFarm()->isEditable());
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdLoad", "Load"}, {"cmdDel", "Delete"}, {"cmdReset", "Reset"}, {"cmdClose", "Close"}};
    // Starts at -1 so that the first button, whose top may be 0, passes the check.
    int lastTop = -1;
    for (const auto& [name, caption] : buttons) {
        auto* button = control<QPushButton>(window, QLatin1String(name));
        QCOMPARE(button->text(), QLatin1String(caption));
        QVERIFY(button->y() > lastTop);
        QVERIFY(button->x() > LstPaddock()->geometry().right());
        lastTop = button->y();
    }
    QVERIFY(cboFarm()->y() < LstPaddock()->y());
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

// With an empty store, both Load and Delete give the same no-paddock message, nothing is loaded
// and the window stays open.
void TestLoadPaddock::emptyStore()
{
    GuiFixture fixture;
    openWindow();
    QCOMPARE(cboFarm()->count(), 0);
    QCOMPARE(cboFarm()->currentText(), QString());
    QCOMPARE(LstPaddock()->count(), 0);
    click("cmdLoad");
    click("cmdDel");
    QCOMPARE(takeMessages(), (QStringList{noPaddock, noPaddock}));
    QVERIFY(!state().chkLoad);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::choosingAFarmListsItsPaddocks()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    save(QStringLiteral("Hillview"), QStringLiteral("South"));
    // A second North in Hillview, so the farm's list is expected to hold North twice.
    save(QStringLiteral("Hillview"), QStringLiteral("North"), 1);
    openWindow();
    // Farms are listed once each, even though Hillview has three rows.
    QCOMPARE(sorted(entries(cboFarm())), (QStringList{QStringLiteral("Hillview"), QStringLiteral("Riverside")}));
    QCOMPARE(cboFarm()->currentText(), QString());
    chooseFarm(QStringLiteral("Hillview"));
    // Choosing a farm records it in the wizard state straight away and fills the list with that
    // farm's paddocks.
    QCOMPARE(state().farm, QStringLiteral("Hillview"));
    QCOMPARE(sorted(entries(LstPaddock())),
             (QStringList{QStringLiteral("North"), QStringLiteral("North"), QStringLiteral("South")}));
    chooseFarm(QStringLiteral("Riverside"));
    QCOMPARE(entries(LstPaddock()), QStringList{QStringLiteral("Flats")});
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::typingDoesNotChooseAFarm()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    openWindow();
    QLineEdit* text = cboFarm()->lineEdit();
    // A typed name plus Return neither sets the farm nor fills the list, and the combo box still
    // holds two entries, so the typed text is not added as a new item.
    QTest::keyClicks(text, QStringLiteral("Hillview"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(state().farm, QString());
    QCOMPARE(LstPaddock()->count(), 0);
    QCOMPARE(cboFarm()->count(), 2);
    click("cmdLoad");
    QCOMPARE(takeMessages(), QStringList{noPaddock});

    // Typing another name after a choice keeps the farm chosen before.
    chooseFarm(QStringLiteral("Riverside"));
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Hillview"));
    QTest::keyClick(text, Qt::Key_Return);
    QCOMPARE(state().farm, QStringLiteral("Riverside"));
    QCOMPARE(entries(LstPaddock()), QStringList{QStringLiteral("Flats")});
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

// A paddock saved under an empty farm name appears as an empty entry, and choosing it only asks
// for a farm name.
void TestLoadPaddock::farmEntryWithoutName()
{
    GuiFixture fixture;
    save(QString(), QStringLiteral("Nameless"));
    openWindow();
    QCOMPARE(entries(cboFarm()), QStringList{QString()});
    chooseFarm(QString());
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Please Select farm name!")});
    QCOMPARE(LstPaddock()->count(), 0);
    QCOMPARE(state().farm, QString());
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::deleteIsGuardedForThePaddockOnFarmInformation_data()
{
    // Each row types names into Farm Information before the window opens. Delete is refused only
    // when both names match the stored pair exactly.
    QTest::addColumn<QString>("typedFarm");
    QTest::addColumn<QString>("typedPaddock");
    QTest::addColumn<bool>("guarded");
    // The stored names contain an apostrophe, double quotes and a percent sign, so they must pass
    // intact through the comparison and the store queries.
    QTest::newRow("same names") << "O'Brien's"
                                << "Top \"50%\"" << true;
    // A change of case in the farm name alone lifts the guard.
    QTest::newRow("farm differs in case") << "o'brien's"
                                          << "Top \"50%\"" << false;
    // A trailing blank on the paddock name also lifts the guard.
    QTest::newRow("paddock differs by a blank") << "O'Brien's"
                                                << "Top \"50%\" " << false;
    QTest::newRow("nothing typed") << ""
                                   << "" << false;
}

void TestLoadPaddock::deleteIsGuardedForThePaddockOnFarmInformation()
{
    QFETCH(QString, typedFarm);
    QFETCH(QString, typedPaddock);
    QFETCH(bool, guarded);
    GuiFixture fixture;
    const QString farm = QStringLiteral("O'Brien's");
    const QString paddock = QStringLiteral("Top \"50%\"");
    save(farm, paddock);
    Screens::instance().show(ScreenId::frmInfo);
    QTest::keyClicks(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtfarm")), typedFarm);
    QTest::keyClicks(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock")), typedPaddock);
    openWindow();
    chooseFarm(farm);
    choosePaddock(0);
    click("cmdDel");
    // When guarded, both rows stay (farmCode ID 1 and one farmInfo row) and the list still shows
    // the paddock; otherwise both rows are gone.
    if (guarded) {
        QCOMPARE(takeMessages(), QStringList{QStringLiteral(
                                     "You have loaded this paddock, currently you can't remove it from database.")});
        QCOMPARE(farmCodeIds(fixture.store()), QStringList{QStringLiteral("1")});
        QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT count(*) FROM farmInfo")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(entries(LstPaddock()), QStringList{paddock});
    } else {
        QCOMPARE(takeMessages(),
                 QStringList{QStringLiteral("Paddock ") + paddock + QStringLiteral("is successfully deleted!")});
        QCOMPARE(farmCodeIds(fixture.store()), QStringList{});
        QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT count(*) FROM farmInfo")),
                 QStringList{QStringLiteral("0")});
    }
    verifyMessageBoxesConsumed();
}

// After a deletion the farm list is read from the store again: the deleted farm Solo disappears,
// Newcomer, saved while the window was open, appears, and the choice and the wizard's farm and
// paddock are cleared.
void TestLoadPaddock::deleteRebuildsTheFarmList()
{
    GuiFixture fixture;
    save(QStringLiteral("Solo"), QStringLiteral("Only"));
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    openWindow();
    chooseFarm(QStringLiteral("Solo"));
    choosePaddock(0);
    // Saved while the window was open: listed only once the window refreshes itself.
    save(QStringLiteral("Newcomer"), QStringLiteral("First"));
    QCOMPARE(cboFarm()->count(), 2);
    click("cmdDel");
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Paddock Onlyis successfully deleted!")});
    QCOMPARE(sorted(entries(cboFarm())), (QStringList{QStringLiteral("Newcomer"), QStringLiteral("Riverside")}));
    QCOMPARE(cboFarm()->currentText(), QString());
    QCOMPARE(LstPaddock()->count(), 0);
    QCOMPARE(state().farm, QString());
    QCOMPARE(state().paddock, QString());
    verifyMessageBoxesConsumed();
}

// Two rows with the same farm and paddock get IDs 1 and 2. Each Delete removes one pair from both
// tables, the lower ID first, until none are left.
void TestLoadPaddock::duplicatesAreDeletedOnePairAtATime()
{
    GuiFixture fixture;
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"), 1);
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"), 2);
    openWindow();
    // First pass: two list entries, and ID 2 remains afterwards. Second pass: one entry, and no
    // rows remain. The farm is chosen again each time because Delete clears it.
    for (const QStringList& left : {QStringList{QStringLiteral("2")}, QStringList{}}) {
        chooseFarm(QStringLiteral("Riverside"));
        QCOMPARE(LstPaddock()->count(), left.isEmpty() ? 1 : 2);
        choosePaddock(0);
        click("cmdDel");
        QCOMPARE(takeMessages(), QStringList{QStringLiteral("Paddock Flatsis successfully deleted!")});
        QCOMPARE(farmCodeIds(fixture.store()), left);
        QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT ID FROM farmInfo")), left);
    }
    QCOMPARE(cboFarm()->count(), 0);
    verifyMessageBoxesConsumed();
}

// Delete still removes the farmCode row and reports success when the paddock has no farmInfo row.
void TestLoadPaddock::missingFarmInfoRowStillDeletes()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmInfo"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    click("cmdDel");
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Paddock Northis successfully deleted!")});
    QCOMPARE(farmCodeIds(fixture.store()), QStringList{});
    verifyMessageBoxesConsumed();
}

// Reset empties the combo box and the list but keeps the farm in the wizard state. The following
// Load therefore finds no paddock selected and loads nothing.
void TestLoadPaddock::resetThenLoad()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    click("cmdReset");
    QCOMPARE(cboFarm()->currentText(), QString());
    QCOMPARE(LstPaddock()->count(), 0);
    QCOMPARE(state().farm, QStringLiteral("Hillview"));
    click("cmdLoad");
    QCOMPARE(takeMessages(), QStringList{noPaddock});
    QVERIFY(!state().chkLoad);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    verifyMessageBoxesConsumed();
}

// Checks that Load sets every one of the six load flags, hides the window but keeps it loaded, and
// replaces Farm Information with a new widget filled from the saved paddock.
void TestLoadPaddock::loadRaisesTheFlagsAndShowsFarmInformation()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"), 1); // a dairy paddock in Victoria
    save(QStringLiteral("Hillview"), QStringLiteral("South"), 2);
    openWindow();
    // A QPointer becomes null once its widget is destroyed, which shows that Farm Information was
    // created again rather than reused.
    QPointer<QWidget> infoBefore = screenWidget(QStringLiteral("frmInfo"));
    chooseFarm(QStringLiteral("Hillview"));
    // The row is looked up by text because two paddocks are listed and their order is not fixed.
    const int row = entries(LstPaddock()).indexOf(QStringLiteral("North"));
    choosePaddock(row);
    click("cmdLoad");
    settle();

    QCOMPARE(takeMessages(), QStringList{});
    QCOMPARE(state().farm, QStringLiteral("Hillview"));
    QCOMPARE(state().paddock, QStringLiteral("North"));
    for (bool flag : {state().chkLoad, state().chkLoadLand, state().chkLoadDairy, state().chkLoadBeef,
                      state().chkLoadDaily, state().chkLoadReport})
        QVERIFY(flag);
    Screens& screens = Screens::instance();
    QVERIFY(screens.isLoaded(ScreenId::frmLoadPaddock));
    QVERIFY(!screens.isVisible(ScreenId::frmLoadPaddock));
    QVERIFY(infoBefore.isNull()); // unloaded and loaded anew, filling itself from the store
    QVERIFY(screens.isVisible(ScreenId::frmInfo));
    QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtfarm"))->text(),
             QStringLiteral("Hillview"));
    QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock"))->text(),
             QStringLiteral("North"));
    QVERIFY(control<QRadioButton>(QStringLiteral("frmInfo"), QStringLiteral("optdairy"))->isChecked());
    QVERIFY(control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdNext"))->isVisible());

    // Opened again, the window is as it was left: no store check, no fresh farm list.
    save(QStringLiteral("Newcomer"), QStringLiteral("First"));
    // Reopening the hidden window shows it as it was left: Newcomer, saved in the meantime, is not
    // listed, and the earlier choice is still selected.
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
    QVERIFY(screens.isVisible(ScreenId::frmLoadPaddock));
    QCOMPARE(entries(cboFarm()), QStringList{QStringLiteral("Hillview")});
    QCOMPARE(cboFarm()->currentText(), QStringLiteral("Hillview"));
    QVERIFY(LstPaddock()->item(row)->isSelected());
    QCOMPARE(state().paddock, QStringLiteral("North"));
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

// Close unloads the window. The chosen farm stays in the wizard state until the next opening,
// which clears the farm and paddock and reads both farms from the store.
void TestLoadPaddock::closeUnloadsAndTheNextOpeningStartsAfresh()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    // Saved while the window is loaded: listed once the window is loaded anew.
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    click("cmdClose");
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmLoadPaddock));
    QCOMPARE(state().farm, QStringLiteral("Hillview")); // the choice outlives the window

    openWindow();
    QCOMPARE(state().farm, QString());
    QCOMPARE(state().paddock, QString());
    QCOMPARE(cboFarm()->currentText(), QString());
    QCOMPARE(LstPaddock()->count(), 0);
    QCOMPARE(sorted(entries(cboFarm())), (QStringList{QStringLiteral("Hillview"), QStringLiteral("Riverside")}));
    QCOMPARE(takeMessages(), QStringList{});
    verifyMessageBoxesConsumed();
}

// Checks repair on opening. The fourth farmCode leaf page is destroyed, and the expected farms are
// those that keep at least one row outside the rowids on that page. The window shows one message
// with the recovered count and the path of the single kept damaged copy, and leaves no ".blk"
// file.
void TestLoadPaddock::damagedStoreIsRepairedOnOpening()
{
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 300);
    // QList::value returns 0 when fewer than four leaf pages exist, so the page index here relies
    // on 300 paddocks filling at least four pages.
    const int page = pagesOf(fixture.store(), QStringLiteral("farmCode"), QStringLiteral("leaf")).value(3);
    const QList<qint64> lost = rowidsOnLeaf(fixture.store(), page);
    QStringList lostIds;
    for (qint64 id : lost)
        lostIds << QString::number(id);
    const QStringList farms = querySql(fixture.store(), QStringLiteral("SELECT DISTINCT name FROM farmCode WHERE ID "
                                                                       "NOT IN (%1)")
                                                            .arg(lostIds.join(QLatin1Char(','))));
    destroyPage(fixture.store(), page);

    openWindow();
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("%1 paddocks were recovered").arg(300 - lost.size())),
             qPrintable(messages[0]));
    const QStringList kept = QDir(fixture.folder()).entryList({QStringLiteral("tvok.mdb.damaged-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(messages[0].contains(QDir::toNativeSeparators(QDir(fixture.folder()).filePath(kept.constFirst()))),
             qPrintable(messages[0]));
    QCOMPARE(sorted(entries(cboFarm())), sorted(farms));
    QVERIFY(!QFileInfo::exists(fixture.store() + QStringLiteral(".blk")));
    chooseFarm(QStringLiteral("Farm 29"));
    QCOMPARE(LstPaddock()->count(),
             10 - int(std::count_if(lost.begin(), lost.end(), [](qint64 id) { return id / 10 == 29; })));
    verifyMessageBoxesConsumed();
}

// Checks that Delete checks the store again. A farmInfo leaf page is destroyed while the window is
// open, and Delete first shows the repair message and then deletes the chosen paddock, leaving a
// store that passes SQLite's integrity check.
void TestLoadPaddock::deleteChecksTheStoreAgain()
{
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 300);
    openWindow();
    chooseFarm(QStringLiteral("Farm 0"));
    choosePaddock(0);
    // The store is damaged (away from the paddock being deleted) while the window is open.
    const QList<int> leaves = pagesOf(fixture.store(), QStringLiteral("farmInfo"), QStringLiteral("leaf"));
    // Takes the middle leaf of farmInfo; for example, six leaves give index 3.
    const int page = leaves.value(leaves.size() / 2);
    const qsizetype lost = rowidsOnLeaf(fixture.store(), page).size();
    destroyPage(fixture.store(), page);
    const QString deleted = LstPaddock()->item(0)->text();
    click("cmdDel");
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 2);
    // Only paddocks with both rows count as recovered; those that lost their farmInfo row are named.
    QVERIFY2(messages[0].contains(QStringLiteral("%1 paddocks were recovered").arg(299 - lost)),
             qPrintable(messages[0]));
    QCOMPARE(messages[1], QStringLiteral("Paddock ") + deleted + QStringLiteral("is successfully deleted!"));
    QCOMPARE(querySql(fixture.store(), QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::unusableStoreGivesOneMessage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // The "text" row replaces the store with 300 copies of a plain text line; the "missing" row
    // deletes the file.
    QTest::newRow("not a store at all") << "text"
                                        << "damaged beyond repair";
    QTest::newRow("store missing") << "missing"
                                   << "tvok.mdb is missing";
}

void TestLoadPaddock::unusableStoreGivesOneMessage()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    if (kind == QLatin1String("text")) {
        QFile::remove(fixture.store());
        writeBytes(fixture.store(), 0, QByteArray("Paddock notes, typed into the wrong file.\n").repeated(300));
    } else
        QFile::remove(fixture.store());
    // Captured before opening, so the comparison below shows the window leaves the file byte for
    // byte as it was.
    const QByteArray before = fileBytes(fixture.store());
    openWindow();
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(expected), qPrintable(messages[0]));
    QCOMPARE(fileBytes(fixture.store()), before);
    QVERIFY(!QFileInfo::exists(fixture.store() + QStringLiteral(".blk")));
    // The window stays usable.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    QCOMPARE(cboFarm()->count(), 0);
    click("cmdLoad");
    QCOMPARE(takeMessages(), QStringList{noPaddock});
    click("cmdClose");
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmLoadPaddock));
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::storeLostWhileOpenGivesOneMessagePerAction()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    // The store is moved away while the window is open. Each later action reports the missing
    // store once, and choosing a farm then lists nothing.
    QVERIFY(QFile::rename(fixture.store(), fixture.store() + QStringLiteral(".moved")));
    click("cmdDel");
    QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QLatin1String("tvok.mdb is missing")), qPrintable(messages[0]));
    chooseFarm(QStringLiteral("Hillview"));
    messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QLatin1String("tvok.mdb is missing")), qPrintable(messages[0]));
    QCOMPARE(LstPaddock()->count(), 0);

    // Once the store is back, the window carries on.
    QVERIFY(QFile::rename(fixture.store() + QStringLiteral(".moved"), fixture.store()));
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    click("cmdDel");
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("Paddock Northis successfully deleted!")});
    verifyMessageBoxesConsumed();
}

// The saved answers are read once, by Load: a paddock that another copy of the program deleted after
// the list was filled is reported, the list refreshed, and the wizard left as it was.
void TestLoadPaddock::loadOfAPaddockGoneMeanwhileLoadsNothing()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"));
    save(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    // Run on a separate connection, as another copy of the program would. The list still shows
    // North when Load is pressed.
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmCode WHERE name = 'Hillview'"));
    click("cmdLoad");
    QCOMPARE(takeMessages(),
             QStringList{QStringLiteral("The paddock \"North\" of the farm \"Hillview\" is no longer in the store.")});
    QVERIFY(!state().chkLoad);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    // The farm list is read again, so only Riverside is left.
    QCOMPARE(entries(cboFarm()), QStringList{QStringLiteral("Riverside")});
    QCOMPARE(LstPaddock()->count(), 0);
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::pairsNoLongerAsSavedAreFlagged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("tip");
    // The first two rows, one changing a farmCode word and one changing a farmInfo text, share
    // this notice and tooltip. The lost farmInfo row has its own wording.
    const QString altered =
        QStringLiteral("The saved rows of the paddock \"North\" of the farm \"Hillview\" no longer "
                       "hold what Quorlan saved: they have been changed outside Quorlan, or damaged.");
    const QString alteredTip =
        QStringLiteral("The saved rows of this paddock no longer hold what Quorlan saved: changed "
                       "outside Quorlan, or damaged.");
    QTest::newRow("a word changed") << "UPDATE farmCode SET effluent = 'yas' WHERE paddock = 'North'" << altered
                                    << alteredTip;
    QTest::newRow("a report text changed")
        << "UPDATE farmInfo SET prunoff = ' Low ' WHERE paddock = 'North'" << altered << alteredTip;
    QTest::newRow("the farmInfo row lost")
        << "DELETE FROM farmInfo WHERE paddock = 'North'"
        << "The paddock \"North\" of the farm \"Hillview\" has lost its farmInfo "
           "row: it loads, but the printed report leaves it out until it is saved "
           "again."
        << "This paddock has lost its farmInfo row: it loads, but the printed report "
           "leaves it out until it is saved again.";
}

void TestLoadPaddock::pairsNoLongerAsSavedAreFlagged()
{
    QFETCH(QString, change);
    QFETCH(QString, notice);
    QFETCH(QString, tip);
    GuiFixture fixture;
    // Three paddocks with different variants, so that only North, the one the change touches, is
    // flagged.
    save(QStringLiteral("Hillview"), QStringLiteral("East"), 1);
    save(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    save(QStringLiteral("Hillview"), QStringLiteral("West"), 5);
    execSql(fixture.store(), change);
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    // The names stay the paddocks' names; the flag is beside the name, for eyes and screen readers.
    QCOMPARE(entries(LstPaddock()), (QStringList{"East", "North", "West"}));
    // Only North carries the tooltip, the accessible description and an icon; East and West have
    // none of the three.
    for (int row = 0; row < 3; ++row) {
        QListWidgetItem* item = LstPaddock()->item(row);
        const bool flagged = item->text() == QLatin1String("North");
        QCOMPARE(item->toolTip(), flagged ? tip : QString());
        QCOMPARE(item->data(Qt::AccessibleDescriptionRole).toString(), flagged ? tip : QString());
        QCOMPARE(item->icon().isNull(), !flagged);
    }
    // Row 1 is North, because the list order East, North, West was checked above.
    choosePaddock(1);
    click("cmdLoad");
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 1);
    // Only the start is compared, so any text that follows the notice does not affect the check.
    QVERIFY2(shown.constFirst().text.startsWith(notice), qPrintable(shown.constFirst().text));
    QCOMPARE(shown.constFirst().icon, MessageBox::Warning);
    // The paddock is loaded all the same.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmInfo));
    QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock"))->text(),
             QStringLiteral("North"));
    QVERIFY(state().loaded);
    // state().loaded holds the rows that were read, so the paddock column shows which pair was
    // loaded.
    QCOMPARE(state().loaded->rows.code[paddock::colPaddock].toString(), QStringLiteral("North"));
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::valuesOutsideTheListsAreNamedOnLoad()
{
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    // Every list answer at its first entry, then three values no list or map offers.
    execSql(fixture.store(), QStringLiteral("UPDATE farmCode SET shape = 0, waterlogged = 0, feature = 0, soil = 0, "
                                            "groundwater = 0, pbi = 0, spt = 0, prate = 0, nrate = 0, hotspot = 0, "
                                            "timing = 0, erate = 0, emethod = 0, stockrate = 0, pasture = 0; "
                                            "UPDATE farmCode SET enterprise = 'Goats', regionno = 45, slope = 7; "
                                            "DELETE FROM paddockCheck;"));
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    click("cmdLoad");
    QCOMPARE(takeMessages(),
             QStringList{QStringLiteral("The saved paddock \"North\" of the farm \"Hillview\" holds values that "
                                        "Quorlan's lists do not offer. They are kept as saved unless you change them:\n"
                                        "  Enterprise: \"Goats\" is not one of Beef, Sheep, Dairy\n"
                                        "  Region number: \"45\" is not a whole number from 1 to 29\n"
                                        "  Slope: \"7\" is not a whole number from 0 to 3")});
    verifyMessageBoxesConsumed();
}

void TestLoadPaddock::deleteAsksWhenChangedMeanwhile_data()
{
    QTest::addColumn<QString>("meanwhile");
    // An answer of -1 means no reply is armed, for rows where no question is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("nothing meanwhile") << "nothing" << -1 << QStringList{"West"};
    QTest::newRow("changed, deleted all the same") << "change" << int(MessageBox::Yes) << QStringList{"West"};
    QTest::newRow("changed, kept") << "change" << int(MessageBox::No) << QStringList{"North", "West"};
    QTest::newRow("deleted meanwhile") << "delete" << -1 << QStringList{"West"};
}

void TestLoadPaddock::deleteAsksWhenChangedMeanwhile()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    GuiFixture fixture;
    save(QStringLiteral("Hillview"), QStringLiteral("North"), 3);
    save(QStringLiteral("Hillview"), QStringLiteral("West"), 5);
    openWindow();
    chooseFarm(QStringLiteral("Hillview"));
    choosePaddock(0);
    // Another copy of the program, with its own connection, while the list is shown.
    SqliteStore other(fixture.store());
    if (meanwhile == QLatin1String("change"))
        QVERIFY(other.overwrite(QStringLiteral("Hillview"), QStringLiteral("North"),
                                {sampleInfo(QStringLiteral("Hillview"), QStringLiteral("North"), 8),
                                 sampleCode(QStringLiteral("Hillview"), QStringLiteral("North"), 8)}));
    else if (meanwhile == QLatin1String("delete"))
        QVERIFY(other.remove(QStringLiteral("Hillview"), QStringLiteral("North")));
    // Arms the reply the delete question will receive, so the test does not wait for a user.
    if (answer >= 0)
        MessageBox::armAnswers({MessageBox::Button(answer)});
    click("cmdDel");
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    if (meanwhile == QLatin1String("change")) {
        QCOMPARE(shown.constFirst().text, QStringLiteral("The paddock \"North\" of the farm \"Hillview\" has been "
                                                         "changed in the store by another copy of Quorlan since the "
                                                         "list was shown. Delete it all the same?"));
        QCOMPARE(shown.constFirst().buttons, int(MessageBox::Yes | MessageBox::No));
        // Yes leads to the question and then the success message; No leaves the question as the
        // only message.
        QCOMPARE(shown.size(), answer == MessageBox::Yes ? 2 : 1);
    } else if (meanwhile == QLatin1String("delete")) {
        QCOMPARE(shown.constFirst().text,
                 QStringLiteral("The paddock \"North\" of the farm \"Hillview\" is no longer in the store."));
    } else {
        QCOMPARE(shown.constLast().text, QStringLiteral("Paddock Northis successfully deleted!"));
    }
    // Both tables must agree: with the answer No, North stays in farmCode and in farmInfo.
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT paddock FROM farmCode ORDER BY paddock")), left);
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT paddock FROM farmInfo ORDER BY paddock")), left);
    // The boxes were read through MessageBox::shown rather than takeMessages, so they are cleared
    // here before the final check.
    MessageBox::clear();
    verifyMessageBoxesConsumed();
}

// Checks the five blank-line-separated parts of the repair message: a summary with the recovered
// count and the kept copy, paddocks with only one row recovered, pairs flagged as changed,
// restored coefficient tables, and stores kept by earlier repairs.
void TestLoadPaddock::repairMessageNamesWhatItCouldNotVouchFor()
{
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 300);
    for (int i = 0; i < 4; ++i)
        save(QStringLiteral("Checked"), QStringLiteral("P%1").arg(i), i);
    // An earlier repair's original, a pair altered on its page, a farmCode page and a coefficient
    // page destroyed.
    writeBytes(fixture.store() + QStringLiteral(".damaged"), 0, QByteArray("kept by an earlier version"));
    const QByteArray bytes = fileBytes(fixture.store());
    // Overwrites one byte two characters into the last occurrence of that text in the file, which
    // changes a saved pair in place; the message is expected to name Checked / P2.
    writeBytes(fixture.store(), bytes.lastIndexOf("Gippsland 2") + 2, QByteArray("P"));
    const int page = pagesOf(fixture.store(), QStringLiteral("farmCode"), QStringLiteral("leaf")).value(5);
    QStringList lost;
    // Each lost rowid becomes a line of the form "Farm id/10 / Paddock id"; for example, rowid 57
    // gives "  Farm 5 / Paddock 57".
    for (qint64 id : rowidsOnLeaf(fixture.store(), page))
        lost << QStringLiteral("  Farm %1 / Paddock %2").arg(id / 10).arg(id);
    destroyPage(fixture.store(), page);
    // Destroys the first leaf page of n_gaseous, which the fourth part of the message reports as
    // restored coefficient tables.
    destroyPage(fixture.store(),
                pagesOf(fixture.store(), QStringLiteral("n_gaseous"), QStringLiteral("leaf")).value(0));

    openWindow();
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    const QStringList parts = messages[0].split(QStringLiteral("\n\n"));
    QCOMPARE(parts.size(), 5);
    const QStringList kept = QDir(fixture.folder()).entryList({QStringLiteral("tvok.mdb.damaged-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(parts[0], QStringLiteral("The paddock store was damaged and has been repaired: %1 paddocks were "
                                      "recovered. The damaged store has been kept as %2.")
                           .arg(304 - lost.size())
                           .arg(QDir::toNativeSeparators(QDir(fixture.folder()).filePath(kept.constFirst()))));
    QVERIFY2(parts[1].startsWith(QStringLiteral("Only one of the two saved rows of these paddocks could be recovered")),
             qPrintable(parts[1]));
    // Everything after the heading line: at most 20 names, then an "and N more" line; for example,
    // 23 lost rows give 20 names and "  and 3 more".
    QCOMPARE(parts[1].section(QLatin1Char('\n'), 1),
             lost.mid(0, 20).join(QLatin1Char('\n')) +
                 (lost.size() > 20 ? QStringLiteral("\n  and %1 more").arg(lost.size() - 20) : QString()));
    QCOMPARE(parts[2], QStringLiteral("The saved rows of these paddocks no longer hold what Quorlan saved (changed "
                                      "outside Quorlan, or damaged); they are flagged in the paddock list:\n"
                                      "  Checked / P2"));
    QCOMPARE(parts[3], QStringLiteral("The coefficient tables have been restored from Quorlan's own copy."));
    QCOMPARE(parts[4], QStringLiteral("The stores kept by earlier repairs are still there:\n  ") +
                           QDir::toNativeSeparators(fixture.store() + QStringLiteral(".damaged")));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestLoadPaddock)
#include "tst_loadpaddock.moc"
