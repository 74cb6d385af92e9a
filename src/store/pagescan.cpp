#include "pagescan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace store::salvage {

namespace {

constexpr char magic[] = "SQLite format 3";
constexpr int headerSize = 100;
constexpr unsigned char interiorIndex = 0x02;
constexpr unsigned char interiorTable = 0x05;
constexpr unsigned char leafIndex = 0x0a;
constexpr unsigned char leafTable = 0x0d;
// SQLite never lets more than 60 bytes of a page fall into fragments.
constexpr int maxFragmented = 60;

quint32 be16(const uchar* p)
{
    return (quint32(p[0]) << 8) | p[1];
}

quint32 be32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

void putBe16(uchar* p, quint32 v)
{
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
}

void putBe32(uchar* p, quint32 v)
{
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

// A varint of 1 to 9 bytes, big-endian, seven bits a byte but all eight in the ninth. Nothing when it
// runs past `end`.
std::optional<quint64> varint(const uchar*& p, const uchar* end)
{
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return std::nullopt;
        const uchar byte = *p++;
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            return value;
    }
    return value;
}

int pageSizeField(const uchar* header)
{
    const quint32 field = be16(header + 16);
    return field == 1 ? 65536 : int(field);
}

bool isPageSize(int size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

struct PageHeader
{
    uchar type = 0;
    int at = 0; // offset of the B-tree header in the page: 100 on page 1
    int cells = 0;
    int pointers = 0; // offset of the cell pointer array
    quint32 rightChild = 0;
};

// The file seen as pages, every access checked.
class Pages
{
public:
    Pages(const QByteArray& file, int pageSize, int reserved)
        : m_file(file)
        , m_pageSize(pageSize)
        , m_usable(pageSize - reserved)
        , m_count(int(file.size() / pageSize))
    {}

    int count() const { return m_count; }
    int usable() const { return m_usable; }

    const uchar* page(quint32 number) const
    {
        if (number < 1 || number > quint32(m_count))
            return nullptr;
        return reinterpret_cast<const uchar*>(m_file.constData()) + qint64(number - 1) * m_pageSize;
    }

    // The B-tree header of a page, when the page holds together as one.
    std::optional<PageHeader> header(quint32 number) const
    {
        const uchar* p = page(number);
        if (!p)
            return std::nullopt;
        PageHeader h;
        h.at = number == 1 ? headerSize : 0;
        h.type = p[h.at];
        if (h.type != interiorIndex && h.type != interiorTable && h.type != leafIndex && h.type != leafTable)
            return std::nullopt;
        const bool interior = h.type == interiorIndex || h.type == interiorTable;
        h.pointers = h.at + (interior ? 12 : 8);
        h.cells = int(be16(p + h.at + 3));
        const int contentStart = be16(p + h.at + 5) == 0 ? 65536 : int(be16(p + h.at + 5));
        const int freeblock = int(be16(p + h.at + 1));
        const int pointersEnd = h.pointers + 2 * h.cells;
        if (pointersEnd > m_usable || contentStart > m_usable || (h.cells > 0 && contentStart < pointersEnd))
            return std::nullopt;
        if (freeblock != 0 && (freeblock < pointersEnd || freeblock > m_usable - 4))
            return std::nullopt;
        if (p[h.at + 7] > maxFragmented)
            return std::nullopt;
        if (interior) {
            h.rightChild = be32(p + h.at + 8);
            if (!page(h.rightChild))
                return std::nullopt;
        }
        for (int c = 0; c < h.cells; ++c) {
            const int cell = int(be16(p + h.pointers + 2 * c));
            if (cell < pointersEnd || cell >= m_usable)
                return std::nullopt;
        }
        return h;
    }

    int cellOffset(quint32 number, const PageHeader& h, int cell) const
    {
        return int(be16(page(number) + h.pointers + 2 * cell));
    }

    // The whole payload of a table leaf cell, its overflow pages followed; nothing when the cell or
    // its chain does not hold together. Each overflow page used is added to `overflow`.
    std::optional<std::pair<qint64, QByteArray>> leafCell(quint32 number, int offset, std::set<quint32>& overflow) const
    {
        const uchar* p = page(number);
        const uchar* at = p + offset;
        const uchar* end = p + m_usable;
        const std::optional<quint64> size = varint(at, end);
        const std::optional<quint64> rowid = varint(at, end);
        if (!size || !rowid)
            return std::nullopt;
        // No row is larger than the file that holds it.
        if (*size > quint64(m_count) * quint64(m_usable))
            return std::nullopt;
        const qint64 total = qint64(*size);
        const qint64 maxLocal = m_usable - 35;
        qint64 local = total;
        if (total > maxLocal) {
            const qint64 minLocal = (qint64(m_usable - 12) * 32 / 255) - 23;
            const qint64 k = minLocal + (total - minLocal) % (m_usable - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        if (at + local > end)
            return std::nullopt;
        QByteArray payload(reinterpret_cast<const char*>(at), int(local));
        if (local == total)
            return std::pair{qint64(*rowid), payload};
        if (at + local + 4 > end)
            return std::nullopt;
        quint32 next = be32(at + local);
        std::set<quint32> chain;
        while (payload.size() < total) {
            const uchar* o = page(next);
            if (!o || !chain.insert(next).second)
                return std::nullopt;
            const qint64 take = std::min<qint64>(m_usable - 4, total - payload.size());
            payload.append(reinterpret_cast<const char*>(o + 4), int(take));
            next = be32(o);
        }
        overflow.insert(chain.begin(), chain.end());
        return std::pair{qint64(*rowid), payload};
    }

private:
    const QByteArray& m_file;
    int m_pageSize;
    int m_usable;
    int m_count;
};

// A row's values from its record: a header of serial types, then the values. Nothing when the sizes
// the header gives do not add up to the payload exactly.
std::optional<std::vector<QVariant>> record(const QByteArray& payload)
{
    const auto* begin = reinterpret_cast<const uchar*>(payload.constData());
    const uchar* end = begin + payload.size();
    const uchar* at = begin;
    const std::optional<quint64> headerLength = varint(at, end);
    if (!headerLength || *headerLength < 1 || *headerLength > quint64(payload.size()))
        return std::nullopt;
    const uchar* headerEnd = begin + *headerLength;
    std::vector<quint64> types;
    while (at < headerEnd) {
        const std::optional<quint64> type = varint(at, headerEnd);
        if (!type || *type == 10 || *type == 11)
            return std::nullopt;
        types.push_back(*type);
    }
    if (at != headerEnd)
        return std::nullopt;
    std::vector<QVariant> values;
    const uchar* body = headerEnd;
    for (quint64 type : types) {
        static constexpr int intSizes[] = {0, 1, 2, 3, 4, 6, 8};
        if (type == 0) {
            values.emplace_back();
        } else if (type <= 6) {
            const int n = intSizes[type];
            if (body + n > end)
                return std::nullopt;
            qint64 v = (body[0] & 0x80) ? -1 : 0;
            for (int i = 0; i < n; ++i)
                v = qint64(quint64(v) << 8) | body[i];
            values.emplace_back(v);
            body += n;
        } else if (type == 7) {
            if (body + 8 > end)
                return std::nullopt;
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | body[i];
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            values.emplace_back(d);
            body += 8;
        } else if (type == 8 || type == 9) {
            values.emplace_back(qint64(type - 8));
        } else {
            const quint64 n = (type - 12) / 2;
            if (n > quint64(end - body))
                return std::nullopt;
            const auto* data = reinterpret_cast<const char*>(body);
            if (type % 2)
                values.emplace_back(QString::fromUtf8(data, qsizetype(n)));
            else
                values.emplace_back(QByteArray(data, qsizetype(n)));
            body += n;
        }
    }
    if (body != end)
        return std::nullopt;
    return values;
}

// The rows of one table leaf page; `damaged` is set when a cell does not hold together.
std::vector<FoundRow> leafRows(const Pages& pages, quint32 number, const PageHeader& h, std::set<quint32>& overflow,
                               bool& damaged)
{
    std::vector<FoundRow> rows;
    for (int c = 0; c < h.cells; ++c) {
        const auto cell = pages.leafCell(number, pages.cellOffset(number, h, c), overflow);
        std::optional<std::vector<QVariant>> values;
        if (cell)
            values = record(cell->second);
        if (!values) {
            damaged = true;
            continue;
        }
        rows.push_back({cell->first, std::move(*values)});
    }
    return rows;
}

struct Walk
{
    std::vector<quint32> leaves;
    bool complete = true;
    int damaged = 0;
};

// The leaf pages of a table's tree. Pages that are no B-tree page of the right kind, or that were met
// before, end their branch: the leaves below them are found later by the scan for orphans.
Walk walkTree(const Pages& pages, quint32 root, bool table, std::set<quint32>& claimed)
{
    Walk walk;
    std::vector<quint32> stack{root};
    while (!stack.empty()) {
        const quint32 number = stack.back();
        stack.pop_back();
        const std::optional<PageHeader> h = pages.header(number);
        const uchar leaf = table ? leafTable : leafIndex;
        const uchar interior = table ? interiorTable : interiorIndex;
        if (!h || (h->type != leaf && h->type != interior) || !claimed.insert(number).second) {
            walk.complete = false;
            ++walk.damaged;
            continue;
        }
        if (h->type == leaf) {
            walk.leaves.push_back(number);
            continue;
        }
        const uchar* p = pages.page(number);
        stack.push_back(h->rightChild);
        for (int c = h->cells - 1; c >= 0; --c) {
            const int offset = pages.cellOffset(number, *h, c);
            if (offset + 4 > pages.usable()) {
                walk.complete = false;
                continue;
            }
            stack.push_back(be32(p + offset));
        }
    }
    return walk;
}

// Pages on the freelist hold nothing that is still part of a table.
void claimFreelist(const Pages& pages, const uchar* header, std::set<quint32>& claimed)
{
    quint32 trunk = be32(header + 32);
    std::set<quint32> seen;
    const quint32 perTrunk = quint32(pages.usable() / 4 - 2);
    while (trunk != 0 && pages.page(trunk) && seen.insert(trunk).second) {
        const uchar* p = pages.page(trunk);
        claimed.insert(trunk);
        const quint32 leaves = std::min(be32(p + 4), perTrunk);
        for (quint32 i = 0; i < leaves; ++i) {
            if (pages.page(be32(p + 8 + 4 * i)))
                claimed.insert(be32(p + 8 + 4 * i));
        }
        trunk = be32(p);
    }
}

// How well a value fits a column: SQLite turns numbers into text in a TEXT column, so a number
// there rules the table out; the other mismatches only weigh against it.
int fit(const QVariant& value, Affinity affinity)
{
    if (value.isNull() || affinity == Affinity::Any)
        return 0;
    const int type = value.typeId();
    const bool number = type == QMetaType::LongLong || type == QMetaType::Double;
    const bool text = type == QMetaType::QString;
    switch (affinity) {
    case Affinity::Text:
        return text ? 2 : number ? -100 : 0;
    case Affinity::Integer:
        return type == QMetaType::LongLong ? 2 : number ? 1 : text ? -1 : 0;
    case Affinity::Real:
        return type == QMetaType::Double ? 2 : number ? 1 : text ? -1 : 0;
    case Affinity::Any:
        break;
    }
    return 0;
}

// How well every row of a page fits a table; nothing when some row cannot belong to it at all.
std::optional<int> pageFit(const std::vector<FoundRow>& rows, const TableShape& shape)
{
    int score = 0;
    for (const FoundRow& row : rows) {
        if (row.values.size() != shape.columns.size())
            return std::nullopt;
        if (shape.rowidKey && !row.values.front().isNull())
            return std::nullopt;
        for (std::size_t i = 0; i < row.values.size(); ++i)
            score += fit(row.values[i], shape.columns[i]);
    }
    return score;
}

struct Collected
{
    FoundTable table;
    std::map<qint64, FoundRow> rows;
};

void collect(Collected& into, std::vector<FoundRow>&& rows)
{
    for (FoundRow& row : rows)
        into.rows.try_emplace(row.rowid, std::move(row));
}

struct SchemaEntry
{
    QString type;
    QString name;
    quint32 root = 0;
};

std::vector<SchemaEntry> readSchema(const Pages& pages, std::set<quint32>& claimed, bool& complete)
{
    std::vector<SchemaEntry> entries;
    const Walk walk = walkTree(pages, 1, true, claimed);
    complete = walk.complete;
    std::set<quint32> overflow;
    for (quint32 leaf : walk.leaves) {
        bool damaged = false;
        for (const FoundRow& row : leafRows(pages, leaf, *pages.header(leaf), overflow, damaged)) {
            if (row.values.size() < 4 || row.values[3].typeId() != QMetaType::LongLong)
                continue;
            entries.push_back(
                {row.values[0].toString(), row.values[1].toString(), quint32(row.values[3].toLongLong())});
        }
        complete = complete && !damaged;
    }
    claimed.insert(overflow.begin(), overflow.end());
    return entries;
}

bool headerIsSound(const QByteArray& file)
{
    if (file.size() < headerSize || std::memcmp(file.constData(), magic, sizeof magic) != 0)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(file.constData());
    const int size = pageSizeField(h);
    return isPageSize(size) && h[20] <= 32 && h[21] == 64 && h[22] == 32 && h[23] == 32;
}

} // namespace

bool ScanResult::foundAnything() const
{
    if (schemaFound)
        return true;
    for (const FoundTable& table : tables) {
        if (!table.rows.empty())
            return true;
    }
    return false;
}

namespace {

// The bytes of the file that read as B-tree pages of this size.
qint64 coverage(const QByteArray& file, int size, int reserved = 0)
{
    const Pages pages(file, size, reserved);
    qint64 sound = 0;
    for (int n = 1; n <= pages.count(); ++n) {
        if (pages.header(quint32(n)))
            ++sound;
    }
    return sound * size;
}

} // namespace

int guessPageSize(const QByteArray& file)
{
    // A fraction of the true size reads only its own pages' worth (the rest falls inside pages). A
    // multiple of it reads about as much as the true size, and more where the file has damaged pages
    // that the multiple happens to step over: so the smallest size that reads nearly as much as the
    // best one is the true size, not the one that reads most.
    std::vector<std::pair<int, qint64>> covered;
    qint64 most = 0;
    for (int size = 512; size <= 65536; size *= 2) {
        covered.emplace_back(size, coverage(file, size));
        most = std::max(most, covered.back().second);
    }
    if (most == 0)
        return 0;
    for (const auto& [size, bytes] : covered) {
        if (bytes * 10 >= most * 9)
            return size;
    }
    return 0;
}

QByteArray freshHeader(int pageSize)
{
    QByteArray header(headerSize, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    std::memcpy(h, magic, sizeof magic);
    putBe16(h + 16, pageSize == 65536 ? 1 : quint32(pageSize));
    h[18] = 1;  // file format write version: rollback journal
    h[19] = 1;  // read version
    h[20] = 0;  // reserved bytes per page
    h[21] = 64; // payload fractions, fixed by the format
    h[22] = 32;
    h[23] = 32;
    putBe32(h + 24, 1); // change counter; the page count at 28 stays 0: SQLite takes it from the size
    putBe32(h + 40, 1); // schema cookie
    putBe32(h + 44, 4); // schema format
    putBe32(h + 56, 1); // text encoding: UTF-8
    putBe32(h + 96, 3040001);
    return header;
}

ScanResult scanFile(const QByteArray& file, const QList<TableShape>& expected)
{
    ScanResult result;
    result.headerSound = headerIsSound(file);
    int reserved = 0;
    if (result.headerSound) {
        result.pageSize = pageSizeField(reinterpret_cast<const uchar*>(file.constData()));
        reserved = uchar(file[20]);
        // A flipped bit can leave a header that looks sound with another page size in it.
        const int guessed = guessPageSize(file);
        if (guessed != 0 && guessed != result.pageSize) {
            result.pageSize = guessed;
            reserved = 0;
        }
    } else {
        result.pageSize = guessPageSize(file);
    }
    QMap<QString, Collected> found;
    for (const TableShape& shape : expected)
        found[shape.name];
    const auto finish = [&] {
        for (auto it = found.begin(); it != found.end(); ++it) {
            for (auto& [rowid, row] : it->rows)
                it->table.rows.push_back(std::move(row));
            result.tables.insert(it.key(), std::move(it->table));
        }
        return result;
    };
    if (result.pageSize == 0)
        return finish();
    const Pages pages(file, result.pageSize, reserved);
    result.pages = pages.count();
    std::set<quint32> claimed;
    std::set<quint32> overflow;
    if (result.headerSound)
        claimFreelist(pages, reinterpret_cast<const uchar*>(file.constData()), claimed);

    // The tables the file names, read through their trees. Every tree is walked, the tables the
    // program does not know too, so that their pages are never taken for lost pages of its own.
    bool schemaComplete = false;
    const std::vector<SchemaEntry> schema =
        pages.header(1) ? readSchema(pages, claimed, schemaComplete) : std::vector<SchemaEntry>{};
    result.schemaFound = !schema.empty();
    for (const SchemaEntry& entry : schema) {
        if (entry.root < 2 || (entry.type != QLatin1String("table") && entry.type != QLatin1String("index")))
            continue;
        const bool table = entry.type == QLatin1String("table");
        const Walk walk = walkTree(pages, entry.root, table, claimed);
        result.damagedPages += walk.damaged;
        const auto known = std::find_if(found.keyBegin(), found.keyEnd(), [&](const QString& name) {
            return name.compare(entry.name, Qt::CaseInsensitive) == 0;
        });
        if (!table || known == found.keyEnd())
            continue;
        Collected& into = found[*known];
        into.table.rootPage = int(entry.root);
        into.table.complete = walk.complete;
        for (quint32 leaf : walk.leaves) {
            bool damaged = false;
            collect(into, leafRows(pages, leaf, *pages.header(leaf), overflow, damaged));
            if (damaged)
                into.table.complete = false;
        }
    }
    claimed.insert(overflow.begin(), overflow.end());

    // Leaf pages that no tree reached: their parent page was lost, or the table of tables was.
    for (int n = 2; n <= pages.count(); ++n) {
        if (claimed.count(quint32(n)))
            continue;
        const std::optional<PageHeader> h = pages.header(quint32(n));
        if (!h || h->type != leafTable)
            continue;
        bool damaged = false;
        std::vector<FoundRow> rows = leafRows(pages, quint32(n), *h, overflow, damaged);
        if (rows.empty())
            continue;
        const TableShape* best = nullptr;
        std::tuple<int, bool, int> bestRank{};
        for (const TableShape& shape : expected) {
            const std::optional<int> score = pageFit(rows, shape);
            if (!score)
                continue;
            const Collected& into = found[shape.name];
            // Between equally fitting tables, one whose tree was not read whole, and then one that
            // lacks these rows, is the likelier owner.
            const int missing = int(std::count_if(rows.begin(), rows.end(),
                                                  [&](const FoundRow& row) { return !into.rows.count(row.rowid); }));
            const std::tuple<int, bool, int> rank{*score, !into.table.complete, missing};
            if (!best || rank > bestRank) {
                best = &shape;
                bestRank = rank;
            }
        }
        if (!best)
            continue;
        ++result.orphanPages;
        collect(found[best->name], std::move(rows));
    }
    return finish();
}

} // namespace store::salvage
