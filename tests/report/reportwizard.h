#pragma once

// Shared by the report and saving tests: the answers of one assessment, a fixture store whose
// coefficient rows are round numbers, and the walk that brings the program to its report.

#include "engine/answers.h"
#include "report/frmReport.h"
#include "testsupport.h"
#include "wizard/frmInfo.h"
#include "ui/picture.h"
#include "ui/screens.h"
#include "wizard/statemap.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <vector>

namespace reportwizard {

// One assessment as a user answers it: list positions (0-based), slider values and options.
struct Answers
{
    QString farm;
    QString paddock;
    Enterprise enterprise = Enterprise::Dairy;
    QString state;
    QString region;
    int regionNo = 0;
    // Land features
    int slope = 0, shape = 0, waterlogged = 0, feature = 0, distance = 0, soil = 0, groundwater = 0, pbi = 0;
    // Nutrient management
    int spt = 0, prate = 0, nrate = 0, hotspot = 0, timing = 0;
    bool effluent = false;
    int erate = 0, emethod = 0;
    // Pasture management
    int rate = 0, dominant = 0, cover = 0;
    bool irrigation = false;
};

// Dairy in Victoria, region 13, not irrigated.
inline Answers dairyVictoria()
{
    Answers a;
    a.farm = QStringLiteral("Glenrowan");
    a.paddock = QStringLiteral("River flat");
    a.enterprise = Enterprise::Dairy;
    a.state = QStringLiteral("Victoria");
    a.region = QStringLiteral("Central and North East");
    a.regionNo = 13;
    a.slope = 1;       // 2
    a.shape = 2;       // 4
    a.waterlogged = 0; // 1
    a.feature = 1;     // 2
    a.distance = 50;   // 4
    a.soil = 1;        // 2, inverse 4
    a.groundwater = 2; // 8
    a.pbi = 1;         // 2, inverse 4
    a.spt = 2;         // 4
    a.prate = 1;       // 2
    a.nrate = 2;       // 4
    a.hotspot = 0;     // 1
    a.timing = 3;      // 8
    a.rate = 1;        // 2
    a.dominant = 3;    // 8
    a.cover = 60;      // 4
    return a;
}

// Beef in Western Australia, region 28 (surplus water 1), irrigated, effluent applied.
inline Answers beefWesternAustralia()
{
    Answers a;
    a.farm = QStringLiteral("Kojonup Downs");
    a.paddock = QStringLiteral("North 40");
    a.enterprise = Enterprise::Beef;
    a.state = QStringLiteral("Western Australia");
    a.region = QStringLiteral("Great Southern");
    a.regionNo = 28;
    a.slope = 3;       // 8
    a.shape = 3;       // 8
    a.waterlogged = 1; // 2
    a.feature = 2;     // 4
    a.distance = 10;   // 8
    a.soil = 2;        // 4, inverse 2
    a.groundwater = 0; // 1
    a.pbi = 3;         // 8, inverse 1
    a.spt = 3;         // 8
    a.prate = 3;       // 8
    a.nrate = 1;       // 2
    a.hotspot = 3;     // 8
    a.timing = 2;      // 0
    a.effluent = true;
    a.erate = 2;    // 4
    a.emethod = 1;  // 2
    a.rate = 3;     // 8
    a.dominant = 1; // 2
    a.cover = 90;   // 1
    a.irrigation = true;
    return a;
}

// Sheep in Queensland, region 3 (surplus water 8), irrigated.
inline Answers sheepQueensland()
{
    Answers a;
    a.farm = QStringLiteral("Babinda");
    a.paddock = QStringLiteral("Creek");
    a.enterprise = Enterprise::Sheep;
    a.state = QStringLiteral("Queensland");
    a.region = QStringLiteral("Wet Tropical Coast");
    a.regionNo = 3;
    a.slope = 0;       // 1
    a.shape = 0;       // 1
    a.waterlogged = 3; // 8
    a.feature = 0;     // 1
    a.distance = 301;  // 1
    a.soil = 3;        // 8, inverse 1
    a.groundwater = 1; // 2
    a.pbi = 0;         // 1, inverse 8
    a.spt = 0;         // 1
    a.prate = 0;       // 1
    a.nrate = 3;       // 8
    a.hotspot = 1;     // 2
    a.timing = 0;      // 1
    a.rate = 2;        // 4
    a.dominant = 2;    // 4
    a.cover = 30;      // 8
    a.irrigation = true;
    return a;
}

// Every answer at its highest code; with irrigation in region 13 (surplus water 4) the surplus water
// score is 8 too.
inline Answers everythingAtEight()
{
    Answers a = dairyVictoria();
    a.slope = a.shape = a.waterlogged = a.feature = a.soil = 3;
    a.distance = 0;
    a.groundwater = 2;
    a.pbi = 3;
    a.spt = a.prate = a.nrate = a.hotspot = a.timing = 3;
    a.effluent = true;
    a.erate = a.emethod = 3;
    a.rate = a.dominant = 3;
    a.cover = 0;
    a.irrigation = true;
    return a;
}

// Replaces the region's row in each coefficient table with round numbers: every weight 1, both
// multipliers 0.1 (0.125 for P runoff), and in n_gaseous every weight 0.1. A score is then a tenth
// (an eighth) of the plain sum of the codes it reads.
inline void useRoundCoefficients(const QString& store, int regionNo)
{
    const struct
    {
        const char* table;
        int columns;
        const char* multiplier;
    } tables[] = {{"n_runoff", 19, "0.1"},   {"n_subsurface", 12, "0.1"}, {"n_drainage", 12, "0.1"},
                  {"p_runoff", 21, "0.125"}, {"p_subsurface", 14, "0.1"}, {"p_drainage", 14, "0.1"}};
    QString sqlText;
    for (const auto& t : tables) {
        QStringList values{QString::number(regionNo), QStringLiteral("'round'"), QLatin1String(t.multiplier),
                           QLatin1String(t.multiplier)};
        while (values.size() < t.columns)
            values << QStringLiteral("1");
        sqlText += QStringLiteral("DELETE FROM %1 WHERE ID=%2; INSERT INTO %1 VALUES (%3);")
                       .arg(QLatin1String(t.table))
                       .arg(regionNo)
                       .arg(values.join(QLatin1Char(',')));
    }
    sqlText += QStringLiteral("DELETE FROM n_gaseous WHERE ID=%1; INSERT INTO n_gaseous VALUES "
                              "(%1,'round',0.1,0.1,0.1,0.1,0.1,0.1);")
                   .arg(regionNo);
    execSql(store, sqlText);
}

inline WizardState& state()
{
    return Screens::instance().state();
}

inline frmReport* report()
{
    return static_cast<frmReport*>(screenWidget(QStringLiteral("frmReport")));
}

template <class T> T* on(const char* window, const char* name)
{
    return control<T>(QLatin1String(window), QLatin1String(name));
}

inline const char* nutrientScreen(const Answers& a)
{
    return a.enterprise == Enterprise::Dairy ? "frmdairyfactor" : "frmbeefsheep";
}

// The list answers of the land features and nutrient management screens: box and entry index.
struct BoxAnswer
{
    const char* box;
    int index;
};

inline std::vector<BoxAnswer> landAnswers(const Answers& a)
{
    return {{"cboslope", a.slope},    {"cboshape", a.shape},   {"cbowater", a.waterlogged},
            {"cborunoff", a.feature}, {"cbosoilchar", a.soil}, {"cbowatertable", a.groundwater},
            {"cbosoilP", a.pbi}};
}

inline std::vector<BoxAnswer> nutrientAnswers(const Answers& a)
{
    return {{"cbosoilP", a.spt}, {"cboPrate", a.prate}, {"cboNrate", a.nrate}, {"cbohotspot", a.hotspot},
            {"cbotiming", a.timing}};
}

// The picture under a click: the middle of the largest rectangle of its drawn shape.
inline QPoint insideOf(const Picture* picture)
{
    QRect best;
    for (const QRect& r : picture->mask()) {
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best.center();
}

// Farm Information, the state picture and the region on the state's map.
inline void answerFarmAndRegion(const Answers& a)
{
    Screens& screens = Screens::instance();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("frmtitle"), QStringLiteral("cmdstart")), Qt::LeftButton);
    auto* info = screens.get<frmInfo>(ScreenId::frmInfo);
    QTest::keyClicks(info->txtfarm, a.farm);
    QTest::keyClicks(info->txtPaddock, a.paddock);
    QRadioButton* option = a.enterprise == Enterprise::Beef    ? info->optbeef
                           : a.enterprise == Enterprise::Sheep ? info->optsheep
                                                               : info->optdairy;
    option->click();
    Picture* statePicture = nullptr;
    for (Picture* picture : info->findChildren<Picture*>()) {
        if (picture->toolTip() == a.state)
            statePicture = picture;
    }
    QVERIFY2(statePicture, qPrintable(a.state));
    clickThroughWindow(statePicture, insideOf(statePicture));
    StateMapScreen* map = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<StateMapScreen*>(window); m && m->isVisible())
            map = m;
    }
    QVERIFY2(map, "no state map is shown");
    for (const maps::Piece& region : map->layout().regions) {
        if (region.regionNo == a.regionNo)
            clickThroughWindow(map->client(), region.inside);
    }
    QCOMPARE(map->lblscore->text(), QString::number(a.regionNo));
    QCOMPARE(map->lblstatus->text(), a.region);
}

