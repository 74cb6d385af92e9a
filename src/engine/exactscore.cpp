#include "exactscore.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace {

// Every whole number up to 2^53 is a double; beyond, the division below would start from a rounded
// numerator.
constexpr qint64 exactInDouble = qint64(1) << 53;

std::string decimal(qint64 units)
{
    const bool negative = units < 0;
    // Magnitudes as unsigned, so that the most negative value has one too.
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    std::string fraction = std::to_string(magnitude % quint64(ExactScore::unitsPerOne));
    fraction.insert(0, 12 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / quint64(ExactScore::unitsPerOne)) + "." + fraction;
}

} // namespace

double ExactScore::toDouble() const
{
    // Both operands are exact doubles and IEEE division rounds the true quotient to the nearest
    // double, so this is the double nearest to units / 10^12.
    if (units >= -exactInDouble && units <= exactInDouble)
        return double(units) / double(unitsPerOne);
    // Beyond that (only weights far outside the scores' range get here) the decimal text is read
    // back, which from_chars rounds correctly too.
    const std::string text = decimal(units);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QString ExactScore::toText() const
{
    return QString::fromStdString(decimal(units));
}
