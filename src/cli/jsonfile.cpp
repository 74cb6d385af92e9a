/*
 * Splits a JSON array of objects into one object at a time. It reads the device in 64 KiB chunks
 * and counts lines as bytes are consumed. On its first call next() consumes the opening bracket;
 * after that it consumes the comma or closing bracket between objects. It copies each object's
 * bytes up to the matching brace and gives only those bytes to QJsonDocument. Structural problems
 * end reading through stop(), which marks it fatal; an object that does not parse only sets that
 * element's error, and reading goes on with the next one.
 */
#include "jsonfile.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

namespace json {

namespace {

constexpr qint64 chunkSize = 1 << 16;

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QString shownByte(int c)
{
    return c < 0 ? QStringLiteral("the end of the file") : QStringLiteral("\"%1\"").arg(QChar(c));
}

} // namespace

ArrayReader::ArrayReader(QIODevice& device)
    : m_device(device)
{}

int ArrayReader::peekByte()
{
    // When the buffer is used up, another chunk is read. An empty read means the end of the device
    // and gives -1, which every caller takes as the end of the file.
    if (m_at >= m_buffer.size()) {
        m_buffer = m_device.read(chunkSize);
        m_at = 0;
        if (m_buffer.isEmpty())
            return -1;
    }
    return static_cast<unsigned char>(m_buffer[m_at]);
}

int ArrayReader::get()
{
    const int c = peekByte();
    if (c >= 0) {
        ++m_at;
        if (c == '\n')
            ++m_line;
    }
    return c;
}

void ArrayReader::skipBlanks()
{
    while (isBlank(peekByte()))
        get();
}

bool ArrayReader::stop(Element& element, const QString& error)
{
    // After stop() has run, m_done makes the next call to next() return false, so the error
    // element is the last one handed out.
    element = Element{m_line, {}, QStringLiteral("line %1: %2").arg(m_line).arg(error)};
    m_done = true;
    m_fatal = true;
    return true;
}

bool ArrayReader::closeArray(Element& element)
{
    get();
    m_done = true;
    skipBlanks();
    if (peekByte() >= 0)
        return stop(element, QStringLiteral("nothing may follow the array's closing \"]\""));
    return false;
}

bool ArrayReader::next(Element& element)
{
    if (m_done)
        return false;
    if (!m_started) {
        m_started = true;
        // A leading 0xEF is taken as the first byte of a UTF-8 byte order mark, and three bytes
        // are dropped.
        if (peekByte() == 0xEF) {
            for (int i = 0; i < 3; ++i)
                get();
        }
        skipBlanks();
        if (get() != '[')
            return stop(element, QStringLiteral("a JSON file of paddocks is an array of objects: [{...}, {...}]"));
        skipBlanks();
        if (peekByte() == ']')
            return closeArray(element);
    } else {
        skipBlanks();
        const int c = get();
        if (c == ']') {
            // Steps back over the "]" that was just consumed, because closeArray() consumes it
            // itself. The byte is still in the buffer, since get() only moved m_at forward.
            --m_at;
            return closeArray(element);
        }
        if (c != ',')
            return stop(element, QStringLiteral("\",\" or \"]\" expected after an object, found %1").arg(shownByte(c)));
    }
    skipBlanks();
    if (peekByte() != '{')
        return stop(element, QStringLiteral("an object \"{\" expected, found %1").arg(shownByte(peekByte())));

    // The object's bytes up to its matching brace, strings and their escapes skipped over.
    const qint64 start = m_line;
    QByteArray bytes;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Brackets are counted only outside strings, so a "}" inside a string value does not end the
    // object. The loop stops once the brace that opened the object is closed.
    do {
        const int c = get();
        if (c < 0)
            return stop(element, QStringLiteral("the object that starts on line %1 is never closed").arg(start));
        bytes += char(c);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    } while (depth > 0);

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    element = Element{start, {}, {}};
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const qint64 errorLine = start + bytes.left(parseError.offset).count('\n');
        element.error = QStringLiteral("line %1: not valid JSON: %2").arg(errorLine).arg(parseError.errorString());
    } else {
        element.object = document.object();
    }
    return true;
}

QByteArray quoted(const QString& text)
{
    // Wrapping the text in a one-element array lets Qt's writer escape it. The compact form is
    // ["..."], and dropping its first and last bytes leaves the quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace json
