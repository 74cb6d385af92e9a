// "Undo delete" on the Load Paddock window: every paddock deleted since the window opened comes back
// with its IDs, in one go; nothing deleted, nothing to undo.
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/frmLoadPaddock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

const QString window = QStringLiteral("frmLoadPaddock");

// Looks the button up again on every call, so after a close and reopen it reaches the window that
// is showing now.
QPushButton* button(const char* name)
{
    return control<QPushButton>(window, QLatin1String(name));
}

// Opens Load Paddock through the Information screen's own button rather than showing it directly,
// as the user opens it.
void openWindow()
{
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
}

// Chooses the farm in the popup and presses Return so the paddock list is refilled for that farm,
// then selects the paddock by exact text and clicks Delete. A failed QVERIFY2 returns from this
// helper only; the test is already marked failed.
void deletePaddock(const QString& farm, const QString& paddock)
{
    auto* farms = control<QComboBox>(window, QStringLiteral("cboFarm"));
    const int index = farms->findText(farm);
    QVERIFY2(index >= 0, qPrintable(farm));
    farms->showPopup();
    farms->view()->setCurrentIndex(farms->model()->index(index, 0));
    QTest::keyClick(farms->view(), Qt::Key_Return);
    auto* list = control<QListWidget>(window, QStringLiteral("LstPaddock"));
    const QList<QListWidgetItem*> found = list->findItems(paddock, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(paddock));
    list->setCurrentItem(found.first());
    button("cmdDel")->click();
}

// Gives the text of every message box shown since the last call, in order, and clears the record,
// so the next call sees only new boxes.
QStringList takeMessages()
{
    QStringList texts;
    for (const MessageBox::Shown& box : MessageBox::shown())
        texts << box.text;
    MessageBox::clear();
    return texts;
}

// Turns each row of the table into one string, "ID|name|paddock|region", sorted by ID, so a whole
// table, IDs included, compares as one list.
QStringList everyRow(const QString& store, const char* table)
{
    return querySql(store, QStringLiteral("SELECT ID || '|' || name || '|' || paddock || '|' || region FROM %1 "
                                          "ORDER BY ID")
                               .arg(QLatin1String(table)));
}

} // namespace

class TestUndoDelete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void buttonBesideTheOthers();
    void nothingToUndoAtFirst();
    void undoPutsBackEveryPaddockDeletedSinceOpening();
    void undoIsForThisOpeningOnly();
    void undoThatCannotBeDoneSaysWhyAndKeepsTheStore();
    void closingWhileTypingInTheFarmBox();
    void cleanup();

private:
    // Made in init and deleted in cleanup, so no test sees another's store.
    GuiFixture* m_fixture = nullptr;
};

