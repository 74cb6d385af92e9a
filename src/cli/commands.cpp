/*
 * Implements the commands of the command-line program. run parses the arguments twice: first with
 * every command's options, to find the command and the options that stop at once; then with only
 * that command's options. It sets the store location and calls the Command method the dispatch map
 * names. Each method opens the store with store::open, reads or writes paddocks, and scores them
 * with coefficients read once per store. Output goes to standard output or to a file replaced only
 * on commit, and each method returns an exit code. Messages go to stderr through tell, and a
 * StoreError thrown by any command becomes the StoreProblem exit code.
 */
#include "commands.h"

#include "coefficientnames.h"
#include "engine/paddocktext.h"
#include "engine/rowcheck.h"
#include "engine/savedpaddock.h"
#include "paddockfile.h"
#include "programtext.h"
#include "store/paddockstore.h"
#include "store/pg.h"
#include "store/postgresstore.h"
#include "store/sqlitestore.h"
#include "store/storecopy.h"
#include "store/storefile.h"
#include "store/storemessages.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <map>

namespace cli {

namespace {

using paddocktext::Column;

// Progress is printed at every 1000th assessed paddock: 1000, 2000, and so on.
constexpr qint64 progressEvery = 1000;

void print(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
}

void printLine(QIODevice& device, const QString& text)
{
    print(device, text + QLatin1Char('\n'));
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// plural(1, "row", "rows") gives "1 row"; plural(0, ...) and plural(3, ...) take the plural word,
// e.g. "3 rows".
QString plural(qint64 count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The pathways in the report's words, in the saved order.
QString spelledOutPathway(Pathway pathway)
{
    // Gives an empty string for a value that is none of the seven enumerators.
    switch (pathway) {
    case Pathway::prunoff:
        return QStringLiteral("Phosphorus runoff");
    case Pathway::psubsurface:
        return QStringLiteral("Phosphorus subsurface lateral flow");
    case Pathway::pdrainage:
        return QStringLiteral("Phosphorus deep drainage");
    case Pathway::nrunoff:
        return QStringLiteral("Nitrogen runoff");
    case Pathway::nsubsurface:
        return QStringLiteral("Nitrogen subsurface lateral flow");
    case Pathway::ndrainage:
        return QStringLiteral("Nitrogen deep drainage");
    case Pathway::nemission:
        return QStringLiteral("Nitrogen gaseous emission");
    }
    return QString();
}

// A column of the text form in the wizard's words, for the paddock shown to a person.
QString columnWording(Column column)
{
    // Columns that are wizard questions take the question's wording. The rest have fixed words,
    // and the default branch answers "Irrigation" for every column not listed.
    if (const std::optional<Question> question = paddocktext::questionOf(column))
        return QLatin1String(questionInfo(*question).wording);
    switch (column) {
    case Column::Farm:
        return QStringLiteral("Farm");
    case Column::Paddock:
        return QStringLiteral("Paddock");
    case Column::Enterprise:
        return QStringLiteral("Enterprise");
    case Column::State:
        return QStringLiteral("State");
    case Column::Region:
        return QStringLiteral("Region");
    case Column::RegionNo:
        return QStringLiteral("Region number");
    case Column::Waterway:
        return QLatin1String(distanceWording);
    case Column::SoilTest:
        return QStringLiteral("Soil P test kind");
    case Column::Effluent:
        return QStringLiteral("Effluent applied");
    case Column::GroundCover:
        return QLatin1String(coverWording);
    default:
        return QStringLiteral("Irrigation");
    }
}

// Each coefficient row read once from the store, however many paddocks it scores.
CoefficientSource storeCoefficients(PaddockStore& store)
{
    // The lambda holds the store by reference, so the source must not outlive the store. Each
    // command declares its store's unique_ptr before the source, so the store is destroyed after
    // the source.
    return cachedCoefficients([&store](Pathway pathway, int regionNo) { return store.coefficientRow(pathway, regionNo); });
}

// The coded answers as scored, and the results of all pathways, which callers index by the Pathway
// value.
struct Assessed
{
    PaddockAssessment scored;
    PathwayResults results;
};

// Where a command writes: the standard output, or a file that replaces FILE only once it is complete.
class Output
{
public:
    // An empty path means standard output. Otherwise a QSaveFile writes to a temporary file and
    // replaces FILE only on commit, so a command that fails leaves the old FILE as it was.
    Output(Console& console, const QString& path)
        : m_console(console)
    {
        if (!path.isEmpty())
            m_file.emplace(path);
    }

    // Standard output needs no opening, so it always succeeds; only a file can fail here, with its
    // path and the error text.
    bool open(QString& error)
    {
        if (!m_file || m_file->open(QIODevice::WriteOnly))
            return true;
        error = QStringLiteral("%1 cannot be written: %2").arg(m_file->fileName(), m_file->errorString());
        return false;
    }

    QIODevice& device() { return m_file ? static_cast<QIODevice&>(*m_file) : m_console.out; }

    // Without a file nothing is committed. A QSaveFile destroyed without commit discards what was
    // written, so an early return never replaces FILE.
    bool commit(QString& error)
    {
        if (!m_file || m_file->commit())
            return true;
        error = QStringLiteral("%1 cannot be written: %2").arg(m_file->fileName(), m_file->errorString());
        return false;
    }

private:
    Console& m_console;
    std::optional<QSaveFile> m_file;
};

class Command
{
public:
    Command(Console& console, const QCommandLineParser& parser, QString commandLine, QStringList arguments)
        : m_console(console)
        , m_parser(parser)
        , m_commandLine(std::move(commandLine))
        , m_arguments(std::move(arguments))
    {}

    int list();
    int show();
    int exportPaddocks();
    int importPaddocks();
    int assess();
    int check();
    int repair();
    int initStore();
    int copyStore();
    int coefficients();

    // The value of --format, one of `allowed` (the first when not given); empty after telling the user.
    QString format(const QStringList& allowed);

private:
    QIODevice& out() { return m_console.out; }
    QIODevice& err() { return m_console.err; }
    void tell(const QString& text);
    int usageError(const QString& text);
    void checkLikeTheWindow(PaddockStore& store);
    Assessed assessOne(const Assessment& assessment, const CoefficientSource& coefficients);
    bool openInput(const QString& path, QFile& file, QIODevice*& device);
    QStringList problemsOf(const paddockfile::Reader& reader, const paddockfile::Row& row, const QString& file,
                           Assessment& assessment);
    void progress(qint64 done, bool last);

    Console& m_console;
    const QCommandLineParser& m_parser;
    QString m_commandLine;
    QStringList m_arguments;
    // Each missing-coefficient message is told once per command. m_rowMissing records that any
    // message came, which turns a finished command into StoreProblem. m_progressShown is true
    // while a progress line sits on stderr without a newline.
    QSet<QString> m_missingTold;
    bool m_rowMissing = false;
    bool m_progressShown = false;
};

// "\r" goes back to the start of the line and "\x1b[K" clears it, so a message never runs on after
// a progress line.
void Command::tell(const QString& text)
{
    if (m_progressShown) {
        print(err(), QStringLiteral("\r\x1b[K"));
        m_progressShown = false;
    }
    printLine(err(), text);
}

// With m_commandLine "quorlan-cli list", the usage line reads "quorlan-cli list --help" shows the
// usage.
int Command::usageError(const QString& text)
{
    tell(QStringLiteral("%1: %2\n\"%1 --help\" shows the usage.").arg(m_commandLine, text));
    return UsageError;
}

// As the Load Paddock window opens: the store is checked, and repaired when it is damaged.
void Command::checkLikeTheWindow(PaddockStore& store)
{
    if (const std::optional<RepairReport> repaired = store::checkAndRepair(store))
        tell(store::repairedText(*repaired));
}

// codesOf turns the answers into codes before scoring. calculateReport calls the lambda for each
// missing coefficient row: every call marks the command, but only a message not seen before is
// told.
Assessed Command::assessOne(const Assessment& assessment, const CoefficientSource& coefficients)
{
    Assessed assessed;
    assessed.scored = codesOf(assessment);
    assessed.results = calculateReport(assessed.scored, coefficients, [this](const QString& message) {
        m_rowMissing = true;
        if (!m_missingTold.contains(message)) {
            m_missingTold.insert(message);
            tell(message);
        }
    });
    return assessed;
}

// When --format is absent, the first allowed value is used. An unknown value, e.g. xml for list,
// prints "--format takes text or json, not "xml"" and gives an empty string, which every caller
// turns into UsageError.
QString Command::format(const QStringList& allowed)
{
    const QString chosen =
        m_parser.isSet(QStringLiteral("format")) ? m_parser.value(QStringLiteral("format")) : allowed.first();
    if (allowed.contains(chosen))
        return chosen;
    usageError(QStringLiteral("--format takes %1, not %2").arg(allowed.join(QStringLiteral(" or ")), quoted(chosen)));
    return QString();
}

bool Command::openInput(const QString& path, QFile& file, QIODevice*& device)
{
    // "-" means standard input only when the console has one; otherwise "-" is opened as a file of
    // that name.
    if (path == QLatin1String("-") && m_console.in) {
        device = m_console.in;
        return true;
    }
    file.setFileName(path);
    // A folder is reported as "it is a folder" rather than with QFile's error string.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("%1 cannot be read: %2")
                 .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()));
        return false;
    }
    device = &file;
    return true;
}

// Every problem of a row read from a file, each with the file, the line and the column; the
// assessment it holds when there is none.
QStringList Command::problemsOf(const paddockfile::Reader& reader, const paddockfile::Row& row, const QString& file,
                                Assessment& assessment)
{
    // Errors the reader found in the row are returned alone, and the texts of such a row are never
    // read as answers. Text problems name the file, the line and column given by reader.where, the
    // value and the allowed values.
    QStringList messages;
    for (const QString& error : row.errors)
        messages << file + QStringLiteral(": ") + error;
    if (!messages.isEmpty())
        return messages;
    const paddocktext::ReadResult read = paddocktext::assessmentFromTexts(row.texts);
    for (const paddocktext::TextProblem& problem : read.problems)
        messages << QStringLiteral("%1: %2: %3 is not allowed; allowed: %4")
                        .arg(file, reader.where(row.line, problem.column), quoted(problem.value), problem.allowed);
    // Set whenever the row itself parsed, even with text problems; callers use it only when the
    // returned list is empty.
    assessment = read.assessment;
    return messages;
}

// Only a stderr that is a terminal shows progress. With last set, a line still on screen is
// erased. Otherwise only multiples of progressEvery print: done 2500 prints nothing, 3000 prints
// "Assessed 3000 paddocks".
void Command::progress(qint64 done, bool last)
{
    if (!m_console.errIsTerminal)
        return;
    if (last) {
        if (m_progressShown)
            print(err(), QStringLiteral("\r\x1b[K"));
        m_progressShown = false;
        return;
    }
    if (done % progressEvery != 0)
        return;
    print(err(), QStringLiteral("\rAssessed %1 paddocks").arg(done));
    m_progressShown = true;
}

// With no argument the farms are listed; with one, the paddocks of that farm. The names are
// printed first, even when empty (an empty JSON array for json). An empty farm list is Success,
// but an empty paddock list of a named farm is BadInput.
int Command::list()
{
    const QString chosen = format({QStringLiteral("text"), QStringLiteral("json")});
    if (chosen.isEmpty())
        return UsageError;
    const std::unique_ptr<PaddockStore> store = store::open();
    // As in the Load Paddock window, the store is checked, and repaired when damaged, before
    // anything is read.
    checkLikeTheWindow(*store);
    const bool farms = m_arguments.isEmpty();
    const QStringList names = farms ? store->listFarms() : store->listPaddocks(m_arguments.first());
    if (chosen == QLatin1String("json"))
        print(out(), QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson()));
    else
        for (const QString& name : names)
            printLine(out(), name);
    if (!farms && names.isEmpty()) {
        tell(QStringLiteral("No paddock of the farm %1 is saved.").arg(quoted(m_arguments.first())));
        return BadInput;
    }
    return Success;
}

