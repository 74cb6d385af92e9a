// What a screen reader finds in every window: each control it can act on carries a name in the
// wizard's words, pictures that act are buttons named after their state or region, and the report's
// boxes are named after their pathway.
#include "everywindow.h"
#include "report/frmReport.h"
#include "report/resultsview.h"
#include "ui/picture.h"
#include "ui/screens.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QScrollBar>
#include <QtTest>

namespace {

// Roles a user can press, type into, choose from or move; an element with any of them must carry a
// name, while text, graphics and containers fall to the default and go unchecked.
bool actsOn(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// Gives one failure line per element: class name, object name and role in hexadecimal, with '?'
// and an empty name for an element that has no QObject behind it.
QString describe(QAccessibleInterface* node)
{
    QObject* object = node->object();
    return QStringLiteral("%1 %2 (role 0x%3)")
        .arg(object ? QLatin1String(object->metaObject()->className()) : QStringLiteral("?"),
             object ? object->objectName() : QString())
        .arg(int(node->role()), 0, 16);
}

// Every element of the window's accessibility tree that is shown and can be acted on, but has no name.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    // A depth above 40 stops the walk, guarding against a runaway tree; an invisible node ends its
    // whole branch, since hidden controls and their children need no name.
    if (!node || depth > 40 || node->state().invisible)
        return;
    // A name made only of spaces counts as missing.
    if (actsOn(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << describe(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

// Interfaces come from Qt's accessibility cache, which owns them, so the tests never delete what
// this returns.
QAccessibleInterface* of(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// Checks every window from the shared table, plus targeted checks on named inputs, map pictures,
// scroll bars and the report's pathway boxes.
class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowIsCovered();
    void everyActingElementIsNamed_data();
    void everyActingElementIsNamed();
    void inputsNamedInTheWizardsWords_data();
    void inputsNamedInTheWizardsWords();
    void mapPiecesAreButtonsNamedByStateOrRegion();
    void picturesThatDoNothingAreGraphics();
    void pressActionClicksAPicture();
    void scrollBarsAnnounceTheirValue_data();
    void scrollBarsAnnounceTheirValue();
    void reportBoxesNamedAfterTheirPathway();
};

// Lists every ScreenId key with no row in the shared window table, so a window added to the
// program cannot slip past the per-window tests below.
void TestAccessibility::everyWindowIsCovered()
{
    QCOMPARE(everywindow::windowsNotCovered(), QStringList{});
}

void TestAccessibility::everyActingElementIsNamed_data()
{
    everywindow::addRows();
}

// Each row opens its window in a fresh fixture and walks the whole accessibility tree from it; the
// failure message names every unnamed element, one per line.
void TestAccessibility::everyActingElementIsNamed()
{
    QFETCH(int, index);
    GuiFixture fixture;
    QWidget* window = everywindow::openRow(index);
    QVERIFY(window);
    QStringList unnamed;
    collectUnnamed(of(window), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
}

void TestAccessibility::inputsNamedInTheWizardsWords_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The control's object name doubles as the row tag; the screen goes in as an int and comes
    // back through ScreenId(screen).
    auto row = [](ScreenId screen, const char* control, const char* name) {
        QTest::newRow(control) << int(screen) << QString::fromLatin1(control) << QString::fromLatin1(name);
    };
    row(ScreenId::frmInfo, "txtfarm", "Farm Name :");
    row(ScreenId::frmInfo, "txtPaddock", "Paddock/Area Name :");
    row(ScreenId::frmlandchar, "cboslope", "Slope");
    row(ScreenId::frmlandchar, "hsdistance", "Proximity to nearest receiving waterway (m)");
    row(ScreenId::frmlandchar, "cbosoilP", "Topsoil P fixation (P Buffering Index)");
    row(ScreenId::frmlandchar, "imgWaterway", "More Info: Proximity to nearest receiving waterway (m)");
    row(ScreenId::frmdairyfactor, "cbosoilP", "Soil P test (0-10cm)");
    row(ScreenId::frmdairyfactor, "cboeffluentB", "Effluent timing");
    row(ScreenId::frmdairyfactor, "imgEffluent", "More Info: Effluent applied");
    row(ScreenId::frmdaily, "cborate", "Stocking rate/ha");
    row(ScreenId::frmdaily, "hscover", "Ground cover (%)");
    row(ScreenId::frmLoadPaddock, "cboFarm", "Please select Farm below:");
    row(ScreenId::frmLoadPaddock, "LstPaddock", "Please select Paddock below:");
    row(ScreenId::frmHighNumbers, "VScroll1", "Management options to reduce P and N risk");
}

void TestAccessibility::inputsNamedInTheWizardsWords()
{
    QFETCH(int, screen);
    QFETCH(QString, control);
    QFETCH(QString, name);
    GuiFixture fixture;
    QWidget* window = everywindow::shown(ScreenId(screen));
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    // Only surrounding spaces are forgiven: the expected text, trailing colon included, must match
    // exactly.
    QCOMPARE(of(widget)->text(QAccessible::Name).trimmed(), name);
}

void TestAccessibility::mapPiecesAreButtonsNamedByStateOrRegion()
{
    GuiFixture fixture;
    QWidget* info = everywindow::shown(ScreenId::frmInfo);
    QStringList states;
    // On frmInfo the tooltipped pictures are the states; each must be named by its tooltip, and
    // all but Northern Territory, a graphic, must be buttons.
    for (Picture* picture : info->findChildren<Picture*>()) {
        if (picture->toolTip().isEmpty())
            continue;
        QAccessibleInterface* node = of(picture);
        QCOMPARE(node->text(QAccessible::Name), picture->toolTip());
        QCOMPARE(node->role(), picture->toolTip() == QLatin1String("Northern Territory") ? QAccessible::Graphic
                                                                                         : QAccessible::Button);
        states << picture->toolTip();
    }
    // There are seven tooltipped pictures in all, Northern Territory among them.
    QCOMPARE(states.size(), 7);

    int regions = 0;
    for (ScreenId map :
         {ScreenId::frmWA, ScreenId::frmSA, ScreenId::frmTAS, ScreenId::frmNSW, ScreenId::frmVIC, ScreenId::frmQLD}) {
        QWidget* window = everywindow::shown(map);
        // Every picture on a state map, the non-pasture area included, must be a button named by a
        // non-empty tooltip; only region pieces carry the 'tag' property, so only they are
        // counted.
        for (Picture* picture : window->findChildren<Picture*>()) {
            QAccessibleInterface* node = of(picture);
            QCOMPARE(node->role(), QAccessible::Button);
            QCOMPARE(node->text(QAccessible::Name), picture->toolTip());
            QVERIFY(!picture->toolTip().isEmpty());
            if (picture->property("tag").isValid())
                ++regions;
        }
    }
    // 29 regions, region 13 in three pieces.
    QCOMPARE(regions, 31);
}

void TestAccessibility::picturesThatDoNothingAreGraphics()
{
    GuiFixture fixture;
    // Decorative pictures are looked up by name on three screens; a name missing from a screen is
    // passed over, so each is checked only where it exists.
    for (ScreenId id : {ScreenId::frmInfo, ScreenId::frmlandchar, ScreenId::frmtitle}) {
        QWidget* window = everywindow::shown(id);
        for (const char* name : {"Image2", "imgBeef", "imgLogo"}) {
            if (auto* picture = window->findChild<Picture*>(QLatin1String(name)))
                QCOMPARE(of(picture)->role(), QAccessible::Graphic);
        }
    }
}

void TestAccessibility::pressActionClicksAPicture()
{
    GuiFixture fixture;
    QWidget* land = everywindow::shown(ScreenId::frmlandchar);
    // The accessible press action must do what a click does: on Land Features the shape picture
    // opens frmTip with its 'picshape' page on show.
    QAccessibleActionInterface* actions = of(land->findChild<Picture*>(QStringLiteral("imgShape")))->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    settle();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
    QVERIFY(control<QWidget>(QStringLiteral("frmTip"), QStringLiteral("picshape"))->isVisible());
}

void TestAccessibility::scrollBarsAnnounceTheirValue_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("words");
    // value is what assistive technology sets, and words is what the bar then reads out. Beyond
    // 300 the distance reads '300+ m', and the page bar counts from one, so value 2 reads 'Page 3
    // of 3'.
    QTest::newRow("distance") << int(ScreenId::frmlandchar) << "hsdistance" << 120 << "120 m";
    QTest::newRow("distance beyond 300 m") << int(ScreenId::frmlandchar) << "hsdistance" << 301 << "300+ m";
    QTest::newRow("ground cover") << int(ScreenId::frmdaily) << "hscover" << 65 << "65%";
    QTest::newRow("management options page") << int(ScreenId::frmHighNumbers) << "VScroll1" << 2 << "Page 3 of 3";
}

// The bar must be shown, focusable and report the widget's maximum. It is then moved twice, by the
// End key and by setCurrentValue, and each move must show on both the widget and the interface.
void TestAccessibility::scrollBarsAnnounceTheirValue()
{
    QFETCH(int, screen);
    QFETCH(QString, bar);
    QFETCH(int, value);
    QFETCH(QString, words);
    GuiFixture fixture;
    auto* scrollBar = everywindow::shown(ScreenId(screen))->findChild<QScrollBar*>(bar);
    QVERIFY(scrollBar);
    QAccessibleInterface* node = of(scrollBar);
    QCOMPARE(node->role(), QAccessible::ScrollBar);
    QVERIFY(!node->state().invisible);
    QVERIFY(node->state().focusable);
    QAccessibleValueInterface* valueOf = node->valueInterface();
    QVERIFY(valueOf);
    QCOMPARE(valueOf->maximumValue().toInt(), scrollBar->maximum());
    // Moved by the keyboard, or by assistive technology itself, the bar reads out its new value.
    scrollBar->setFocus();
    QTest::keyClick(scrollBar, Qt::Key_End);
    QCOMPARE(valueOf->currentValue().toInt(), scrollBar->maximum());
    valueOf->setCurrentValue(value);
    QCOMPARE(scrollBar->value(), value);
    QCOMPARE(valueOf->currentValue().toInt(), value);
    QCOMPARE(node->text(QAccessible::Value), words);
}

void TestAccessibility::reportBoxesNamedAfterTheirPathway()
{
    GuiFixture fixture;
    // A paddock with Low pathways, whose reason boxes stay empty.
    reportwizard::openReport(reportwizard::dairyVictoria());
    auto* report = Screens::instance().get<frmReport>(ScreenId::frmReport);
    ResultsView* results = report->Frame2;
    const std::pair<Pathway, const char*> pathways[] = {{Pathway::prunoff, "Phosphorus Runoff"},
                                                        {Pathway::psubsurface, "Phosphorus Subsurface Lateral Flow"},
                                                        {Pathway::pdrainage, "Phosphorus Deep Drainage"},
                                                        {Pathway::nrunoff, "Nitrogen Runoff"},
                                                        {Pathway::nsubsurface, "Nitrogen Subsurface Lateral Flow"},
                                                        {Pathway::ndrainage, "Nitrogen Deep Drainage"},
                                                        {Pathway::nemission, "Nitrogen Gaseous Emission"}};
    QSet<QString> names;
    int emptyReasons = 0;
    // Each pathway's boxes are named from its words: ranking '<words> Risk Ranking: <text>', score
    // '<words> Score: <text>', reasons '<words> factors' followed by their text when there is any,
    // and the More link 'More: <words>'.
    for (const auto& [pathway, words] : pathways) {
        const QString ranking = of(results->rankingBox(pathway))->text(QAccessible::Name);
        // The ranking text is trimmed before it is compared; the score text is not.
        QCOMPARE(ranking, QLatin1String(words) + QStringLiteral(" Risk Ranking: ") +
                              results->rankingBox(pathway)->text().trimmed());
        QCOMPARE(of(results->scoreBox(pathway))->text(QAccessible::Name),
                 QLatin1String(words) + QStringLiteral(" Score: ") + results->scoreBox(pathway)->text());
        const QString reasons = of(results->reasonBox(pathway))->text(QAccessible::Name);
        QVERIFY2(reasons.startsWith(QLatin1String(words) + QStringLiteral(" factors")), qPrintable(reasons));
        if (results->reasonBox(pathway)->text().isEmpty()) {
            ++emptyReasons;
            QCOMPARE(reasons, QLatin1String(words) + QStringLiteral(" factors"));
        } else {
            QVERIFY(reasons.endsWith(results->reasonBox(pathway)->text()));
        }
        QCOMPARE(of(results->moreLink(pathway))->role(), QAccessible::Link);
        QCOMPARE(of(results->moreLink(pathway))->text(QAccessible::Name),
                 QStringLiteral("More: ") + QLatin1String(words));
        names << reasons;
    }
    // An empty reason box must occur so that the bare name is tested, and seven distinct reason
    // names show that no two pathways share one.
    QVERIFY(emptyReasons > 0);
    QCOMPARE(names.size(), 7);
}

// Creates the QApplication the windows need and runs each private slot in turn, feeding a _data
// slot's rows to the test of the same name.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
