// Saves paddocks "Farm <n>" / "Paddock <n>" from n = argv[2] on into the store in the folder argv[1] (or
// the store on a server, when argv[1] is a postgresql:// address), printing n once each pair is
// committed, until it is killed (or has saved a bounded number).
#include "store/storefile.h"
#include "samplepaddock.h"
#include "store/paddockstore.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString where = QString::fromLocal8Bit(argv[1]);
    if (where.startsWith(QLatin1String("postgresql://")))
        store::setLocation(where);
    else
        store::setApplicationFolder(where);
    const int first = std::atoi(argv[2]);
    for (int n = first; n < first + 100000; ++n) {
        const QString farm = QStringLiteral("Farm %1").arg(n);
        const QString paddock = QStringLiteral("Paddock %1").arg(n);
        try {
            storeAdd(sampleInfo(farm, paddock, n), sampleCode(farm, paddock, n));
        } catch (const StoreError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