int Command::show()
{
    const QString chosen = format({QStringLiteral("text"), QStringLiteral("json")});
    if (chosen.isEmpty())
        return UsageError;
    // Reads two arguments without checking; run has already held the count between the command's
    // fewest and most.
    const QString& farm = m_arguments[0];
    const QString& paddockName = m_arguments[1];
    const std::unique_ptr<PaddockStore> store = store::open();
    checkLikeTheWindow(*store);
    const std::optional<paddock::Record> code = store->findFarmCode(farm, paddockName);
    if (!code) {
        tell(QStringLiteral("The paddock %1 of the farm %2 is not in the store.")
                 .arg(quoted(paddockName), quoted(farm)));
        return BadInput;
    }
    const Assessment answers = paddocktext::answersOfSavedRow(*code);
    const QStringList texts = paddocktext::answerTexts(answers);
    const CoefficientSource coefficients = storeCoefficients(*store);
    // The saved answers are scored again with the store's coefficients now, to set beside the
    // rankings saved with the row.
    const Assessed now = assessOne(answers, coefficients);
    const QList<RowProblem> problems = problemsOfSavedRow(*code);

    if (chosen == QLatin1String("json")) {
        QJsonObject answerObject;
        for (int c = 0; c < paddocktext::answerColumnCount; ++c)
            answerObject.insert(QLatin1String(paddocktext::answerColumnNames()[std::size_t(c)]), texts[c]);
        QJsonObject saved;
        QJsonObject computed;
        // Saved rankings and reasons sit in columns colPrunoff + i and colWhyPrunoff + i in
        // savedOrder. The fresh results are indexed by the Pathway value, so the same i reaches
        // both through savedOrder[i].
        for (std::size_t i = 0; i < savedOrder.size(); ++i) {
            const Pathway pathway = savedOrder[i];
            const PathwayResult& result = now.results[std::size_t(pathway)];
            saved.insert(pathwayKey(pathway),
                         QJsonObject{{QStringLiteral("ranking"),
                                      paddocktext::rankingWord((*code)[paddock::colPrunoff + i].toString())},
                                     {QStringLiteral("reasons"), (*code)[paddock::colWhyPrunoff + i].toString()}});
            computed.insert(pathwayKey(pathway),
                            QJsonObject{{QStringLiteral("ranking"), paddocktext::rankingWord(result.ranking)},
                                        {QStringLiteral("score"), scoreText(result.score)},
                                        {QStringLiteral("reasons"), result.reasons}});
        }
        QJsonArray problemTexts;
        for (const RowProblem& problem : problems)
            problemTexts.append(problem.describe());
        const QJsonObject shown{{QStringLiteral("answers"), answerObject},
                                {QStringLiteral("saved"), saved},
                                {QStringLiteral("now"), computed},
                                {QStringLiteral("problems"), problemTexts}};
        print(out(), QString::fromUtf8(QJsonDocument(shown).toJson()));
    } else {
        printLine(out(), QStringLiteral("Answers"));
        for (int c = 0; c < paddocktext::answerColumnCount; ++c)
            printLine(out(), QStringLiteral("  %1: %2").arg(columnWording(Column(c)), texts[c]));
        // Pads the fields to 34, 9, 9 and 5 characters, and trims the spaces left at the end when
        // reasons is empty.
        const auto columns = [](const QString& pathway, const QString& saved, const QString& computed,
                                const QString& score, const QString& reasons) {
            return QStringLiteral("%1  %2  %3  %4  %5")
                .arg(pathway.leftJustified(34), saved.leftJustified(9), computed.leftJustified(9),
                     score.leftJustified(5), reasons)
                .trimmed();
        };
        printLine(out(),
                  QLatin1Char('\n') + columns(QStringLiteral("Pathway"), QStringLiteral("Saved"), QStringLiteral("Now"),
                                              QStringLiteral("Score"), QStringLiteral("Reasons now")));
        for (std::size_t i = 0; i < savedOrder.size(); ++i) {
            const Pathway pathway = savedOrder[i];
            const PathwayResult& result = now.results[std::size_t(pathway)];
            printLine(out(),
                      columns(spelledOutPathway(pathway),
                              paddocktext::rankingWord((*code)[paddock::colPrunoff + i].toString()),
                              paddocktext::rankingWord(result.ranking), scoreText(result.score), result.reasons));
        }
        if (!problems.isEmpty()) {
            printLine(out(), QStringLiteral("\nSaved values the wizard cannot save"));
            for (const RowProblem& problem : problems)
                printLine(out(), QStringLiteral("  ") + problem.describe());
        }
    }
    // The whole paddock is printed even when a coefficient row was missing; only the exit code
    // tells of it.
    return m_rowMissing ? StoreProblem : Success;
}

