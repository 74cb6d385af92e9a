#include "programstyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyleFactory>

ProgramStyle::ProgramStyle(const QString& baseStyleName)
    : QProxyStyle(baseStyleName)
{}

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
