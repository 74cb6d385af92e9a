#pragma once

#include "paddockstore.h"
#include "sqlite.h"

#include <optional>

// The store as an SQLite file (tvok.mdb). The file is opened on first use and stays open until the
// store is destroyed; it is never created here.
class SqliteStore : public PaddockStore
{
public:
    explicit SqliteStore(QString path);

    QString location() const override;
    const QString& path() const { return m_path; }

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
    void restore(const std::vector<RemovedPaddock>& removed) override;
    std::vector<paddock::Record> reportRows() override;
    std::vector<SavedPaddockRows> farmRows(const QString& farm) override;
    std::optional<SavedPair> loadPair(const QString& farm, const QString& paddock) override;
    std::vector<SavedPair> listPairs(const QString& farm) override;
    PairWrite overwritePair(const PairVersion& expected, const paddock::Rows& rows,
                            PairVersion* written = nullptr) override;
    PairWrite removePair(const PairVersion& expected, RemovedPaddock* removed = nullptr) override;
    std::optional<CoefficientRow> coefficientRow(Pathway pathway, int regionNo) override;
    bool check() override;
    RepairReport repair() override;

    // The open connection, opened now if need be.
    sql::Connection& connection();

private:
    QString m_path;
    std::optional<sql::Connection> m_connection;
    bool m_checkedDamaged = false; // the last check() found damage
};

// Reads the whole current row of a statement into a record.
paddock::Record readRecord(const sql::Statement& statement);
