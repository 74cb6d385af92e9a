#pragma once

#include "csvfile.h"
#include "engine/paddocktext.h"
#include "jsonfile.h"

#include <QByteArray>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <memory>

class QIODevice;

// Files of paddocks in the text form (engine/paddocktext.h): CSV with a header row naming the columns,
// or a JSON array with one object per paddock whose keys are the column names. docs/file-format.md
// describes both.
namespace paddockfile {

enum class Format { Csv, Json };

// One paddock read from a file.
struct Row
{
    qint64 line = 0;
    QStringList texts;  // the answer texts, by paddocktext::Column
    QStringList errors; // why the row cannot be read at all, each starting with its line
};

// Reads paddocks row by row. The columns may come in any order; every answer column must be there,
// the result columns may be (they are ignored), and no other column may.
class Reader
{
public:
    // The format is told by the file: JSON starts with "[" (or, wrongly, "{").
    explicit Reader(QIODevice& device);
    ~Reader();
    Format format() const { return m_format; }

    // The next row; false at the end. After a fatal error (a CSV header that does not name the
    // columns, a JSON file that is not an array of objects) the row holds it and reading ends.
    bool next(Row& row);
    bool fatal() const { return m_fatal; }

    // Where a problem of a column lies, for messages: "line 5, column 7 (slope)" in CSV, "line 5,
    // "slope"" in JSON.
    QString where(qint64 line, const QString& column) const;

private:
    bool readHeader(Row& row);
    bool nextCsv(Row& row);
    bool nextJson(Row& row);
    QString text(const QByteArray& bytes, bool& valid);

    Format m_format = Format::Csv;
    std::unique_ptr<csv::Reader> m_csv;
    std::unique_ptr<json::ArrayReader> m_json;
    QList<int> m_columnOf;            // file column -> answer column, -1 for an ignored result column
    QHash<QString, int> m_fileColumn; // column name -> file column (CSV)
    qsizetype m_fileColumns = 0;
    bool m_headerRead = false;
    bool m_fatal = false;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Writes paddocks: all columns, answers and results, in the order of paddocktext::allColumnNames().
class Writer
{
public:
    Writer(QIODevice& device, Format format);
    // The CSV header or the opening of the JSON array.
    void begin();
    // One paddock: its answer texts followed by its result texts.
    void write(const QStringList& texts);
    // The closing of the JSON array; the last bytes reach the device.
    void end();
    // Whether every write reached the device.
    bool ok() const { return m_ok; }

private:
    void flush(bool always);

    QIODevice& m_device;
    Format m_format;
    QByteArray m_buffer;
    QList<QByteArray> m_fields;
    QList<QByteArray> m_keys;
    qint64 m_rows = 0;
    bool m_ok = true;
};

} // namespace paddockfile
