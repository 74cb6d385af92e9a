// The Load Paddock window on a store on a PostgreSQL server: it lists, loads and deletes as on the file,
// tells in one message why a store it cannot use is out of reach, and tries again the next time it opens.
#include "pgtestserver.h"
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "wizard/frmInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

// Object name of the Load Paddock screen, used for every control lookup below.
const QString window = QStringLiteral("frmLoadPaddock");

// Keeps the combo's display order, so comparisons also check the order in which farms are listed.
QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Farm Information is shown first because the button that opens Load Paddock lives on it. The
// click opens the window, and that is where it reaches the store.
void openWindow()
{
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
}

// settle() lets the events queued by the close run, so the next openWindow starts on a closed
// window.
void closeWindow()
{
    control<QPushButton>(window, QStringLiteral("cmdClose"))->click();
    settle();
}

// Selects the farm by its text and emits activated itself, because setCurrentIndex does not emit
// that signal, and the list of paddocks is filled in response to it. The paddock must match
// exactly.
void deletePaddock(const QString& farm, const QString& paddock)
{
    auto* farms = control<QComboBox>(window, QStringLiteral("cboFarm"));
    const int index = farms->findText(farm);
    QVERIFY2(index >= 0, qPrintable(farm));
    farms->setCurrentIndex(index);
    emit farms->activated(index);
    auto* list = control<QListWidget>(window, QStringLiteral("LstPaddock"));
    const QList<QListWidgetItem*> found = list->findItems(paddock, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(paddock));
    list->setCurrentItem(found.first());
    control<QPushButton>(window, QStringLiteral("cmdDel"))->click();
}

} // namespace

class TestServerStoreWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loadAndDeleteOnTheServer();
    void unreachableStoreIsToldAndTriedAgain();
    void undoDeleteOnTheServer();

private:
    // One server database for the whole test case, made in initTestCase and removed in
    // cleanupTestCase. Each test empties its store with resetStore first.
    std::unique_ptr<pgtest::Database> m_database;
};

void TestServerStoreWindows::initTestCase()
{
    m_database = std::make_unique<pgtest::Database>(QStringLiteral("windows"));
}

void TestServerStoreWindows::cleanupTestCase()
{
    m_database.reset();
}

void TestServerStoreWindows::loadAndDeleteOnTheServer()
{
    GuiFixture fixture;
    m_database->resetStore();
    // Points the store at the server. Every test sets the location back to empty at its end.
    store::setLocation(m_database->uri());
    // The apostrophe in "O'Brien's" is carried through the listing, the delete and the load.
    for (const QString& paddock : {QStringLiteral("North"), QStringLiteral("South")})
        storeAdd(sampleInfo(QStringLiteral("O'Brien's"), paddock, 1),
                 sampleCode(QStringLiteral("O'Brien's"), paddock, 1));
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2),
             sampleCode(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2));

    openWindow();
    QComboBox* farms = control<QComboBox>(window, QStringLiteral("cboFarm"));
    // Listed in alphabetical order even though Hillview was added last.
    QCOMPARE(entries(farms), (QStringList{"Hillview", "O'Brien's"}));
    farms->setCurrentIndex(1);
    // Index 1 is O'Brien's. Emitting activated fills the list with its two paddocks.
    emit farms->activated(1);
    QListWidget* paddocks = control<QListWidget>(window, QStringLiteral("LstPaddock"));
    QCOMPARE(paddocks->count(), 2);
    paddocks->setCurrentRow(1);
    // Row 1 is deleted, and South is then missing from both tables. Each table is left with North
    // and Flat in ID order.
    control<QPushButton>(window, QStringLiteral("cmdDel"))->click();
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmCode ORDER BY ID")),
             (QStringList{"North", "Flat"}));
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmInfo ORDER BY ID")),
             (QStringList{"North", "Flat"}));

    // The farm is found again by its text rather than assumed to be at index 1 after the delete.
    farms->setCurrentIndex(entries(farms).indexOf(QStringLiteral("O'Brien's")));
    emit farms->activated(farms->currentIndex());
    paddocks->setCurrentRow(0);
    // Loading copies the paddock's name into the paddock field of Farm Information.
    control<QPushButton>(window, QStringLiteral("cmdLoad"))->click();
    QCOMPARE(control<QLineEdit>(QStringLiteral("frmInfo"), QStringLiteral("txtPaddock"))->text(),
             QStringLiteral("North"));
    MessageBox::clear();
    store::setLocation(QString());
}

