#include "wizard/startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/app.svg")));
    startQuorlan();
    return QApplication::exec();
}
