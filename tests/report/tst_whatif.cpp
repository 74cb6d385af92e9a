// The What if window on the real widgets: every change scores the copy at once; "Use these answers"
// makes it the assessment in progress, which the wizard's screens then show, so that "Go to Report"
// gives the what-if rankings; "Close" leaves the assessment as it was.
#include "reportwizard.h"

#include "report/frmWhatIf.h"
#include "report/rankingbox.h"
#include "report/resultsview.h"
#include "wizard/frmdaily.h"
#include "wizard/frmlandchar.h"
#include "wizard/nutrientscreen.h"

#include <QRadioButton>
#include <QSlider>

using namespace reportwizard;

namespace {

frmWhatIf* openWhatIf()
{
    report()->menuWhatIf->trigger();
    return static_cast<frmWhatIf*>(screenWidget(QStringLiteral("frmWhatIf")));
}

// The seven results of the answers as the report computes them, from the fixture's store.
PathwayResults expectedResults(const Assessment& answers, const QString& store)
{
    PaddockAssessment codes = codesOf(answers);
    return calculateReport(codes, coefficientsOf(store), {});
}

// The what-if column shows the copy's results, the current column the report's, and the arrows where
// the rankings differ.
void verifyShown(frmWhatIf* whatIf, const QString& store)
{
    const PathwayResults expected = expectedResults(whatIf->answers(), store);
    const PathwayResults& current = report()->results();
    for (Pathway pathway : displayOrder) {
        const std::size_t i = std::size_t(pathway);
        QCOMPARE(whatIf->results()[i].exact, expected[i].exact);
        QCOMPARE(whatIf->results()[i].ranking, expected[i].ranking);
        QCOMPARE(whatIf->whatIfBox(pathway)->text(), rankingWithScore(expected[i]));
        QCOMPARE(whatIf->currentBox(pathway)->text(), rankingWithScore(current[i]));
        const RiskBand before = riskBand(pathway, current[i]);
        const RiskBand after = riskBand(pathway, expected[i]);
        QCOMPARE(whatIf->arrow(pathway)->text(), after < before   ? QStringLiteral("\u2193")
                                                 : after > before ? QStringLiteral("\u2191")
                                                                  : QString());
    }
}

// A few answers of each group changed the way a user changes them.
void changeAnswers(frmWhatIf* whatIf)
{
    whatIf->list(Question::Slope)->setCurrentIndex(0);
    whatIf->list(Question::NRate)->setCurrentIndex(0);
    whatIf->list(Question::Timing)->setCurrentIndex(2);
    QTest::mouseClick(whatIf->optEffluentYes, Qt::LeftButton);
    whatIf->list(Question::EffluentRate)->setCurrentIndex(1);
    whatIf->list(Question::EffluentTiming)->setCurrentIndex(0);
    whatIf->list(Question::StockingRate)->setCurrentIndex(0);
    whatIf->hsCover->setValue(85);
    QTest::mouseClick(whatIf->optIrrigationYes, Qt::LeftButton);
}

} // namespace

class TestWhatIf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsAsTheWizardGroupsThem();
    void recomputesOnEveryChange();
    void useTheseAnswersThenGoToReport();
    void closeLeavesTheAssessmentUntouched();
    void replacedAnswersShowOnlyInLoadedScreens();
};

// The three groups hold the lists of their wizard screens, each filled with the wizard's entries and
// showing the assessment's answer.
void TestWhatIf::listsAsTheWizardGroupsThem()
{
    GuiFixture fixture;
    openReport(beefWesternAustralia());
    frmWhatIf* whatIf = openWhatIf();
    const Assessment& a = state().assessment;
    const QMap<QString, QuestionScreenKind> groups{{QStringLiteral("fraLand"), QuestionScreenKind::Land},
                                                   {QStringLiteral("fraNutrient"), QuestionScreenKind::Nutrient},
                                                   {QStringLiteral("fraPasture"), QuestionScreenKind::Pasture}};
    for (const QuestionInfo& info : listQuestions()) {
        QComboBox* list = whatIf->list(info.question);
        QCOMPARE(list->parentWidget()->objectName(), groups.key(info.screen));
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        QCOMPARE(shown, entriesOf(info.question, a));
        QCOMPARE(list->currentIndex(), a.choice(info.question));
    }
    QCOMPARE(whatIf->hsDistance->parentWidget()->parentWidget()->objectName(), QStringLiteral("fraLand"));
    QCOMPARE(whatIf->hsCover->parentWidget()->parentWidget()->objectName(), QStringLiteral("fraPasture"));
    QCOMPARE(whatIf->hsDistance->value(), a.distance);
    QCOMPARE(whatIf->lblDistance->text(), QStringLiteral("10 m"));
    QCOMPARE(whatIf->hsCover->value(), a.cover);
    QVERIFY(whatIf->optColwell->isChecked());
    QVERIFY(whatIf->optEffluentYes->isChecked());
    QVERIFY(whatIf->optIrrigationYes->isChecked());
    verifyMessageBoxesConsumed();
}

