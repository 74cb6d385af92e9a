#include "storemessages.h"

#include <QDir>

namespace store {

QString repairedText(const RepairReport& report)
{
    const QString recovered = report.wholePaddocks == 1
                                  ? QStringLiteral("1 paddock was recovered")
                                  : QStringLiteral("%1 paddocks were recovered").arg(report.wholePaddocks);
    return QStringLiteral("The paddock store was damaged and has been repaired: %1. The damaged store has been kept "
                          "as %2.")
        .arg(recovered, QDir::toNativeSeparators(report.damagedCopy));
}

} // namespace store
