#pragma once

#include "sqlite.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The seven coefficient tables are the program's own data, shipped with it in data/coefficients.sql:
// a store only keeps a copy. These check that copy and give back the original.
namespace store {

// Every way the coefficient tables of a store differ from what the program can rank with: a table
// that cannot be read, a region (1 to 29) without its row or with two, a value that is no
// coefficient, a block of weights that does not sum to 1. In words, at most a handful followed by
// a count of the rest; empty when all seven tables are sound.
QStringList coefficientProblems(sql::Connection& connection);

// One coefficient table as any store hands it over, row by row in ID order, each value by position.
class CoefficientTableRows
{
public:
    virtual ~CoefficientTableRows() = default;
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual qint64 id() const = 0;
    // Whether the position of the current row holds a number (null is none).
    virtual bool isNumber(int position) const = 0;
    virtual double real(int position) const = 0;
    virtual QString text(int position) const = 0;
};

// The rows of a coefficient table by its name; throws StoreError when the table cannot be read.
using CoefficientTableReader = std::function<std::unique_ptr<CoefficientTableRows>(const QString& table)>;

// The same check over the tables of any store.
QStringList coefficientProblems(const CoefficientTableReader& read);

// The program's own coefficient rows (data/coefficients.sql): one INSERT per table and region.
QString shippedCoefficientsSql();

// Replaces the rows of the seven coefficient tables with the program's own, inside the caller's
// transaction.
void restoreCoefficients(sql::Connection& connection);

} // namespace store
