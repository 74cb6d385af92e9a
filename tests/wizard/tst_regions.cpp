// Every region picture of every state map, against the region table written out here: the picture at
// each place carries its region's name and number, and a click on it records a number whose rows in
// the coefficient tables belong to the region of that name.
#include "testsupport.h"
#include "wizard/frmsummary.h"
#include "ui/picture.h"
#include "ui/screens.h"
#include "wizard/statemap.h"

#include <QLabel>
#include <QtTest>

namespace {

// One expected region picture: the state map it belongs to, the region number and name it must
// carry, and the geometry used to find it. Matching on the geometry is exact, so a picture moved
// by a single pixel no longer matches its row.
struct RegionPicture
{
    ScreenId screen;
    int regionNo;
    const char* name;
    // Compared with Picture::geometry(), which is relative to the client area that the picture
    // sits in.
    QRect rect; // in the client area, below the menu bar
};

// One row per picture, not per region. Region 13 has three rows with three rectangles, so the
// count checked in everyPictureIsInTheTable is a count of pictures. The rectangles may overlap;
// for example, the first region-13 rectangle and region 14 share x 331..471, y 337..360.
const RegionPicture pictures[] = {
    {ScreenId::frmQLD, 1, "Coastal South East", {474, 370, 47, 95}},
    {ScreenId::frmQLD, 2, "Darling Downs and Burnett", {426, 358, 72, 117}},
    {ScreenId::frmQLD, 3, "Wet Tropical Coast", {383, 200, 32, 82}},
    {ScreenId::frmQLD, 4, "Dry Subtropics", {395, 276, 89, 98}},
    {ScreenId::frmNSW, 5, "Northern Tablelands", {435, 157, 119, 122}},
    {ScreenId::frmNSW, 6, "Northern Slopes and Plains", {334, 153, 174, 148}},
    {ScreenId::frmNSW, 7, "North Coast", {446, 153, 136, 193}},
    {ScreenId::frmNSW, 8, "Southern Slopes and Plains", {232, 264, 184, 188}},
    {ScreenId::frmNSW, 9, "South Coast", {395, 334, 91, 152}},
    {ScreenId::frmNSW, 10, "Central and Southern Tablelands", {371, 268, 101, 203}},
    {ScreenId::frmVIC, 11, "South West", {157, 320, 227, 137}},
    {ScreenId::frmVIC, 12, "Wimmera", {160, 243, 148, 107}},
    {ScreenId::frmVIC, 13, "Central and North East", {331, 337, 150, 53}},
    {ScreenId::frmVIC, 13, "Central and North East", {385, 304, 124, 41}},
    {ScreenId::frmVIC, 13, "Central and North East", {448, 264, 116, 106}},
    {ScreenId::frmVIC, 14, "North Central", {293, 192, 179, 169}},
    {ScreenId::frmVIC, 15, "East Gippsland", {488, 336, 167, 83}},
    {ScreenId::frmVIC, 16, "West Gippsland", {360, 339, 178, 148}},
    {ScreenId::frmTAS, 17, "North East", {400, 156, 132, 183}},
    {ScreenId::frmTAS, 18, "North West", {237, 125, 108, 156}},
    {ScreenId::frmTAS, 19, "Midlands/East Coast", {372, 308, 142, 127}},
    {ScreenId::frmTAS, 20, "North", {326, 241, 79, 116}},
    {ScreenId::frmTAS, 21, "South", {377, 382, 61, 95}},
    {ScreenId::frmSA, 22, "South East", {484, 420, 51, 82}},
    {ScreenId::frmSA, 23, "Lower Murray", {488, 384, 12, 24}},
    {ScreenId::frmSA, 24, "Adelaide Hills", {453, 379, 32, 40}},
    {ScreenId::frmSA, 25, "Kangaroo Island", {400, 416, 47, 21}},
    {ScreenId::frmWA, 26, "South West", {333, 456, 46, 39}},
    {ScreenId::frmWA, 27, "South Coast", {375, 446, 106, 48}},
    {ScreenId::frmWA, 28, "Great Southern", {355, 439, 64, 39}},
    {ScreenId::frmWA, 29, "West Midlands", {320, 392, 43, 71}},
};

// Each of these tables must hold exactly one row per region number, and that row's region column
// must equal the region's name.
const char* const coefficientTables[] = {"n_runoff", "n_subsurface", "n_drainage", "n_gaseous",
                                         "p_runoff", "p_subsurface", "p_drainage"};

// The maps walked by everyPictureIsInTheTable. Each map is shown and then hidden before the next,
// so the order does not change the result.
const ScreenId stateScreens[] = {ScreenId::frmWA,  ScreenId::frmSA,  ScreenId::frmTAS,
                                 ScreenId::frmNSW, ScreenId::frmVIC, ScreenId::frmQLD};

// Shows the map before fetching it, so the pictures are examined on the map as the user sees it.
StateMapScreen* showMap(ScreenId screen)
{
    Screens::instance().show(screen);
    return Screens::instance().get<StateMapScreen>(screen);
}

// Returns the first picture whose geometry equals the rectangle exactly, or null when none does.
Picture* pictureAt(StateMapScreen* map, const QRect& rect)
{
    for (Picture* picture : map->regionPictures()) {
        if (picture->geometry() == rect)
            return picture;
    }
    return nullptr;
}

// A point of the client area where the picture, and none of its neighbours, takes the click.
std::optional<QPoint> uncoveredPoint(StateMapScreen* map, Picture* picture)
{
    // Walks every pixel of every rectangle of the picture's mask, in the picture's own
    // coordinates. An empty mask yields nothing and ends in nullopt.
    for (const QRect& part : picture->mask()) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                // The point is moved into client coordinates because both childAt and the click
                // that follows work in them.
                const QPoint point = picture->mapTo(map->client(), QPoint(x, y));
                // Accepts only a point where the picture itself is the child found. Points where
                // an overlapping neighbour lies on top are skipped.
                if (map->client()->childAt(point) == picture)
                    return point;
            }
        }
    }
    // Reached when every masked point is taken by some other child.
    return std::nullopt;
}

} // namespace

