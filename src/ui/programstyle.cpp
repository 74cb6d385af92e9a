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

// Drawings that are worth keeping are small pictures; one made of more pieces than this is drawn
// by the platform style every time.
constexpr std::size_t mostRectangles = 32;
// Distinct drawings kept at most; the program has a handful.
constexpr qsizetype mostDrawings = 256;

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

// The elements whose drawing depends on their style option alone and is, with the common styles,
// a few opaque rectangles: the classic frames. (The empty part of a menu bar is another such
// drawing, but keeping it saved no measurable time.)
bool recordable(QStyle::ControlElement element, const QStyleOption* option)
{
    return element == QStyle::CE_ShapedFrame && classicFrame(option);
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

// Everything the drawing of an element may depend on, save its position.
QByteArray drawingKey(QStyle::ControlElement element, const QStyleOption& option, const QPainter& painter,
                      const QWidget* widget)
{
    QByteArray key;
    key.reserve(96 + QPalette::NColorRoles * 4);
    const auto add = [&key](quint32 value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(quint32(element));
    add(quint32(option.type));
    add(quint32(option.version));
    add(quint32(option.state));
    add(quint32(option.direction));
    add(quint32(option.rect.width()));
    add(quint32(option.rect.height()));
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option)) {
        add(quint32(frame->frameShape));
        add(quint32(frame->lineWidth));
        add(quint32(frame->midLineWidth));
        add(quint32(frame->features));
    }
    add(quint32(painter.renderHints().toInt()));
    add(painter.background().color().rgba());
    add(quint32(painter.background().style()));
    const auto metaObject = quint64(quintptr(widget ? widget->metaObject() : nullptr));
    add(quint32(metaObject));
    add(quint32(metaObject >> 32));
    add(quint32(widget && widget->testAttribute(Qt::WA_NoSystemBackground)));
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        add(option.palette.color(QPalette::ColorRole(role)).rgba());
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
ProgramStyle::Recording takeApart(const QImage& image)
{
    ProgramStyle::Recording recording;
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

const ProgramStyle::Recording& ProgramStyle::recording(ControlElement element, const QStyleOption* option,
                                                       const QPainter* painter, const QWidget* widget) const
{
    static const Recording none;
    if (option->rect.isEmpty() || !solidPalette(option->palette) || painter->background().style() > Qt::SolidPattern)
        return none;
    const QByteArray key = drawingKey(element, *option, *painter, widget);
    if (const auto found = m_drawings.constFind(key); found != m_drawings.cend())
        return found.value();

    QImage image(option->rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter recorder(&image);
        recorder.setRenderHints(painter->renderHints());
        recorder.setBackground(painter->background());
        recorder.setFont(painter->font());
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            QStyleOptionFrame atOrigin(*frame);
            atOrigin.rect.moveTo(0, 0);
            QProxyStyle::drawControl(element, &atOrigin, &recorder, widget);
        } else {
            QStyleOption atOrigin(*option);
            atOrigin.rect.moveTo(0, 0);
            QProxyStyle::drawControl(element, &atOrigin, &recorder, widget);
        }
    }
    if (m_drawings.size() >= mostDrawings)
        m_drawings.clear();
    return m_drawings.insert(key, takeApart(image)).value();
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (recordable(element, option) && replaysExactly(painter)) {
        const Recording& kept = recording(element, option, painter, widget);
        if (kept.replayable) {
            const QPoint origin = option->rect.topLeft();
            for (const auto& [rectangle, colour] : kept.rectangles)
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
