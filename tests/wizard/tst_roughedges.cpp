// Details of the wizard windows a careful user notices: the help icon in the instructions, the
// focus on a state map, and close requests on windows that have no close box.
#include "../report/reportwizard.h"

#include "help/frmShowInstruction.h"
#include "wizard/frmInfo.h"
#include "ui/instructiontexts.h"
#include "ui/program.h"
#include "wizard/statemap.h"

#include <QWindow>

using namespace reportwizard;

namespace {

// The columns of an image (of a widget drawn alone) in the rows [top, bottom) that hold ink: pixels
// that differ from the image's top-left pixel, the widget's background.
QList<int> inkColumns(const QImage& image, int top, int bottom)
{
    const QRgb background = image.pixel(0, 0);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = top; y < qMin(bottom, image.height()); ++y) {
            if (image.pixel(x, y) != background) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// Whether a point of a picture lies within `reach` pixels of the edge of its drawn shape.
bool nearShapeEdge(const QWidget* picture, QPoint p, int reach)
{
    const QRegion shape = picture->mask().isEmpty() ? QRegion(picture->rect()) : picture->mask();
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (!shape.contains(p + QPoint(dx, dy)))
                return true;
        }
    }
    return false;
}

StateMapScreen* openVictoriaWithTheMouse()
{
    Screens& screens = Screens::instance();
    QTest::mouseClick(control<QPushButton>(QStringLiteral("frmtitle"), QStringLiteral("cmdstart")), Qt::LeftButton);
    auto* info = screens.get<frmInfo>(ScreenId::frmInfo);
    QTest::keyClicks(info->txtfarm, QStringLiteral("Glenrowan"));
    QTest::keyClicks(info->txtPaddock, QStringLiteral("River flat"));
    info->optdairy->click();
    clickThroughWindow(info->imgVIC, insideOf(info->imgVIC));
    return screens.get<StateMapScreen>(ScreenId::frmVIC);
}

} // namespace

class TestRoughEdges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpIconSitsInTheGapOfBlanks_data();
    void helpIconSitsInTheGapOfBlanks();
    void mapFocusShowsOnlyAfterKeyboardUse();
    void closeRequestsAreIgnored_data();
    void closeRequestsAreIgnored();
};

void TestRoughEdges::helpIconSitsInTheGapOfBlanks_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("step");
    QTest::newRow("instructions screen") << int(ScreenId::frminstruction) << QStringLiteral("Label6");
    QTest::newRow("instructions window") << int(ScreenId::frmShowInstruction) << QStringLiteral("Label7");
}

// The second step reads "     Use the Help windows        throughout ...": the icon stands in the
// blanks after "windows", on the first line, and covers no letter.
void TestRoughEdges::helpIconSitsInTheGapOfBlanks()
{
    QFETCH(int, window);
    QFETCH(QString, step);
    GuiFixture fixture;
    Screens::instance().show(ScreenId(window));
    QWidget* screen = Screens::instance().get(ScreenId(window));
    auto* label = screen->findChild<QLabel*>(step);
    auto* icon = screen->findChild<Picture*>(QStringLiteral("imgHelp"));
    QVERIFY(label && icon);
    QCOMPARE(label->text(), instructions::steps[1]);

    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    qsizetype gapEnd = instructions::helpGapAfter.size();
    while (text.at(gapEnd) == QLatin1Char(' '))
        ++gapEnd;
    const int labelX = label->mapTo(screen, QPoint(0, 0)).x();
    const int labelY = label->mapTo(screen, QPoint(0, 0)).y();
    const int gapLeft = labelX + metrics.horizontalAdvance(instructions::helpGapAfter);
    const int gapRight = labelX + metrics.horizontalAdvance(text.left(gapEnd));
    const QRect place(icon->mapTo(screen, QPoint(0, 0)), icon->size());
    QVERIFY2(
        place.left() >= gapLeft && place.right() < gapRight,
        qPrintable(
            QStringLiteral("icon %1..%2, gap %3..%4").arg(place.left()).arg(place.right()).arg(gapLeft).arg(gapRight)));
    QVERIFY(place.center().y() >= labelY && place.center().y() < labelY + metrics.height());

    // As drawn: no letter lies under the icon, on the first line or, where the icon is taller than
    // a line, on the next.
    QImage alone(label->size(), QImage::Format_ARGB32);
    alone.fill(label->palette().color(QPalette::Window));
    label->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
    const QList<int> ink = inkColumns(alone, qMax(0, place.top() - labelY), place.bottom() + 1 - labelY);
    QVERIFY(!ink.isEmpty());
    for (int column : ink) {
        const int x = labelX + column;
        QVERIFY2(x < place.left() || x > place.right(), qPrintable(QStringLiteral("ink at %1").arg(x)));
    }
    QVERIFY(std::any_of(ink.begin(), ink.end(), [&](int c) { return labelX + c > place.right(); }));
}