int Command::exportPaddocks()
{
    const QString chosen = format({QStringLiteral("csv"), QStringLiteral("json")});
    if (chosen.isEmpty())
        return UsageError;
    // The output is opened before the store, so a FILE that cannot be written fails before any
    // paddock is read.
    Output output(m_console, m_parser.value(QStringLiteral("output")));
    QString error;
    if (!output.open(error)) {
        tell(error);
        return FileProblem;
    }
    // Stays a null string when --farm is absent. The check at the end uses isNull to tell "no farm
    // given" apart from a farm that was given but has no paddocks.
    const QString farm = m_parser.isSet(QStringLiteral("farm")) ? m_parser.value(QStringLiteral("farm")) : QString();
    const std::unique_ptr<PaddockStore> store = store::open();
    const CoefficientSource coefficients = storeCoefficients(*store);
    paddockfile::Writer writer(output.device(),
                               chosen == QLatin1String("json") ? paddockfile::Format::Json : paddockfile::Format::Csv);
    writer.begin();
    qint64 count = 0;
    qint64 outside = 0;
    // A row with values the wizard cannot save is reported and counted, yet still written as the
    // wizard reads it.
    store->forEachSaved(farm, [&](const paddock::Record& code) {
        ++count;
        const QList<RowProblem> problems = problemsOfSavedRow(code);
        for (const RowProblem& problem : problems)
            tell(QStringLiteral("Farm %1, paddock %2: %3")
                     .arg(quoted(code[paddock::colName].toString()), quoted(code[paddock::colPaddock].toString()),
                          problem.describe()));
        outside += problems.isEmpty() ? 0 : 1;
        const Assessment answers = paddocktext::answersOfSavedRow(code);
        const Assessed assessed = assessOne(answers, coefficients);
        writer.write(paddocktext::answerTexts(answers) + paddocktext::resultTexts(assessed.results));
    });
    writer.end();
    // When the writer failed, commit is never reached and error stays empty, so the general
    // message is told and FILE is left as it was.
    if (!writer.ok() || !output.commit(error)) {
        tell(error.isEmpty() ? QStringLiteral("The paddocks cannot be written out.") : error);
        return FileProblem;
    }
    // The exit code takes the first that holds: StoreProblem for a missing coefficient row,
    // BadInput for rows outside the wizard's values, BadInput for a named farm with no paddocks.
    if (m_rowMissing)
        return StoreProblem;
    if (outside > 0) {
        tell(QStringLiteral("%1 saved values outside what the wizard can save; such a row is written as the "
                            "wizard reads it, and an import refuses it until it is corrected.")
                 .arg(plural(outside, "paddock holds", "paddocks hold")));
        return BadInput;
    }
    if (!farm.isNull() && count == 0) {
        tell(QStringLiteral("No paddock of the farm %1 is saved.").arg(quoted(farm)));
        return BadInput;
    }
    return Success;
}

