#include "picture.h"

#include "clickhandler.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace {

// Every picture of one resource shares its parsed drawing; the drawings live as long as the
// application object.
QHash<QString, QSvgRenderer*>& renderers()
{
    static QHash<QString, QSvgRenderer*> parsed;
    return parsed;
}

QSvgRenderer* sharedRenderer(const QString& resource)
{
    if (QSvgRenderer* found = renderers().value(resource))
        return found;
    auto* renderer = new QSvgRenderer(resource, QCoreApplication::instance());
    QObject::connect(renderer, &QObject::destroyed, [resource] { renderers().remove(resource); });
    renderers().insert(resource, renderer);
    return renderer;
}

QString sizeKey(const QString& resource, QSize size)
{
    return resource + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

// The drawing at one size, antialiased on a transparent ground. A drawing is the same wherever and
// however often it is shown, so it is drawn once per resource, size and pixel ratio and kept in the
// pixmap cache.
QPixmap renderedPixmap(QSvgRenderer* renderer, const QString& resource, QSize size, qreal pixelRatio)
{
    const QString key =
        QStringLiteral("quorlan-picture:") + sizeKey(resource, size) + QLatin1Char('@') + QString::number(pixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap((QSizeF(size) * pixelRatio).toSize());
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// The shape of the drawing at one size: the pixels at least half opaque; the fainter antialiased rim
// falls to the neighbour. Shapes are few and small, so every one computed is kept.
QRegion shapeOf(QSvgRenderer* renderer, const QString& resource, QSize size)
{
    static QHash<QString, QRegion> shapes;
    const QString key = sizeKey(resource, size);
    if (const auto found = shapes.constFind(key); found != shapes.cend())
        return found.value();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer->render(&painter, QRectF(image.rect()));
    }
    const QRegion region(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
    shapes.insert(key, region);
    return region;
}

} // namespace

Picture::Picture(const QString& objectName, const QString& resource, const QRect& geometry, QWidget* parent,
                 bool maskToShape)
    : QWidget(parent)
    , m_resource(resource)
    , m_renderer(sharedRenderer(resource))
    , m_maskToShape(maskToShape)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(geometry);
    updateMask();
    connect(new ClickHandler(this), &ClickHandler::clicked, this, &Picture::clicked);
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_renderer->isValid() && !size().isEmpty())
        painter.drawPixmap(0, 0, renderedPixmap(m_renderer, m_resource, size(), devicePixelRatio()));
    // As Qt's styles draw focus frames: only once the keyboard has moved the focus in this window, so
    // a picture that merely got the focus when its window opened looks like every other.
    QStyleOption option;
    option.initFrom(this);
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        // Half of the pen falls outside the shape, where the mask cuts it off.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline());
    }
}

QPainterPath Picture::outline() const
{
    QPainterPath path;
    path.addRegion(mask().isEmpty() ? QRegion(rect()) : mask());
    return path.simplified();
}

void Picture::setKeyboardClickable(bool on)
{
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void Picture::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void Picture::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void Picture::resizeEvent(QResizeEvent*)
{
    updateMask();
}

void Picture::updateMask()
{
    if (!m_maskToShape || size().isEmpty() || !m_renderer->isValid())
        return;
    const QRegion region = shapeOf(m_renderer, m_resource, size());
    if (!region.isEmpty())
        setMask(region);
}

QCursor mapCursor()
{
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
            const QList<QByteArray> parts = hotspot.readAll().simplified().split(' ');
            if (parts.size() == 2) {
                x = parts[0].toInt();
                y = parts[1].toInt();
            }
        }
        return renderer.isValid() ? QCursor(pixmap, x, y) : QCursor(Qt::PointingHandCursor);
    }();
    return cursor;
}
