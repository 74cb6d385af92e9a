#include "../report/reportwizard.h"
#include "cli/jsonfile.h"
#include "clitest.h"
#include "engine/paddocktext.h"
#include "report/resultsview.h"
#include "ui/messagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace clitest;
using namespace reportwizard;

namespace {

// The answers of the wizard tests as a person types them into a file: each list entry's text.
QJsonObject fileRow(const Answers& a, SoilTest test)
{
    Assessment context;
    context.enterprise = a.enterprise;
    context.soilTest = test;
    context.effluent = a.effluent;
    const auto entry = [&context](Question q, int index) { return entriesOf(q, context).value(index); };
    return {
        {"farm", a.farm},
        {"paddock", a.paddock},
        {"enterprise", enterpriseWord(a.enterprise)},
        {"state", a.state},
        {"region", a.region},
        {"regionno", a.regionNo},
        {"slope", entry(Question::Slope, a.slope)},
        {"shape", entry(Question::Shape, a.shape)},
        {"waterlogged", entry(Question::Waterlogged, a.waterlogged)},
        {"feature", entry(Question::RunoffFeatures, a.feature)},
        {"waterway", a.distance == codes::distanceMaximum ? QStringLiteral("300+") : QString::number(a.distance)},
        {"soil", entry(Question::SoilProfile, a.soil)},
        {"groundwater", entry(Question::GroundWater, a.groundwater)},
        {"pbi", entry(Question::PFixation, a.pbi)},
        {"spttype", soilTestWord(test)},
        {"spt", entry(Question::SoilP, a.spt)},
        {"prate", entry(Question::PRate, a.prate)},
        {"nrate", entry(Question::NRate, a.nrate)},
        {"hotspot", entry(Question::Hotspot, a.hotspot)},
        {"effluent", a.effluent ? "Yes" : "No"},
        {"timing", entry(Question::Timing, a.timing)},
        {"erate", a.effluent ? entry(Question::EffluentRate, a.erate) : QString()},
        {"emethod", a.effluent ? entry(Question::EffluentTiming, a.emethod) : QString()},
        {"stockrate", entry(Question::StockingRate, a.rate)},
        {"pasture", entry(Question::PastureType, a.dominant)},
        {"groundcover", a.cover},
        {"irrigation", a.irrigation ? "Yes" : "No"},
    };
}

} // namespace

class TestAssessReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAsTheReportScreen_data();
    void sameAsTheReportScreen();
    void missingCoefficientRowAsTheReportSaysIt();
};

void TestAssessReport::sameAsTheReportScreen_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("roundCoefficients");
    QTest::newRow("dairy, Victoria") << dairyVictoria() << false;
    QTest::newRow("beef, Western Australia") << beefWesternAustralia() << false;
    QTest::newRow("sheep, Queensland") << sheepQueensland() << false;
    QTest::newRow("everything at eight") << everythingAtEight() << false;
    QTest::newRow("dairy, round coefficients") << dairyVictoria() << true;
    QTest::newRow("beef, round coefficients") << beefWesternAustralia() << true;
}

void TestAssessReport::sameAsTheReportScreen()
{
    QFETCH(Answers, answers);
    QFETCH(bool, roundCoefficients);
    GuiFixture fixture;
    if (roundCoefficients)
        useRoundCoefficients(fixture.store(), answers.regionNo);
    openReport(answers);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    ResultsView* view = report()->resultsView();

    // The same answers, typed into a file, assessed on the command line against the same store.
    const QString file = fixture.folder() + QStringLiteral("/catchment.json");
    writeAll(file, QJsonDocument(QJsonArray{fileRow(answers, state().assessment.soilTest)}).toJson());
    const Result assessed = runCli({QStringLiteral("--store"), fixture.store(), QStringLiteral("assess"), file,
                                    QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(assessed.err, QByteArray());
    QCOMPARE(assessed.code, 0);
    const QJsonArray rows = QJsonDocument::fromJson(assessed.out).array();
    QCOMPARE(rows.size(), 1);
    const QJsonObject row = rows.first().toObject();
    for (Pathway pathway : displayOrder) {
        const QString key = pathwayKey(pathway);
        QCOMPARE(row.value(key + QStringLiteral("_ranking")).toString(), view->rankingBox(pathway)->text().trimmed());
        QCOMPARE(row.value(key + QStringLiteral("_score")).toString(), view->scoreBox(pathway)->text());
        QCOMPARE(row.value(key + QStringLiteral("_reasons")).toString(), view->reasonBox(pathway)->text());
    }
    // The answers come back as the wizard holds them.
    QCOMPARE(paddocktext::assessmentFromTexts(paddocktext::answerTexts(state().assessment)).assessment,
             state().assessment);
    QCOMPARE(row.value(QStringLiteral("slope")).toString(), answerText(Question::Slope, state().assessment));
    verifyMessageBoxesConsumed();
}

// A region without its coefficient row: the report shows the query that found nothing; assess says the
// same once on the standard error, still writes the paddock, and ends with the store's exit code.
void TestAssessReport::missingCoefficientRowAsTheReportSaysIt()
{
    GuiFixture fixture;
    const Answers answers = dairyVictoria();
    execSql(fixture.store(), QStringLiteral("DELETE FROM p_drainage WHERE ID = 13;"));
    openReport(answers);
    const QStringList shown = MessageBox::shownTexts();
    MessageBox::clear();
    QCOMPARE(shown.size(), 1);

    const QString file = fixture.folder() + QStringLiteral("/two.json");
    const QJsonObject row = fileRow(answers, state().assessment.soilTest);
    writeAll(file, QJsonDocument(QJsonArray{row, row}).toJson());
    const Result assessed = runCli({QStringLiteral("--store"), fixture.store(), QStringLiteral("assess"), file});
    QCOMPARE(QString::fromUtf8(assessed.err), shown.first() + QLatin1Char('\n'));
    QCOMPARE(assessed.code, int(cli::StoreProblem));
    QCOMPARE(assessed.out.count("\r\n"), 3);
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestAssessReport)
#include "tst_assessreport.moc"
