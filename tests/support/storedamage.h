#pragma once

#include "testsupport.h"

#include <QFile>
#include <QList>

// Fixture stores with many paddocks, and the tools to damage one page of them the way a failing disk
// or an interrupted copy would.

// Adds `count` paddocks ("Farm <i/10>", "Paddock <i>") in one transaction, with every column filled.
inline void addManyPaddocks(const QString& path, int count)
{
    const QString rows =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
    const QString values = QStringLiteral(
        "SELECT 'Farm ' || (i / 10), 'Paddock ' || i, 'Dairy', 'Victoria', 'Gippsland', %1, %1, %1, %1, '120', %1, %1, "
        "%1, %2, 'Olsen', %1, %1, %1, %1, 'yes', %1, %1, %1, %1, %1, '75', 'No', 1 + i % 29, ' High ', ' Low ', ' Low "
        "', "
        "'Very High', ' Medium ', ' Low ', ' Low ', 'Slope,Proximity,' || i, '', '', 'Fertiliser rate,' || i, '', '', "
        "'' "
        "FROM n;");
    QStringList columns;
    for (int c = 1; c < 43; ++c)
        columns << QLatin1String(paddock::columnNames[std::size_t(c)]);
    const QString insert = QStringLiteral("INSERT INTO %1 (") + columns.join(QLatin1Char(',')) + QStringLiteral(") ");
    execSql(path, QStringLiteral("BEGIN;") + rows + insert.arg(QStringLiteral("farmInfo")) +
                      values.arg(QStringLiteral("'answer ' || i"), QStringLiteral("4.0")) + rows +
                      insert.arg(QStringLiteral("farmCode")) +
                      values.arg(QStringLiteral("i % 4"), QStringLiteral("2")) + QStringLiteral("COMMIT;"));
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || file.write(bytes) != bytes.size())
        qFatal("cannot write into %s", qPrintable(path));
}

inline int pageSize(const QString& path)
{
    return querySql(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
}

// The pages (1-based) of a table or index of the given kind ("leaf" or "internal"), in file order.
inline QList<int> pagesOf(const QString& path, const QString& name, const QString& kind)
{
    QList<int> pages;
    for (const QString& page : querySql(path, QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND "
                                                             "pagetype = '%2' ORDER BY pageno")
                                                  .arg(name, kind)))
        pages << page.toInt();
    return pages;
}

// The rowids whose rows lie on one leaf page of a table, read from the page itself.
inline QList<qint64> rowidsOnLeaf(const QString& path, int page)
{
    const int size = pageSize(path);
    const QByteArray bytes = fileBytes(path).mid(qint64(size) * (page - 1), size);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto varint = [p](int& at) {
        quint64 value = 0;
        for (int i = 0; i < 9; ++i) {
            const unsigned char byte = p[at++];
            if (i == 8)
                return (value << 8) | byte;
            value = (value << 7) | (byte & 0x7f);
            if (!(byte & 0x80))
                break;
        }
        return value;
    };
    if (p[0] != 0x0d)
        qFatal("page %d is not a table leaf", page);
    const int cells = (p[3] << 8) | p[4];
    QList<qint64> rowids;
    for (int c = 0; c < cells; ++c) {
        int at = (p[8 + 2 * c] << 8) | p[9 + 2 * c];
        varint(at); // payload size
        rowids << qint64(varint(at));
    }
    return rowids;
}

// Fills one page with bytes no page can hold.
inline void destroyPage(const QString& path, int page)
{
    const int size = pageSize(path);
    writeBytes(path, qint64(size) * (page - 1), QByteArray(size, char(0xA5)));
}
