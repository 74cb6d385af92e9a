#include "coefficients.h"


namespace {

struct PathwayInfo
{
    const char* key;
    const char* table;
    int lastPosition;
};

const PathwayInfo& info(Pathway pathway)
{
    static const std::array<PathwayInfo, 7> all{{
        {"prunoff", "p_runoff", 20},
        {"psubsurface", "p_subsurface", 13},
        {"pdrainage", "p_drainage", 13},
        {"nrunoff", "n_runoff", 18},
        {"nsubsurface", "n_subsurface", 11},
        {"ndrainage", "n_drainage", 11},
        {"nemission", "n_gaseous", 7},
    }};
    return all[std::size_t(pathway)];
}

} // namespace

QString pathwayKey(Pathway pathway)
{
    return QLatin1String(info(pathway).key);
}

QString coefficientTable(Pathway pathway)
{
    return QLatin1String(info(pathway).table);
}

int lastCoefficientPosition(Pathway pathway)
{
    return info(pathway).lastPosition;
}

QString coefficientQuery(const QString& table, int regionNo)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where ID=") + QString::number(regionNo) +
           QStringLiteral(";");
}
