#include "scores.h"

#include <initializer_list>
#include <utility>

namespace {

// One term of a weighted sum: the position of its weight and the value it weighs.
using Term = std::pair<int, double>;

double weightedSum(const CoefficientRow& f, std::initializer_list<Term> terms)
{
    double sum = 0.0;
    for (const auto& [position, value] : terms)
        sum += f[position] * value;
    return sum;
}

double nRunoff(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double transport = weightedSum(f, {{4, a.slope},
                                             {5, a.soil},
                                             {6, a.feature},
                                             {7, a.shape},
                                             {8, a.rainfall},
                                             {9, a.waterlogged},
                                             {10, a.cover},
                                             {11, a.distance},
                                             {12, a.dominant}});
    const double source = weightedSum(
        f, {{13, a.timing}, {14, a.cover}, {15, a.nSourceRate}, {16, a.rate}, {18, a.hotspot}, {17, a.effluenttiming}});
    return f[3] * transport + f[2] * source;
}

double nSubsurface(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double source = weightedSum(f, {{9, a.hotspot}, {8, a.timing}, {10, a.nSourceRate}, {11, a.rate}});
    const double transport = weightedSum(f, {{4, a.rainfall}, {5, a.soil}, {6, a.distance}, {7, a.dominant}});
    return f[2] * source + f[3] * transport;
}

double nDrainage(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double transport =
        weightedSum(f, {{4, a.rainfall}, {5, a.dominant}, {6, a.groundwater}, {7, a.soilInverse}});
    const double source = weightedSum(f, {{9, a.hotspot}, {8, a.timing}, {10, a.nSourceRate}, {11, a.rate}});
    return f[3] * transport + f[2] * source;
}

double nGaseous(const PaddockAssessment& a, const CoefficientRow& f)
{
    return weightedSum(f, {{4, a.hotspot},
                           {2, a.timing},
                           {5, a.nSourceRate},
                           {6, a.rate},
                           {7, a.waterlogged},
                           {3, a.effluenttiming}});
}

double pRunoff(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double transport = weightedSum(f, {{12, a.slope},
                                             {13, a.soil},
                                             {14, a.feature},
                                             {15, a.shape},
                                             {16, a.rainfall},
                                             {17, a.waterlogged},
                                             {18, a.cover},
                                             {19, a.distance},
                                             {20, a.dominant}});
    const double source = weightedSum(f, {{4, a.timing},
                                          {5, a.spt},
                                          {6, a.hotspot},
                                          {7, a.pSourceRate},
                                          {8, a.cover},
                                          {9, a.pbiInverse},
                                          {11, a.rate},
                                          {10, a.effluenttiming}});
    return f[3] * transport + f[2] * source;
}

double pLeachingSource(const PaddockAssessment& a, const CoefficientRow& f)
{
    return weightedSum(f, {{8, a.timing}, {9, a.pSourceRate}, {10, a.rate}, {11, a.spt}, {12, a.hotspot}, {13, a.pbi}});
}

double pSubsurface(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double source = pLeachingSource(a, f);
    const double transport = weightedSum(f, {{4, a.rainfall}, {5, a.soil}, {6, a.distance}, {7, a.dominant}});
    return f[2] * source + f[3] * transport;
}

double pDrainage(const PaddockAssessment& a, const CoefficientRow& f)
{
    const double source = pLeachingSource(a, f);
    const double transport =
        weightedSum(f, {{4, a.rainfall}, {5, a.dominant}, {6, a.groundwater}, {7, a.soilInverse}});
    return f[2] * source + f[3] * transport;
}

} // namespace

double scorePathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row)
{
    switch (pathway) {
    case Pathway::prunoff:
        return pRunoff(assessment, row);
    case Pathway::psubsurface:
        return pSubsurface(assessment, row);
    case Pathway::pdrainage:
        return pDrainage(assessment, row);
    case Pathway::nrunoff:
        return nRunoff(assessment, row);
    case Pathway::nsubsurface:
        return nSubsurface(assessment, row);
    case Pathway::ndrainage:
        return nDrainage(assessment, row);
    case Pathway::nemission:
        return nGaseous(assessment, row);
    }
    return 0.0;
}
