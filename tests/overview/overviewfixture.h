#pragma once

// The fixture farm of the overview tests and what they share: a dozen paddocks of one farm in region
// 16, whose coefficient rows are replaced by a few round weights so that every score can be worked by
// hand, and the ways the user opens the overview.

#include "engine/answers.h"
#include "engine/savedpaddock.h"
#include "overview/frmFarmOverview.h"
#include "overview/overviewmodel.h"
#include "store/paddockstore.h"
#include "testsupport.h"
#include "ui/screens.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

namespace fixture {

inline const QString farm = QStringLiteral("Wattle Creek");
inline constexpr int regionNo = 16;

// Each pathway reads two answers in region 16 (a code is 1, 2, 4 or 8 by list position; ground water
// gives 1, 2 or 8):
//   P in runoff                   0.75 slope + 0.25 shape             Low <= 3.0 < Medium < 3.3 <= High
//   N in runoff                   0.75 features + 0.25 waterlogged    3.0 / 3.3
//   P in subsurface lateral flow  0.5 soil + 0.5 pasture              3.5 / 4.1
//   N in subsurface lateral flow  0.5 soil + 0.5 pasture              4.6 / 4.9
//   P in deep drainage            0.5 ground water + 0.5 pasture      3.1 / 5.9
//   N in deep drainage            0.625 hotspots + 0.375 stocking     2.9 / 3.2
//   N gaseous emission            0.5 waterlogged + 0.5 stocking      2.0 / 4.0
// and above 6.0 is Very High everywhere. Every weight is a binary fraction, so each score is exact.
// Each block of weights sums to 1, as the program demands of any coefficient row; the block whose
// multiplier is 0 puts its whole weight on one factor, which then counts for nothing.
inline void useFixtureCoefficients(const QString& store)
{
    const struct
    {
        const char* table;
        QList<std::pair<const char*, const char*>> weights;
    } rows[] = {
        {"p_runoff", {{"transport", "1"}, {"w_slope", "0.75"}, {"w_shape", "0.25"}, {"w_timing", "1"}}},
        {"n_runoff", {{"transport", "1"}, {"w_feature", "0.75"}, {"w_waterlogged", "0.25"}, {"w_timing", "1"}}},
        {"p_subsurface", {{"transport", "1"}, {"w_soil", "0.5"}, {"w_dominant", "0.5"}, {"w_timing", "1"}}},
        {"n_subsurface", {{"transport", "1"}, {"w_soil", "0.5"}, {"w_dominant", "0.5"}, {"w_timing", "1"}}},
        {"p_drainage", {{"transport", "1"}, {"w_groundwater", "0.5"}, {"w_dominant", "0.5"}, {"w_timing", "1"}}},
        {"n_drainage", {{"source", "1"}, {"w_hotspot", "0.625"}, {"w_rate", "0.375"}, {"w_rainfall", "1"}}},
        {"n_gaseous", {{"w_waterlogged", "0.5"}, {"w_rate", "0.5"}}},
    };
    QString sqlText;
    for (const auto& row : rows) {
        QStringList settings;
        for (const QString& column :
             querySql(store, QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE name NOT IN ('ID', "
                                            "'region')")
                                 .arg(QLatin1String(row.table)))) {
            QString value = QStringLiteral("0");
            for (const auto& [name, weight] : row.weights) {
                if (column == QLatin1String(name))
                    value = QLatin1String(weight);
            }
            settings << column + QStringLiteral(" = ") + value;
        }
        sqlText += QStringLiteral("UPDATE %1 SET %2 WHERE ID = %3;")
                       .arg(QLatin1String(row.table), settings.join(QStringLiteral(", ")))
                       .arg(regionNo);
    }
    execSql(store, sqlText);
}

// A paddock of the fixture farm: the list positions of the answers that its scores read, and each
// pathway's cell as worked by hand ("Very High (6) 6.125": the cell's text, then the exact score), in
// the report's order: P runoff, N runoff, P subsurface, N subsurface, P drainage, N drainage, N gaseous.
struct Paddock
{
    const char* name;
    int slope, shape, feature, waterlogged, soil, pasture, groundwater, hotspot, stocking;
    const char* cells[7];
    int highCount;
};

// In the order they are saved (not the order of their names, so that sorting by name shows).
inline const Paddock paddocks[] = {
    // 6 + 0.5 = 6.5 | 3 + 2 = 5 | 0.5 + 2 = 2.5 | 0.5 + 2 = 2.5 | 4 + 2 = 6 | 0.625 + 3 = 3.625 | 4 + 4 = 8
    {"Lagoon",
     3,
     1,
     2,
     3,
     0,
     2,
     2,
     0,
     3,
     {"Very High (7) 6.5", "High (5) 5", "Low (3) 2.5", "Low (3) 2.5", "High (6) 6", "High (4) 3.625",
      "Very High (8) 8"},
     5},
    // 3 + 0.25 = 3.25 | 3 + 0.5 = 3.5 | 2 + 2 = 4 | 2 + 2 = 4 | 4 + 2 = 6 | 2.5 + 1.5 = 4 | 1 + 2 = 3
    {"Creek",
     2,
     0,
     2,
     1,
     2,
     2,
     2,
     2,
     2,
     {"Medium (3) 3.25", "High (4) 3.5", "Medium (4) 4", "Low (4) 4", "High (6) 6", "High (4) 4", "Medium (3) 3"},
     3},
    // 6 + 0.25 = 6.25 | 6 + 0.25 = 6.25 | 4 + 4 = 8 | 4 + 4 = 8 | 4 + 4 = 8 | 5 + 3 = 8 | 0.5 + 4 = 4.5
    {"Airstrip",
     3,
     0,
     3,
     0,
     3,
     3,
     2,
     3,
     3,
     {"Very High (6) 6.25", "Very High (6) 6.25", "Very High (8) 8", "Very High (8) 8", "Very High (8) 8",
      "Very High (8) 8", "High (5) 4.5"},
     7},
    // 1.5 + 0.5 = 2 | 3 + 1 = 4 | 2 + 1 = 3 | 2 + 1 = 3 | 4 + 1 = 5 | 2.5 + 3 = 5.5 | 2 + 4 = 6
    {"Junction",
     1,
     1,
     2,
     2,
     2,
     1,
     2,
     2,
     3,
     {"Low (2) 2", "High (4) 4", "Low (3) 3", "Low (3) 3", "Medium (5) 5", "High (6) 5.5", "High (6) 6"},
     3},
    // 1.5 + 2 = 3.5 | 1.5 + 1 = 2.5 | 2 + 4 = 6 | 2 + 4 = 6 | 0.5 + 4 = 4.5 | 1.25 + 1.5 = 2.75 | 2 + 2 = 4
    {"Front",
     1,
     3,
     1,
     2,
     2,
     3,
     0,
     1,
     2,
     {"High (4) 3.5", "Low (3) 2.5", "High (6) 6", "High (6) 6", "Medium (5) 4.5", "Low (3) 2.75", "High (4) 4"},
     4},
    // 0.75 + 0.25 = 1 | 0.75 + 0.25 = 1 | 0.5 + 0.5 = 1 | 0.5 + 0.5 = 1 | 0.5 + 0.5 = 1 | 0.625 + 0.375 = 1 | 0.5 + 0.5
    // = 1
    {"Back Flat",
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     0,
     {"Low (1) 1", "Low (1) 1", "Low (1) 1", "Low (1) 1", "Low (1) 1", "Low (1) 1", "Low (1) 1"},
     0},
    // 3 + 0.25 = 3.25 | 1.5 + 2 = 3.5 | 4 + 2 = 6 | 4 + 2 = 6 | 0.5 + 2 = 2.5 | 5 + 1.5 = 6.5 | 4 + 2 = 6
    {"Kurrajong",
     2,
     0,
     1,
     3,
     3,
     2,
     0,
     3,
     2,
     {"Medium (3) 3.25", "High (4) 3.5", "High (6) 6", "High (6) 6", "Low (3) 2.5", "Very High (7) 6.5", "High (6) 6"},
     5},
    // 0.75 + 2 = 2.75 | 6 + 0.5 = 6.5 | 4 + 4 = 8 | 4 + 4 = 8 | 1 + 4 = 5 | 1.25 + 1.5 = 2.75 | 1 + 2 = 3
    {"Ironbark",
     0,
     3,
     3,
     1,
     3,
     3,
     1,
     1,
     2,
     {"Low (3) 2.75", "Very High (7) 6.5", "Very High (8) 8", "Very High (8) 8", "Medium (5) 5", "Low (3) 2.75",
      "Medium (3) 3"},
     3},
    // 3 + 1 = 4 | 6 + 2 = 8 | 4 + 2 = 6 | 4 + 2 = 6 | 4 + 2 = 6 | 5 + 0.75 = 5.75 | 4 + 1 = 5
    {"East Gully",
     2,
     2,
     3,
     3,
     3,
     2,
     2,
     3,
     1,
     {"High (4) 4", "Very High (8) 8", "High (6) 6", "High (6) 6", "High (6) 6", "High (6) 5.75", "High (5) 5"},
     7},
    // 3 + 2 = 5 | 0.75 + 2 = 2.75 | 1 + 4 = 5 | 1 + 4 = 5 | 1 + 4 = 5 | 5 + 0.375 = 5.375 | 4 + 0.5 = 4.5
    {"Hay Shed",
     2,
     3,
     0,
     3,
     1,
     3,
     1,
     3,
     0,
     {"High (5) 5", "Low (3) 2.75", "High (5) 5", "High (5) 5", "Medium (5) 5", "High (5) 5.375", "High (5) 4.5"},
     5},
    // 6 + 2 = 8 | 3 + 0.25 = 3.25 | 4 + 0.5 = 4.5 | 4 + 0.5 = 4.5 | 0.5 + 0.5 = 1 | 2.5 + 0.75 = 3.25 | 0.5 + 1 = 1.5
    {"Goanna",
     3,
     3,
     2,
     0,
     3,
     0,
     0,
     2,
     1,
     {"Very High (8) 8", "Medium (3) 3.25", "High (5) 4.5", "Low (5) 4.5", "Low (1) 1", "High (3) 3.25", "Low (2) 1.5"},
     3},
    // 3 + 0.5 = 3.5 | 3 + 1 = 4 | 4 + 1 = 5 | 4 + 1 = 5 | 1 + 1 = 2 | 2.5 + 3 = 5.5 | 2 + 4 = 6
    {"Dam Hill",
     2,
     1,
     2,
     2,
     3,
     1,
     1,
     2,
     3,
     {"High (4) 3.5", "High (4) 4", "High (5) 5", "High (5) 5", "Low (2) 2", "High (6) 5.5", "High (6) 6"},
     6},
};

// A fully answered dairy paddock of the fixture farm with the given answers.
inline Assessment assessmentOf(const Paddock& p, const QString& farmName = farm)
{
    Assessment a;
    a.farm = farmName;
    a.paddock = QLatin1String(p.name);
    a.enterprise = Enterprise::Dairy;
    a.state = QStringLiteral("Victoria");
    a.region = QStringLiteral("West Gippsland");
    a.regionNo = regionNo;
    const std::pair<Question, int> answers[] = {{Question::Slope, p.slope},
                                                {Question::Shape, p.shape},
                                                {Question::Waterlogged, p.waterlogged},
                                                {Question::RunoffFeatures, p.feature},
                                                {Question::SoilProfile, p.soil},
                                                {Question::GroundWater, p.groundwater},
                                                {Question::PFixation, 1},
                                                {Question::SoilP, 1},
                                                {Question::PRate, 1},
                                                {Question::NRate, 1},
                                                {Question::Hotspot, p.hotspot},
                                                {Question::Timing, 0},
                                                {Question::StockingRate, p.stocking},
                                                {Question::PastureType, p.pasture}};
    for (const auto& [question, index] : answers)
        a.choice(question) = index;
    a.distance = 50;
    a.cover = 70;
    a.soilTest = SoilTest::Colwell;
    a.effluent = false;
    a.irrigation = Irrigation::No;
    return a;
}

// Saves an assessment as the report saves it: answers, and the results of the store's coefficients.
inline void save(const QString& store, const Assessment& a)
{
    PaddockAssessment scored = codesOf(a);
    const PathwayResults results = calculateReport(scored, coefficientsOf(store), {});
    store::open()->add(rowsOf(a, scored, results));
}

// The fixture coefficients and the dozen paddocks.
inline void saveFarm(const QString& store)
{
    useFixtureCoefficients(store);
    for (const Paddock& p : paddocks)
        save(store, assessmentOf(p));
}

inline const Paddock& paddockNamed(const QString& name)
{
    for (const Paddock& p : paddocks) {
        if (name == QLatin1String(p.name))
            return p;
    }
    qFatal("no fixture paddock %s", qPrintable(name));
}

// "Load a paddock" on Farm Information and the farm picked from the list, as the user does it.
inline void openLoadPaddock(const QString& farmName = farm)
{
    Screens::instance().show(ScreenId::frmInfo);
    control<QPushButton>(QStringLiteral("frmInfo"), QStringLiteral("cmdLoadPaddock"))->click();
    auto* combo = control<QComboBox>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cboFarm"));
    const int index = combo->findText(farmName, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(farmName));
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

// The overview as the window registry holds it, or null when it is not open.
inline frmFarmOverview* overviewWindow()
{
    return qobject_cast<frmFarmOverview*>(Screens::instance().loaded(QStringLiteral("frmFarmOverview")));
}

// "Farm overview" on the Load Paddock window for the farm.
inline frmFarmOverview* openOverview(const QString& farmName = farm)
{
    openLoadPaddock(farmName);
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdOverview"))->click();
    return overviewWindow();
}

// The row that shows a paddock, as sorted now; -1 when none does.
inline int rowOf(const frmFarmOverview* window, const QString& name)
{
    const QAbstractItemModel* model = window->tblPaddocks->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

inline QStringList namesAsShown(const frmFarmOverview* window)
{
    const QAbstractItemModel* model = window->tblPaddocks->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

} // namespace fixture
