// One adviser working on the paddocks of a few shared names, as several do at once in an office:
//   store_adviser STORE ADVISER SEED OPERATIONS SECONDS
// saves, overwrites and deletes paddocks of the farms "Farm A", "Farm B" and the paddocks "North", "South"
// at random, each operation with a store opened afresh as a window does, until OPERATIONS are done or
// SECONDS have passed. Prints one line per operation, once it has returned:
//   add FARM|PADDOCK VARIANT       a pair saved, its rows marked "Gippsland VARIANT" in their region column
//   overwrite FARM|PADDOCK VARIANT true|false
//   remove FARM|PADDOCK true|false
//   overwritePair FARM|PADDOCK VARIANT done|changed|gone|none
//   removePair FARM|PADDOCK done|changed|gone|none
//                                  as the windows do: the pair loaded, then written or deleted only if
//                                  it is still as loaded ("none": there was no pair to load)
//   failed KIND MESSAGE            the operation failed (nothing of it counts)
// VARIANT is unique over every adviser: ADVISER * 1,000,000 + the operation's number.
#include "samplepaddock.h"
#include "store/paddockstore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {

const char* outcome(PairWrite written)
{
    switch (written) {
    case PairWrite::Done:
        return "done";
    case PairWrite::Changed:
        return "changed";
    case PairWrite::Gone:
        break;
    }
    return "gone";
}

} // namespace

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
            } else if (choice < 6) {
                const bool done = store::open()->overwrite(
                    farm, paddock, {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)});
                std::printf("overwrite %s %d %s\n", names.constData(), variant, done ? "true" : "false");
            } else if (choice < 7) {
                const bool done = store::open()->remove(farm, paddock);
                std::printf("remove %s %s\n", names.constData(), done ? "true" : "false");
            } else {
                // Loaded in one window, written a moment later from another opening of the store, as the
                // Load Paddock window and saving do: other advisers may come in between.
                const std::optional<SavedPair> loaded = store::open()->loadPair(farm, paddock);
                QThread::usleep(random.bounded(2000u));
                const char* verb = choice < 9 ? "overwritePair" : "removePair";
                const char* result = "none";
                if (loaded && choice < 9)
                    result = outcome(store::open()->overwritePair(
                        loaded->version, {sampleInfo(farm, paddock, variant), sampleCode(farm, paddock, variant)}));
                else if (loaded)
                    result = outcome(store::open()->removePair(loaded->version));
                if (choice < 9)
                    std::printf("%s %s %d %s\n", verb, names.constData(), variant, result);
                else
                    std::printf("%s %s %s\n", verb, names.constData(), result);
            }
        } catch (const StoreError& error) {
            std::printf("failed %d %s\n", int(error.kind()), error.message().simplified().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}
