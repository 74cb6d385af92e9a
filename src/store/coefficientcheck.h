#pragma once

#include "sqlite.h"

#include <QString>
#include <QStringList>

// The seven coefficient tables are the program's own data, shipped with it in data/coefficients.sql:
// a store only keeps a copy. These check that copy and give back the original.
namespace store {

// Every way the coefficient tables of a store differ from what the program can rank with: a table
// that cannot be read, a region (1 to 29) without its row or with two, a value that is no
// coefficient, a block of weights that does not sum to 1. In words, at most a handful followed by
// a count of the rest; empty when all seven tables are sound.
QStringList coefficientProblems(sql::Connection& connection);

// The program's own coefficient rows (data/coefficients.sql): one INSERT per table and region.
QString shippedCoefficientsSql();

// Replaces the rows of the seven coefficient tables with the program's own, inside the caller's
// transaction.
void restoreCoefficients(sql::Connection& connection);

} // namespace store
