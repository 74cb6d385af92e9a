/*
 * Drives the wizard's state map screens through the GUI. Each test builds a fresh GuiFixture,
 * fills Farm Information, clicks a state on the map of Australia and then clicks regions on the
 * state map that opens. The helpers chain together: fillFarm leaves the title screen by its start
 * button and fills the farm fields, clickState clicks a state's picture at an inside point, and
 * openState runs both and returns the state's map screen from the Screens registry. Results are
 * read back from the map's labels, the summary screen's region labels, screen visibility and the
 * MessageBox record of boxes shown.
 */
#include "testsupport.h"
#include "wizard/frmInfo.h"
#include "wizard/frmsummary.h"
#include "wizard/maplayout.h"
#include "ui/messagebox.h"
#include "ui/picture.h"
#include "ui/screens.h"
#include "wizard/statemap.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QRadioButton>
#include <QtTest>

namespace {

// Pairs a state key with the screen id it must open and the full name that Farm Information's
// status label and the map heading must show.
struct StateCase
{
    const char* key;
    ScreenId id;
    const char* name;
};

// Holds the six states that have a map screen. NT is absent, so stateCase rejects it and the
// data-driven tests never produce an NT row.
constexpr StateCase states[] = {
    {"WA", ScreenId::frmWA, "Western Australia"}, {"SA", ScreenId::frmSA, "South Australia"},
    {"TAS", ScreenId::frmTAS, "Tasmania"},        {"NSW", ScreenId::frmNSW, "New South Wales"},
    {"VIC", ScreenId::frmVIC, "Victoria"},        {"QLD", ScreenId::frmQLD, "Queensland"},
};

// Does a linear search by key. An unknown key ends the whole run through qFatal rather than
// failing one test, so callers must pass one of the keys in states.
const StateCase& stateCase(const QString& key)
{
    for (const StateCase& s : states) {
        if (key == QLatin1String(s.key))
            return s;
    }
    qFatal("no state %s", qPrintable(key));
}

// Farm Information filled in so that the farm checks pass.
frmInfo* fillFarm()
{
    // Reaches Farm Information the way a user does, through the title screen's cmdstart button,
    // rather than showing it directly.
    auto* title = screenWidget(QStringLiteral("frmtitle"));
    QTest::mouseClick(title->findChild<QPushButton*>(QStringLiteral("cmdstart")), Qt::LeftButton);
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    // Farm name, paddock name and the dairy enterprise are the inputs the farm checks need before
    // a state click opens its map.
    QTest::keyClicks(info->txtfarm, QStringLiteral("Glenrock"));
    QTest::keyClicks(info->txtPaddock, QStringLiteral("River flat"));
    info->optdairy->click();
    return info;
}

// Clicks a state on the map of Australia at a point inside its drawn shape.
void clickState(frmInfo* info, const QString& key)
{
    // The click point image.inside is in map coordinates, so subtracting the rect's top left makes
    // it local to the picture. For example, inside (120, 80) with rect at (100, 50) clicks the
    // picture at (20, 30).
    for (const maps::StateImage& image : maps::australia()) {
        if (image.key == key) {
            auto* picture = info->findChild<Picture*>(QStringLiteral("img") + key);
            // QVERIFY and QFAIL return from the enclosing function on failure, which is why this
            // helper returns void.
            QVERIFY(picture);
            clickThroughWindow(picture, image.inside - image.rect.topLeft());
            return;
        }
    }
    // Reached only when maps::australia has no entry for the key.
    QFAIL("state not on the map");
}

StateMapScreen* openState(const QString& key)
{
    frmInfo* info = fillFarm();
    clickState(info, key);
    // Returns the map screen without checking that it became visible; callers assert visibility
    // themselves.
    return Screens::instance().get<StateMapScreen>(stateCase(key).id);
}

// Returns the region name held by the summary screen, which the tests compare with the name of the
// region clicked last.
QString summaryRegion()
{
    return Screens::instance().get<frmsummary>(ScreenId::frmsummary)->lblregion->text();
}

QString summaryRegionNo()
{
    return Screens::instance().get<frmsummary>(ScreenId::frmsummary)->lblRegionNo->text();
}

} // namespace

