#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QIODevice;

// A JSON array of objects, read one object at a time so that memory does not grow with the file,
// and written one object to a line. Each object is parsed by Qt's JSON classes; this only finds where
// one object ends and the next begins.
namespace json {

struct Element
{
    qint64 line = 0; // the line the object starts on, from 1
    QJsonObject object;
    QString error; // set for an element that is not a valid object
};

class ArrayReader
{
public:
    explicit ArrayReader(QIODevice& device);

    // The next element; false at the end of the array. A file that is not an array of objects gives
    // one element with its error, and then the end: `fatal()` tells the two apart.
    bool next(Element& element);
    bool fatal() const { return m_fatal; }

private:
    int get();
    int peekByte();
    void skipBlanks();
    bool stop(Element& element, const QString& error);
    bool closeArray(Element& element);

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    qint64 m_line = 1;
    bool m_started = false;
    bool m_done = false;
    bool m_fatal = false;
};

// A JSON string with its quotes, escaped as Qt's JSON writer escapes it.
QByteArray quoted(const QString& text);

} // namespace json