// Every entry of every list, the sliders across their range, and each option: after each change the
// copy holds it and the rankings are those of the copy.
void TestWhatIf::recomputesOnEveryChange()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    frmWhatIf* whatIf = openWhatIf();
    verifyShown(whatIf, fixture.store());
    QTest::mouseClick(whatIf->optEffluentYes, Qt::LeftButton);
    QVERIFY(whatIf->answers().effluent);
    QVERIFY(whatIf->list(Question::EffluentRate)->isEnabled());
    for (const QuestionInfo& info : listQuestions()) {
        QComboBox* list = whatIf->list(info.question);
        for (int index = list->count() - 1; index >= 0; --index) {
            list->setCurrentIndex(index);
            QCOMPARE(whatIf->answers().choice(info.question), index);
            verifyShown(whatIf, fixture.store());
        }
    }
    for (int value : {0, 29, 30, 99, 100, 300, 301}) {
        whatIf->hsDistance->setValue(value);
        QCOMPARE(whatIf->answers().distance, value);
        verifyShown(whatIf, fixture.store());
    }
    for (int value : {0, 49, 50, 70, 80, 81, 100}) {
        whatIf->hsCover->setValue(value);
        QCOMPARE(whatIf->answers().cover, value);
        verifyShown(whatIf, fixture.store());
    }
    // The Colwell list ranks soil P as the Olsen list does: the position chosen stays.
    const int soilP = whatIf->answers().choice(Question::SoilP);
    QTest::mouseClick(whatIf->optColwell, Qt::LeftButton);
    QCOMPARE(whatIf->answers().soilTest, SoilTest::Colwell);
    QCOMPARE(whatIf->list(Question::SoilP)->itemText(0), QStringLiteral("Low"));
    QCOMPARE(whatIf->list(Question::SoilP)->currentIndex(), soilP);
    verifyShown(whatIf, fixture.store());
    QTest::mouseClick(whatIf->optIrrigationYes, Qt::LeftButton);
    QCOMPARE(whatIf->answers().irrigation, Irrigation::Yes);
    verifyShown(whatIf, fixture.store());
    QTest::mouseClick(whatIf->optEffluentNo, Qt::LeftButton);
    QVERIFY(!whatIf->answers().effluent);
    QVERIFY(!whatIf->list(Question::EffluentRate)->isEnabled());
    verifyShown(whatIf, fixture.store());
    // Keyboard: a step of the slider is a change too.
    whatIf->hsCover->setFocus();
    QTest::keyClick(whatIf->hsCover, Qt::Key_Left);
    QCOMPARE(whatIf->answers().cover, 99);
    verifyShown(whatIf, fixture.store());
    verifyMessageBoxesConsumed();
}

// "Use these answers": the report shows the copy's rankings at once; each question screen, when it is
// next shown, shows the copy's answers; going forward through them to the report gives the same
// rankings again. Nothing is saved.
void TestWhatIf::useTheseAnswersThenGoToReport()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    frmWhatIf* whatIf = openWhatIf();
    changeAnswers(whatIf);
    const Assessment tried = whatIf->answers();
    const PathwayResults rankings = whatIf->results();
    QVERIFY(rankings[std::size_t(Pathway::nrunoff)].ranking !=
            report()->results()[std::size_t(Pathway::nrunoff)].ranking);
    QTest::mouseClick(whatIf->cmdUse, Qt::LeftButton);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmWhatIf));
    QCOMPARE(state().assessment, tried);
    for (Pathway pathway : displayOrder) {
        QCOMPARE(report()->results()[std::size_t(pathway)].ranking, rankings[std::size_t(pathway)].ranking);
        QCOMPARE(report()->resultsView()->scoreBox(pathway)->text(), scoreText(rankings[std::size_t(pathway)]));
    }

    QTest::mouseClick(report()->cmdBack, Qt::LeftButton);
    auto* daily = Screens::instance().get<frmdaily>(ScreenId::frmdaily);
    QVERIFY(daily->isVisible());
    QCOMPARE(daily->cborate->currentIndex(), 0);
    QCOMPARE(daily->hscover->value(), 85);
    QCOMPARE(daily->lblStatus->text(), QStringLiteral("85"));
    QVERIFY(daily->optyes->isChecked());
    QTest::mouseClick(daily->cmdback, Qt::LeftButton);
    auto* nutrient = Screens::instance().get<NutrientScreen>(ScreenId::frmdairyfactor);
    QVERIFY(nutrient->isVisible());
    QCOMPARE(nutrient->cboNrate->currentIndex(), 0);
    QCOMPARE(nutrient->cbotiming->currentIndex(), 2);
    QVERIFY(nutrient->optYes->isChecked());
    QVERIFY(nutrient->cboeffluentA->isVisible());
    QCOMPARE(nutrient->cboeffluentA->currentIndex(), 1);
    QCOMPARE(nutrient->cboeffluentB->currentIndex(), 0);
    QTest::mouseClick(nutrient->cmdback, Qt::LeftButton);
    auto* land = Screens::instance().get<frmlandchar>(ScreenId::frmlandchar);
    QVERIFY(land->isVisible());
    QCOMPARE(land->cboslope->currentIndex(), 0);

    QTest::mouseClick(land->cmdnext, Qt::LeftButton);
    QTest::mouseClick(nutrient->cmdnext, Qt::LeftButton);
    goToReport();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    QCOMPARE(state().assessment, tried);
    for (Pathway pathway : displayOrder) {
        QCOMPARE(report()->resultsView()->rankingBox(pathway)->text(), rankings[std::size_t(pathway)].ranking);
        QCOMPARE(report()->resultsView()->scoreBox(pathway)->text(), scoreText(rankings[std::size_t(pathway)]));
    }
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT COUNT(*) FROM farmInfo;")), QStringList({"0"}));
    verifyMessageBoxesConsumed();
}

