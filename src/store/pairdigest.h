#pragma once

#include "engine/paddockrecord.h"

#include <QByteArray>

namespace store {

// The digest of a saved pair: SHA-256, in lower-case hex, over columns 1 to 42 of the farmInfo row
// and then of the farmCode row, each value written with its kind (data/README.md). Taken from the
// values as the store gives them back, so that it says what is stored, whichever store it is.
QByteArray pairDigest(const paddock::Record& info, const paddock::Record& code);

} // namespace store
