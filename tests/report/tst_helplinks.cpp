// Every help link of the wizard and the report opens the window and page it belongs to.
#include "help/frmTip.h"
#include "reportwizard.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QtTest>

using namespace reportwizard;

namespace {

// Clicks at the middle of the largest rectangle of the picture's mask, so the click falls on the
// drawn shape and not on a corner of the widget that the shape does not cover.
void clickPicture(const char* window, const char* name)
{
    auto* picture = on<Picture>(window, name);
    QTest::mouseClick(picture, Qt::LeftButton, {}, insideOf(picture));
}

// Returns the names of the help window's pages that are visible. isVisibleTo(tip) judges each page
// relative to the help window itself, so the result does not depend on whether that window is on
// screen. An empty list means no page is showing.
QStringList visiblePages()
{
    auto* tip = static_cast<frmTip*>(screenWidget(QStringLiteral("frmTip")));
    QStringList visible;
    for (const QString& name : tip->pageNames()) {
        if (tip->page(name)->isVisibleTo(tip))
            visible << name;
    }
    return visible;
}

} // namespace

class TestHelpLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpIconsOpenTheirPage_data();
    void helpIconsOpenTheirPage();
    void soilPHelpFollowsTheTestKind();
    void windowsOpenedFromTheScreens_data();
    void windowsOpenedFromTheScreens();
    void instructionsFromEveryWizardScreen_data();
    void instructionsFromEveryWizardScreen();
};

void TestHelpLinks::helpIconsOpenTheirPage_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("page");
    // Each row is window, help icon and the one help page that icon must reveal. The row name is
    // the window and icon joined by a space.
    const char* links[][3] = {{"frmlandchar", "imgSlope", "picslope"},
                              {"frmlandchar", "imgShape", "picshape"},
                              {"frmlandchar", "ImgWaterArea", "picwater"},
                              {"frmlandchar", "imgRunoff", "picrunoff"},
                              {"frmlandchar", "imgWaterway", "picWaterway"},
                              {"frmlandchar", "imgSoilprofiletype", "picSoiltype"},
                              {"frmlandchar", "imgwatertable", "picwatertable"},
                              {"frmlandchar", "imgPBI", "picPBI"},
                              {"frmdairyfactor", "imgPrate", "picPrate"},
                              {"frmdairyfactor", "imgNrate", "picNrate"},
                              {"frmbeefsheep", "imgHotspot", "picHotspot"},
                              {"frmbeefsheep", "imgTiming", "picTimings"},
                              {"frmdairyfactor", "imgEffluentRate", "picEffluentRate"},
                              {"frmbeefsheep", "imgEffluentMethod", "picEffluentMethod"},
                              {"frmdaily", "imgStockingrate", "picStockingrate"},
                              {"frmdaily", "imgPasture", "picPasture"},
                              {"frmdaily", "imgGroundCover", "picGroundCover"}};
    for (const auto& link : links)
        QTest::addRow("%s %s", link[0], link[1]) << link[0] << link[1] << link[2];
}

void TestHelpLinks::helpIconsOpenTheirPage()
{
    QFETCH(QString, window);
    QFETCH(QString, icon);
    QFETCH(QString, page);
    GuiFixture fixture;
    // Every window name other than the first three, here only frmdaily, selects the pasture
    // management screen.
    const ScreenId id = window == QLatin1String("frmlandchar")      ? ScreenId::frmlandchar
                        : window == QLatin1String("frmdairyfactor") ? ScreenId::frmdairyfactor
                        : window == QLatin1String("frmbeefsheep")   ? ScreenId::frmbeefsheep
                                                                    : ScreenId::frmdaily;
    // The screen is shown directly rather than reached through the wizard, so its answers keep
    // their starting values.
    Screens::instance().show(id);
    auto* picture = control<Picture>(window, icon);
    QTest::mouseClick(picture, Qt::LeftButton, {}, insideOf(picture));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
    // Comparing with a one-element list checks two things: the icon's page is shown, and every
    // other page is hidden.
    QCOMPARE(visiblePages(), QStringList{page});
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestHelpLinks::soilPHelpFollowsTheTestKind()
{
    GuiFixture fixture;
    // The assessment's state, as leaving Farm Information writes it.
    Screens::instance().state().assessment.state = QStringLiteral("Victoria");
    Screens::instance().show(ScreenId::frmdairyfactor);
    clickPicture("frmdairyfactor", "imgSPT");
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("picSPT2")}); // Olsen in Victoria
    // Choosing Colwell moves the same icon to picSPT. Triggering menureset must then bring back
    // picSPT2, the page shown before any test kind was picked.
    on<QRadioButton>("frmdairyfactor", "optColwell")->click();
    clickPicture("frmdairyfactor", "imgSPT");
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("picSPT")});
    screenWidget(QStringLiteral("frmdairyfactor"))->findChild<QAction*>(QStringLiteral("menureset"))->trigger();
    clickPicture("frmdairyfactor", "imgSPT");
    QCOMPARE(visiblePages(), QStringList{QStringLiteral("picSPT2")});
}

