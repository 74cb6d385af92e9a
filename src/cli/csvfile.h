#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <memory>

class QIODevice;

// CSV as RFC 4180 writes it, read and written with libcsv: fields separated by commas, records by
// line breaks, a field with a comma, a quote or a line break enclosed in quotes with each quote
// doubled. Reading is strict: a quote out of place is an error of its record, never guessed at.
namespace csv {

struct Record
{
    qint64 line = 0;          // the line the record starts on, from 1
    QList<QByteArray> fields; // raw bytes, as the file holds them
    QString error;            // set for a record that cannot be read; its fields are then incomplete
};

// Reads records one at a time from a device, a line at a time, so that memory does not grow with the
// file. Blank lines are skipped. After a broken record, reading goes on at the next line.
class Reader
{
public:
    explicit Reader(QIODevice& device);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next record; false at the end of the file.
    bool next(Record& record);

private:
    struct Parser;
    void feedLine();
    void finish();

    QIODevice& m_device;
    std::unique_ptr<Parser> m_parser;
    std::deque<Record> m_ready;
    Record m_current;
    qint64 m_line = 0;
    bool m_inRecord = false;
    bool m_atEnd = false;
};

// Appends one record to `out`: the fields separated by commas, ended by CR LF. A field is enclosed in
// quotes when it holds a comma, a quote, a line break, or a blank at either end.
void appendRecord(QByteArray& out, const QList<QByteArray>& fields);
void appendField(QByteArray& out, const QByteArray& field);
// The same for a text, written as UTF-8.
void appendField(QByteArray& out, QStringView text);

} // namespace csv