// Land Features, the nutrient management screen of the enterprise and Pasture management, each
// answered as a user does and left with "Next"; Pasture management stays on screen.
inline void answerQuestions(const Answers& a)
{
    for (const BoxAnswer& answer : landAnswers(a))
        on<QComboBox>("frmlandchar", answer.box)->setCurrentIndex(answer.index);
    on<QScrollBar>("frmlandchar", "hsdistance")->setValue(a.distance);
    QTest::mouseClick(on<QPushButton>("frmlandchar", "cmdnext"), Qt::LeftButton);

    const char* nutrient = nutrientScreen(a);
    QVERIFY2(screenWidget(QLatin1String(nutrient))->isVisible(), nutrient);
    for (const BoxAnswer& answer : nutrientAnswers(a))
        on<QComboBox>(nutrient, answer.box)->setCurrentIndex(answer.index);
    if (a.effluent) {
        QTest::mouseClick(on<QRadioButton>(nutrient, "optYes"), Qt::LeftButton);
        on<QComboBox>(nutrient, "cboeffluentA")->setCurrentIndex(a.erate);
        on<QComboBox>(nutrient, "cboeffluentB")->setCurrentIndex(a.emethod);
    }
    QTest::mouseClick(on<QPushButton>(nutrient, "cmdnext"), Qt::LeftButton);

    QVERIFY(Screens::instance().isVisible(ScreenId::frmdaily));
    on<QComboBox>("frmdaily", "cborate")->setCurrentIndex(a.rate);
    on<QComboBox>("frmdaily", "cbodominant")->setCurrentIndex(a.dominant);
    on<QScrollBar>("frmdaily", "hscover")->setValue(a.cover);
    if (a.irrigation)
        QTest::mouseClick(on<QRadioButton>("frmdaily", "optyes"), Qt::LeftButton);
}

// "Go to Report" on Pasture management.
inline void goToReport()
{
    QTest::mouseClick(on<QPushButton>("frmdaily", "cmdReport"), Qt::LeftButton);
}

// From the title screen to the report: "Start", the answers, "Go to Report".
inline void openReport(const Answers& a)
{
    answerFarmAndRegion(a);
    if (QTest::currentTestFailed())
        return;
    answerQuestions(a);
    if (QTest::currentTestFailed())
        return;
    goToReport();
}

} // namespace reportwizard

Q_DECLARE_METATYPE(reportwizard::Answers)