void TestHelpLinks::windowsOpenedFromTheScreens_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("opens");
    // Each value packs the window name and the control name, separated by one space. The test
    // splits them apart with section().
    QTest::newRow("effluent help, dairy") << "frmdairyfactor imgEffluent" << int(ScreenId::frmEffluentApply);
    QTest::newRow("effluent help, beef and sheep") << "frmbeefsheep imgEffluent" << int(ScreenId::frmEffluentApply);
    QTest::newRow("score help") << "frmReport imgScore" << int(ScreenId::frmScoreHelp);
    QTest::newRow("management options") << "frmReport cmdHighNum" << int(ScreenId::frmHighNumbers);
}

void TestHelpLinks::windowsOpenedFromTheScreens()
{
    QFETCH(QString, what);
    QFETCH(int, opens);
    GuiFixture fixture;
    const QString window = what.section(QLatin1Char(' '), 0, 0);
    const QString name = what.section(QLatin1Char(' '), 1, 1);
    // The report's controls are only reached by walking the whole wizard with the dairy answers.
    // The nutrient screens are simply shown.
    if (window == QLatin1String("frmReport")) {
        openReport(dairyVictoria());
        QVERIFY(Screens::instance().isVisible(ScreenId::frmReport));
    } else {
        Screens::instance().show(window == QLatin1String("frmbeefsheep") ? ScreenId::frmbeefsheep
                                                                         : ScreenId::frmdairyfactor);
    }
    QWidget* control = screenWidget(window)->findChild<QWidget*>(name);
    QVERIFY(control);
    // Clicks twice and checks after each click, so a second click while the window is already open
    // must still leave it shown. Pictures are clicked on their shape; other widgets at their
    // centre.
    for (int twice = 0; twice < 2; ++twice) {
        if (auto* picture = qobject_cast<Picture*>(control))
            QTest::mouseClick(picture, Qt::LeftButton, {}, insideOf(picture));
        else
            QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(Screens::instance().isVisible(ScreenId(opens)));
    }
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestHelpLinks::instructionsFromEveryWizardScreen_data()
{
    QTest::addColumn<int>("screen");
    // One row for each wizard screen, including the Western Australia and Victoria maps. Each row
    // is named by screenName.
    for (ScreenId id : {ScreenId::frmInfo, ScreenId::frmWA, ScreenId::frmVIC, ScreenId::frmlandchar,
                        ScreenId::frmdairyfactor, ScreenId::frmbeefsheep, ScreenId::frmdaily})
        QTest::newRow(qPrintable(screenName(id))) << int(id);
}

void TestHelpLinks::instructionsFromEveryWizardScreen()
{
    QFETCH(int, screen);
    GuiFixture fixture;
    Screens::instance().show(ScreenId(screen));
    QWidget* window = Screens::instance().get(ScreenId(screen));
    // Triggers the screen's instructions menu action. The checks below require the instruction
    // window to open while the screen itself stays visible, not replacing it.
    window->findChild<QAction*>(QStringLiteral("menuInstruct"))->trigger();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmShowInstruction));
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
