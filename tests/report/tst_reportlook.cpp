// The parts of the report screen that paint themselves look exactly as the plain QPainter drawing
// they stand for.
#include "report/frmReport.h"
#include "report/resultsview.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

class tst_ReportLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathwayFrameOutline_data();
    void pathwayFrameOutline();
    void pathwayFrameAsSeen();
    void colourBoxAsAnAutoFilledLabel_data();
    void colourBoxAsAnAutoFilledLabel();
    void reasonBoxFrameAndText_data();
    void reasonBoxFrameAndText();
};

void tst_ReportLook::pathwayFrameOutline_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");

    QTest::newRow("report frame") << QSize(641, 361) << QStringLiteral("Nutrient loss pathway");
    QTest::newRow("small") << QSize(40, 30) << QStringLiteral("P");
    QTest::newRow("no title") << QSize(120, 60) << QString();
}

void tst_ReportLook::pathwayFrameOutline()
{
    QFETCH(QSize, size);
    QFETCH(QString, title);

    QWidget window;
    window.resize(size + QSize(20, 20));
    auto* frame = new PathwayFrame(title, &window);
    frame->setGeometry(QRect(QPoint(10, 10), size));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // Two outlines stroked with a one-pixel pen, the caption on a patch of the window colour.
    QImage expected(size, QImage::Format_RGB32);
    const QPalette palette = frame->palette();
    expected.fill(palette.color(QPalette::Window));
    {
        QPainter painter(&expected);
        painter.setFont(frame->font());
        const QFontMetrics metrics(frame->font());
        const QRect outline = QRect(QPoint(0, 0), size).adjusted(0, metrics.height() / 2, -2, -2);
        painter.setPen(palette.color(QPalette::Mid));
        painter.drawRect(outline);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawRect(outline.translated(1, 1));
        const QRect caption(6, 0, metrics.horizontalAdvance(title) + 6, metrics.height());
        painter.fillRect(caption, palette.color(QPalette::Window));
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title);
    }
    QCOMPARE(shown, expected);
}

namespace {

// The smallest rectangle holding every pixel that differs from the ground.
QRect inkBounds(const QImage& image, QRgb ground)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

// The report's frame as a person sees it, without its drawing steps: its caption reads as a plain
// label shows it, near the left of the top edge; an outline runs along all four sides and is broken
// around the caption; inside, nothing but the ground.
void tst_ReportLook::pathwayFrameAsSeen()
{
    const QString title = QStringLiteral("Nutrient loss pathway");
    const QSize size(641, 361);
    QWidget window;
    window.resize(size + QSize(20, 20));
    auto* frame = new PathwayFrame(title, &window);
    frame->setGeometry(QRect(QPoint(10, 10), size));
    auto* label = new QLabel(title, &window);
    label->setFont(frame->font());
    label->setGeometry(0, 0, 1, 1);
    label->adjustSize();
    label->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = frame->palette().color(QPalette::Window).rgb();

    const QImage plain = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect textInk = inkBounds(plain, ground);
    QVERIFY(!textInk.isEmpty());
    const QImage text = plain.copy(textInk);
    // Where the frame shows the same text, allowing for the fraction of a pixel by which the two may
    // be placed apart: no pixel's grey differs by half the range or more.
    QPoint caption(-1, -1);
    int closest = 256;
    for (int y = 0; y + text.height() <= 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            int worst = 0;
            for (int j = 0; j < text.height() && worst < closest; ++j) {
                for (int i = 0; i < text.width(); ++i)
                    worst = qMax(worst, qAbs(qGray(shown.pixel(x + i, y + j)) - qGray(text.pixel(i, j))));
            }
            if (worst < closest) {
                closest = worst;
                caption = QPoint(x, y);
            }
        }
    }
    QVERIFY2(closest < 128 && caption.x() > 2, "the caption is not shown whole near the left of the top edge");

    // The top edge, found halfway along the frame, lies within the caption's height.
    int top = -1;
    for (int y = 0; y < 40 && top < 0; ++y) {
        if (shown.pixel(size.width() / 2, y) != ground)
            top = y;
    }
    QVERIFY(top >= caption.y() && top < caption.y() + text.height());
    // The line runs up to the caption and on after it, but not through it.
    const QRgb line = shown.pixel(size.width() / 2, top);
    QCOMPARE(shown.pixel(1, top), line);
    QCOMPARE(shown.pixel(caption.x() + text.width() + 8, top), line);
    int run = 0;
    for (int x = caption.x(); x < caption.x() + text.width(); ++x) {
        run = shown.pixel(x, top) == line ? run + 1 : 0;
        QVERIFY2(run < 3, "the top edge runs through the caption");
    }
    // The three other sides, and nothing inside them.
    const int middleY = size.height() / 2;
    QVERIFY(shown.pixel(0, middleY) != ground || shown.pixel(1, middleY) != ground);
    QVERIFY(shown.pixel(size.width() - 1, middleY) != ground || shown.pixel(size.width() - 2, middleY) != ground);
    QVERIFY(shown.pixel(size.width() / 2, size.height() - 1) != ground ||
            shown.pixel(size.width() / 2, size.height() - 2) != ground);
    const QRect inside = QRect(QPoint(0, 0), size).adjusted(4, caption.y() + text.height() + 2, -4, -4);
    QVERIFY(inkBounds(shown.copy(inside), ground).isEmpty());
}

