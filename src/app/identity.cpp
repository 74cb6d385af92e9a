#include "identity.h"

#include "store/programidentity.h"

#include <QApplication>
#include <QIcon>

void setProgramIdentity()
{
    QApplication::setApplicationName(QLatin1String(identity::application));
    QApplication::setOrganizationName(QLatin1String(identity::organisation));
    QApplication::setApplicationVersion(QStringLiteral(QUORLAN_VERSION));
    QGuiApplication::setDesktopFileName(QLatin1String(identity::desktopId));
    // The installed icon of the desktop's theme, or the program's own when it runs uninstalled.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QLatin1String(identity::desktopId), QIcon(QStringLiteral(":/art/app.svg"))));
}
