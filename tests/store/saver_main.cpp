// Saves paddocks "Farm <n>" / "Paddock <n>" from n = argv[2] on into the store in the folder argv[1] (or
// the store on a server, when argv[1] is a postgresql:// address), printing n on the output once each
// pair is committed, until it is killed or has tried argv[3] saves (100000 when not given). A save that
// fails is told on the error output ("failed <n>: why") and the next one is tried: another copy of the
// program may hold the store for a moment.
#include "samplepaddock.h"
#include "store/paddockstore.h"
#include "store/storefile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    const QString where = QString::fromLocal8Bit(argv[1]);
    if (where.startsWith(QLatin1String("postgresql://")))
        store::setLocation(where);
    else
        store::setApplicationFolder(where);
    const int first = std::atoi(argv[2]);
    const int attempts = argc == 4 ? std::atoi(argv[3]) : 100000;
    for (int n = first; n < first + attempts; ++n) {
        const QString farm = QStringLiteral("Farm %1").arg(n);
        const QString paddock = QStringLiteral("Paddock %1").arg(n);
        try {
            storeAdd(sampleInfo(farm, paddock, n), sampleCode(farm, paddock, n));
        } catch (const StoreError& error) {
            std::fprintf(stderr, "failed %d: %s\n", n, qPrintable(error.message().section(QLatin1Char('\n'), 0, 0)));
            std::fflush(stderr);
            continue;
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
