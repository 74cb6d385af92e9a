#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The command-line texts of both programs, kept once: the options the parser accepts, their --help
// and their man pages are all made from these tables.
namespace cli {

struct OptionText
{
    QStringList names; // "o", "output": a one-letter name is written -o, a longer one --output
    QString valueName; // "FILE"; empty for a switch
    QString description;
};

struct CommandText
{
    QString name;      // "export"
    QString arguments; // "FARM PADDOCK", "[REGION]"
    int fewest = 0;    // how many arguments it needs
    int most = 0;      // and takes
    QString summary;   // one line for the list of commands
    QString description;
    QList<OptionText> options;
};

struct ProgramText
{
    QString name;     // "quorlan-cli"
    QString summary;  // the man page's NAME line
    QString synopsis; // "[OPTION]... COMMAND [ARGUMENT]..."
    QString description;
    QList<OptionText> options; // the options of every command
    QList<CommandText> commands;
    QList<std::pair<int, QString>> exitStatus;
    QList<std::pair<QString, QString>> sections; // further man page sections: title, text
};

// Exit codes of quorlan-cli; quorlan uses Success and UsageError.
enum ExitCode {
    Success = 0,
    BadInput = 1,     // a file, a row or a name given that cannot be used
    StoreProblem = 2, // the store cannot be used: missing, damaged, busy, not a store, lacking coefficients
    UsageError = 3,   // an unknown command or option, a missing or surplus argument
    FileProblem = 4,  // a file named cannot be read or written
};

QString version();
const ProgramText& cliProgram();
const ProgramText& windowedProgram();

// The option as the parser takes it.
QCommandLineOption parserOption(const OptionText& option);
// The hidden option that prints the man page, used by the build.
QCommandLineOption manOption();

// --help: the program's usage, its options and its commands.
QString helpText(const ProgramText& program);
// --help after a command: the command's usage and its options.
QString commandHelp(const ProgramText& program, const CommandText& command);
// The man page in roff, section 1.
QString manPage(const ProgramText& program);

} // namespace cli
