#include "app/identity.h"
#include "wizard/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setProgramIdentity();
    startQuorlan();
    return QApplication::exec();
}