class TestMaps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachStateOpensItsMap_data();
    void eachStateOpensItsMap();
    void everyRegionRecordsItsNumber_data();
    void everyRegionRecordsItsNumber();
    void equalNamesDifferentNumbers();
    void nonPastureAreaChangesNothing();
    void northernTerritoryDoesNothing();
    void restartFromAMapUnloadsOnlyThatMap();
    void mapLayoutMatchesTheWindow();
};

// Adds one row per state, named by its key.
void TestMaps::eachStateOpensItsMap_data()
{
    QTest::addColumn<QString>("key");
    for (const StateCase& s : states)
        QTest::newRow(s.key) << QString::fromLatin1(s.key);
}

// The map must replace Farm Information and name the state in both places. Its status and score
// labels stay hidden and empty until a region is clicked. The non-pasture image carries no tag
// property, so it is never counted as a region.
void TestMaps::eachStateOpensItsMap()
{
    QFETCH(QString, key);
    GuiFixture fixture;
    const StateCase& s = stateCase(key);
    StateMapScreen* map = openState(key);
    QVERIFY(Screens::instance().isVisible(s.id));
    QVERIFY(!Screens::instance().isVisible(ScreenId::frmInfo));
    QCOMPARE(Screens::instance().get<frmInfo>(ScreenId::frmInfo)->lblstatus->text(), QLatin1String(s.name));
    QCOMPARE(map->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QLatin1String(s.name));
    QCOMPARE(map->windowTitle(), QStringLiteral("Quorlan"));
    QVERIFY(map->lblstatus->isHidden());
    QVERIFY(map->lblscore->isHidden());
    QVERIFY(map->lblstatus->text().isEmpty());
    QCOMPARE(map->imgNonPasture->toolTip(), QStringLiteral("Not a pasture based grazing region"));
    QVERIFY(!map->imgNonPasture->property("tag").isValid());
    QVERIFY(MessageBox::shown().isEmpty());
}

// Adds one row per region piece of every state, named by the state key and the last path segment
// of the piece's image file. The int column is the piece's index in regions, not its region
// number.
void TestMaps::everyRegionRecordsItsNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("piece");
    for (const StateCase& s : states) {
        const maps::StateMap& map = maps::stateMap(QLatin1String(s.key));
        for (int i = 0; i < map.regions.size(); ++i)
            QTest::addRow("%s %s", s.key, qPrintable(map.regions[i].file.section(QLatin1Char('/'), -1)))
                << QString::fromLatin1(s.key) << i;
    }
}

// A region click must record its number and name on the map and on the summary, then hand over
// from the state map to frmlandchar.
void TestMaps::everyRegionRecordsItsNumber()
{
    QFETCH(QString, key);
    QFETCH(int, piece);
    GuiFixture fixture;
    StateMapScreen* map = openState(key);
    const maps::Piece& region = map->layout().regions[piece];
    // Clicked at a point inside the drawn shape, through the window, so overlapping rectangles
    // of neighbours have their chance to steal it.
    clickThroughWindow(map->client(), region.inside);
    QCOMPARE(map->lblscore->text(), QString::number(region.regionNo));
    QCOMPARE(map->lblstatus->text(), region.name);
    QCOMPARE(summaryRegion(), region.name);
    QCOMPARE(summaryRegionNo(), QString::number(region.regionNo));
    QVERIFY(!Screens::instance().isVisible(stateCase(key).id));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmlandchar));
    QVERIFY(MessageBox::shown().isEmpty());
}

// The lambda returns 0 when no region has the name, so a missing name fails the comparison instead
// of crashing. Equal names in different states must keep distinct numbers.
void TestMaps::equalNamesDifferentNumbers()
{
    GuiFixture fixture;
    const auto numberOf = [](const QString& key, const QString& name) {
        for (const maps::Piece& p : maps::stateMap(key).regions) {
            if (p.name == name)
                return p.regionNo;
        }
        return 0;
    };
    QCOMPARE(numberOf(QStringLiteral("WA"), QStringLiteral("South West")), 26);
    QCOMPARE(numberOf(QStringLiteral("VIC"), QStringLiteral("South West")), 11);
    QCOMPARE(numberOf(QStringLiteral("NSW"), QStringLiteral("South Coast")), 9);
    QCOMPARE(numberOf(QStringLiteral("WA"), QStringLiteral("South Coast")), 27);
}