// "Close", and Esc, discard the copy: the assessment, the report and the wizard's screens are as
// before.
void TestWhatIf::closeLeavesTheAssessmentUntouched()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    const Assessment before = state().assessment;
    const PathwayResults shown = report()->results();
    frmWhatIf* whatIf = openWhatIf();
    changeAnswers(whatIf);
    QTest::mouseClick(whatIf->cmdClose, Qt::LeftButton);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmWhatIf));
    QCOMPARE(state().assessment, before);

    whatIf = openWhatIf();
    QCOMPARE(whatIf->answers(), before);
    changeAnswers(whatIf);
    // Asked for again while open, the window keeps the answers being tried.
    const Assessment trying = whatIf->answers();
    QCOMPARE(openWhatIf(), whatIf);
    QCOMPARE(whatIf->answers(), trying);
    QTest::keyClick(whatIf, Qt::Key_Escape);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmWhatIf));
    QCOMPARE(state().assessment, before);
    for (Pathway pathway : displayOrder)
        QCOMPARE(report()->results()[std::size_t(pathway)].exact, shown[std::size_t(pathway)].exact);

    QTest::mouseClick(report()->cmdBack, Qt::LeftButton);
    auto* daily = Screens::instance().get<frmdaily>(ScreenId::frmdaily);
    QCOMPARE(daily->hscover->value(), dairyVictoria().cover);
    QCOMPARE(daily->cborate->currentIndex(), dairyVictoria().rate);
    verifyMessageBoxesConsumed();
}

// A screen shows a replaced assessment once, when next shown; a screen loaded after the replacement
// starts as it always does, and "Reset Page" still empties a screen.
void TestWhatIf::replacedAnswersShowOnlyInLoadedScreens()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    Assessment other = state().assessment;
    other.choice(Question::StockingRate) = 0;
    other.cover = 12;
    other.irrigation = Irrigation::Untouched;
    state().replaceAssessment(other);
    Screens::instance().hide(ScreenId::frmReport);
    Screens::instance().show(ScreenId::frmdaily);
    auto* daily = Screens::instance().get<frmdaily>(ScreenId::frmdaily);
    QCOMPARE(daily->cborate->currentIndex(), 0);
    QCOMPARE(daily->hscover->value(), 12);
    QVERIFY(daily->optno->isChecked());
    QCOMPARE(daily->lblirrigation->text(), QStringLiteral("no"));
    // Shown again without a further replacement: what the user changed stays.
    daily->cborate->setCurrentIndex(2);
    Screens::instance().hide(ScreenId::frmdaily);
    Screens::instance().show(ScreenId::frmdaily);
    QCOMPARE(daily->cborate->currentIndex(), 2);

    // The beef and sheep screen is not loaded for a dairy paddock: loaded now, it starts empty as
    // ever; the reload flags are untouched.
    auto* beef = Screens::instance().get<NutrientScreen>(ScreenId::frmbeefsheep);
    QCOMPARE(beef->cboNrate->currentIndex(), -1);
    QVERIFY(!state().chkLoadDaily && !state().chkLoadBeef && !state().chkLoad);
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestWhatIf)
#include "tst_whatif.moc"
