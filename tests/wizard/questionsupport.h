#pragma once

// Helpers of the question screen tests: an assessment started on Farm Information, a saved
// farmCode row written straight into the store, and the reload of a screen from it.

#include "engine/answers.h"
#include "engine/savedpaddock.h"
#include "store/paddockstore.h"
#include "testsupport.h"
#include "ui/screens.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace questions {

inline const QString farmName = QStringLiteral("Green Acres");
inline const QString paddockName = QStringLiteral("O'Brien's flat");

inline WizardState& state()
{
    return Screens::instance().state();
}

// Farm Information filled in as a user would: names typed, the enterprise picked ("Beef", "Sheep",
// "Dairy" or empty for none) and the state name that a click on the map writes.
inline void startAssessment(const QString& enterprise, const QString& stateName = QStringLiteral("Victoria"))
{
    Screens::instance().show(ScreenId::frmInfo);
    QTest::keyClicks(control<QLineEdit>("frmInfo", "txtfarm"), farmName);
    QTest::keyClicks(control<QLineEdit>("frmInfo", "txtPaddock"), paddockName);
    if (!enterprise.isEmpty())
        control<QRadioButton>("frmInfo", "opt" + enterprise.toLower())->click();
    control<QLabel>("frmInfo", "lblstatus")->setText(stateName);
    // What leaving Farm Information forward writes into the assessment.
    Assessment& a = state().assessment;
    a.farm = farmName;
    a.paddock = paddockName;
    a.enterprise = enterpriseFromWord(enterprise);
    a.state = stateName;
}

// The codes the assessment in progress scores, from the answers the screens wrote.
inline PaddockAssessment writtenCodes()
{
    return codesOf(state().assessment);
}

// Answers no list and no slider position gives, so that a test sees which answers Next wrote: every
// unwritten list code reads 0, and both sliders' codes 4.
inline void markAnswers()
{
    Assessment& a = state().assessment;
    a.choices.fill(-1);
    a.distance = 50;
    a.cover = 60;
}

// Writes one farmCode row of the test paddock; the given positions override a complete row whose
// list indexes are all 0.
inline void insertFarmCode(const QString& storePath, const QHash<int, QVariant>& values)
{
    QHash<int, QVariant> row{{paddock::colName, farmName},
                             {paddock::colPaddock, paddockName},
                             {paddock::colEnterprise, QStringLiteral("Dairy")},
                             {paddock::colState, QStringLiteral("Victoria")},
                             {paddock::colRegion, QStringLiteral("South West")},
                             {paddock::colWaterway, QStringLiteral("0")},
                             {paddock::colRainfall, 4},
                             {paddock::colSptType, QStringLiteral("Colwell")},
                             {paddock::colEffluent, QStringLiteral("no")},
                             {paddock::colGroundcover, QStringLiteral("0")},
                             {paddock::colIrrigation, QStringLiteral("No")},
                             {paddock::colRegionNo, 11}};
    for (int column :
         {paddock::colSlope, paddock::colShape, paddock::colWaterlogged, paddock::colFeature, paddock::colSoil,
          paddock::colGroundwater, paddock::colPbi, paddock::colSpt, paddock::colPrate, paddock::colNrate, paddock::colHotspot,
          paddock::colTiming, paddock::colErate, paddock::colEmethod, paddock::colStockrate, paddock::colPasture})
        row[column] = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[it.key()] = it.value();

    QStringList columns;
    QStringList literals;
    for (int position = 1; position < paddock::columnCount; ++position) {
        columns << QLatin1String(paddock::columnNames[std::size_t(position)]);
        const QVariant value = row.value(position);
        if (value.isNull())
            literals << QStringLiteral("NULL");
        else if (value.typeId() == QMetaType::Int)
            literals << QString::number(value.toInt());
        else
            literals << "'" + value.toString().replace("'", "''") + "'";
    }
    execSql(storePath, "INSERT INTO farmCode (" + columns.join(", ") + ") VALUES (" + literals.join(", ") + ");");
}

// What "Load" on the Load Paddock window leaves behind for the question screens: the saved row read
// into the wizard state and the reload flags set. Farm Information keeps its own flag clear so that
// the tests fill it by hand.
inline void markPaddockLoaded()
{
    WizardState& s = state();
    s.farm = farmName;
    s.paddock = paddockName;
    const std::optional<paddock::Record> row = store::open()->findFarmCode(farmName, paddockName);
    QVERIFY(row.has_value());
    s.saved = assessmentFromRow(*row);
    s.assessment = s.saved;
    s.chkLoadLand = s.chkLoadDairy = s.chkLoadBeef = s.chkLoadDaily = true;
}

inline QStringList items(const QComboBox* box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

// The menu commands of a window, by objectName.
inline QAction* menuItem(const QString& screen, const QString& name)
{
    return control<QAction>(screen, name);
}

} // namespace questions