class TestRegions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyPictureIsInTheTable();
    void pictureRecordsItsRegion_data();
    void pictureRecordsItsRegion();
};

// Checks both directions. Every picture on every map must have a row with its screen and
// rectangle. The total count must then equal the number of rows, so a row with no picture behind
// it fails the comparison.
void TestRegions::everyPictureIsInTheTable()
{
    GuiFixture fixture;
    int found = 0;
    for (ScreenId screen : stateScreens) {
        StateMapScreen* map = showMap(screen);
        for (Picture* picture : map->regionPictures()) {
            const auto row = std::find_if(std::begin(pictures), std::end(pictures), [&](const RegionPicture& r) {
                return r.screen == screen && r.rect == picture->geometry();
            });
            // On failure, the message names the picture that has no row.
            QVERIFY2(row != std::end(pictures), qPrintable(picture->objectName()));
            ++found;
        }
        // Hidden before the next map is shown.
        Screens::instance().hide(screen);
    }
    QCOMPARE(found, int(std::size(pictures)));
}

void TestRegions::pictureRecordsItsRegion_data()
{
    QTest::addColumn<int>("row");
    // The table index is the data. The row name adds the position, because region 13's three rows
    // would otherwise read alike, for example "13 Central and North East at 331,337".
    for (int i = 0; i < int(std::size(pictures)); ++i) {
        const RegionPicture& p = pictures[i];
        QTest::addRow("%d %s at %d,%d", p.regionNo, p.name, p.rect.x(), p.rect.y()) << i;
    }
}

void TestRegions::pictureRecordsItsRegion()
{
    QFETCH(int, row);
    const RegionPicture& expected = pictures[row];
    const QString name = QString::fromUtf8(expected.name);
    const QString number = QString::number(expected.regionNo);
    // A fresh fixture for each row, so one click's recorded assessment cannot leak into the next
    // row.
    GuiFixture fixture;
    StateMapScreen* map = showMap(expected.screen);
    Picture* picture = pictureAt(map, expected.rect);
    QVERIFY2(picture, "no region picture at this place");
    QCOMPARE(picture->toolTip(), name);
    // The number travels as the text of the "tag" property, so it is compared as a string.
    QCOMPARE(picture->property("tag").toString(), number);

    const std::optional<QPoint> point = uncoveredPoint(map, picture);
    QVERIFY2(point, "the picture is covered by its neighbours everywhere");
    // The click goes through the window at the uncovered point. It therefore lands on this
    // picture, not on a neighbour drawn over it.
    clickThroughWindow(map->client(), *point);
    QCOMPARE(map->lblstatus->text(), name);
    QCOMPARE(map->lblscore->text(), number);
    // The summary screen must already hold the same name and number, without being shown.
    auto* summary = Screens::instance().get<frmsummary>(ScreenId::frmsummary);
    QCOMPARE(summary->lblregion->text(), name);
    QCOMPARE(summary->lblRegionNo->text(), number);
    const Assessment& assessment = Screens::instance().state().assessment;
    QCOMPARE(assessment.region, name);
    QCOMPARE(assessment.regionNo, expected.regionNo);

    // The number recorded is the key of this region's row in every coefficient table.
    for (const char* table : coefficientTables) {
        // The ID comes from the number the map's label shows, not from the table, so it is the
        // displayed value that must key the row. No row, or more than one row, fails the
        // comparison. Region 13, for example, must give exactly {"Central and North East"} in each
        // table.
        const QStringList regions = querySql(
            fixture.store(),
            QStringLiteral("SELECT region FROM %1 WHERE ID=%2").arg(QLatin1String(table), map->lblscore->text()));
        QCOMPARE(regions, QStringList{name});
    }
}

QTEST_MAIN(TestRegions)
#include "tst_regions.moc"