// The default policy is skip. The whole file is read and checked before the store is opened, and a
// single bad row stops the import, so nothing is written unless every row is good.
int Command::importPaddocks()
{
    static const std::map<QString, DuplicatePolicy> policies{{QStringLiteral("skip"), DuplicatePolicy::Skip},
                                                             {QStringLiteral("overwrite"), DuplicatePolicy::Overwrite},
                                                             {QStringLiteral("add"), DuplicatePolicy::Add}};
    const QString policyName = m_parser.isSet(QStringLiteral("on-duplicate"))
                                   ? m_parser.value(QStringLiteral("on-duplicate"))
                                   : QStringLiteral("skip");
    if (!policies.count(policyName)) {
        return usageError(
            QStringLiteral("--on-duplicate takes skip, overwrite or add, not %1").arg(quoted(policyName)));
    }
    const QString path = m_arguments.first();
    QFile file;
    QIODevice* device = nullptr;
    if (!openInput(path, file, device))
        return FileProblem;
    paddockfile::Reader reader(*device);
    std::vector<Assessment> assessments;
    qint64 badRows = 0;
    paddockfile::Row row;
    while (reader.next(row)) {
        Assessment assessment;
        const QStringList messages = problemsOf(reader, row, path, assessment);
        for (const QString& message : messages)
            tell(message);
        if (messages.isEmpty())
            assessments.push_back(assessment);
        else
            ++badRows;
    }
    // After a fatal read error the count is left out, since rows after it were never read.
    if (badRows > 0) {
        tell(reader.fatal() ? QStringLiteral("Nothing was imported.")
                            : QStringLiteral("Nothing was imported: %1.")
                                  .arg(plural(badRows, "row has problems", "rows have problems")));
        return BadInput;
    }
    // An empty file is Success, and the message goes to standard output.
    if (assessments.empty()) {
        printLine(out(), QStringLiteral("The file holds no paddocks; nothing was imported."));
        return Success;
    }
    const std::unique_ptr<PaddockStore> store = store::open();
    const CoefficientSource coefficients = storeCoefficients(*store);
    std::vector<paddock::Rows> rows;
    rows.reserve(assessments.size());
    for (const Assessment& assessment : assessments) {
        const Assessed assessed = assessOne(assessment, coefficients);
        rows.push_back(rowsOf(assessment, assessed.scored, assessed.results));
    }
    // Every row is scored before any is saved, so a missing coefficient row stops the import with
    // the store unchanged.
    if (m_rowMissing) {
        tell(QStringLiteral("Nothing was imported."));
        return StoreProblem;
    }
    const AddAllCounts counts = store->addAll(rows, policies.at(policyName));
    printLine(out(), QStringLiteral("%1 imported: %2 added, %3 overwritten, %4 skipped as already saved.")
                         .arg(plural(qint64(rows.size()), "paddock", "paddocks"))
                         .arg(counts.added)
                         .arg(counts.overwritten)
                         .arg(counts.skipped));
    return Success;
}

