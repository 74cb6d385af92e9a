/*
 * Wraps the standard streams in QFile objects, runs the command line through cli::run, and returns
 * the exit code it chooses.
 */
#include "commands.h"
#include "programtext.h"

#include <QCoreApplication>
#include <QFile>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorlan-cli"));
    QCoreApplication::setApplicationVersion(cli::version());
    QFile out;
    QFile err;
    QFile in;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !in.open(stdin, QIODevice::ReadOnly))
        return cli::FileProblem;
    // The last flag tells whether standard error is a terminal.
    cli::Console console{out, err, &in, isatty(STDERR_FILENO) == 1};
    int code = cli::run(QCoreApplication::arguments(), console);
    // A failed final flush changes the code only when the run had otherwise succeeded, so an
    // earlier failure keeps its own code.
    if (!out.flush() && code == cli::Success) {
        err.write("quorlan-cli: the standard output cannot be written\n");
        code = cli::FileProblem;
    }
    return code;
}