// The first region of a map has the focus when the map opens. It looks like every other region until
// the keyboard moves the focus; then the focused region is outlined along its own shape.
void TestRoughEdges::mapFocusShowsOnlyAfterKeyboardUse()
{
    GuiFixture fixture;
    StateMapScreen* map = openVictoriaWithTheMouse();
    QVERIFY(map && map->isVisible());
    map->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(map));
    auto* first = qobject_cast<Picture*>(QApplication::focusWidget());
    QVERIFY2(first && map->regionPictures().contains(first), "a region has the focus");

    const QImage opened = map->grab().toImage();
    first->clearFocus();
    QCOMPARE(map->grab().toImage(), opened);

    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(map, Qt::Key_Tab);
    auto* region = qobject_cast<Picture*>(QApplication::focusWidget());
    QVERIFY2(region && region != first && map->regionPictures().contains(region), "Tab moves to the next region");
    const QImage focused = map->grab().toImage();
    region->clearFocus();
    const QImage unfocused = map->grab().toImage();

    const QPoint origin = region->mapTo(map, QPoint(0, 0));
    int changed = 0;
    int awayFromTheRectangle = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            ++changed;
            const QPoint p = QPoint(x, y) - origin;
            QVERIFY2(region->rect().contains(p),
                     qPrintable(QStringLiteral("changed outside the region at %1,%2").arg(x).arg(y)));
            QVERIFY2(nearShapeEdge(region, p, 3),
                     qPrintable(QStringLiteral("changed inside the shape at %1,%2").arg(x).arg(y)));
            if (p.x() > 3 && p.y() > 3 && p.x() < region->width() - 4 && p.y() < region->height() - 4)
                ++awayFromTheRectangle;
        }
    }
    QVERIFY(changed > 0);
    // The outline follows the shape, not the picture's rectangle.
    QVERIFY(awayFromTheRectangle > changed / 4);
}

void TestRoughEdges::closeRequestsAreIgnored_data()
{
    QTest::addColumn<int>("screen");
    for (ScreenId id : {ScreenId::frmtitle, ScreenId::frminstruction, ScreenId::frmInfo, ScreenId::frmVIC,
                        ScreenId::frmlandchar, ScreenId::frmdairyfactor, ScreenId::frmbeefsheep, ScreenId::frmdaily,
                        ScreenId::frmReport, ScreenId::frmHighNumbers})
        QTest::newRow(qPrintable(screenName(id))) << int(id);
}

// Alt+F4, or a close box that a window manager draws anyway, reaches the window as a close request
// from the window system. A wizard window has no close box: the request changes nothing, and the
// assessment on the screens stays as it was.
void TestRoughEdges::closeRequestsAreIgnored()
{
    QFETCH(int, screen);
    const ScreenId id = ScreenId(screen);
    GuiFixture fixture;
    Screens& screens = Screens::instance();
    const Answers answers = dairyVictoria();
    if (id == ScreenId::frmReport) {
        openReport(answers);
    } else {
        answerFarmAndRegion(answers);
        screens.hide(ScreenId::frmlandchar);
        screens.show(id);
    }
    QWidget* window = screens.get(id);
    QVERIFY(window->isVisible());
    QVERIFY(window->windowHandle());

    QVERIFY(!window->windowHandle()->close());
    QVERIFY(!window->close());
    settle();
    QVERIFY(screens.isLoaded(id));
    QVERIFY(window->isVisible());
    QCOMPARE(program::exitCount(), 0);
    QCOMPARE(screens.get<frmInfo>(ScreenId::frmInfo)->txtfarm->text(), answers.farm);
    if (id == ScreenId::frmReport)
        QCOMPARE(on<QLabel>("frmReport", "lblname")->text(), answers.farm);
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestRoughEdges)
#include "tst_roughedges.moc"