// Unlike import, a bad row is told and skipped, and the good rows are still scored and written.
int Command::assess()
{
    const QString chosen = format({QStringLiteral("csv"), QStringLiteral("json")});
    if (chosen.isEmpty())
        return UsageError;
    const QString path = m_arguments.first();
    QFile file;
    QIODevice* device = nullptr;
    if (!openInput(path, file, device))
        return FileProblem;
    Output output(m_console, m_parser.value(QStringLiteral("output")));
    QString error;
    if (!output.open(error)) {
        tell(error);
        return FileProblem;
    }
    const std::unique_ptr<PaddockStore> store = store::open();
    const CoefficientSource coefficients = storeCoefficients(*store);
    paddockfile::Reader reader(*device);
    paddockfile::Writer writer(output.device(),
                               chosen == QLatin1String("json") ? paddockfile::Format::Json : paddockfile::Format::Csv);
    writer.begin();
    qint64 done = 0;
    qint64 skipped = 0;
    paddockfile::Row row;
    while (reader.next(row)) {
        Assessment assessment;
        const QStringList messages = problemsOf(reader, row, path, assessment);
        if (!messages.isEmpty()) {
            for (const QString& message : messages)
                tell(message);
            // Only rows the reader could go past count as skipped; a fatal error is judged through
            // reader.fatal at the end.
            skipped += reader.fatal() ? 0 : 1;
            continue;
        }
        const Assessed assessed = assessOne(assessment, coefficients);
        writer.write(paddocktext::answerTexts(assessment) + paddocktext::resultTexts(assessed.results));
        progress(++done, false);
    }
    progress(done, true);
    writer.end();
    if (!writer.ok() || !output.commit(error)) {
        tell(error.isEmpty() ? QStringLiteral("The assessed paddocks cannot be written out.") : error);
        return FileProblem;
    }
    if (skipped > 0)
        tell(QStringLiteral("%1 of %2 skipped.").arg(plural(skipped, "row", "rows")).arg(skipped + done));
    if (m_rowMissing)
        return StoreProblem;
    // A fatal read error gives BadInput even when no row was counted as skipped.
    return skipped > 0 || reader.fatal() ? BadInput : Success;
}

