// One adviser working on the paddocks of a few shared names, as several do at once in an office:
//   store_adviser STORE ADVISER SEED OPERATIONS SECONDS
// saves, overwrites and deletes paddocks of the farms "Farm A", "Farm B" and the paddocks "North", "South"
// at random, each operation with a store opened afresh as a window does, until OPERATIONS are done or
// SECONDS have passed. Prints one line per operation, once it has returned:
//   add FARM|PADDOCK VARIANT       a pair saved, its rows marked "Gippsland VARIANT" in their region column
//   overwrite FARM|PADDOCK VARIANT true|false
//   remove FARM|PADDOCK true|false
//   failed KIND MESSAGE            the operation failed (nothing of it counts)
// VARIANT is unique over every adviser: ADVISER * 1,000,000 + the operation's number.
#include "samplepaddock.h"
#include "store/paddockstore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    store::setLocation(QString::fromLocal8Bit(argv[1]));
    const int adviser = std::atoi(argv[2]);
    QRandomGenerator random(quint32(std::strtoul(argv[3], nullptr, 10)));
    const int operations = std::atoi(argv[4]);
    const qint64 deadline = qint64(std::atoi(argv[5])) * 1000;
    const QStringList farms{QStringLiteral("Farm A"), QStringLiteral("Farm B")};
    const QStringList paddocks{QStringLiteral("North"), QStringLiteral("South")};
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < operations && clock.elapsed() < deadline; ++n) {
        const QString farm = farms[int(random.bounded(farms.size()))];
        const QString paddock = paddocks[int(random.bounded(paddocks.size()))];
        const int variant = adviser * 1000000 + n;
        const int choice = int(random.bounded(10));
        const QByteArray names = (farm + QLatin1Char('|') + paddock).toUtf8();
        try {
            if (choice < 4) {
                store::open()->add({sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)});
                std::printf("add %s %d\n", names.constData(), variant);
            } else if (choice < 7) {
                const bool done = store::open()->overwrite(
                    farm, paddock, {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)});
                std::printf("overwrite %s %d %s\n", names.constData(), variant, done ? "true" : "false");
            } else {
                const bool done = store::open()->remove(farm, paddock);
                std::printf("remove %s %s\n", names.constData(), done ? "true" : "false");
            }
        } catch (const StoreError& error) {
            std::printf("failed %d %s\n", int(error.kind()), error.message().simplified().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}
