// A picture draws its SVG resource at its own size, antialiased over what lies beneath, and takes
// the drawn shape as its mask; several pictures of one drawing, at the same or other sizes, each
// look as if they were alone.
#include "ui/picture.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>
#include <memory>

namespace {

const QColor ground(0xd4, 0xe8, 0xc9);

// The drawing rendered straight onto the ground colour, as the picture's own painting would show it.
QImage expectedDrawing(const QString& resource, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(image.rect()));
    return image;
}

// Pixels at least half opaque.
QRegion expectedShape(const QString& resource, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(image.rect()));
    }
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x]))});
        }
    }
    return largest;
}

// A window of the ground colour holding the pictures.
std::unique_ptr<QWidget> groundWindow(QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ground);
    window->setPalette(palette);
    window->resize(size);
    return window;
}

} // namespace

class tst_Picture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsItsResource_data();
    void drawsItsResource();
    void maskIsTheDrawnShape_data();
    void maskIsTheDrawnShape();
    void resizedPictureTakesItsNewShape();
};

void tst_Picture::drawsItsResource_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("sibling"); // another picture of the same drawing shown first, or empty

    QTest::newRow("score help") << QStringLiteral(":/art/score.svg") << QSize(31, 25) << QSize();
    QTest::newRow("help icon") << QStringLiteral(":/art/help.svg") << QSize(18, 18) << QSize();
    QTest::newRow("help icon beside a larger one")
        << QStringLiteral(":/art/help.svg") << QSize(18, 18) << QSize(40, 40);
    QTest::newRow("help icon beside its twin") << QStringLiteral(":/art/help.svg") << QSize(18, 18) << QSize(18, 18);
    QTest::newRow("map region") << QStringLiteral(":/maps/VIC/region16.svg") << QSize(120, 90) << QSize(60, 45);
    QTest::newRow("title art") << QStringLiteral(":/art/title.svg") << QSize(200, 260) << QSize();
}

void tst_Picture::drawsItsResource()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QFETCH(QSize, sibling);

    auto window = groundWindow(size + QSize(sibling.width(), 0));
    if (!sibling.isEmpty())
        new Picture(QStringLiteral("sibling"), resource, QRect(QPoint(size.width(), 0), sibling), window.get(), false);
    auto* picture = new Picture(QStringLiteral("picture"), resource, QRect(QPoint(0, 0), size), window.get(), false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QImage shown = window->grab(picture->geometry()).toImage();
    QCOMPARE(shown.size(), size);
    // Drawing through a cached image may round an antialiased edge one step differently.
    QVERIFY2(largestDifference(shown, expectedDrawing(resource, size)) <= 2, qPrintable(resource));
}

void tst_Picture::maskIsTheDrawnShape_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");

    QTest::newRow("help icon") << QStringLiteral(":/art/help.svg") << QSize(18, 18);
    QTest::newRow("map region") << QStringLiteral(":/maps/VIC/region16.svg") << QSize(120, 90);
    QTest::newRow("same region, other size") << QStringLiteral(":/maps/VIC/region16.svg") << QSize(90, 120);
}

void tst_Picture::maskIsTheDrawnShape()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);

    auto window = groundWindow(size);
    auto* first = new Picture(QStringLiteral("first"), resource, QRect(QPoint(0, 0), size), window.get());
    auto* second = new Picture(QStringLiteral("second"), resource, QRect(QPoint(0, 0), size), window.get());
    const QRegion shape = expectedShape(resource, size);
    QVERIFY(!shape.isEmpty());
    QCOMPARE(first->mask(), shape);
    QCOMPARE(second->mask(), shape);
}

void tst_Picture::resizedPictureTakesItsNewShape()
{
    const QString resource = QStringLiteral(":/maps/VIC/region16.svg");
    auto window = groundWindow(QSize(200, 200));
    auto* picture = new Picture(QStringLiteral("picture"), resource, QRect(0, 0, 120, 90), window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    picture->resize(160, 120);
    QCOMPARE(picture->mask(), expectedShape(resource, QSize(160, 120)));
}

QTEST_MAIN(tst_Picture)
#include "tst_picture.moc"
