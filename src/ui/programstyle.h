#pragma once

#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QRect>
#include <QRgb>
#include <vector>

// The program's style: the platform's own style, drawing everything as it would, with two things
// kept instead of made again.
// - The extension button icon of menu bars and tool bars. Every QMenuBar asks for it when it is
//   created, although the button only shows when the menus do not fit, and building it means
//   finding and decoding image files.
// - The frames of QFrame and QLabel. The classic frames (panels, boxes, lines) are a few one-pixel
//   lines, and the raster engine strokes such lines pixel by pixel. A frame drawn once is taken
//   apart into the solid rectangles it is made of, and those are filled the next time the same
//   frame is asked for: the very same pixels. Frames with translucent pixels, painters that are
//   scaled or blend otherwise, and every other element go to the platform style as before.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ProgramStyle(const QString& baseStyleName);
    ~ProgramStyle() override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // One drawing as the solid rectangles it is made of, at the drawing's own origin.
    struct Recording
    {
        bool replayable = false;
        std::vector<std::pair<QRect, QRgb>> rectangles;
    };

private:
    const Recording& recording(ControlElement element, const QStyleOption* option, const QPainter* painter,
                               const QWidget* widget) const;

    mutable QHash<int, QIcon> m_extensionIcons;
    mutable QHash<QByteArray, Recording> m_drawings;
};

// Puts the program's style over the application's current style; does nothing when it is already
// there or when the current style cannot be made again by name.
void installProgramStyle();