// Each test starts from the same four rows: Hillview's North, South and East, added with 0, 1 and
// 2 in that order, then Riverside's Flats with 5, so North is the first row the store gets.
void TestUndoDelete::init()
{
    m_fixture = new GuiFixture;
    for (int i = 0; i < 3; ++i) {
        const QString paddock =
            QStringList{QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East")}[i];
        storeAdd(sampleInfo(QStringLiteral("Hillview"), paddock, i),
                 sampleCode(QStringLiteral("Hillview"), paddock, i));
    }
    storeAdd(sampleInfo(QStringLiteral("Riverside"), QStringLiteral("Flats"), 5),
             sampleCode(QStringLiteral("Riverside"), QStringLiteral("Flats"), 5));
}

void TestUndoDelete::cleanup()
{
    // Checked before the fixture goes, while the record of shown boxes still exists.
    verifyMessageBoxesConsumed();
    delete m_fixture;
    m_fixture = nullptr;
}

// Undo sits under Close with the same x and size, inside the dialog. Close stays at 36 + 3 * 44 =
// 168, with Load at 36.
void TestUndoDelete::buttonBesideTheOthers()
{
    openWindow();
    QWidget* dialog = screenWidget(window);
    QPushButton* undo = button("cmdUndo");
    QCOMPARE(undo->text(), QStringLiteral("Undo delete"));
    QPushButton* close = button("cmdClose");
    QCOMPARE(undo->x(), close->x());
    QCOMPARE(undo->size(), close->size());
    QVERIFY(undo->y() > close->geometry().bottom());
    QVERIFY(dialog->rect().contains(undo->geometry()));
    // The window's own buttons are where they were.
    QCOMPARE(button("cmdLoad")->y(), 36);
    QCOMPARE(close->y(), 36 + 3 * 44);
}

void TestUndoDelete::nothingToUndoAtFirst()
{
    openWindow();
    QVERIFY(!button("cmdUndo")->isEnabled());
    // A click on a disabled button does nothing, so no message may appear.
    button("cmdUndo")->click();
    QCOMPARE(takeMessages(), QStringList{});
}

// One paddock is deleted from each farm, taking farmCode from four rows to two. Riverside had only
// Flats, so undo must also bring that farm back into the farm list.
void TestUndoDelete::undoPutsBackEveryPaddockDeletedSinceOpening()
{
    const QString store = m_fixture->store();
    const QStringList infoBefore = everyRow(store, "farmInfo");
    const QStringList codeBefore = everyRow(store, "farmCode");
    openWindow();
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("South"));
    deletePaddock(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    QCOMPARE(takeMessages(), (QStringList{QStringLiteral("Paddock Southis successfully deleted!"),
                                          QStringLiteral("Paddock Flatsis successfully deleted!")}));
    QCOMPARE(everyRow(store, "farmCode").size(), 2);
    QVERIFY(button("cmdUndo")->isEnabled());

    button("cmdUndo")->click();
    QCOMPARE(takeMessages(), QStringList{QStringLiteral("These paddocks are back in the store: South (Farm: Hillview), "
                                                        "Flats (Farm: Riverside).")});
    // Whole rows, IDs included, must equal those from before the deletes, so the paddocks come
    // back under their old IDs.
    QCOMPARE(everyRow(store, "farmInfo"), infoBefore);
    QCOMPARE(everyRow(store, "farmCode"), codeBefore);
    // The farm list shows the farm that had gone, and there is nothing left to undo.
    QVERIFY(control<QComboBox>(window, QStringLiteral("cboFarm"))->findText(QStringLiteral("Riverside")) >= 0);
    QVERIFY(!button("cmdUndo")->isEnabled());
}

// North is deleted in the first opening and East in the second. Undo brings back only East, with
// the one-paddock wording, and North stays gone.
void TestUndoDelete::undoIsForThisOpeningOnly()
{
    openWindow();
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("North"));
    button("cmdClose")->click();
    settle();
    openWindow();
    QVERIFY(!button("cmdUndo")->isEnabled());
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("East"));
    button("cmdUndo")->click();
    QCOMPARE(takeMessages(),
             (QStringList{QStringLiteral("Paddock Northis successfully deleted!"),
                          QStringLiteral("Paddock Eastis successfully deleted!"),
                          QStringLiteral("This paddock is back in the store: East (Farm: Hillview).")}));
    QCOMPARE(querySql(m_fixture->store(), QStringLiteral("SELECT paddock FROM farmCode ORDER BY ID")),
             (QStringList{QStringLiteral("South"), QStringLiteral("East"), QStringLiteral("Flats")}));
}

// With ID 1 taken by a row of another program, undo must fail as a whole. South, though free to
// return, stays deleted too, one message names North, and the window stays open.
void TestUndoDelete::undoThatCannotBeDoneSaysWhyAndKeepsTheStore()
{
    const QString store = m_fixture->store();
    openWindow();
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("North"));
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("South"));
    takeMessages();
    // Another program has given North's place to a row of its own.
    execSql(store, QStringLiteral("INSERT INTO farmCode (ID, name, paddock) VALUES (1, 'Elsewhere', 'Taken');"));
    // Taken after the foreign insert, so it holds that row and the two remaining Hillview-less
    // rows.
    const QStringList before = everyRow(store, "farmCode");
    button("cmdUndo")->click();
    const QStringList messages = takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QLatin1String("North")), qPrintable(messages.first()));
    QCOMPARE(everyRow(store, "farmCode"), before);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
}

// The window unloaded while the farm box has the focus (as the program's end or a restart unloads
// it): the box, finishing its edit on the way out, reaches nothing that is gone (the sanitizer build
// watches this).
void TestUndoDelete::closingWhileTypingInTheFarmBox()
{
    openWindow();
    QWidget* dialog = screenWidget(window);
    // The dialog is made the active window so the farm box's line edit really holds the focus;
    // hasFocus is checked before the unload so the case under test is the focused one.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    auto* farms = control<QComboBox>(window, QStringLiteral("cboFarm"));
    farms->setFocus();
    QTest::keyClicks(farms->lineEdit(), QStringLiteral("Hill"));
    QVERIFY(farms->lineEdit()->hasFocus());
    Screens::instance().unload(ScreenId::frmLoadPaddock);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmLoadPaddock));
    // The typed "Hill" must not be left behind as the farm in the shared screen state.
    QCOMPARE(Screens::instance().state().farm, QString());
}

// Builds the application and runs each private slot as a test, with init before and cleanup after
// each.
QTEST_MAIN(TestUndoDelete)
#include "tst_undodelete.moc"
