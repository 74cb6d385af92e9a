/*
 * Maps each of the seven pathways to the names of its coefficient table's columns, in position
 * order. Element k of a list names position k of that table's CoefficientRow, which is how the
 * coefficients command labels each value. The lists are built once, on the first call, into a
 * static array indexed by the Pathway value, and a reference into that array is returned.
 */
#include "coefficientnames.h"

#include <array>

namespace cli {

namespace {

// The lists differ in length by pathway: nemission has 8 columns and no source or transport,
// nrunoff has 19 and prunoff has 21. Every list starts with "ID" and "region".
QStringList namesOf(Pathway pathway)
{
    switch (pathway) {
    case Pathway::nrunoff:
        return {"ID",
                "region",
                "source",
                "transport",
                "w_slope",
                "w_soil",
                "w_feature",
                "w_shape",
                "w_rainfall",
                "w_waterlogged",
                "w_cover_transport",
                "w_distance",
                "w_dominant",
                "w_timing",
                "w_cover_source",
                "w_nsourcerate",
                "w_rate",
                "w_effluenttiming",
                "w_hotspot"};
    case Pathway::nsubsurface:
        return {"ID",         "region",     "source",   "transport", "w_rainfall",    "w_soil",
                "w_distance", "w_dominant", "w_timing", "w_hotspot", "w_nsourcerate", "w_rate"};
    case Pathway::ndrainage:
        return {"ID",         "region",     "source",        "transport",
                "w_rainfall", "w_dominant", "w_groundwater", "w_soilinverse",
                "w_timing",   "w_hotspot",  "w_nsourcerate", "w_rate"};
    case Pathway::nemission:
        return {"ID",        "region",        "w_timing", "w_effluenttiming",
                "w_hotspot", "w_nsourcerate", "w_rate",   "w_waterlogged"};
    case Pathway::prunoff:
        return {"ID",
                "region",
                "source",
                "transport",
                "w_timing",
                "w_spt",
                "w_hotspot",
                "w_psourcerate",
                "w_cover_source",
                "w_pbiinverse",
                "w_effluenttiming",
                "w_rate",
                "w_slope",
                "w_soil",
                "w_feature",
                "w_shape",
                "w_rainfall",
                "w_waterlogged",
                "w_cover_transport",
                "w_distance",
                "w_dominant"};
    case Pathway::psubsurface:
        return {"ID",         "region",   "source",        "transport", "w_rainfall", "w_soil",    "w_distance",
                "w_dominant", "w_timing", "w_psourcerate", "w_rate",    "w_spt",      "w_hotspot", "w_pbi"};
    case Pathway::pdrainage:
        return {"ID",         "region",        "source",        "transport", "w_rainfall",
                "w_dominant", "w_groundwater", "w_soilinverse", "w_timing",  "w_psourcerate",
                "w_rate",     "w_spt",         "w_hotspot",     "w_pbi"};
    }
    // Reached only for a value that is none of the enumerators above; it gives an empty list.
    return {};
}

} // namespace

const QStringList& coefficientColumns(Pathway pathway)
{
    // A function-local static is initialised once, on the first call, even when first calls run at
    // the same time. The loop turns indexes 0 to 6 into Pathway values, so the array slot of a
    // pathway is its integer value, the same index used in the lookup below.
    static const std::array<QStringList, 7> all = [] {
        std::array<QStringList, 7> names;
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = namesOf(Pathway(i));
        return names;
    }();
    // The returned reference points into the static array, so it stays valid for the rest of the
    // program.
    return all[std::size_t(pathway)];
}

} // namespace cli
