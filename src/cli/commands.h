#pragma once

#include <QStringList>

class QIODevice;

// The commands of quorlan-cli, run in-process: what main() does, and what the tests call.
namespace cli {

// Where a run writes. Progress is shown on `err` only when it is a terminal.
struct Console
{
    QIODevice& out;
    QIODevice& err;
    QIODevice* in = nullptr; // the standard input, for a FILE given as "-"
    bool errIsTerminal = false;
};

// Runs one command line (the program's name first) and returns its exit code (cli::ExitCode).
int run(const QStringList& arguments, Console& console);

} // namespace cli