// The database is not there when the window first opens (it is being set up under another name), and
// is there the next time: one message the first time, the farms the second, with no restart between.
void TestServerStoreWindows::unreachableStoreIsToldAndTriedAgain()
{
    GuiFixture fixture;
    m_database->resetStore();
    store::setLocation(m_database->uri());
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2),
             sampleCode(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2));
    // A database name that does not exist yet. The store is filled first, under the real name, and
    // only then is the location switched.
    const QString later = m_database->name() + QStringLiteral("_later");
    store::setLocation(pgtest::uri(later));

    openWindow();
    QStringList shown = MessageBox::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("The database of the paddock store %1 does not exist on its server.")
                                        .arg(pgtest::uri(later))),
             qPrintable(shown.first()));
    // The message names the location but must not contain the password that passwordOf gives for
    // that user.
    QVERIFY(!shown.first().contains(pgtest::passwordOf(QStringLiteral("quorlan"))));
    QCOMPARE(control<QComboBox>(window, QStringLiteral("cboFarm"))->count(), 0);
    closeWindow();
    MessageBox::clear();

    // Renaming the filled database to the awaited name makes the location usable without changing
    // it. The second opening can only list Hillview by trying the store again.
    pgtest::adminExecWhenFree(QStringLiteral("postgres"),
                              QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(m_database->name(), later));
    openWindow();
    const QStringList farms = entries(control<QComboBox>(window, QStringLiteral("cboFarm")));
    shown = MessageBox::shownTexts();
    // Renamed back before the checks, so a failed comparison cannot leave the database under the
    // other name for the tests that follow.
    pgtest::adminExecWhenFree(QStringLiteral("postgres"),
                              QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(later, m_database->name()));
    QCOMPARE(shown, QStringList{});
    QCOMPARE(farms, QStringList{"Hillview"});
    store::setLocation(QString());
}

// "Undo delete" puts the paddocks deleted since the window opened back on the server with their IDs;
// when another program has taken a place meanwhile, one message says which paddock, and nothing comes
// back by halves.
void TestServerStoreWindows::undoDeleteOnTheServer()
{
    GuiFixture fixture;
    m_database->resetStore();
    store::setLocation(m_database->uri());
    for (const QString& paddock : {QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East")})
        storeAdd(sampleInfo(QStringLiteral("Hillview"), paddock, 1),
                 sampleCode(QStringLiteral("Hillview"), paddock, 1));
    storeAdd(sampleInfo(QStringLiteral("Riverside"), QStringLiteral("Flats"), 2),
             sampleCode(QStringLiteral("Riverside"), QStringLiteral("Flats"), 2));
    // Each row is flattened into one string of ID, farm, paddock and region. Comparing the lists
    // therefore checks the IDs together with their values.
    const QString everyRow = QStringLiteral("SELECT ID || ' ' || name || '/' || paddock || ' ' || region FROM %1 "
                                            "ORDER BY ID");
    const QStringList infoBefore = m_database->query(everyRow.arg(QLatin1String("farmInfo")));
    const QStringList codeBefore = m_database->query(everyRow.arg(QLatin1String("farmCode")));

    openWindow();
    auto* undo = control<QPushButton>(window, QStringLiteral("cmdUndo"));
    // Disabled until a paddock is deleted in this opening of the window.
    QVERIFY(!undo->isEnabled());
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("South"));
    deletePaddock(QStringLiteral("Riverside"), QStringLiteral("Flats"));
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmCode ORDER BY ID")),
             (QStringList{"North", "East"}));
    MessageBox::clear();
    QVERIFY(undo->isEnabled());
    undo->click();
    // One message lists both paddocks in the order they were deleted.
    QCOMPARE(MessageBox::shownTexts(), QStringList{QStringLiteral("These paddocks are back in the store: South (Farm: "
                                                                  "Hillview), Flats (Farm: Riverside).")});
    MessageBox::clear();
    // The rows are back with their old IDs, so the whole listing matches the one taken before the
    // deletes.
    QCOMPARE(m_database->query(everyRow.arg(QLatin1String("farmInfo"))), infoBefore);
    QCOMPARE(m_database->query(everyRow.arg(QLatin1String("farmCode"))), codeBefore);
    // After the undo, South's two rows still form an intact pair.
    QCOMPARE(store::open()->loadPair(QStringLiteral("Hillview"), QStringLiteral("South"))->check, PairCheck::Intact);
    // Disabled again, as nothing deleted remains to be put back.
    QVERIFY(!undo->isEnabled());

    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("North"));
    deletePaddock(QStringLiteral("Hillview"), QStringLiteral("East"));
    MessageBox::clear();
    // Another program has given North's place to a row of its own.
    m_database->exec(QStringLiteral("INSERT INTO farmCode (ID, name, paddock) VALUES (1, 'Elsewhere', 'Taken')"));
    const QStringList codeNow = m_database->query(everyRow.arg(QLatin1String("farmCode")));
    undo->click();
    const QStringList shown = MessageBox::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QLatin1String("North")), qPrintable(shown.first()));
    // farmCode is unchanged from the snapshot taken after the insert, so East did not come back
    // either.
    QCOMPARE(m_database->query(everyRow.arg(QLatin1String("farmCode"))), codeNow);
    // The failed undo leaves the window open.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmLoadPaddock));
    MessageBox::clear();
    closeWindow();
    store::setLocation(QString());
}

QTEST_MAIN(TestServerStoreWindows)
#include "tst_serverstore.moc"
