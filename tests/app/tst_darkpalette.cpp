// Every window under a dark palette, as a person sees it: the text the program leaves to the palette
// stands out from its background by WCAG's 4.5:1, the text it colours itself (headings, links, the
// ranking and score boxes) by at least 3:1, and the status strip's step names can be read.
#include "everywindow.h"
#include "report/frmReport.h"
#include "report/resultsview.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>

namespace {

// WCAG 2: relative luminance and contrast ratio.
double luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    c = c.toRgb();
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A palette such as dark desktop styles give: light text on dark grey, and a dark blue highlight.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xec);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        p.setColor(group, QPalette::AlternateBase, QColor(0x3a, 0x3a, 0x3a));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::ToolTipBase, window);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
        p.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
        p.setColor(group, QPalette::Mid, QColor(0x28, 0x28, 0x28));
        p.setColor(group, QPalette::Dark, QColor(0x20, 0x20, 0x20));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        p.setColor(group, QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x91, 0x91, 0x91));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x91, 0x91, 0x91));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x91, 0x91, 0x91));
    return p;
}

struct Seen
{
    double ratio = 1;
    QColor text;
    QColor background;
};

// The background is the commonest colour of the area, the text the colour that stands out from it
// the most (the core of the glyphs).
Seen measure(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    Seen seen;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            seen.background = QColor::fromRgb(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor::fromRgb(it.key()), seen.background);
        if (ratio > seen.ratio) {
            seen.ratio = ratio;
            seen.text = QColor::fromRgb(it.key());
        }
    }
    return seen;
}

// Text the program colours itself: a palette or style sheet of the label's own, or a colour role
// other than the window's text.
bool colouredByTheProgram(const QLabel* label)
{
    return label->testAttribute(Qt::WA_SetPalette) || !label->styleSheet().isEmpty() ||
           label->foregroundRole() != QPalette::WindowText;
}

QString verdict(const QWidget* w, const Seen& seen, double needed)
{
    return QStringLiteral("%1 \"%2\": %3:1 (%4 on %5), needs %6:1")
        .arg(w->objectName(),
             qobject_cast<const QLabel*>(w) ? static_cast<const QLabel*>(w)->text().left(40) : QString())
        .arg(seen.ratio, 0, 'f', 2)
        .arg(seen.text.name(), seen.background.name())
        .arg(needed);
}

// Every shown label with text in the window, measured where it stands.
QStringList illegibleLabels(QWidget* window, const QImage& shot)
{
    QStringList failures;
    const qreal ratio = shot.devicePixelRatio();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty() || label->window() != window)
            continue;
        const QRect visible = label->visibleRegion().boundingRect().intersected(label->contentsRect());
        if (visible.isEmpty())
            continue;
        const QRect area(label->mapTo(window, visible.topLeft()) * ratio, visible.size() * ratio);
        const Seen seen = measure(shot, area);
        const double needed = colouredByTheProgram(label) ? 3.0 : 4.5;
        if (seen.ratio < needed)
            failures << verdict(label, seen, needed);
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || group->title().isEmpty())
            continue;
        const int height = group->fontMetrics().height();
        const QRect title(group->mapTo(window, QPoint(8, 0)) * ratio,
                          QSize(group->fontMetrics().horizontalAdvance(group->title()) + 4, height) * ratio);
        const Seen seen = measure(shot, title);
        if (seen.ratio < 4.5)
            failures << verdict(group, seen, 4.5) + QStringLiteral(" (title ") + group->title() + QLatin1Char(')');
    }
    return failures;
}

} // namespace

class TestDarkPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyWindowIsCovered();
    void textStandsOut_data();
    void textStandsOut();
    void statusStripStepNames_data();
    void statusStripStepNames();
    void rankingAndScoreBoxesCarryTheirOwnTextColour();
    void desktopTurningDarkWhileOpen();
};

void TestDarkPalette::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
}

void TestDarkPalette::everyWindowIsCovered()
{
    QCOMPARE(everywindow::windowsNotCovered(), QStringList{});
}

