#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The program's style: the platform's own style, drawing everything as before, except that the
// extension button icon of menu bars and tool bars is built once. Every QMenuBar asks for that icon
// when it is created, although the button only shows when the menus do not fit, and building it
// means finding and decoding image files: it was the dearest single step of opening a window.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ProgramStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_extensionIcons;
};

// Puts the program's style over the application's current style; does nothing when it is already
// there or when the current style cannot be made again by name.
void installProgramStyle();