int Command::check()
{
    const std::unique_ptr<PaddockStore> store = store::open();
    // A server store is reported from its summary and never judged by check. A file store's
    // soundness comes from check alone.
    if (auto* server = dynamic_cast<PostgresStore*>(store.get())) {
        const PostgresStore::Summary found = server->summary();
        printLine(out(), QStringLiteral("The paddock store %1 is sound, as checked on its server: schema version %2, "
                                        "every table with its columns; %3 farmInfo and %4 farmCode rows, %5 "
                                        "coefficient rows. A store on a server is never repaired from here.")
                             .arg(store->location(), QString::number(found.schemaVersion),
                                  QString::number(found.farmInfoRows), QString::number(found.farmCodeRows),
                                  QString::number(found.coefficientRows)));
        return Success;
    }
    if (store->check()) {
        printLine(out(), QStringLiteral("The paddock store %1 is sound.").arg(store->location()));
        return Success;
    }
    tell(QStringLiteral("The paddock store %1 is damaged. \"quorlan-cli repair\" rebuilds it from what can still be "
                        "read and keeps the damaged store beside it.")
             .arg(store->location()));
    return StoreProblem;
}

int Command::repair()
{
    const std::unique_ptr<PaddockStore> store = store::open();
    // For a server store only check is run before the message; the exit code is Success. For a
    // file store, checkAndRepair gives a report only when it repaired.
    if (dynamic_cast<PostgresStore*>(store.get())) {
        store->check();
        printLine(out(), QStringLiteral("The paddock store %1 is on a server and sound, as checked there; nothing was "
                                        "repaired. A store on a server is never repaired from here: the server looks "
                                        "after its own files, and its database administrator restores them from a "
                                        "backup.")
                             .arg(store->location()));
        return Success;
    }
    if (const std::optional<RepairReport> repaired = store::checkAndRepair(*store)) {
        printLine(out(), store::repairedText(*repaired));
        return Success;
    }
    printLine(out(), QStringLiteral("The paddock store %1 is sound; nothing was repaired.").arg(store->location()));
    return Success;
}

int Command::initStore()
{
    const QString location = store::location();
    // A server location is made or upgraded on the server. A nonzero upgradedFrom means an older
    // schema was upgraded there; otherwise the count of coefficient rows loaded is told.
    if (pg::isServerLocation(location)) {
        const store::ServerInit made = store::initServerStore(location);
        if (made.upgradedFrom != 0) {
            printLine(out(), QStringLiteral("The paddock store %1 was upgraded from schema version %2 to %3; its "
                                            "paddocks and coefficients were kept as they were.")
                                 .arg(made.location, QString::number(made.upgradedFrom),
                                      QString::number(store::serverSchemaVersion)));
            return Success;
        }
        printLine(out(), QStringLiteral("A paddock store (schema version %1) was made in %2, with %3 coefficient rows.")
                             .arg(QString::number(store::serverSchemaVersion), made.location,
                                  QString::number(made.coefficientRows)));
        return Success;
    }
    // Any other location is taken as a file; initStoreFile gives the number of coefficient rows it
    // wrote.
    const qint64 rows = store::initStoreFile(location);
    printLine(out(), QStringLiteral("A paddock store was made at %1, with %2 coefficient rows.")
                         .arg(QDir::toNativeSeparators(location), QString::number(rows)));
    return Success;
}

