/*
 * Fingerprints a saved pair: pairDigest feeds each column from colName on, first of the info
 * record and then of the code record, through addValue into one SHA-256, and returns it as
 * lower-case hex. addValue tags each value with its kind and ends it, so the byte stream of one
 * pair cannot be read as another's.
 */
#include "pairdigest.h"

#include <QCryptographicHash>

namespace store {

namespace {

// Each value says what it is and where it ends, so that no two different rows write the same bytes.
void addValue(QCryptographicHash& hash, const QVariant& value)
{
    if (value.isNull()) {
        hash.addData("N;");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // Every listed integer width, and bool, becomes "I<decimal>;": 7 held as Int or as
        // LongLong hashes alike, and true hashes as "I1;".
        hash.addData("I" + QByteArray::number(value.toLongLong()) + ";");
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits read back as the same double, so two reals that differ at all give
        // different digests.
        hash.addData("R" + QByteArray::number(value.toDouble(), 'g', 17) + ";");
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // Text carries its byte length instead of a terminator, so a value holding ";" or ":"
        // cannot end early and take on the shape of the next value.
        hash.addData("T" + QByteArray::number(text.size()) + ":");
        hash.addData(text);
    }
    }
}

} // namespace

QByteArray pairDigest(const paddock::Record& info, const paddock::Record& code)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const paddock::Record* record : {&info, &code}) {
        for (int i = paddock::colName; i < paddock::columnCount; ++i)
            addValue(hash, (*record)[std::size_t(i)]);
    }
    return hash.result().toHex();
}

} // namespace store
