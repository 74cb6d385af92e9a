#pragma once

#include "engine/coefficients.h"

#include <QStringList>

namespace cli {

// The names of a coefficient table's columns by position, as the store's schema names them
// (data/README.md says what each weighs): "ID", "region", "source", "transport", "w_slope", ...
const QStringList& coefficientColumns(Pathway pathway);

} // namespace cli
