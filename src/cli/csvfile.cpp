/*
 * Reads CSV records line by line from a QIODevice through libcsv, and writes fields and records
 * back as CSV. Reader::next calls feedLine until a record is queued or the device ends. Parser's
 * callbacks add fields to the record in progress and move it to the ready queue when it ends. When
 * the parser rejects a line, the record in progress is queued with an error message and the parser
 * is reset, so reading goes on. The append functions quote a field only when needsQuotes asks for
 * it.
 */
#include "csvfile.h"

#include <QIODevice>
#include <QStringEncoder>
#include <csv.h>

namespace csv {

namespace {

// Blanks are part of a value: nothing is trimmed from an unquoted field.
int noSpace(unsigned char)
{
    return 0;
}

// An empty field is written bare. A leading or trailing blank, comma, quote or line break makes
// the field quoted.
bool needsQuotes(QByteArrayView field)
{
    if (field.isEmpty())
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (blank(field.front()) || blank(field.back()))
        return true;
    for (char c : field) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r')
            return true;
    }
    return false;
}

bool isBlankLine(const QByteArray& line)
{
    // readLine keeps the line ending. A line is empty here only when a byte-order mark was its
    // whole content.
    return line == "\n" || line == "\r\n" || line.isEmpty();
}

} // namespace

struct Reader::Parser
{
    explicit Parser(Reader& owner)
        : reader(owner)
    {
        // Strict mode makes a stray quote stop csv_parse short of the line's end. Strict finish
        // makes csv_fini fail on a quote left open.
        csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
        csv_set_space_func(&parser, noSpace);
    }
    ~Parser() { csv_free(&parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    static void field(void* bytes, size_t length, void* data)
    {
        static_cast<Parser*>(data)->reader.m_current.fields.append(
            QByteArray(static_cast<const char*>(bytes), qsizetype(length)));
    }

    static void recordEnd(int, void* data)
    {
        Reader& r = static_cast<Parser*>(data)->reader;
        // The moved-from record is reset on the next line before the next field arrives.
        r.m_ready.push_back(std::move(r.m_current));
        r.m_current = Record{};
        r.m_inRecord = false;
    }

    size_t parse(const QByteArray& bytes)
    {
        return csv_parse(&parser, bytes.constData(), size_t(bytes.size()), field, recordEnd, this);
    }
    int fini() { return csv_fini(&parser, field, recordEnd, this); }
    // Drops a broken record: the parser starts afresh and reports nothing of it.
    void drop() { csv_fini(&parser, nullptr, nullptr, nullptr); }

    Reader& reader;
    csv_parser parser{};
};

Reader::Reader(QIODevice& device)
    : m_device(device)
    , m_parser(std::make_unique<Parser>(*this))
{}

Reader::~Reader() = default;

bool Reader::next(Record& record)
{
    // One line may finish no record, for example a blank line or part of a quoted value, so lines
    // are read until one is ready.
    while (m_ready.empty() && !m_atEnd)
        feedLine();
    if (m_ready.empty())
        return false;
    record = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

void Reader::feedLine()
{
    QByteArray line = m_device.readLine();
    if (line.isEmpty()) {
        finish();
        return;
    }
    ++m_line;
    if (m_line == 1 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    // Blank lines are skipped only between records. Inside an open quoted value they go to the
    // parser as part of the value.
    if (!m_inRecord) {
        if (isBlankLine(line))
            return;
        m_current.line = m_line;
        m_inRecord = true;
    }
    const size_t parsed = m_parser->parse(line);
    if (parsed == size_t(line.size()))
        return;
    if (m_current.line == m_line)
        m_current.error = QStringLiteral("line %1: a quote out of place at character %2: a value that holds quotes, "
                                         "commas or line breaks must be enclosed in quotes, and each quote inside it "
                                         "doubled")
                              .arg(m_line)
                              .arg(parsed + 1);
    else
        m_current.error = QStringLiteral("line %1: a quoted value opened in this record runs on to line %2, where a "
                                         "quote is out of place at character %3: is its closing quote missing?")
                              .arg(m_current.line)
                              .arg(m_line)
                              .arg(parsed + 1);
    // The queued record keeps the fields parsed before the error, along with its message.
    m_parser->drop();
    m_ready.push_back(std::move(m_current));
    m_current = Record{};
    m_inRecord = false;
}

void Reader::finish()
{
    m_atEnd = true;
    if (!m_inRecord)
        return;
    const qint64 start = m_current.line;
    // csv_fini flushes a last record that has no line ending through recordEnd. A nonzero result
    // means a quote was never closed.
    if (m_parser->fini() != 0) {
        m_current.line = start;
        m_current.error = QStringLiteral("line %1: a quote opened in this record is never closed").arg(start);
        m_ready.push_back(std::move(m_current));
        m_current = Record{};
        m_parser->drop();
    }
    m_inRecord = false;
}

void appendField(QByteArray& out, const QByteArray& field)
{
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    const qsizetype at = out.size();
    // Called with no buffer, csv_write returns the size the quoted field needs. For example, a"b
    // needs 7 bytes, written as "a""b".
    const size_t needed = csv_write(nullptr, 0, field.constData(), size_t(field.size()));
    out.resize(at + qsizetype(needed));
    csv_write(out.data() + at, needed, field.constData(), size_t(field.size()));
}

void appendField(QByteArray& out, QStringView text)
{
    // Encoded straight into the output; the rare value that needs quotes is quoted afterwards.
    static thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype at = out.size();
    // requiredSpace is an upper bound, so the buffer is cut back to the encoder's real end
    // afterwards.
    out.resize(at + encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(out.data() + at, text);
    out.resize(end - out.constData());
    if (!needsQuotes(QByteArrayView(out).sliced(at)))
        return;
    // A copy is needed because appendField writes into the same buffer it would otherwise read
    // from.
    const QByteArray field = out.sliced(at);
    out.truncate(at);
    appendField(out, field);
}

void appendRecord(QByteArray& out, const QList<QByteArray>& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields[i]);
    }
    // Every record ends with CRLF, including the last.
    out += "\r\n";
}

} // namespace csv
