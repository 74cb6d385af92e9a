#pragma once

// What the benchmarks share: a store made from the shipped schema and values, and a reporter that
// keeps each benchmark's time per iteration so that main() can print a ratio against its floor.

#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

inline void makeStore(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    for (const char* name : {"/schema.sql", "/coefficients.sql"}) {
        QFile file(QStringLiteral(QUORLAN_DATA_DIR) + QLatin1String(name));
        file.open(QIODevice::ReadOnly);
        sqlite3_exec(db, ("BEGIN;" + file.readAll().toStdString() + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> perIteration;
    std::map<std::string, double> cpuPerIteration;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpuPerIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
