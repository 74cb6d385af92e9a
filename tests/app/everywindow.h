#pragma once

// Every window of the program, each brought up as a user reaches it, for the tests that look at all of
// them alike (keyboard, assistive technology, dark palette). A window the program gains is added to the
// table below; windowsCovered() tells a test when one is missing from it.

#include "../report/reportwizard.h"
#include "report/printing.h"
#include "report/reportviewer.h"
#include "samplepaddock.h"
#include "testsupport.h"
#include "ui/helphook.h"
#include "ui/messagebox.h"
#include "ui/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace everywindow {

struct Case
{
    QString name;                   // the window's objectName, or the viewer's
    std::function<QWidget*()> open; // brings it up from the title screen; returns the window
};

inline QWidget* shown(ScreenId id)
{
    Screens::instance().show(id);
    settle();
    return Screens::instance().get(id);
}

// The report of an assessment whose every answer is at its highest code: every pathway Very High,
// every reason box full and every "More" link shown.
inline QWidget* report()
{
    reportwizard::openReport(reportwizard::everythingAtEight());
    settle();
    return Screens::instance().get(ScreenId::frmReport);
}

inline ReportViewer* viewer()
{
    const QString farm = QStringLiteral("Hillview");
    storeAdd(sampleInfo(farm, QStringLiteral("North"), 1), sampleCode(farm, QStringLiteral("North"), 1));
    MessageBox::armAnswers({MessageBox::Yes});
    printSavedPaddocks(nullptr);
    settle();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<ReportViewer*>(widget); v && v->isVisible())
            return v;
    }
    return nullptr;
}

// Load Paddock with a farm chosen and its paddocks listed, one of them selected.
inline QWidget* loadPaddock()
{
    const QString farm = QStringLiteral("Hillview");
    storeAdd(sampleInfo(farm, QStringLiteral("North")), sampleCode(farm, QStringLiteral("North")));
    storeAdd(sampleInfo(farm, QStringLiteral("South")), sampleCode(farm, QStringLiteral("South")));
    QWidget* window = shown(ScreenId::frmLoadPaddock);
    auto* farms = control<QComboBox>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cboFarm"));
    farms->setCurrentIndex(0);
    Q_EMIT farms->activated(0);
    auto* list = control<QListWidget>(QStringLiteral("frmLoadPaddock"), QStringLiteral("LstPaddock"));
    list->setCurrentRow(0);
    return window;
}

// The farm overview of the farm chosen in Load Paddock, as its button opens it.
inline QWidget* farmOverview()
{
    loadPaddock();
    control<QPushButton>(QStringLiteral("frmLoadPaddock"), QStringLiteral("cmdOverview"))->click();
    settle();
    return Screens::instance().isLoaded(ScreenId::frmFarmOverview) ? Screens::instance().get(ScreenId::frmFarmOverview)
                                                                   : nullptr;
}

// A nutrient screen with effluent applied, so that its effluent rows are on show.
inline QWidget* nutrient(ScreenId id)
{
    QWidget* window = shown(id);
    window->findChild<QRadioButton*>(QStringLiteral("optYes"))->click();
    return window;
}

inline std::vector<Case> cases()
{
    using S = ScreenId;
    auto screen = [](S id) { return [id] { return shown(id); }; };
    return {
        {QStringLiteral("frmtitle"), screen(S::frmtitle)},
        {QStringLiteral("frminstruction"), screen(S::frminstruction)},
        {QStringLiteral("frmInfo"), screen(S::frmInfo)},
        {QStringLiteral("frmWA"), screen(S::frmWA)},
        {QStringLiteral("frmSA"), screen(S::frmSA)},
        {QStringLiteral("frmTAS"), screen(S::frmTAS)},
        {QStringLiteral("frmNSW"), screen(S::frmNSW)},
        {QStringLiteral("frmVIC"), screen(S::frmVIC)},
        {QStringLiteral("frmQLD"), screen(S::frmQLD)},
        {QStringLiteral("frmlandchar"), screen(S::frmlandchar)},
        {QStringLiteral("frmdairyfactor"), [] { return nutrient(S::frmdairyfactor); }},
        {QStringLiteral("frmbeefsheep"), [] { return nutrient(S::frmbeefsheep); }},
        {QStringLiteral("frmdaily"), screen(S::frmdaily)},
        {QStringLiteral("frmReport"), report},
        {QStringLiteral("frmsummary"), screen(S::frmsummary)},
        {QStringLiteral("frmShowInstruction"), screen(S::frmShowInstruction)},
        {QStringLiteral("frmLoadPaddock"), loadPaddock},
        {QStringLiteral("frmFarmOverview"), farmOverview},
        {QStringLiteral("frmTip"),
         [] {
             openHelpPage(QStringLiteral("picSoiltype"));
             settle();
             return Screens::instance().get(S::frmTip);
         }},
        {QStringLiteral("frmHighNumbers"), screen(S::frmHighNumbers)},
        {QStringLiteral("frmScoreHelp"), screen(S::frmScoreHelp)},
        {QStringLiteral("frmEffluentApply"), screen(S::frmEffluentApply)},
        {QStringLiteral("reportViewer"), [] { return static_cast<QWidget*>(viewer()); }},
    };
}

// The program's windows that the table above leaves out (it must leave out none).
inline QStringList windowsNotCovered()
{
    QStringList covered;
    for (const Case& c : cases())
        covered << c.name;
    QStringList missing;
    const QMetaEnum ids = QMetaEnum::fromType<ScreenId>();
    for (int i = 0; i < ids.keyCount(); ++i) {
        if (!covered.contains(QLatin1String(ids.key(i))))
            missing << QLatin1String(ids.key(i));
    }
    return missing;
}

// A data table with one row per window.
inline void addRows()
{
    QTest::addColumn<int>("index");
    const std::vector<Case> all = cases();
    for (std::size_t i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].name)) << int(i);
}

// Opens the window of the current row; fails the test when it cannot be opened or is not shown.
inline QWidget* openRow(int index)
{
    QWidget* window = cases()[std::size_t(index)].open();
    if (!window || !window->isVisible()) {
        QTest::qFail("the window is not shown", __FILE__, __LINE__);
        return nullptr;
    }
    window->activateWindow();
    QApplication::setActiveWindow(window);
    settle();
    return window;
}

} // namespace everywindow
