// The message a repair of the store ends with, as the Load Paddock window shows it: how many
// paddocks came back whole, and where the box appears while the window is still opening.
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "storedamage.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QPushButton>
#include <QtTest>

namespace {

enum class Damage {
    farmInfoPage, // a leaf of farmInfo: the printed rows on it are lost
    farmCodePage, // a leaf of farmCode: the paddocks on it can no longer be loaded
    indexPage,    // the farmInfo index: every row survives the repair
};

// The number of rows of `table` a damage loses; the page is destroyed.
qsizetype damage(const QString& store, Damage kind)
{
    const QString table = kind == Damage::farmCodePage ? QStringLiteral("farmCode") : QStringLiteral("farmInfo");
    if (kind == Damage::indexPage) {
        const QList<int> pages = pagesOf(store, QStringLiteral("farmInfo_name_paddock"), QStringLiteral("leaf"));
        if (pages.isEmpty())
            qFatal("the index has no leaf page");
        destroyPage(store, pages.first());
        return 0;
    }
    const QList<int> leaves = pagesOf(store, table, QStringLiteral("leaf"));
    const int page = leaves.value(leaves.size() / 2);
    const qsizetype lost = rowidsOnLeaf(store, page).size();
    destroyPage(store, page);
    return lost;
}

QString openLoadPaddockAndTakeTheMessage()
{
    control<QPushButton>(QStringLiteral("frmtitle"), QStringLiteral("cmdstart"))->click();
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
    const QStringList texts = MessageBox::shownTexts();
    return texts.size() == 1 ? texts.first() : texts.join(QStringLiteral(" | "));
}

} // namespace

class TestRepairMessage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsPaddocksRecoveredWhole_data();
    void countsPaddocksRecoveredWhole();
    void onePaddockWithoutItsPrintedRow();
    void messageIsCentredOverTheProgram();
};

void TestRepairMessage::countsPaddocksRecoveredWhole_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("farmInfo page lost") << int(Damage::farmInfoPage);
    QTest::newRow("farmCode page lost") << int(Damage::farmCodePage);
    QTest::newRow("index page lost") << int(Damage::indexPage);
}

// A paddock counts as recovered only when both its rows are back: the farmCode row that loads it and
// the farmInfo row that prints it.
void TestRepairMessage::countsPaddocksRecoveredWhole()
{
    QFETCH(int, kind);
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 300);
    const qsizetype lost = damage(fixture.store(), Damage(kind));
    QVERIFY(Damage(kind) == Damage::indexPage || lost > 0);

    const QString message = openLoadPaddockAndTakeTheMessage();
    QVERIFY2(message.contains(QStringLiteral("The paddock store was damaged and has been repaired: %1 paddocks were "
                                             "recovered.")
                                  .arg(300 - lost)),
             qPrintable(message));
    verifyMessageBoxesConsumed();
}

// Two paddocks, one of which has lost its printed row; any damage then makes the check repair the
// store. Only one paddock is whole.
void TestRepairMessage::onePaddockWithoutItsPrintedRow()
{
    GuiFixture fixture;
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("North")),
                      sampleCode(QStringLiteral("Hillview"), QStringLiteral("North")));
    storeAdd(sampleInfo(QStringLiteral("Hillview"), QStringLiteral("South")),
                      sampleCode(QStringLiteral("Hillview"), QStringLiteral("South")));
    execSql(fixture.store(), QStringLiteral("DELETE FROM farmInfo WHERE paddock = 'South';"));
    damage(fixture.store(), Damage::indexPage);

    const QString message = openLoadPaddockAndTakeTheMessage();
    QVERIFY2(message.contains(QStringLiteral("repaired: 1 paddock was recovered.")), qPrintable(message));
    verifyMessageBoxesConsumed();
}

// The repair runs while the Load Paddock window opens, before it shows: the box is centred over
// Farm Information, from which the window was opened, and so over the window when it appears.
void TestRepairMessage::messageIsCentredOverTheProgram()
{
    GuiFixture fixture;
    addManyPaddocks(fixture.store(), 30);
    damage(fixture.store(), Damage::indexPage);
    const QString message = openLoadPaddockAndTakeTheMessage();
    QVERIFY2(message.contains(QStringLiteral("has been repaired")), qPrintable(message));
    const QRect over = MessageBox::shown().first().over;
    QCOMPARE(over, screenWidget(QStringLiteral("frmInfo"))->frameGeometry());
    QWidget* window = screenWidget(QStringLiteral("frmLoadPaddock"));
    QVERIFY(window->isVisible());
    QVERIFY2((over.center() - window->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(over.center().x()).arg(over.center().y())));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestRepairMessage)
#include "tst_repairmessage.moc"
