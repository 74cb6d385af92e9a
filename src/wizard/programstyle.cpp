#include "programstyle.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QWidget>

namespace {

// Frames that are worth keeping are small pictures; a frame made of more pieces than this is drawn
// by the platform style every time.
constexpr std::size_t mostRectangles = 32;
// Distinct frames kept at most; the program has a handful.
constexpr qsizetype mostFrames = 256;

bool classicFrame(const QStyleOption* option)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame)
        return false;
    switch (frame->frameShape) {
    case QFrame::Box:
    case QFrame::Panel:
    case QFrame::WinPanel:
    case QFrame::HLine:
    case QFrame::VLine:
        return true;
    default:
        return false;
    }
}

// Whether filling rectangles through this painter gives the same pixels as the style's own
// drawing: a raster device of one device pixel to the pixel, moved by whole pixels only, painting
// opaquely over what is there.
bool replaysExactly(const QPainter* painter)
{
    if (!painter->isActive() || !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (painter->device()->devicePixelRatio() != 1 || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform transform = painter->deviceTransform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == qRound(transform.dx()) &&
           transform.dy() == qRound(transform.dy());
}

// Everything the drawing of a frame may depend on, save its position.
QByteArray frameKey(const QStyleOptionFrame& frame, const QWidget* widget, QPainter::RenderHints hints)
{
    QByteArray key;
    key.reserve(64 + QPalette::NColorRoles * 4);
    const auto add = [&key](quint32 value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(quint32(frame.frameShape));
    add(quint32(frame.state));
    add(quint32(frame.lineWidth));
    add(quint32(frame.midLineWidth));
    add(quint32(frame.features));
    add(quint32(frame.direction));
    add(quint32(frame.rect.width()));
    add(quint32(frame.rect.height()));
    add(quint32(hints.toInt()));
    const auto metaObject = quintptr(widget ? widget->metaObject() : nullptr);
    add(quint32(metaObject));
    add(quint32(quint64(metaObject) >> 32));
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        add(frame.palette.color(QPalette::ColorRole(role)).rgba());
    return key;
}

bool solidPalette(const QPalette& palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role != QPalette::NoRole && palette.brush(QPalette::ColorRole(role)).style() != Qt::SolidPattern)
            return false;
    }
    return true;
}

// Takes a drawing apart into rectangles of one opaque colour: runs along each row, stacked rows
// of the same run merged. Fails on a translucent pixel or when there are too many pieces.
ProgramStyle::FrameRecording takeApart(const QImage& image)
{
    ProgramStyle::FrameRecording recording;
    std::vector<std::pair<QRect, QRgb>> open;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::vector<std::pair<QRect, QRgb>> stillOpen;
        for (int x = 0; x < image.width();) {
            const QRgb colour = line[x];
            const int alpha = qAlpha(colour);
            if (alpha == 0) {
                ++x;
                continue;
            }
            if (alpha != 255)
                return {};
            int end = x + 1;
            while (end < image.width() && line[end] == colour)
                ++end;
            const QRect run(x, y, end - x, 1);
            auto above = std::find_if(open.begin(), open.end(), [&](const std::pair<QRect, QRgb>& piece) {
                return piece.second == colour && piece.first.left() == run.left() && piece.first.right() == run.right();
            });
            if (above != open.end()) {
                above->first.setBottom(y);
                stillOpen.push_back(*above);
                open.erase(above);
            } else {
                stillOpen.emplace_back(run, colour);
            }
            x = end;
        }
        recording.rectangles.insert(recording.rectangles.end(), open.begin(), open.end());
        open = std::move(stillOpen);
        if (recording.rectangles.size() + open.size() > mostRectangles)
            return {};
    }
    recording.rectangles.insert(recording.rectangles.end(), open.begin(), open.end());
    recording.replayable = true;
    return recording;
}

} // namespace

ProgramStyle::ProgramStyle(const QString& baseStyleName)
    : QProxyStyle(baseStyleName)
{}

ProgramStyle::~ProgramStyle() = default;

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const bool extension =
        standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton;
    // With a style option the icon may depend on it; those requests go straight to the style.
    if (!extension || option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The arrow points the other way in right-to-left layouts.
    const int key = int(standardIcon) * 2 + (QGuiApplication::isRightToLeft() ? 1 : 0);
    auto found = m_extensionIcons.constFind(key);
    if (found == m_extensionIcons.cend())
        found = m_extensionIcons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return found.value();
}

const ProgramStyle::FrameRecording& ProgramStyle::frameRecording(const QStyleOption* option, const QWidget* widget,
                                                                 QPainter::RenderHints hints) const
{
    static const FrameRecording none;
    const auto& frame = *qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (frame.rect.isEmpty() || !solidPalette(frame.palette))
        return none;
    const QByteArray key = frameKey(frame, widget, hints);
    if (const auto found = m_frames.constFind(key); found != m_frames.cend())
        return found.value();

    QImage image(frame.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QStyleOptionFrame atOrigin(frame);
        atOrigin.rect.moveTo(0, 0);
        QPainter painter(&image);
        painter.setRenderHints(hints);
        QProxyStyle::drawControl(CE_ShapedFrame, &atOrigin, &painter, widget);
    }
    if (m_frames.size() >= mostFrames)
        m_frames.clear();
    return m_frames.insert(key, takeApart(image)).value();
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == CE_ShapedFrame && classicFrame(option) && replaysExactly(painter)) {
        const FrameRecording& recording = frameRecording(option, widget, painter->renderHints());
        if (recording.replayable) {
            const QPoint origin = option->rect.topLeft();
            for (const auto& [rectangle, colour] : recording.rectangles)
                painter->fillRect(rectangle.translated(origin), QColor::fromRgba(colour));
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installProgramStyle()
{
    QStyle* current = QApplication::style();
    if (!current || qobject_cast<ProgramStyle*>(current))
        return;
    const QString name = current->name();
    if (name.isEmpty() || !QStyleFactory::keys().contains(name, Qt::CaseInsensitive))
        return;
    QApplication::setStyle(new ProgramStyle(name));
}
