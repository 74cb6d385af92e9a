/*
 * A widget that draws an SVG resource stretched over its whole rectangle and emits clicked after a
 * left press and release inside it, or, once made keyboard clickable, on Space or Enter. When
 * asked, it clips itself to the opaque part of the drawing, so clicks and the focus highlight stay
 * within the shape. mapCursor builds one cursor from SVG art and a hotspot file on first use and
 * returns it ever after.
 */
#include "picture.h"

#include <QBitmap>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

Picture::Picture(const QString& objectName, const QString& resource, const QRect& geometry, QWidget* parent,
                 bool maskToShape)
    : QWidget(parent)
    , m_resource(resource)
    , m_renderer(new QSvgRenderer(resource, this))
    , m_maskToShape(maskToShape)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(geometry);
    // The mask depends on the size, so it is built here from the starting geometry and again on
    // every resize.
    updateMask();
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, QRectF(rect()));
    // The focus highlight is a translucent white wash with a 3-pixel border in the palette's
    // highlight colour.
    if (hasFocus()) {
        // The mask keeps the highlight inside the drawn shape.
        painter.fillRect(rect(), QColor(255, 255, 255, 110));
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        // Insets the rectangle so the 3-pixel pen, centred on its path, stays inside the widget.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void Picture::setKeyboardClickable(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void Picture::keyPressEvent(QKeyEvent* event)
{
    // Only a widget given a focus policy by setKeyboardClickable takes these keys as a click;
    // every other key goes on to QWidget.
    if (focusPolicy() != Qt::NoFocus &&
        (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Picture::focusInEvent(QFocusEvent* event)
{
    // Repaints so the focus highlight appears or goes.
    update();
    QWidget::focusInEvent(event);
}

void Picture::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void Picture::mousePressEvent(QMouseEvent* event)
{
    // Remembers whether a left press started here; accepting keeps the press from reaching the
    // parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both press and release with the left button and the release inside the
    // rectangle, so dragging out before letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void Picture::resizeEvent(QResizeEvent*)
{
    updateMask();
}

void Picture::updateMask()
{
    // Skipped without masking, at zero size or when the SVG failed to load; any earlier mask
    // stays.
    if (!m_maskToShape || size().isEmpty() || !m_renderer->isValid())
        return;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        m_renderer->render(&painter, QRectF(rect()));
    }
    // Pixels at least half opaque belong to the shape; the fainter antialiased rim falls to the neighbour.
    const QRegion region(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    // A drawing with no opaque pixels leaves the mask as it was.
    if (!region.isEmpty())
        setMask(region);
}

QCursor mapCursor()
{
    // The static is set up once, on the first call; later calls return the same cursor.
    static const QCursor cursor = [] {
        QSvgRenderer renderer(QStringLiteral(":/art/pointer.svg"));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        if (renderer.isValid()) {
            QPainter painter(&pixmap);
            renderer.render(&painter);
        }
        int x = 0;
        int y = 0;
        QFile hotspot(QStringLiteral(":/art/pointer.hotspot"));
        if (hotspot.open(QIODevice::ReadOnly)) {
            // The hotspot file holds two whitespace-separated numbers; any other shape leaves the
            // hotspot at 0, 0.
            const QList<QByteArray> parts = hotspot.readAll().simplified().split(' ');
            if (parts.size() == 2) {
                x = parts[0].toInt();
                y = parts[1].toInt();
            }
        }
        // Without valid art the stock pointing-hand cursor is used instead.
        return renderer.isValid() ? QCursor(pixmap, x, y) : QCursor(Qt::PointingHandCursor);
    }();
    return cursor;
}