void TestDarkPalette::textStandsOut_data()
{
    everywindow::addRows();
}

void TestDarkPalette::textStandsOut()
{
    QFETCH(int, index);
    GuiFixture fixture;
    QWidget* window = everywindow::openRow(index);
    QVERIFY(window);
    const QImage shot = window->grab().toImage();
    // QUORLAN_SHOTS=<folder> keeps what was measured, to be looked at.
    if (const QString folder = qEnvironmentVariable("QUORLAN_SHOTS"); !folder.isEmpty())
        shot.save(QDir(folder).filePath(QLatin1String(QTest::currentDataTag()) + QStringLiteral("-dark.png")));
    const QStringList failures = illegibleLabels(window, shot);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestDarkPalette::statusStripStepNames_data()
{
    QTest::addColumn<int>("screen");
    for (ScreenId id : {ScreenId::frmInfo, ScreenId::frmlandchar, ScreenId::frmdairyfactor, ScreenId::frmdaily})
        QTest::newRow(qPrintable(screenName(id))) << int(id);
}

void TestDarkPalette::statusStripStepNames()
{
    QFETCH(int, screen);
    GuiFixture fixture;
    QWidget* window = everywindow::shown(ScreenId(screen));
    auto* steps = window->findChild<QWidget*>(QStringLiteral("Image1"));
    QVERIFY(steps);
    const QImage shot = steps->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    // Under each of the five circles (22 pixels high) stands the step's name.
    const int slot = steps->width() / 5;
    for (int i = 0; i < 5; ++i) {
        const QRect name(QPoint(i * slot, 23) * ratio, QSize(slot, steps->height() - 23) * ratio);
        const Seen seen = measure(shot, name);
        QVERIFY2(seen.ratio >= 4.5, qPrintable(verdict(steps, seen, 4.5) + QStringLiteral(" step %1").arg(i + 1)));
    }
}

void TestDarkPalette::rankingAndScoreBoxesCarryTheirOwnTextColour()
{
    GuiFixture fixture;
    reportwizard::openReport(reportwizard::dairyVictoria());
    auto* report = Screens::instance().get<frmReport>(ScreenId::frmReport);
    ResultsView* results = report->Frame2;
    const QImage shot = report->grab().toImage();
    QSet<QRgb> backgrounds;
    for (int p = 0; p < 7; ++p) {
        for (ColourBox* box : {results->rankingBox(Pathway(p)), results->scoreBox(Pathway(p))}) {
            QCOMPARE(box->palette().color(QPalette::WindowText), QColor(Qt::black));
            const QRect area(box->mapTo(report, box->contentsRect().adjusted(2, 2, -2, -2).topLeft()),
                             box->contentsRect().adjusted(2, 2, -2, -2).size());
            const Seen seen = measure(shot, area);
            QVERIFY2(seen.ratio >= 4.5, qPrintable(verdict(box, seen, 4.5)));
            // The program's colours stay: green, light red, orange or red behind a ranking, white behind a score.
            backgrounds << seen.background.rgb();
        }
    }
    QVERIFY(backgrounds.contains(QColor(Qt::white).rgb()));
    for (QRgb colour : backgrounds)
        QVERIFY2(QList<QRgb>({0xff00ff00, 0xffff8080, 0xffff8000, 0xffff0000, 0xffffffff}).contains(colour),
                 qPrintable(QColor::fromRgb(colour).name()));
}

// The desktop turns dark while the windows are open: the text the program colours follows.
void TestDarkPalette::desktopTurningDarkWhileOpen()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    GuiFixture fixture;
    reportwizard::openReport(reportwizard::everythingAtEight());
    QWidget* report = Screens::instance().get(ScreenId::frmReport);
    QWidget* help = everywindow::shown(ScreenId::frmHighNumbers);
    QApplication::setPalette(darkPalette());
    settle();
    for (QWidget* window : {report, help}) {
        const QStringList failures = illegibleLabels(window, window->grab().toImage());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
