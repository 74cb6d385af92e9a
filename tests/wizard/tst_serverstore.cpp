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

const QString window = QStringLiteral("frmLoadPaddock");

QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

void openWindow()
{
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
}

void closeWindow()
{
    control<QPushButton>(window, QStringLiteral("cmdClose"))->click();
    settle();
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

private:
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
    store::setLocation(m_database->uri());
    for (const QString& paddock : {QStringLiteral("North"), QStringLiteral("South")})
        storeAdd(sampleInfo(QStringLiteral("O'Brien's"), paddock, 1),
                 sampleCode(QStringLiteral("O'Brien's"), paddock, 1));
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2),
             sampleCode(QStringLiteral("Hillview"), QStringLiteral("Flat"), 2));

    openWindow();
    QComboBox* farms = control<QComboBox>(window, QStringLiteral("cboFarm"));
    QCOMPARE(entries(farms), (QStringList{"Hillview", "O'Brien's"}));
    farms->setCurrentIndex(1);
    emit farms->activated(1);
    QListWidget* paddocks = control<QListWidget>(window, QStringLiteral("LstPaddock"));
    QCOMPARE(paddocks->count(), 2);
    paddocks->setCurrentRow(1);
    control<QPushButton>(window, QStringLiteral("cmdDel"))->click();
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmCode ORDER BY ID")),
             (QStringList{"North", "Flat"}));
    QCOMPARE(m_database->query(QStringLiteral("SELECT paddock FROM farmInfo ORDER BY ID")),
             (QStringList{"North", "Flat"}));

    farms->setCurrentIndex(entries(farms).indexOf(QStringLiteral("O'Brien's")));
    emit farms->activated(farms->currentIndex());
    paddocks->setCurrentRow(0);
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
    const QString later = m_database->name() + QStringLiteral("_later");
    store::setLocation(pgtest::uri(later));

    openWindow();
    QStringList shown = MessageBox::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("The database of the paddock store %1 does not exist on its server.")
                                        .arg(pgtest::uri(later))),
             qPrintable(shown.first()));
    QVERIFY(!shown.first().contains(pgtest::passwordOf(QStringLiteral("quorlan"))));
    QCOMPARE(control<QComboBox>(window, QStringLiteral("cboFarm"))->count(), 0);
    closeWindow();
    MessageBox::clear();

    pgtest::adminExecWhenFree(QStringLiteral("postgres"),
                              QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(m_database->name(), later));
    openWindow();
    const QStringList farms = entries(control<QComboBox>(window, QStringLiteral("cboFarm")));
    shown = MessageBox::shownTexts();
    pgtest::adminExecWhenFree(QStringLiteral("postgres"),
                              QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(later, m_database->name()));
    QCOMPARE(shown, QStringList{});
    QCOMPARE(farms, QStringList{"Hillview"});
    store::setLocation(QString());
}

QTEST_MAIN(TestServerStoreWindows)
#include "tst_serverstore.moc"
