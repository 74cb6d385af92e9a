/*
 * Holds every page of the factor help window as data and builds the table once. Small helpers each
 * fill one kind of Item, leaving the fields that kind ignores at their defaults. Three functions
 * list the land, nutrient and pasture pages, and allPages joins them in that order. pages() builds
 * the vector on its first call and keeps it for the program's lifetime; findPage looks pages up by
 * name. Pages link to each other only through Link targets, which are page names, so a target that
 * names no page makes findPage return null.
 */
#include "tippages.h"

namespace tip {

namespace {

// Page sizes in pixels. Drawings are 16 pixels narrower than their page: 249 on a 265-wide page,
// 425 on a 441-wide one. The stocking page is 32 pixels taller than widePage to fit a note below
// its table, and the shape page is 4 pixels taller than standard to fit its four drawn rows.
const QSize standardPage(265, 229);
const QSize widePage(441, 229);
const QSize stockingPage(441, 261);
const QSize shapePage(265, 233);

// The braces follow Item's member order: kind, text, pictures, size, note, links. Fields this kind
// ignores stay empty, and the size stays an invalid QSize.
Item title(const QString& text)
{
    return {Item::Title, text, {}, {}, {}, {}};
}

// The smaller heading, used where the heading is a whole risk sentence, as on the fertiliser
// timing pages.
Item smallTitle(const QString& text)
{
    return {Item::SmallTitle, text, {}, {}, {}, {}};
}

// A paragraph of body text; several on one page stack in the order given.
Item text(const QString& text)
{
    return {Item::Text, text, {}, {}, {}, {}};
}

// Body text at heading size, used under the headings of the wide table pages.
Item largeText(const QString& text)
{
    return {Item::LargeText, text, {}, {}, {}, {}};
}

// Builds a Qt resource path from a bare file name: "waterway.svg" becomes ":/help/waterway.svg".
// The name is read as Latin-1.
QString resource(const char* file)
{
    return QStringLiteral(":/help/") + QLatin1String(file);
}

// One drawing; the size is the drawing's own, not the space around it.
Item picture(const char* file, QSize size)
{
    return {Item::Picture, {}, {resource(file)}, size, {}, {}};
}

// Two drawings side by side, each the given size, so two 112-pixel soil drawings take 224 pixels
// of width between them.
Item picturePair(const char* left, const char* right, QSize size)
{
    return {Item::Picture, {}, {resource(left), resource(right)}, size, {}, {}};
}

// The blanks inside caption texts place the second word under a part of the drawing above, so they
// must not be trimmed or collapsed.
Item caption(const QString& text)
{
    return {Item::Caption, text, {}, {}, {}, {}};
}

// One row of buttons sharing the page width, one per Link, in the order given.
Item buttons(std::vector<Link> links)
{
    return {Item::Buttons, {}, {}, {}, {}, std::move(links)};
}

// A row holding a single button; a page with four of these stacks four rows, one button each.
Item button(const QString& caption, const QString& target)
{
    return buttons({{caption, target}});
}

// A row of the slope and shape pages: the class at the left, a small drawing, then a note or a button.
Item row(const QString& text, const char* file = nullptr, const QString& note = {}, std::vector<Link> links = {})
{
    // Without a file the row has no drawing and an invalid size, as the flat slope row does;
    // otherwise the drawing is always 44 by 22.
    const QStringList drawing = file ? QStringList{resource(file)} : QStringList{};
    return {Item::Row, text, drawing, file ? QSize(44, 22) : QSize(), note, std::move(links)};
}

// The swatch is always 22 by 22, and the range goes into the note so it shows at the row's right.
Item framed(const QString& text, const char* swatch, const QString& range)
{
    return {Item::Framed, text, {resource(swatch)}, QSize(22, 22), range, {}};
}

// Shared button captions. back returns one level up; backToDefinition returns from a detail or
// picture page to the page that defines the factor.
const QString back = QStringLiteral("Back");
const QString backToDefinition = QStringLiteral("Back to definition");
const QString pictures = QStringLiteral("Pictures");

// Page names are the keys findPage matches by exact, case-sensitive comparison, so each Link
// target must be spelled as its page's name, case included; "picsoilApic" and "picSoilBpic" match
// only as written. The soil pages form three levels: picSoiltype opens four type pages, and each
// of those opens a picture page. Every lower page has a button back to the level above.
std::vector<Page> landPages()
{
    // picrunoff lays out its four detail buttons in two rows of two, and each detail page links
    // back to picrunoff. The slope and water table pages link nowhere.
    return {
        {QStringLiteral("picslope"),
         standardPage,
         {title(QStringLiteral("Hill slope gradient")),
          text(QStringLiteral("Average hill slope gradient of assessment area.")), row(QStringLiteral("Flat:  < 1 %")),
          row(QStringLiteral("Gentle:  1 - 5 %"), "slope_gentle.svg", QStringLiteral("2 wheel drive")),
          row(QStringLiteral("Hilly:  6 -15 %"), "slope_hilly.svg", QStringLiteral("4 wheel drive")),
          row(QStringLiteral("Steep: > 15 %"), "slope_steep.svg", QStringLiteral("Tractor required"))}},
        {QStringLiteral("picshape"),
         shapePage,
         {title(QStringLiteral("Dominant Shape")),
          text(QStringLiteral("Topographic shape of the assessment area eg. uniform, converging or diverging slope.")),
          row(QStringLiteral("Flat:  < 1 % slope"), "shape_flat.svg"),
          row(QStringLiteral("Diverging hillslope"), "shape_diverging.svg", {},
              {{QStringLiteral("Picture"), QStringLiteral("picShapePic2")}}),
          row(QStringLiteral("Uniform"), "shape_uniform.svg"),
          row(QStringLiteral("Converging hillslope"), "shape_converging.svg", {},
              {{QStringLiteral("Picture"), QStringLiteral("picShapePic1")}})}},
        {QStringLiteral("picShapePic2"),
         standardPage,
         {title(QStringLiteral("Diverging hillslope")), picture("hillslope_diverging.svg", QSize(249, 148)),
          button(back, QStringLiteral("picshape"))}},
        {QStringLiteral("picShapePic1"),
         standardPage,
         {title(QStringLiteral("Converging hillslope")), picture("hillslope_converging.svg", QSize(249, 148)),
          button(back, QStringLiteral("picshape"))}},
        {QStringLiteral("picwater"),
         standardPage,
         {title(QStringLiteral("Waterlogged area (%)")),
          text(QStringLiteral("Percentage of assessment area that remains waterlogged to the surface between 2 "
                              "major rainfall events."))}},
        {QStringLiteral("picrunoff"),
         standardPage,
         {title(QStringLiteral("Runoff modifying features")),
          text(QStringLiteral(
              "Overall effect of natural or man-made features that accelerate, slow or prevent water in the "
              "assessment area from leaving the farm. Features include dams, diversion or contour banks, riparian "
              "buffer strips, lanes, stock tracks, drains, gullies, 'hump and hollow', and soil disturbance.")),
          buttons({{QStringLiteral("Net Retention"), QStringLiteral("picNetR")},
                   {QStringLiteral("Net Deceleration"), QStringLiteral("picNetD")}}),
          buttons({{QStringLiteral("No Features present"), QStringLiteral("picNoF")},
                   {QStringLiteral("Net Acceleration"), QStringLiteral("picNetA")}})}},
        {QStringLiteral("picNetR"),
         standardPage,
         {title(QStringLiteral("Net Retention")),
          text(QStringLiteral("Features retain all or most runoff on-farm eg farm dams, soil surface detention and "
                              "irrigation re-use systems.")),
          picture("runoff_retention.svg", QSize(249, 44)),
          caption(QStringLiteral("water                                           feature")),
          button(backToDefinition, QStringLiteral("picrunoff"))}},
        {QStringLiteral("picNetD"),
         standardPage,
         {title(QStringLiteral("Net Deceleration")),
          text(QStringLiteral("Overall, features slow runoff from leaving the farm eg riparian buffer strips, "
                              "wetlands and natural drainage lines.")),
          picture("runoff_deceleration.svg", QSize(249, 44)), caption(QStringLiteral("water             feature")),
          button(backToDefinition, QStringLiteral("picrunoff"))}},
        {QStringLiteral("picNoF"),
         standardPage,
         {title(QStringLiteral("No Features present")),
          text(QStringLiteral("Overall features neither slow or accelerate runoff.")),
          picture("runoff_nofeatures.svg", QSize(249, 44)), caption(QStringLiteral("water                    feature")),
          button(backToDefinition, QStringLiteral("picrunoff"))}},
        {QStringLiteral("picNetA"),
         standardPage,
         {title(QStringLiteral("Net Acceleration")),
          text(QStringLiteral("Overall, features accelerate most or all surplus water leaving the farm, eg surface "
                              "drain, tile drain and gully.")),
          picture("runoff_acceleration.svg", QSize(249, 44)), caption(QStringLiteral("water                  feature")),
          button(backToDefinition, QStringLiteral("picrunoff"))}},
        {QStringLiteral("picWaterway"),
         standardPage,
         {title(QStringLiteral("Proximity to nearest receiving waterway")),
          text(QStringLiteral("Distance from paddock midpoint to any waterway (river, stream or creek) that is "
                              "connected to off-farm waterways.")),
          picture("waterway.svg", QSize(249, 108))}},
        {QStringLiteral("picSoiltype"),
         standardPage,
         {title(QStringLiteral("Soil profile type")),
          text(QStringLiteral("Structure and texture of soil profile layers.")),
          button(QStringLiteral("High infiltration and drainage - deep sand or well structured uniform profile"),
                 QStringLiteral("picSoilTypeA")),
          button(QStringLiteral("Moderate infiltration and drainage when wet - medium textured profile"),
                 QStringLiteral("picSoilTypeB")),
          button(QStringLiteral("Moderate infiltration but poor drainage - sand or loam over heavy clay"),
                 QStringLiteral("picSoilTypeC")),
          button(QStringLiteral("Poor infiltration and drainage - heavy clay or hard surface"),
                 QStringLiteral("picSoilTypeD"))}},
        {QStringLiteral("picSoilTypeA"),
         standardPage,
         {title(QStringLiteral("High infiltration and drainage")),
          text(QStringLiteral("Uniform or gradational sandy to light clay profiles which are well structured. No "
                              "horizon is wet for more than a day after saturation. Excess water flows downward past "
                              "the root zone readily.")),
          buttons({{pictures, QStringLiteral("picsoilApic")}, {backToDefinition, QStringLiteral("picSoiltype")}})}},
        {QStringLiteral("picSoilTypeB"),
         standardPage,
         {title(QStringLiteral("Moderate infiltration and drainage when wet")),
          text(QStringLiteral("Soils with a deep A horizon (> 50 cm) and a well structured B horizon or  poorly "
                              "structured gradational profiles. Horizons may remain wet for several days but less "
                              "than weeks after saturation.")),
          buttons({{pictures, QStringLiteral("picSoilBpic")}, {backToDefinition, QStringLiteral("picSoiltype")}})}},
        {QStringLiteral("picSoilTypeC"),
         standardPage,
         {title(QStringLiteral("Moderate infiltration but poor drainage")),
          text(QStringLiteral("Texture contrast profiles with a sandy to loam A horizon (< 50 cm) and/or a poorly "
                              "structured B horizon or Uniform medium and heavy clay profiles. Seasonal ponding of "
                              "water and perched water tables may occur.")),
          buttons({{pictures, QStringLiteral("picSoilCpic")}, {backToDefinition, QStringLiteral("picSoiltype")}})}},
        {QStringLiteral("picSoilTypeD"),
         standardPage,
         {title(QStringLiteral("Poor infiltration and drainage")),
          text(QStringLiteral("Heavy clay profiles or hard surface.  Water remains at or near the surface for most "
                              "of the wet period of the year. Very little infiltration into B horizon.")),
          buttons({{pictures, QStringLiteral("picSoilDpic")}, {backToDefinition, QStringLiteral("picSoiltype")}})}},
        {QStringLiteral("picsoilApic"),
         standardPage,
         {title(QStringLiteral("High infiltration and drainage")),
          picturePair("soil_a1.svg", "soil_a2.svg", QSize(112, 136)),
          button(backToDefinition, QStringLiteral("picSoilTypeA"))}},
        {QStringLiteral("picSoilBpic"),
         standardPage,
         {title(QStringLiteral("Moderate infiltration and drainage when wet")), picture("soil_b.svg", QSize(112, 136)),
          button(backToDefinition, QStringLiteral("picSoilTypeB"))}},
        {QStringLiteral("picSoilCpic"),
         standardPage,
         {title(QStringLiteral("Moderate infiltration but poor drainage ")),
          picturePair("soil_c1.svg", "soil_c2.svg", QSize(112, 136)),
          button(backToDefinition, QStringLiteral("picSoilTypeC"))}},
        {QStringLiteral("picSoilDpic"),
         standardPage,
         {title(QStringLiteral("Very slow infiltration")), picturePair("soil_d1.svg", "soil_d2.svg", QSize(112, 136)),
          button(backToDefinition, QStringLiteral("picSoilTypeD"))}},
        {QStringLiteral("picwatertable"),
         standardPage,
         {title(QStringLiteral("Minimum depth to water table")),
          text(QStringLiteral("Minimum depth to groundwater table at the wettest time of year for the area being "
                              "assessed (excludes temporary shallow watertables after rain)."))}},
        {QStringLiteral("picPBI"),
         standardPage,
         {title(QStringLiteral("P Buffering Index (0-10cm)")),
          framed(QStringLiteral("Very High (eg clay loam and clays)"), "pbi_veryhigh.svg", QStringLiteral("PBI>280")),
          framed(QStringLiteral("High (eg clay loams)  "), "pbi_high.svg", QStringLiteral("PBI 140-280")),
          framed(QStringLiteral("Medium (eg sandy loams)   "), "pbi_medium.svg", QStringLiteral("PBI 35-140")),
          framed(QStringLiteral("Low (eg sand)  "), "pbi_low.svg", QStringLiteral("PBI<35"))}},
    };
}

// Shared by the overview buttons and by the headings of the detail pages they open, so a button
// and its page's heading read the same.
const QString veryLowRisk = QStringLiteral("Apply when very low runoff or drainage risk");
const QString lowRisk = QStringLiteral("Apply when low runoff or drainage risk");
const QString moderateRisk = QStringLiteral("Apply when moderate runoff or drainage risk");
const QString highRisk = QStringLiteral("Apply when high runoff or drainage risk");
// The trailing blanks are part of the string. It is shared by the very low and low risk timing
// pages.
const QString dryPhosphorus =
    QStringLiteral("Apply P when soil is dry and storm event is not forecast within 4 days.  ");

// picSPT uses the wide page because its table drawing is 425 pixels wide. On picEffluentMethod the
// second and fourth buttons carry copies of the low and high risk captions padded with trailing
// blanks rather than the shared constants, while the pages they open use the constants as
// headings.
std::vector<Page> nutrientPages()
{
    // Timing of fertiliser has one overview page with four buttons, picTimingA to picTimingD, and
    // each of those links back to picTimings. Effluent timing repeats the pattern with picEmethod1
    // to picEmethod4.
    return {
        {QStringLiteral("picSPT"),
         widePage,
         {title(QStringLiteral("Colwell P test (mg P/kg soil) ")), largeText(QStringLiteral("10 cm depth")),
          picture("colwell_table.svg", QSize(425, 142))}},
        {QStringLiteral("picSPT2"),
         standardPage,
         {title(QStringLiteral("Olsen P test (mg P/kg soil)")), picture("olsen_table.svg", QSize(249, 150))}},
        {QStringLiteral("picPrate"),
         standardPage,
         {title(QStringLiteral("Fertiliser P rate")), text(QStringLiteral("Typical or actual P application rate.")),
          text(QStringLiteral("If more than 60kg P used per year in split application select the 25-60 annually "
                              "category."))}},
        {QStringLiteral("picNrate"),
         standardPage,
         {title(QStringLiteral("Fertiliser N rate")),
          text(QStringLiteral("Typical rate of N applied per application and annually.")),
          text(QStringLiteral("The total per year figure assumes that N was applied in split applications."))}},
        {QStringLiteral("picHotspot"),
         standardPage,
         {title(QStringLiteral("Nutrient Hotspots")),
          text(QStringLiteral("Percentage of assessment area where nutrient accumulation occurs such as: gates, dairy "
                              "sheds, silage pits, laneways, stock camps, yards, tracks, stock access to waterways, "
                              "areas for effluent disposal, and fertiliser storage and handling."))}},
        {QStringLiteral("picTimings"),
         standardPage,
         {title(QStringLiteral("Timing of fertiliser application")), button(veryLowRisk, QStringLiteral("picTimingA")),
          button(lowRisk, QStringLiteral("picTimingB")), button(moderateRisk, QStringLiteral("picTimingC")),
          button(highRisk, QStringLiteral("picTimingD"))}},
        {QStringLiteral("picTimingA"),
         standardPage,
         {smallTitle(veryLowRisk), text(dryPhosphorus),
          text(QStringLiteral("If N is used, apply during active pasture growth when soil is moist, but not "
                              "waterlogged, except 2 days before or after storm rain or irrigation.  More than 28 "
                              "days between N applications.")),
          button(back, QStringLiteral("picTimings"))}},
        {QStringLiteral("picTimingB"),
         standardPage,
         {smallTitle(lowRisk), text(dryPhosphorus),
          text(QStringLiteral("Apply N during active pasture growth at any time of year, except 2 days before or "
                              "after storm rain or irrigation.  More than 28 days between N applications.")),
          button(back, QStringLiteral("picTimings"))}},
        {QStringLiteral("picTimingC"),
         standardPage,
         {smallTitle(moderateRisk),
          text(QStringLiteral("Apply P when soil is dry or moist, but not waterlogged, and storm event is not "
                              "forecast within 4 days.")),
          text(QStringLiteral("Apply N more than 3 times per year at any time, except 2 days before or after storm "
                              "rain.  N might be applied to waterlogged soil or before irrigation.  More than 28 days "
                              "between N applications.")),
          button(back, QStringLiteral("picTimings"))}},
        {QStringLiteral("picTimingD"),
         standardPage,
         {smallTitle(highRisk),
          text(QStringLiteral("Apply P or N at any time of year regardless of heavy rain forecast and/or less than 28 "
                              "days between N applications.")),
          button(back, QStringLiteral("picTimings"))}},
        {QStringLiteral("picEffluentRate"),
         standardPage,
         {title(QStringLiteral("Effluent rate")),
          text(QStringLiteral("The amount per ha of effluent applied. The units will vary depending on the type of "
                              "effluent eg. mm ha-1 yr-1 for liquid dairy effluent.")),
          text(QStringLiteral("Low rate irrespective of soil condition or plant needs: <25 mm/ha per application.")),
          text(QStringLiteral("High rate irrespective of soil condition or plant needs: >25 mm/ha per application."))}},
        {QStringLiteral("picEffluentMethod"),
         standardPage,
         {title(QStringLiteral("Effluent timing")), button(veryLowRisk, QStringLiteral("picEmethod1")),
          button(QStringLiteral("Apply when low runoff or drainage risk        "), QStringLiteral("picEmethod2")),
          button(moderateRisk, QStringLiteral("picEmethod3")),
          button(QStringLiteral("Apply when high runoff or drainage risk       "), QStringLiteral("picEmethod4"))}},
        {QStringLiteral("picEmethod1"),
         standardPage,
         {title(veryLowRisk),
          text(QStringLiteral("Summer or autumn surface application or incorporation. Backup recycle dam used to "
                              "capture excess flood irrigated effluent.")),
          button(backToDefinition, QStringLiteral("picEffluentMethod"))}},
        {QStringLiteral("picEmethod2"),
         standardPage,
         {title(lowRisk),
          text(QStringLiteral("Spring application when no heavy rain forecast for 7 days. 'Short watering' used to "
                              "eliminate runoff from flood irrigation.")),
          button(backToDefinition, QStringLiteral("picEffluentMethod"))}},
        {QStringLiteral("picEmethod3"),
         standardPage,
         {title(moderateRisk),
          text(QStringLiteral("Effluent applied when soils already waterlogged  or  heavy rain expected in <7 days.")),
          button(backToDefinition, QStringLiteral("picEffluentMethod"))}},
        {QStringLiteral("picEmethod4"),
         standardPage,
         {title(highRisk),
          text(QStringLiteral("Effluent applied to land during winter  and/or no effluent storage system and/or "
                              "effluent drains directly off-farm.")),
          button(backToDefinition, QStringLiteral("picEffluentMethod"))}},
    };
}

// The stocking page is the only one using stockingPage, which fits a 425 by 134 table and a note
// beneath it. The other two pasture pages hold only text.
std::vector<Page> pasturePages()
{
    return {
        {QStringLiteral("picStockingrate"),
         stockingPage,
         {title(QStringLiteral("Stocking rate/ha")),
          largeText(QStringLiteral("Average yearly stocking rate across the grazing area (no. stock/ha)")),
          picture("stocking_table.svg", QSize(425, 134)),
          text(QStringLiteral("Stocking rates cannot be compared between kinds of stock: each column stands on its "
                              "own. DSE = dry sheep equivalent."))}},
        {QStringLiteral("picPasture"),
         standardPage,
         {title(QStringLiteral("Pasture type")),
          text(QStringLiteral("Dominant pasture species indicate plant perenniality and rooting depth.")),
          text(QStringLiteral("Lucerne, eg >30% lucerne. ")),
          text(QStringLiteral("Deep rooted perennials, eg >30% phalaris, kikuyu or native red grass. ")),
          text(QStringLiteral("Shallow rooted  perennials, eg >30% perennial ryegrass, white clover, cocksfoot or "
                              "wallaby grass. ")),
          text(QStringLiteral("Annual species, such as grasses and sub clover, eg <30% perennial species."))}},
        {QStringLiteral("picGroundCover"),
         standardPage,
         {title(QStringLiteral("Ground Cover")),
          text(QStringLiteral("The lowest level of ground cover during the year.  For example, if there is no more "
                              "than 20% bare ground at any time of the year, then the minimum ground cover level is "
                              "80%.")),
          text(QStringLiteral("Ground cover includes green and dead pasture, dung, organic matter, leaves, sticks, "
                              "rocks and stubble.  "))}},
    };
}

// Builds one vector in the order land, nutrient, pasture. Each part is copied onto the end, so a
// name's position in the result follows that order.
std::vector<Page> allPages()
{
    std::vector<Page> all = landPages();
    for (auto part : {nutrientPages(), pasturePages()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

const std::vector<Page>& pages()
{
    // A function-local static, so the table is built once, on the first call, and C++ makes that
    // build thread-safe. The vector is never changed afterwards, so references and pointers into
    // it stay valid until the program ends.
    static const std::vector<Page> all = allPages();
    return all;
}

// A linear search that returns the first page whose name matches exactly, or nullptr when none
// does. The pointer refers into the table pages() keeps, so it outlives the call.
const Page* findPage(const QString& name)
{
    for (const Page& page : pages()) {
        if (page.name == name)
            return &page;
    }
    return nullptr;
}

} // namespace tip
