#pragma once

#include "engine/answers.h"
#include "engine/calculation.h"
#include "engine/lowering.h"

// What the report computed, kept for the windows that explain it: the assessment as answered, its codes
// and derived values as scored, the seven results, and the region's coefficient rows they were scored
// with.
struct ScoredAssessment
{
    Assessment answers;
    PaddockAssessment scored;
    PathwayResults results;
    CoefficientRows rows;
};

// The seven results of another assessment of the same region, computed from the kept rows as the
// report computes them (a pathway without a row is Low, silently).
PathwayResults resultsWithRows(const Assessment& answers, const CoefficientRows& rows);
