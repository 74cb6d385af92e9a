/*
 * Starts the windowed program. Help, version and man-page requests are answered from the raw argv
 * before any QApplication is built, so they work without a display. Otherwise the application is
 * built and named, and the arguments Qt leaves are parsed against the windowed program's option
 * table. A --store value is recorded, startQuorlan opens the first window, and the event loop
 * runs.
 */
#include "app/identity.h"
#include "cli/programtext.h"
#include "store/paddockstore.h"
#include "wizard/startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

void printOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

// --help, --version and the man page need no display: they are answered before the application starts.
bool answeredWithoutWindow(int argc, char* argv[], int& code)
{
    // The first -h, --help, -v, --version or --man found before "--" is answered, and the scan
    // stops there. Any other argument is passed over, so the parser after QApplication can judge
    // it. "--" ends the scan, so a later "--help" is never answered here.
    const cli::ProgramText& program = cli::windowedProgram();
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            printOut(cli::helpText(program));
        else if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
            printOut(program.name + QLatin1Char(' ') + cli::version() + QLatin1Char('\n'));
        else if (argument == QLatin1String("--man"))
            printOut(cli::manPage(program));
        else
            continue;
        code = cli::Success;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    int code = 0;
    if (answeredWithoutWindow(argc, argv, code))
        return code;
    QApplication app(argc, argv);
    setProgramIdentity();

    // Qt has taken its own options (-platform, -style, ...) by now; what is left must be ours.
    QCommandLineParser parser;
    for (const cli::OptionText& option : cli::windowedProgram().options)
        parser.addOption(cli::parserOption(option));
    // A leftover positional argument is an error too. When the parser gave no error text, the
    // message names the first such argument, e.g. "foo" is not an option.
    if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("\"%1\" is not an option").arg(parser.positionalArguments().first())
                                  : parser.errorText();
        std::fprintf(stderr, "quorlan: %s\n\"quorlan --help\" shows the usage.\n", error.toLocal8Bit().constData());
        return cli::UsageError;
    }
    if (parser.isSet(QStringLiteral("store")))
        store::setLocation(parser.value(QStringLiteral("store")));
    startQuorlan();
    return QApplication::exec();
}
