/*
 * Turns a RepairReport into the text shown after a repair. Each fact that applies gets its own
 * paragraph, and the paragraphs are joined by blank lines. namesList keeps lists of paddocks and
 * files short and indented.
 */
#include "storemessages.h"

#include <QDir>

namespace store {

namespace {

// A list of names that stays readable however many there are.
QString namesList(const QStringList& names)
{
    // With 23 names, 20 lines are shown, followed by "and 3 more". With 20 or fewer names, all are
    // shown and nothing is added.
    constexpr int shown = 20;
    QStringList lines;
    for (const QString& name : names.mid(0, shown))
        lines << QStringLiteral("  ") + name;
    if (names.size() > shown)
        lines << QStringLiteral("  and %1 more").arg(names.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString repairedText(const RepairReport& report)
{
    // Singular or plural by count: 1 gives "1 paddock was recovered", 3 gives "3 paddocks were
    // recovered".
    const QString recovered = report.paddocks == 1 ? QStringLiteral("1 paddock was recovered")
                                                   : QStringLiteral("%1 paddocks were recovered").arg(report.paddocks);
    // A repair made by another copy returns at once: no count, kept copy or list is reported.
    if (report.byAnotherCopy)
        return QStringLiteral("The paddock store was damaged; another copy of Quorlan has repaired it meanwhile.");
    QStringList parts{QStringLiteral("The paddock store was damaged and has been repaired: %1. The damaged store has "
                                     "been kept as %2.")
                          .arg(recovered, QDir::toNativeSeparators(report.damagedCopy))};
    if (!report.incomplete.isEmpty())
        parts << QStringLiteral("Only one of the two saved rows of these paddocks could be recovered (a paddock "
                                "without its farmCode row cannot be loaded; one without its farmInfo row is left out "
                                "of the printed report until it is saved again):\n") +
                     namesList(report.incomplete);
    if (!report.altered.isEmpty())
        parts << QStringLiteral("The saved rows of these paddocks no longer hold what Quorlan saved (changed outside "
                                "Quorlan, or damaged); they are flagged in the paddock list:\n") +
                     namesList(report.altered);
    if (report.coefficientsRestored)
        parts << QStringLiteral("The coefficient tables have been restored from Quorlan's own copy.");
    // Paths are converted to native separators before listing, as the kept copy named above is.
    if (!report.earlierCopies.isEmpty()) {
        QStringList copies;
        for (const QString& copy : report.earlierCopies)
            copies << QDir::toNativeSeparators(copy);
        parts << QStringLiteral("The stores kept by earlier repairs are still there:\n") + namesList(copies);
    }
    // Joining with blank lines keeps each paragraph, and each indented list under it, visually
    // separate.
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace store
