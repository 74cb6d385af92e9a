/*
 * Reads and writes files of paddocks as CSV or JSON. Reader peeks at the start of the device to
 * choose a format, then pulls records from csv::Reader or objects from json::ArrayReader and turns
 * each one into a Row whose texts are indexed by answer column. It collects every problem of a row
 * instead of stopping at the first. In CSV the header is read on the first call to next() and
 * fixes which answer column each file column feeds. Writer is called as begin(), then write() once
 * per paddock, then end(); it builds its output in a buffer that reaches the device in batches of
 * 64 KiB and at end().
 */
#include "paddockfile.h"

#include <QIODevice>
#include <QJsonValue>

using paddocktext::Column;

namespace paddockfile {

namespace {

constexpr qsizetype flushSize = 1 << 16;

bool startsAsJson(QIODevice& device)
{
    // peek() leaves the bytes in the device, so the chosen reader still sees the file from its
    // start. Only the first 4096 bytes are looked at, and a start made only of blanks counts as
    // CSV.
    const QByteArray start = device.peek(4096);
    qsizetype at = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < start.size() && QByteArrayView(" \t\r\n").contains(start[at]))
        ++at;
    return at < start.size() && (start[at] == '[' || start[at] == '{');
}

int answerColumn(const QString& name)
{
    const auto& names = paddocktext::answerColumnNames();
    for (int c = 0; c < paddocktext::answerColumnCount; ++c) {
        if (name == QLatin1String(names[std::size_t(c)]))
            return c;
    }
    // -1 marks a result column, which is accepted and then ignored; -2 marks a name that belongs
    // to no column. Matching is exact, so case matters.
    return paddocktext::resultColumnNames().contains(name) ? -1 : -2;
}

bool isNumberColumn(int column)
{
    // These are the only columns where a JSON number is accepted in place of a text.
    return column == int(Column::RegionNo) || column == int(Column::Waterway) || column == int(Column::GroundCover);
}

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        // A boolean is named by its value, so a message reads "found true". Strings never reach
        // this function, because nextJson() handles them before calling it.
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("a value");
    }
}

QString missingColumns(const QList<bool>& present, qint64 line, const char* what)
{
    QStringList missing;
    const auto& names = paddocktext::answerColumnNames();
    for (int c = 0; c < paddocktext::answerColumnCount; ++c) {
        if (!present[c])
            missing << QLatin1Char('"') + QLatin1String(names[std::size_t(c)]) + QLatin1Char('"');
    }
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("line %1: the %2 %3 missing")
        .arg(line)
        .arg(QLatin1String(what) + (missing.size() > 1 ? QStringLiteral("s ") : QStringLiteral(" ")) +
             missing.join(QStringLiteral(", ")))
        .arg(missing.size() > 1 ? QStringLiteral("are") : QStringLiteral("is"));
}

} // namespace

Reader::Reader(QIODevice& device)
{
    if (startsAsJson(device)) {
        m_format = Format::Json;
        m_json = std::make_unique<json::ArrayReader>(device);
    } else {
        m_csv = std::make_unique<csv::Reader>(device);
    }
}

Reader::~Reader() = default;

QString Reader::text(const QByteArray& bytes, bool& valid)
{
    QString decoded = m_decoder.decode(bytes);
    // The stateless decoder keeps its error flag until it is reset, so it is reset after an error
    // to make the next field's check independent. valid is only ever set to false, so callers must
    // start it at true.
    if (m_decoder.hasError()) {
        valid = false;
        m_decoder.resetState();
    }
    return decoded;
}

bool Reader::next(Row& row)
{
    row = Row{};
    if (m_fatal)
        return false;
    return m_format == Format::Json ? nextJson(row) : nextCsv(row);
}

QString Reader::where(qint64 line, const QString& column) const
{
    if (m_format == Format::Json)
        return QStringLiteral("line %1, \"%2\"").arg(line).arg(column);
    // Messages count columns from 1, while m_fileColumn holds indexes from 0.
    return QStringLiteral("line %1, column %2 (%3)").arg(line).arg(m_fileColumn.value(column) + 1).arg(column);
}

bool Reader::readHeader(Row& row)
{
    m_headerRead = true;
    // Set first so that every early return leaves reading fatal. It is cleared at the end only
    // when the header had no errors.
    m_fatal = true;
    csv::Record header;
    if (!m_csv->next(header)) {
        row.errors << QStringLiteral("line 1: the file is empty; a CSV file of paddocks starts with a header row "
                                     "naming its columns");
        return true;
    }
    row.line = header.line;
    if (!header.error.isEmpty()) {
        row.errors << header.error;
        return true;
    }
    QList<bool> seen(paddocktext::answerColumnCount, false);
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        bool valid = true;
        const QString name = text(header.fields[i], valid).trimmed();
        const int column = answerColumn(name);
        if (column == -2) {
            row.errors << QStringLiteral("line %1, column %2: \"%3\" is not a column of paddock files")
                              .arg(header.line)
                              .arg(i + 1)
                              .arg(name);
        } else if (m_fileColumn.contains(name)) {
            row.errors << QStringLiteral("line %1, column %2: the column \"%3\" is named twice")
                              .arg(header.line)
                              .arg(i + 1)
                              .arg(name);
        } else if (column >= 0) {
            seen[column] = true;
        }
        // Every header field gets an entry in m_columnOf, unknown ones included, so its indexes
        // stay in step with the fields of each data record.
        m_fileColumn.insert(name, int(i));
        m_columnOf << column;
    }
    if (const QString missing = missingColumns(seen, header.line, "column"); !missing.isEmpty())
        row.errors << missing;
    m_fileColumns = header.fields.size();
    m_fatal = !row.errors.isEmpty();
    // Returning true hands the row and its errors back to next(); returning false lets nextCsv()
    // go on to the first data record.
    return m_fatal;
}

