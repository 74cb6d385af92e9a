/*
 * Describes the command-line program and the windowed program as data: their options, commands,
 * exit statuses and extra sections. The same description is rendered both as plain help text and
 * as a roff man page. Each description is built once, on first use, and kept for the rest of the
 * run. Help text is wrapped at 100 characters by wrapped(). Man page text goes through roff() so
 * that backslashes, hyphens and a leading dot or quote are not read as roff syntax. parserOption()
 * and manOption() turn the same option data into QCommandLineOption objects for the parser.
 */
#include "programtext.h"

namespace cli {

namespace {

// Used in both programs' option lists, as are the help and version options below.
const OptionText storeOption{
    {QStringLiteral("store")},
    QStringLiteral("PATH"),
    QStringLiteral("Use the paddock store at PATH instead of the program's own store: a store file, or a store on a "
                   "PostgreSQL server named by its address, postgresql://[USER@]HOST[:PORT]/DATABASE. The server's "
                   "password is read from ~/.pgpass (or the file PGPASSFILE names) or PGPASSWORD, never kept by "
                   "the program.")};
const OptionText helpOption{{QStringLiteral("h"), QStringLiteral("help")},
                            QString(),
                            QStringLiteral("Show the usage and the options, then stop.")};
const OptionText versionOption{{QStringLiteral("v"), QStringLiteral("version")},
                               QString(),
                               QStringLiteral("Show the program's version, then stop.")};

// values lists the choices separated by "|", and the first one is named as the default:
// "text|json" gives "(default: text)".
OptionText formatOption(const QString& values, const QString& what)
{
    return {{QStringLiteral("format")},
            values,
            QStringLiteral("Write %1 as %2 (default: %3).").arg(what, values, values.section(QLatin1Char('|'), 0, 0))};
}

OptionText outputOption(const QString& what)
{
    // -o and --output are two names for one option that takes FILE.
    return {{QStringLiteral("o"), QStringLiteral("output")},
            QStringLiteral("FILE"),
            QStringLiteral("Write %1 to FILE instead of the standard output. FILE is replaced only once everything "
                           "is written.")
                .arg(what)};
}

QString flag(const QString& name)
{
    // A one-letter name takes a single dash and a longer one takes two: "h" gives "-h", "help"
    // gives "--help".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString optionUsage(const OptionText& option)
{
    QStringList names;
    for (const QString& name : option.names)
        names << flag(name);
    // For example, the output option reads "-o, --output FILE". An option without a value name
    // gets no trailing word.
    QString usage = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        usage += QLatin1Char(' ') + option.valueName;
    return usage;
}

// A paragraph broken into lines of at most 100 characters, each line indented.
QString wrapped(const QString& paragraph, int indent)
{
    constexpr int width = 100;
    const QString margin(indent, QLatin1Char(' '));
    QString text;
    // line holds the line being built, starting as the margin; text holds the lines already
    // finished.
    QString line = margin;
    // Splitting on spaces and skipping empty parts turns a run of spaces into one. Line breaks
    // inside the paragraph are not split on, so they stay inside words.
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A line is ended only when it already holds a word, so a word longer than the width is
        // kept whole on a line of its own, and that line runs past 100.
        if (line.size() > indent && line.size() + 1 + word.size() > width) {
            text += line + QLatin1Char('\n');
            line = margin;
        }
        // A space goes before every word except the first on a line; until a word is added, the
        // line's length equals indent.
        line += (line.size() > indent ? QStringLiteral(" ") : QString()) + word;
    }
    // The last line is always added, so an empty paragraph gives just the margin and a line break.
    return text + line + QLatin1Char('\n');
}

QString optionLines(const QList<OptionText>& options)
{
    QString text;
    // Each option's names are indented by two spaces and its description by six.
    for (const OptionText& option : options)
        text += QStringLiteral("  %1\n").arg(optionUsage(option)) + wrapped(option.description, 6);
    return text;
}

// Text for roff: a backslash doubled, a leading dot or quote kept from starting a request, hyphens of
// options written as minus signs.
QString roff(const QString& text)
{
    QString escaped = text;
    // Backslashes are replaced first; if this ran after the hyphens, the backslashes of "\-" would
    // be doubled as well.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    QStringList lines = escaped.split(QLatin1Char('\n'));
    // Checked line by line because roff reads a dot or a quote as a request only at the start of a
    // line. "\&" in front is an empty character that stops this.
    for (QString& line : lines) {
        if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
            line.prepend(QStringLiteral("\\&"));
    }
    return lines.join(QLatin1Char('\n'));
}

QString roffOption(const OptionText& option)
{
    QStringList names;
    // Names are set in bold and the value name in italic, each font change ended by \fR.
    for (const QString& name : option.names)
        names << QStringLiteral("\\fB") + roff(flag(name)) + QStringLiteral("\\fR");
    QString usage = names.join(QStringLiteral(", "));
    if (!option.valueName.isEmpty())
        usage += QStringLiteral(" \\fI") + roff(option.valueName) + QStringLiteral("\\fR");
    // .TP makes a tagged paragraph, with the usage line as its tag and the description indented
    // beneath it.
    return QStringLiteral(".TP\n%1\n%2\n").arg(usage, roff(option.description));
}

QString exitLines(const ProgramText& program)
{
    QString text;
    // The meaning is wrapped with a margin of 5 and the first line's margin is cut off. The text
    // then follows "  N  " on the same line, and for a one-digit code the later lines line up
    // beneath it.
    for (const auto& [code, meaning] : program.exitStatus)
        text += QStringLiteral("  %1  ").arg(code) + wrapped(meaning, 5).mid(5);
    return text;
}

ProgramText makeCliProgram()
{
    ProgramText p;
    p.name = QStringLiteral("quorlan-cli");
    p.summary = QStringLiteral("assess, list, export and import Quorlan paddocks without a window");
    // The synopsis follows the program name on the help's "Usage:" line and in the man page's
    // SYNOPSIS.
    p.synopsis = QStringLiteral("[--store PATH] COMMAND [ARGUMENT]... [OPTION]...");
    // The description is a single paragraph: help text wraps it at 100 characters, and the man
    // page leaves the filling to roff.
    p.description = QStringLiteral(
        "quorlan-cli works on the same paddock store as the windowed program quorlan, with the same risk "
        "engine, and needs no display. It lists and shows saved paddocks, exports them to CSV or JSON, imports "
        "them from such files, assesses a file of paddocks without saving them, checks and repairs the store, "
        "and shows the regional coefficients. Files hold every answer as the entry text the wizard shows; "
        "docs/file-format.md describes their columns and the values each allows.");
    p.options = {storeOption, helpOption, versionOption};
    // Each command gives, in order, its name, its arguments text, two numbers, a one-line summary
    // for the program's help, a description for its own help and the man page, and its own
    // options. The two numbers follow the arguments text: 0 and 1 beside "[FARM]", 2 and 2 beside
    // "FARM PADDOCK", 1 and 1 beside "FILE".
    p.commands = {
        {QStringLiteral("list"),
         QStringLiteral("[FARM]"),
         0,
         1,
         QStringLiteral("List the farms, or a farm's paddocks."),
         QStringLiteral("Lists the farms of the store, or the paddocks saved for FARM, one per line. The store is "
                        "checked first, as the Load Paddock window checks it, and repaired when it is damaged."),
         {formatOption(QStringLiteral("text|json"), QStringLiteral("the names"))}},
        {QStringLiteral("show"),
         QStringLiteral("FARM PADDOCK"),
         2,
         2,
         QStringLiteral("Show a saved paddock: its answers, its rankings as saved and as computed now."),
         QStringLiteral("Shows the saved answers of a paddock, its rankings as saved, the rankings, scores and reasons "
                        "computed now from the answers and the store's coefficients, and any saved value that lies "
                        "outside what the wizard can save. The store is checked (and repaired) first, as the Load "
                        "Paddock window does."),
         {formatOption(QStringLiteral("text|json"), QStringLiteral("the paddock"))}},
        {QStringLiteral("export"),
         QString(),
         0,
         0,
         QStringLiteral("Export saved paddocks to CSV or JSON."),
         QStringLiteral("Writes every saved paddock, in the order saved, with its names, its answers as entry texts, "
                        "and its rankings, scores and reasons computed from the answers with the store's "
                        "coefficients."),
         {{{QStringLiteral("farm")}, QStringLiteral("FARM"), QStringLiteral("Export only the paddocks of FARM.")},
          formatOption(QStringLiteral("csv|json"), QStringLiteral("the paddocks")),
          outputOption(QStringLiteral("the paddocks"))}},
        {QStringLiteral("import"),
         QStringLiteral("FILE"),
         1,
         1,
         QStringLiteral("Import paddocks from a CSV or JSON file."),
         QStringLiteral("Reads paddocks in the export's format (CSV, or JSON when the file starts with \"[\"; \"-\" "
                        "reads the standard input) and saves each as the report saves it, its rankings and reasons "
                        "computed from its answers; ranking and score columns in the file are ignored. Every row is "
                        "checked first: each problem is reported with its line, its column, the value and what is "
                        "allowed, and then nothing is saved. A valid file is saved in one transaction: every paddock "
                        "or none."),
         {{{QStringLiteral("on-duplicate")},
           QStringLiteral("skip|overwrite|add"),
           QStringLiteral("What to do with a paddock whose farm and paddock names are already saved: skip leaves the "
                          "saved one as it is, overwrite rewrites it, add saves another paddock under the same names "
                          "(default: skip).")}}},
        {QStringLiteral("assess"),
         QStringLiteral("FILE"),
         1,
         1,
         QStringLiteral("Assess a file of paddocks without saving them."),
         QStringLiteral("Reads paddocks in the export's format (\"-\" reads the standard input) and writes each with "
                        "its seven rankings, scores and reasons, row by row, leaving the saved paddocks alone. A row "
                        "with a problem is reported on the standard error with its line and skipped; the others are "
                        "still written, and the exit status tells that rows were skipped. Progress is shown on the "
                        "standard error when it is a terminal."),
         {outputOption(QStringLiteral("the assessed paddocks")),
          formatOption(QStringLiteral("csv|json"), QStringLiteral("the assessed paddocks"))}},
        {QStringLiteral("check"),
         QString(),
         0,
         0,
         QStringLiteral("Check the store without changing it."),
         QStringLiteral("Reads the store as the Load Paddock window does and runs the database's quick integrity "
                        "check. Tells whether the store is sound or damaged; changes nothing. A store on a server is "
                        "checked there: its schema version, its tables and their columns, and its row counts."),
         {}},
        {QStringLiteral("repair"),
         QString(),
         0,
         0,
         QStringLiteral("Check the store and repair it when it is damaged."),
         QStringLiteral("Checks the store as the Load Paddock window does and, when it is damaged, rebuilds it from "
                        "what can still be read, keeping the damaged store beside it as <store>.damaged, with the "
                        "same message as the window. A sound store is left as it is. A store on a server is checked "
                        "but never repaired from here: the server looks after its own files."),
         {}},
        {QStringLiteral("init-store"),
         QString(),
         0,
         0,
         QStringLiteral("Make a new paddock store, on a server or as a file."),
         QStringLiteral("Makes a paddock store at the --store location with its tables and the shipped coefficients, "
                        "in one transaction. On a PostgreSQL server the database must exist already and hold no "
                        "store; the tables are made from data/schema-postgresql.sql and the store records its schema "
                        "version, which every copy of the program checks. A store of an older schema version is "
                        "upgraded instead, in one transaction, keeping its paddocks and coefficients. A store file is "
                        "made only where there is none."),
         {}},
        {QStringLiteral("copy-store"),
         QString(),
         0,
         0,
         QStringLiteral("Copy every paddock and coefficient row from one store to another."),
         QStringLiteral("Copies the whole store at --from (a store file or a postgresql:// address) to --to, in "
                        "one transaction of the target: every paddock row, with its ID, and every coefficient row, "
                        "or nothing. A target file that is not there yet is made, a database without a store gets "
                        "its tables. A target that holds paddocks is refused unless --replace is given."),
         {{{QStringLiteral("from")}, QStringLiteral("STORE"), QStringLiteral("The store to copy from.")},
          {{QStringLiteral("to")}, QStringLiteral("STORE"), QStringLiteral("The store to copy to.")},
          {{QStringLiteral("replace")},
           QString(),
           QStringLiteral("Replace everything the target holds, its paddocks included.")}}},
        {QStringLiteral("coefficients"),
         QStringLiteral("[REGION]"),
         0,
         1,
         QStringLiteral("Show the coefficient rows of a region, or of every region."),
         QStringLiteral("Shows each pathway's coefficient row for REGION (1 to 29), or for every region, each value "
                        "named by its column."),
         {formatOption(QStringLiteral("text|csv|json"), QStringLiteral("the coefficients"))}},
    };
    // Each code is shown with its meaning both at the end of every help text and in the man page's
    // EXIT STATUS section.
    p.exitStatus = {
        {Success, QStringLiteral("Success.")},
        {BadInput, QStringLiteral("Bad input: a row of a file, or a farm, paddock or region named, cannot be used "
                                  "(assess: rows were skipped).")},
        {StoreProblem, QStringLiteral("Store problem: the store is missing, damaged, in use, not a paddock store, "
                                      "out of reach on its server, or lacks a coefficient row.")},
        {UsageError, QStringLiteral("Usage error: an unknown command or option, or a missing or surplus "
                                    "argument.")},
        {FileProblem, QStringLiteral("A file named cannot be read or written.")}};
    // The man page breaks after every line of a section's text, so these examples stay one to a
    // line.
    p.sections = {
        {QStringLiteral("EXAMPLES"), QStringLiteral("quorlan-cli export -o paddocks.csv\n"
                                                    "quorlan-cli import paddocks.csv --on-duplicate overwrite\n"
                                                    "quorlan-cli assess catchment.csv -o rankings.csv\n"
                                                    "quorlan-cli show \"Glenrowan\" \"River flat\"\n"
                                                    "quorlan-cli init-store --store postgresql://db.office/quorlan\n"
                                                    "quorlan-cli copy-store --from tvok.mdb --to "
                                                    "postgresql://db.office/quorlan")},
        {QStringLiteral("SEE ALSO"), QStringLiteral("quorlan(1)")}};
    return p;
}

ProgramText makeWindowedProgram()
{
    ProgramText p;
    p.name = QStringLiteral("quorlan");
    p.summary = QStringLiteral("assess the risk of phosphorus and nitrogen loss, paddock by paddock");
    p.synopsis = QStringLiteral("[--store PATH]");
    p.description = QStringLiteral(
        "Quorlan ranks, for one paddock of a grazing farm at a time, seven pathways by which phosphorus and nitrogen "
        "leave it, from the answers given in a wizard, and saves the paddocks in a store. quorlan-cli does the same "
        "work without a window.");
    // With no commands, this program's help and man page have no commands part.
    p.options = {storeOption, helpOption, versionOption};
    p.exitStatus = {{Success, QStringLiteral("The program ended normally.")},
                    {UsageError, QStringLiteral("Usage error: an unknown option or a missing value.")}};
    p.sections = {
        {QStringLiteral("KEYBOARD"),
         QStringLiteral("Every window works with the keyboard alone.\n"
                        "Tab, Shift+Tab: move between the controls of a window, help icons and map pieces included.\n"
                        "Space, Enter: press the focused button, or click the focused state, region or help icon.\n"
                        "Enter elsewhere on a screen presses its default button (Next, Go to Report, Start).\n"
                        "Up, Down: choose an entry of the focused list, or an option of a group.\n"
                        "Left, Right, Page Up, Page Down, Home, End: move the focused scroll bar (distance to the "
                        "waterway, ground cover).\n"
                        "F1: open the help of the question whose answer has the focus.\n"
                        "Ctrl+P, Ctrl+S: print the report, or save it as PDF, in the print preview.")},
        {QStringLiteral("FILES"),
         QStringLiteral("tvok.mdb beside the program: the store of a portable copy, used whenever it is there.\n"
                        "~/.local/share/Harwend/Quorlan/tvok.mdb (under $XDG_DATA_HOME when that is set): the "
                        "per-user store, created on first start when there is no portable store. The title screen "
                        "names the store in use.")},
        {QStringLiteral("SEE ALSO"), QStringLiteral("quorlan-cli(1)")}};
    return p;
}

} // namespace

QString version()
{
    // QStringLiteral needs a string literal, so QUORLAN_VERSION must expand to one.
    return QStringLiteral(QUORLAN_VERSION);
}

const ProgramText& cliProgram()
{
    // A function-local static is built on the first call, and only once even across threads, as
    // C++ guarantees. The returned reference stays valid until the program exits.
    static const ProgramText program = makeCliProgram();
    return program;
}

const ProgramText& windowedProgram()
{
    static const ProgramText program = makeWindowedProgram();
    return program;
}

QCommandLineOption parserOption(const OptionText& option)
{
    // Without a value name the option is a flag; with one, the parser expects a value after it.
    if (option.valueName.isEmpty())
        return QCommandLineOption(option.names, option.description);
    return QCommandLineOption(option.names, option.description, option.valueName);
}

QCommandLineOption manOption()
{
    QCommandLineOption option(QStringLiteral("man"), QStringLiteral("Print the man page."));
    // Hidden from the generated --help text, so the option works without being listed.
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

QString helpText(const ProgramText& program)
{
    // wrapped() ends with a line break, so the "\n" that follows leaves a blank line before
    // "Options:".
    QString text =
        QStringLiteral("Usage: %1 %2\n\n%3\nOptions:\n%4")
            .arg(program.name, program.synopsis, wrapped(program.description, 0), optionLines(program.options));
    if (!program.commands.isEmpty()) {
        text += QStringLiteral("\nCommands:\n");
        // trimmed() drops the space left behind by a command with no arguments, and also the two
        // leading spaces, which prepend() puts back: "export" with no arguments gives "  export",
        // not "  export ".
        for (const CommandText& command : program.commands)
            text +=
                QStringLiteral("  %1 %2").arg(command.name, command.arguments).trimmed().prepend(QStringLiteral("  ")) +
                QLatin1Char('\n') + wrapped(command.summary, 6);
        text += QStringLiteral("\n\"%1 COMMAND --help\" shows a command's options.\n").arg(program.name);
    }
    return text + QStringLiteral("\nExit status:\n") + exitLines(program);
}

QString commandHelp(const ProgramText& program, const CommandText& command)
{
    // trimmed() drops the trailing space when the command takes no arguments, as export does.
    QString text =
        QStringLiteral("Usage: %1 [--store PATH] %2 %3").arg(program.name, command.name, command.arguments).trimmed() +
        QStringLiteral("\n\n") + wrapped(command.description, 0);
    if (!command.options.isEmpty())
        text += QStringLiteral("\nOptions:\n") + optionLines(command.options);
    // A command's help ends with the whole program's exit statuses, not with a list of its own.
    return text + QStringLiteral("\nExit status:\n") + exitLines(program);
}

QString manPage(const ProgramText& program)
{
    // The date field is left empty, and the source field joins a fixed name with version(). The
    // title is the program name in upper case.
    QString page = QStringLiteral(".TH %1 1 \"\" \"%2 %3\" \"User Commands\"\n")
                       .arg(program.name.toUpper(), QStringLiteral("Quorlan"), version());
    // "\-" here is the dash between the name and the summary, written as a minus sign.
    page += QStringLiteral(".SH NAME\n%1 \\- %2\n").arg(roff(program.name), roff(program.summary));
    page += QStringLiteral(".SH SYNOPSIS\n.B %1\n%2\n").arg(roff(program.name), roff(program.synopsis));
    page += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(roff(program.description));
    page += QStringLiteral(".SH OPTIONS\n");
    // The program's top-level options come first, under OPTIONS.
    for (const OptionText& option : program.options)
        page += roffOption(option);
    if (!program.commands.isEmpty()) {
        page += QStringLiteral(".SH COMMANDS\n");
        for (const CommandText& command : program.commands) {
            // Each command is a subsection headed by its name and arguments, followed by its
            // description and then its own options as tagged paragraphs.
            page += QStringLiteral(".SS %1 %2\n%3\n")
                        .arg(roff(command.name), roff(command.arguments), roff(command.description));
            for (const OptionText& option : command.options)
                page += roffOption(option);
        }
    }
    page += QStringLiteral(".SH EXIT STATUS\n");
    // Each code is the bold tag of a tagged paragraph, with its meaning beneath it.
    for (const auto& [code, meaning] : program.exitStatus)
        page += QStringLiteral(".TP\n.B %1\n%2\n").arg(code).arg(roff(meaning));
    for (const auto& [title, text] : program.sections) {
        // Titles are written as they stand, without going through roff().
        page += QStringLiteral(".SH %1\n").arg(title);
        // A .br after every line keeps the section's line breaks, which roff would otherwise fill
        // into a single paragraph.
        for (const QString& line : text.split(QLatin1Char('\n')))
            page += roff(line) + QStringLiteral("\n.br\n");
    }
    return page;
}

} // namespace cli
