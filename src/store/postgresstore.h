#pragma once

#include "paddockstore.h"
#include "pg.h"

#include <memory>

// The store on a PostgreSQL server, shared by the advisers of an office: the same tables and columns
// as the file, made by data/schema-postgresql.sql. The connection is made on first use and kept until
// the store is destroyed; a connection that was lost is made afresh by the next operation.
//
// Writes run in READ COMMITTED transactions. Every write to a paddock first takes a transaction-long
// advisory lock on its farm and paddock names, so that the writes to one paddock follow one another
// and each finds the rows the one before it committed: two advisers saving, overwriting and deleting
// the same paddock at once end with one pair per save, never half a pair. addAll locks both paddock
// tables against other writers instead (an import touches too many names for one lock each). Every
// write of a pair keeps its digest in the side table paddockCheck in the same transaction.
//
// overwritePair and removePair compare and write in one transaction: after the paddock locks (of the
// names the rows have, and of the names about to be written) they lock the pair's two rows with
// SELECT ... FOR UPDATE, compare them with the digest read at load, and write only when it still
// matches; a row another transaction changed or deleted meanwhile is seen as it was committed, so
// the answer is Changed or Gone, never a lost update. loadPair and listPairs read each pair in one
// statement, and farmRows reads a farm in one REPEATABLE READ READ ONLY transaction: from one snapshot.
class PostgresStore : public PaddockStore
{
public:
    // `uri`: a libpq connection URI, postgresql://[user@][host][:port]/database[?...]. A password, if
    // the URI holds one, is never shown: location() and every message leave it out.
    explicit PostgresStore(QString uri);
    ~PostgresStore() override;

    QString location() const override;

    std::optional<paddock::Record> findFarmCode(const QString& farm, const QString& paddock) override;
    bool farmInfoExists(const QString& farm, const QString& paddock) override;
    void add(const paddock::Rows& rows) override;
    AddAllCounts addAll(const std::vector<paddock::Rows>& paddocks, DuplicatePolicy policy) override;
    bool overwrite(const QString& farm, const QString& paddock, const paddock::Rows& rows) override;
    QStringList listFarms() override;
    QStringList listPaddocks(const QString& farm) override;
    bool remove(const QString& farm, const QString& paddock) override;
    void forEachSaved(const QString& farm, const std::function<void(const paddock::Record& code)>& visit) override;
    std::optional<RemovedPaddock> take(const QString& farm, const QString& paddock) override;
    // Under the paddock locks of every row it puts back. The ID counters never fall behind an ID put
    // back, so that no later save is handed one of them.
    void restore(const std::vector<RemovedPaddock>& removed) override;
    std::vector<paddock::Record> reportRows() override;
    std::vector<SavedPaddockRows> farmRows(const QString& farm) override;
    std::optional<SavedPair> loadPair(const QString& farm, const QString& paddock) override;
    std::vector<SavedPair> listPairs(const QString& farm) override;
    PairWrite overwritePair(const PairVersion& expected, const paddock::Rows& rows,
                            PairVersion* written = nullptr) override;
    PairWrite removePair(const PairVersion& expected, RemovedPaddock* removed = nullptr) override;
    std::optional<CoefficientRow> coefficientRow(Pathway pathway, int regionNo) override;
    // The server-side check: the schema version, every table with its columns, the coefficient tables'
    // values (as the file's check reads them), and the farm list read as the Load Paddock window reads
    // it. A store that lacks a table or a column throws NotAStore, damaged coefficients throw Damaged:
    // a server store is never repaired by the program, so check() never answers false.
    bool check() override;
    // Throws: the server looks after its own files; there is nothing for the program to rebuild.
    RepairReport repair() override;

    // The open connection, made now (and its schema version checked) if need be.
    pg::Connection& connection();

    // What the check found, for the command line's report.
    struct Summary
    {
        int schemaVersion = 0;
        qint64 farmInfoRows = 0;
        qint64 farmCodeRows = 0;
        qint64 coefficientRows = 0;
    };
    Summary summary();

private:
    // Runs `work` in one transaction on the connection, run again after a deadlock or serialization failure.
    void write(const std::function<void(pg::Connection&)>& work);

    QString m_uri;
    std::unique_ptr<pg::Connection> m_connection;
};

namespace store {

// The schema version of a store on a server that this program reads and writes. Version 1 lacked the
// side table paddockCheck: init-store upgrades such a store, and until then the program refuses it.
inline constexpr int serverSchemaVersion = 2;

// Throws NotAStore unless the database holds a paddock store of serverSchemaVersion.
void checkServerSchema(pg::Connection& connection);
// Whether the database holds any table of a paddock store (the schema version table included).
bool serverHasStoreTables(pg::Connection& connection);
// Creates the store's tables in the connection's current transaction (data/schema-postgresql.sql).
void createServerTables(pg::Connection& connection);

// What init-store made.
struct ServerInit
{
    QString location;
    qint64 coefficientRows = 0;
    int upgradedFrom = 0; // the schema version of the store that was upgraded; 0 when one was made
};

// Makes a paddock store in the database at `uri`: the tables, the schema version and the shipped
// coefficients, in one transaction. The database must exist, use UTF-8 and hold no store yet; a store
// of an older schema version there is upgraded instead, in one transaction, its rows kept as they are.
ServerInit initServerStore(const QString& uri);

} // namespace store