bool Reader::nextCsv(Row& row)
{
    if (!m_headerRead && readHeader(row))
        return true;
    csv::Record record;
    if (!m_csv->next(record))
        return false;
    row.line = record.line;
    if (!record.error.isEmpty()) {
        row.errors << record.error;
        return true;
    }
    // A record with the wrong number of fields is reported as a whole, because its values cannot
    // be matched to columns.
    if (record.fields.size() != m_fileColumns) {
        row.errors << QStringLiteral("line %1: %2 values, where the header names %3 columns")
                          .arg(record.line)
                          .arg(record.fields.size())
                          .arg(m_fileColumns);
        return true;
    }
    row.texts = QStringList(paddocktext::answerColumnCount);
    for (qsizetype i = 0; i < record.fields.size(); ++i) {
        const int column = m_columnOf[i];
        // Result columns are skipped. No unknown column reaches this point, because an unknown
        // column already made the header fatal.
        if (column < 0)
            continue;
        bool valid = true;
        row.texts[column] = text(record.fields[i], valid);
        // A bad field adds an error but the loop goes on, so one row reports every field that is
        // not UTF-8.
        if (!valid) {
            const QString name = QLatin1String(paddocktext::answerColumnNames()[std::size_t(column)]);
            row.errors << where(record.line, name) + QStringLiteral(": the text is not UTF-8; save the file as UTF-8");
        }
    }
    return true;
}

bool Reader::nextJson(Row& row)
{
    json::Element element;
    if (!m_json->next(element))
        return false;
    // Copied from the JSON reader after each element, so a structural error ends reading after
    // this row.
    m_fatal = m_json->fatal();
    row.line = element.line;
    if (!element.error.isEmpty()) {
        row.errors << element.error;
        return true;
    }
    QStringList texts(paddocktext::answerColumnCount);
    QList<bool> present(paddocktext::answerColumnCount, false);
    for (auto it = element.object.begin(); it != element.object.end(); ++it) {
        const int column = answerColumn(it.key());
        if (column == -2) {
            row.errors
                << QStringLiteral("line %1: \"%2\" is not a column of paddock files").arg(element.line).arg(it.key());
            continue;
        }
        if (column < 0)
            continue;
        present[column] = true;
        const QJsonValue value = it.value();
        if (value.isString()) {
            texts[column] = value.toString();
        } else if (value.isDouble() && isNumberColumn(column)) {
            const double number = value.toDouble();
            // An integral number is written without a fraction: 3.0 becomes "3", while 2.5 stays
            // "2.5".
            texts[column] =
                number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
        } else {
            row.errors << where(element.line, it.key()) + QStringLiteral(": a text is expected, found ") +
                              typeName(value);
        }
    }
    if (const QString missing = missingColumns(present, element.line, "key"); !missing.isEmpty())
        row.errors << missing;
    // The texts are kept even when errors were found; missing or rejected columns are left empty.
    row.texts = texts;
    return true;
}

Writer::Writer(QIODevice& device, Format format)
    : m_device(device)
    , m_format(format)
{
    // Each key is built once as a quoted JSON string followed by a colon, and reused for every
    // row.
    for (const QString& name : paddocktext::allColumnNames())
        m_keys << json::quoted(name) + ':';
    m_fields.resize(m_keys.size());
}

void Writer::begin()
{
    if (m_format == Format::Json) {
        m_buffer += "[\n";
        return;
    }
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        m_fields[i] = paddocktext::allColumnNames()[i].toUtf8();
    csv::appendRecord(m_buffer, m_fields);
}

void Writer::write(const QStringList& texts)
{
    if (m_format == Format::Json) {
        // Every object after the first is preceded by a comma and a line break, which puts one
        // object on each line.
        m_buffer += m_rows == 0 ? "{" : ",\n{";
        // texts must follow the order of paddocktext::allColumnNames(), because key i is paired
        // with text i, and it must be no longer than that list.
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                m_buffer += ',';
            m_buffer += m_keys[i];
            m_buffer += json::quoted(texts[i]);
        }
        m_buffer += '}';
    } else {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                m_buffer += ',';
            csv::appendField(m_buffer, QStringView(texts[i]));
        }
        // Each record ends with CR LF, the same ending appendRecord() gives the header.
        m_buffer += "\r\n";
    }
    ++m_rows;
    flush(false);
}

void Writer::end()
{
    if (m_format == Format::Json)
        m_buffer += m_rows == 0 ? "]\n" : "\n]\n";
    flush(true);
}

void Writer::flush(bool always)
{
    if (!always && m_buffer.size() < flushSize)
        return;
    // A short write only clears m_ok, which stays false from then on; the buffer is dropped either
    // way.
    if (m_device.write(m_buffer) != m_buffer.size())
        m_ok = false;
    m_buffer.clear();
}

} // namespace paddockfile