void tst_ReportLook::colourBoxAsAnAutoFilledLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour"); // invalid: no colour of its own
    QTest::addColumn<int>("alignment");

    const int centre = Qt::AlignCenter;
    QTest::newRow("very high") << QStringLiteral("Very High") << QColor(Qt::red) << centre;
    QTest::newRow("score") << QStringLiteral("6") << QColor(Qt::white) << centre;
    QTest::newRow("empty, green") << QString() << QColor(0x00, 0xc0, 0x00) << centre;
    QTest::newRow("cleared") << QStringLiteral(" Low ") << QColor() << centre;
    QTest::newRow("left, top") << QStringLiteral("High") << QColor(Qt::yellow) << int(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("right, bottom") << QStringLiteral("Medium") << QColor(Qt::cyan)
                                   << int(Qt::AlignRight | Qt::AlignBottom);
}

void tst_ReportLook::colourBoxAsAnAutoFilledLabel()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(int, alignment);

    // A ground of its own colour, so that a box showing the ground through is told apart.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(0xd4, 0xe8, 0xc9));
    window.setPalette(ground);
    window.resize(200, 60);

    auto* box = new ColourBox(&window);
    box->setGeometry(10, 10, 71, 25);
    box->setAlignment(Qt::Alignment(alignment));
    box->setText(text);
    box->setBackground(colour.isValid() ? colour : QColor(Qt::blue));
    if (!colour.isValid())
        box->clearBackground();

    // The way the same box is made with Qt filling the background.
    auto* label = new QLabel(text, &window);
    label->setGeometry(100, 10, 71, 25);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::Alignment(alignment));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colour);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    }

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->hasBackground(), colour.isValid());
    // Both as they appear in the window, over its ground.
    const QImage shown = window.grab().toImage();
    QCOMPARE(shown.copy(box->geometry()), shown.copy(label->geometry()));
}

void tst_ReportLook::reasonBoxFrameAndText_data()
{
    QTest::addColumn<QString>("reasons");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("two lines") << QStringLiteral("Fertiliser timing,Stocking rate,Surplus water,Watertable,Hotspots,")
                               << 2;
    QTest::newRow("more than the box holds")
        << QStringLiteral("Fertiliser timing,Groundcover,N rate,Stocking rate,Hotspots,Effluent method/timing,Slope,"
                          "Soil profile type,Runoff modifying features,Land shape,Surplus water,Waterlogged area,"
                          "Proximity,Pasture type,")
        << 6;
}

// The reason box: the sunken frame QLabel draws, and the list on lines that break only between its
// entries, each line drawn whole; the box shows the two lines it has room for.
void tst_ReportLook::reasonBoxFrameAndText()
{
    QFETCH(QString, reasons);
    QFETCH(int, lineCount);
    QWidget window;
    window.resize(600, 60);
    auto* box = new ReasonBox(&window);
    box->setGeometry(10, 10, 273, 33);
    box->setText(reasons);
    auto* frame = new QLabel(&window);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(300, 10, 273, 33);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Whole entries, as many to a line as fit the width inside the frame and its margin.
    const QRect area = box->contentsRect().adjusted(2, 1, -2, 0);
    const QFontMetrics metrics(box->font());
    QStringList lines{QString()};
    for (const QString& entry : reasons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString next = lines.last() + entry + QLatin1Char(',');
        if (!lines.last().isEmpty() && metrics.horizontalAdvance(next) > area.width())
            lines << entry + QLatin1Char(',');
        else
            lines.last() = next;
    }
    QCOMPARE(box->lines(), lines);
    QCOMPARE(lines.size(), lineCount);

    QImage expected = frame->grab().toImage();
    {
        QPainter painter(&expected);
        painter.setFont(box->font());
        painter.setPen(box->palette().color(QPalette::WindowText));
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignTop), lines.mid(0, 2).join(QLatin1Char('\n')));
    }
    QCOMPARE(box->grab().toImage(), expected);
}

QTEST_MAIN(tst_ReportLook)
#include "tst_reportlook.moc"
