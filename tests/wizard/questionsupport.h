#pragma once

// Helpers of the question screen tests: an assessment started on Farm Information, a saved
// farmCode row written straight into the store, and the reload of a screen from it.

#include "store/paddockstore.h"
#include "testsupport.h"
#include "wizard/screens.h"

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
}

// Writes one farmCode row of the test paddock; the given positions override a complete row whose
// list indexes are all 0.
inline void insertFarmCode(const QString& storePath, const QHash<int, QVariant>& values)
{
    QHash<int, QVariant> row{{store::colName, farmName},
                             {store::colPaddock, paddockName},
                             {store::colEnterprise, QStringLiteral("Dairy")},
                             {store::colState, QStringLiteral("Victoria")},
                             {store::colRegion, QStringLiteral("South West")},
                             {store::colWaterway, QStringLiteral("0")},
                             {store::colRainfall, 4},
                             {store::colSptType, QStringLiteral("Colwell")},
                             {store::colEffluent, QStringLiteral("no")},
                             {store::colGroundcover, QStringLiteral("0")},
                             {store::colIrrigation, QStringLiteral("No")},
                             {store::colRegionNo, 11}};
    for (int column :
         {store::colSlope, store::colShape, store::colWaterlogged, store::colFeature, store::colSoil,
          store::colGroundwater, store::colPbi, store::colSpt, store::colPrate, store::colNrate, store::colHotspot,
          store::colTiming, store::colErate, store::colEmethod, store::colStockrate, store::colPasture})
        row[column] = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[it.key()] = it.value();

    QStringList columns;
    QStringList literals;
    for (int position = 1; position < store::paddockColumnCount; ++position) {
        columns << QLatin1String(store::paddockColumns[std::size_t(position)]);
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

// What "Load" on the Load Paddock window leaves behind for the question screens. Farm Information
// keeps its own flag clear so that the tests fill it by hand.
inline void markPaddockLoaded()
{
    WizardState& s = state();
    s.farm = farmName;
    s.paddock = paddockName;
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