// First records a region so there is a value to keep. Clicking the non-pasture area must then show
// one box with no icon and leave the summary, the status label and the map unchanged.
void TestMaps::nonPastureAreaChangesNothing()
{
    GuiFixture fixture;
    StateMapScreen* map = openState(QStringLiteral("QLD"));
    clickThroughWindow(map->client(), map->layout().regions.first().inside);
    const QString region = summaryRegion();
    // Picking the region hid the Queensland map, so it is shown again before the second click.
    Screens::instance().show(ScreenId::frmQLD);
    clickThroughWindow(map->client(), map->layout().nonPasture.inside);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("This is Not a pasture based grazing region!"));
    QCOMPARE(MessageBox::shown().first().title, QStringLiteral("Quorlan"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::NoIcon);
    QCOMPARE(summaryRegion(), region);
    QCOMPARE(map->lblstatus->text(), region);
    QVERIFY(map->isVisible());
}

// Runs the same checks with Farm Information empty and then filled. NT has a picture and tooltip,
// but clicking it opens nothing, shows no box and sets no status either way.
void TestMaps::northernTerritoryDoesNothing()
{
    GuiFixture fixture;
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    Screens::instance().show(ScreenId::frmInfo);
    for (bool filled : {false, true}) {
        if (filled) {
            QTest::keyClicks(info->txtfarm, QStringLiteral("a"));
            QTest::keyClicks(info->txtPaddock, QStringLiteral("b"));
            info->optbeef->click();
        }
        QCOMPARE(info->imgNT->toolTip(), QStringLiteral("Northern Territory"));
        clickState(info, QStringLiteral("NT"));
        QVERIFY(info->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(info->lblstatus->text().isEmpty());
    }
}

void TestMaps::restartFromAMapUnloadsOnlyThatMap()
{
    GuiFixture fixture;
    StateMapScreen* vic = openState(QStringLiteral("VIC"));
    clickThroughWindow(vic->client(), vic->layout().regions.first().inside);
    const QString vicRegion = vic->lblstatus->text();
    QVERIFY(!vicRegion.isEmpty());

    // Back to Farm Information through the title screen, then into Tasmania, and restart from there.
    Screens::instance().restartProgram(ScreenId::frmtitle);
    // The settle call lets the restart finish before Farm Information is reached again.
    settle();
    StateMapScreen* tas = openState(QStringLiteral("TAS"));
    const QString tasRegion = tas->layout().regions.first().name;
    clickThroughWindow(tas->client(), tas->layout().regions.first().inside);
    // The region click hid the Tasmania map, so it is shown again to reach its menu.
    Screens::instance().show(ScreenId::frmTAS);
    // Restart Program from Tasmania must unload only that map: Victoria stays loaded with its
    // recorded region and the title screen is shown.
    tas->findChild<QAction*>(QStringLiteral("menustart"))->trigger();
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmTAS));
    QVERIFY(Screens::instance().isLoaded(ScreenId::frmVIC));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmtitle));
    QCOMPARE(Screens::instance().get<StateMapScreen>(ScreenId::frmVIC)->lblstatus->text(), vicRegion);
    // Getting the unloaded Tasmania screen gives one whose status label is empty.
    QVERIFY(Screens::instance().get<StateMapScreen>(ScreenId::frmTAS)->lblstatus->text().isEmpty());
    // The summary keeps the last region clicked.
    QCOMPARE(summaryRegion(), tasRegion);
}

// Shows each state map, checks that it fits the window size and collects the tag of every region
// picture. The 29 distinct numbers, with a minimum of 1 and a maximum of 29, mean that every
// number from 1 to 29 is used exactly once as a value.
void TestMaps::mapLayoutMatchesTheWindow()
{
    GuiFixture fixture;
    int regions = 0;
    QSet<int> numbers;
    for (const StateCase& s : states) {
        Screens::instance().show(s.id);
        auto* map = Screens::instance().get<StateMapScreen>(s.id);
        verifyWindowFits(map, QSize(792, 566));
        for (Picture* picture : map->regionPictures()) {
            ++regions;
            numbers.insert(picture->property("tag").toInt());
        }
    }
    QCOMPARE(numbers.size(), 29);
    QCOMPARE(regions, 31); // region 13 in three pieces
    QCOMPARE(*std::min_element(numbers.begin(), numbers.end()), 1);
    QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 29);
}

QTEST_MAIN(TestMaps)
#include "tst_maps.moc"
