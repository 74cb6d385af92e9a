#pragma once

#include "assessment.h"
#include "coefficients.h"

// The pathway's score: F3 times the transport sum plus F2 times the source sum (a single weighted
// sum for gaseous emission). Unrounded and unbounded. Each weighted sum is accumulated from left to
// right in the order the pathway's formula writes it, so results are reproducible to the last bit.
double scorePathway(Pathway pathway, const PaddockAssessment& assessment, const CoefficientRow& row);
