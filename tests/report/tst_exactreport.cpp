// Scores of the shipped store that land exactly on a band limit or a half, answered screen by screen
// and read off the report as a user sees them.
#include "reportwizard.h"

#include "ui/messagebox.h"

using namespace reportwizard;

namespace {

// A dairy paddock with effluent applied at the lowest rate and timing, so that the N source rate is
// the fertiliser N rate; only the answers N gaseous emission reads differ between the cases.
Answers gaseousCase(const QString& state, const QString& region, int regionNo)
{
    Answers a = dairyVictoria();
    a.state = state;
    a.region = region;
    a.regionNo = regionNo;
    a.effluent = true;
    a.erate = 0;   // 1
    a.emethod = 0; // 1
    a.nrate = 2;   // 4, and so the N source rate
    a.rate = 3;    // 8
    return a;
}

} // namespace

class TestExactReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gaseousEmissionOnALimitOrAHalf_data();
    void gaseousEmissionOnALimitOrAHalf();
};

void TestExactReport::gaseousEmissionOnALimitOrAHalf_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("ranking");
    QTest::addColumn<QString>("score");

    // 0.2 x 8 + 0.2 x 1 + 0.25 x 4 + 0.1 x 8 + 0.15 x 2 + 0.1 x 1 = 4.0, the high limit: High, "4".
    Answers limit = gaseousCase(QStringLiteral("South Australia"), QStringLiteral("Kangaroo Island"), 25);
    limit.hotspot = 3;     // 8
    limit.timing = 0;      // 1
    limit.waterlogged = 1; // 2
    QTest::newRow("region 25, exactly 4.0") << limit << QStringLiteral(" High ") << QStringLiteral("4");

    // 0.2 x 2 + 0.2 x 8 + 0.25 x 4 + 0.1 x 8 + 0.15 x 4 + 0.1 x 1 = 4.5: "5".
    Answers half =
        gaseousCase(QStringLiteral("New South Wales"), QStringLiteral("Central and Southern Tablelands"), 10);
    half.hotspot = 1;     // 2
    half.timing = 3;      // 8
    half.waterlogged = 2; // 4
    QTest::newRow("region 10, exactly 4.5") << half << QStringLiteral(" High ") << QStringLiteral("5");
}

void TestExactReport::gaseousEmissionOnALimitOrAHalf()
{
    QFETCH(Answers, answers);
    QFETCH(QString, ranking);
    QFETCH(QString, score);
    GuiFixture fixture;
    openReport(answers);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    QCOMPARE(on<QLabel>("frmReport", "lblregion")->text(), answers.region);
    QCOMPARE(on<QLabel>("frmReport", "lblNemission")->text(), ranking);
    QCOMPARE(on<QLabel>("frmReport", "lblNemissionscore")->text(), score);
    QCOMPARE(report()->results()[std::size_t(Pathway::nemission)].ranking, ranking);
    QVERIFY(MessageBox::shown().isEmpty());
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestExactReport)
#include "tst_exactreport.moc"