int Command::copyStore()
{
    // Both --from and --to are required; --replace passes only as a flag.
    for (const char* option : {"from", "to"}) {
        if (!m_parser.isSet(QLatin1String(option)))
            return usageError(QStringLiteral("--%1 STORE is needed").arg(QLatin1String(option)));
    }
    const store::CopyReport copied = store::copyStore(m_parser.value(QStringLiteral("from")),
                                                      m_parser.value(QStringLiteral("to")),
                                                      m_parser.isSet(QStringLiteral("replace")));
    // With one farmInfo row the message starts "Copied 1 farmInfo row and ...". A replaced target
    // is told in place of a newly made one when both flags are set.
    printLine(out(), QStringLiteral("Copied %1 and %2 farmCode rows, and %3 coefficient rows, from %4 to %5 in one "
                                    "transaction%6.")
                         .arg(plural(copied.farmInfoRows, "farmInfo row", "farmInfo rows"),
                              QString::number(copied.farmCodeRows), QString::number(copied.coefficientRows),
                              copied.from, copied.to,
                              copied.replaced ? QStringLiteral("; everything the target held before was replaced")
                              : copied.created ? QStringLiteral("; the target store was made new")
                                               : QString()));
    return Success;
}

int Command::coefficients()
{
    const QString chosen = format({QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")});
    if (chosen.isEmpty())
        return UsageError;
    QList<int> regions;
    // With no argument all regions 1 to 29 are shown; an argument such as "30" or "x" gives
    // BadInput before the store is opened.
    if (m_arguments.isEmpty()) {
        for (int region = 1; region <= 29; ++region)
            regions << region;
    } else {
        bool ok = false;
        const int region = m_arguments.first().toInt(&ok);
        if (!ok || region < 1 || region > 29) {
            tell(QStringLiteral("%1 is not a region; a region is a whole number from 1 to 29.")
                     .arg(quoted(m_arguments.first())));
            return BadInput;
        }
        regions << region;
    }
    const std::unique_ptr<PaddockStore> store = store::open();
    QByteArray text;
    if (chosen == QLatin1String("csv"))
        text += "region,table,coefficient,value\r\n";
    if (chosen == QLatin1String("json"))
        text += "[\n";
    bool first = true;
    bool missing = false;
    for (int region : regions) {
        if (chosen == QLatin1String("text"))
            text += QStringLiteral("%1Region %2\n").arg(first ? QString() : QStringLiteral("\n")).arg(region).toUtf8();
        // A missing row is told and skipped, the other tables still print, and the exit code
        // becomes StoreProblem.
        for (Pathway pathway : calculationOrder) {
            const QString table = coefficientTable(pathway);
            const std::optional<CoefficientRow> row = store->coefficientRow(pathway, region);
            if (!row) {
                tell(missingRowMessage(coefficientQuery(table, region)));
                missing = true;
                continue;
            }
            const QStringList& names = coefficientColumns(pathway);
            QStringList values;
            // Positions 0 and 1 are ID and region and are left out. The shortest form that reads
            // back to the same double is printed, e.g. 0.1 rather than 0.1000000000000000055.
            for (int position = 2; position < int(row->values.size()); ++position) {
                const QString value = QString::number((*row)[position], 'g', QLocale::FloatingPointShortest);
                if (chosen == QLatin1String("csv"))
                    text += QStringLiteral("%1,%2,%3,%4\r\n").arg(region).arg(table, names[position], value).toUtf8();
                else if (chosen == QLatin1String("json"))
                    values << QStringLiteral("\"%1\":%2").arg(names[position], value);
                else
                    values << names[position] + QLatin1Char(' ') + value;
            }
            if (chosen == QLatin1String("json"))
                text += QStringLiteral("%1{\"region\":%2,\"table\":\"%3\",\"coefficients\":{%4}}")
                            .arg(first ? QString() : QStringLiteral(",\n"))
                            .arg(region)
                            .arg(table, values.join(QLatin1Char(',')))
                            .toUtf8();
            else if (chosen == QLatin1String("text"))
                text += QStringLiteral("  %1: %2\n").arg(table, values.join(QStringLiteral(", "))).toUtf8();
            // Set false only after a table is written. In json it adds the comma before every
            // later object, and in text the blank line before every later region heading.
            first = false;
        }
    }
    // When no table was written, the array closes at once as "[\n]\n".
    if (chosen == QLatin1String("json"))
        text += first ? "]\n" : "\n]\n";
    // The whole output is built in memory and written in one piece at the end.
    out().write(text);
    return missing ? StoreProblem : Success;
}

const CommandText* findCommand(const ProgramText& program, const QString& name)
{
    // Gives null when no command has that name; run turns this into "is not a command".
    for (const CommandText& command : program.commands) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

void addOptions(QCommandLineParser& parser, const QList<OptionText>& options)
{
    for (const OptionText& option : options)
        parser.addOption(parserOption(option));
}

int usageError(Console& console, const QString& program, const QString& error, const QString& helpCommand)
{
    printLine(console.err, program + QStringLiteral(": ") + error);
    printLine(console.err, QStringLiteral("\"%1 --help\" shows the usage.").arg(helpCommand));
    return UsageError;
}

int dispatch(const CommandText& command, Command& run)
{
    // Each command name of the program text needs an entry here, since map::at throws
    // std::out_of_range for any other name.
    const std::map<QString, int (Command::*)()> commands{{QStringLiteral("list"), &Command::list},
                                                         {QStringLiteral("show"), &Command::show},
                                                         {QStringLiteral("export"), &Command::exportPaddocks},
                                                         {QStringLiteral("import"), &Command::importPaddocks},
                                                         {QStringLiteral("assess"), &Command::assess},
                                                         {QStringLiteral("check"), &Command::check},
                                                         {QStringLiteral("repair"), &Command::repair},
                                                         {QStringLiteral("init-store"), &Command::initStore},
                                                         {QStringLiteral("copy-store"), &Command::copyStore},
                                                         {QStringLiteral("coefficients"), &Command::coefficients}};
    return (run.*commands.at(command.name))();
}

} // namespace

int run(const QStringList& arguments, Console& console)
{
    const ProgramText& program = cliProgram();
    // A first reading with every command's options finds the command and the options that stop at once.
    QCommandLineParser first;
    first.addOption(manOption());
    QSet<QString> added;
    // Options are keyed by their last name, so one shared by several commands is added once;
    // QCommandLineParser's addOption refuses a name already added.
    const auto addOnce = [&added](QCommandLineParser& parser, const QList<OptionText>& options) {
        for (const OptionText& option : options) {
            if (!added.contains(option.names.last())) {
                added.insert(option.names.last());
                parser.addOption(parserOption(option));
            }
        }
    };
    addOnce(first, program.options);
    for (const CommandText& command : program.commands)
        addOnce(first, command.options);
    if (!first.parse(arguments))
        return usageError(console, program.name, first.errorText(), program.name);
    const QStringList positional = first.positionalArguments();
    const CommandText* command = positional.isEmpty() ? nullptr : findCommand(program, positional.first());
    // --man, --version and --help are answered before the command is checked, so "quorlan-cli
    // nosuch --help" prints the general help, because command is null.
    if (first.isSet(manOption())) {
        print(console.out, manPage(program));
        return Success;
    }
    if (first.isSet(QStringLiteral("version"))) {
        printLine(console.out, program.name + QLatin1Char(' ') + version());
        return Success;
    }
    if (first.isSet(QStringLiteral("help"))) {
        print(console.out, command ? commandHelp(program, *command) : helpText(program));
        return Success;
    }
    if (!command)
        return usageError(console, program.name,
                          positional.isEmpty() ? QStringLiteral("a command is needed")
                                               : QStringLiteral("%1 is not a command").arg(quoted(positional.first())),
                          program.name);

    // The second reading takes only the options of this command.
    QCommandLineParser parser;
    // Only the program's and this command's options are known now, so an option of another command
    // fails the parse.
    addOptions(parser, program.options);
    addOptions(parser, command->options);
    const QString commandLine = program.name + QLatin1Char(' ') + command->name;
    if (!parser.parse(arguments))
        return usageError(console, commandLine, parser.errorText(), commandLine);
    // mid(1) drops the command name, which is the first positional argument.
    const QStringList commandArguments = parser.positionalArguments().mid(1);
    if (commandArguments.size() < command->fewest || commandArguments.size() > command->most)
        return usageError(
            console, commandLine,
            command->arguments.isEmpty()
                ? QStringLiteral("takes no arguments")
                : QStringLiteral("takes %1, given %2").arg(command->arguments).arg(commandArguments.size()),
            commandLine);
    // Always set, to an empty string when --store is absent.
    store::setLocation(parser.isSet(QStringLiteral("store")) ? parser.value(QStringLiteral("store")) : QString());

    Command runner(console, parser, commandLine, commandArguments);
    // A StoreError from any command prints its message to stderr and gives StoreProblem; any other
    // exception passes on.
    try {
        return dispatch(*command, runner);
    } catch (const StoreError& error) {
        printLine(console.err, error.message());
        return StoreProblem;
    }
}

} // namespace cli
