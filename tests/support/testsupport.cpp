/*
 * Builds SQLite store files from the shipped SQL and runs SQL and single-column queries on them
 * through short-lived Db connections. It also sets up and checks the GUI for tests. GuiFixture
 * points the program at a fresh store in a temporary folder, puts message boxes and file dialogs
 * in test mode, and starts the program.
 */
#include "store/storefile.h"
#include "testsupport.h"

#include "store/paddockstore.h"
#include "store/sqlitestore.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"
#include "ui/program.h"
#include "ui/screens.h"
#include "wizard/startup.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <sqlite3.h>

namespace {

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Each Db owns one connection, closed when it goes out of scope; failing to open or to run SQL
// stops the program.
struct Db
{
    sqlite3* db = nullptr;
    explicit Db(const QString& path, bool create)
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Db() { sqlite3_close(db); }
    void exec(const QString& text)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases it.
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            qFatal("SQL failed: %s", qPrintable(message));
        }
    }
};

} // namespace

QString makeStore(const QString& folder, bool withCoefficients)
{
    const QString path = QDir(folder).filePath(QStringLiteral("tvok.mdb"));
    // An older file is removed first, so the schema runs on an empty database.
    QFile::remove(path);
    Db db(path, true);
    // Schema and coefficient rows run in one transaction, so the file is written in one go.
    db.exec(QStringLiteral("BEGIN;") + readFile(QStringLiteral(QUORLAN_DATA_DIR "/schema.sql")) +
            (withCoefficients ? readFile(QStringLiteral(QUORLAN_DATA_DIR "/coefficients.sql")) : QString()) +
            QStringLiteral("COMMIT;"));
    return path;
}

void execSql(const QString& storePath, const QString& sqlText)
{
    // Opened without SQLITE_OPEN_CREATE, so a wrong path stops the program instead of creating an
    // empty file.
    Db db(storePath, false);
    db.exec(sqlText);
}

QStringList querySql(const QString& storePath, const QString& sqlText)
{
    Db db(storePath, false);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.db, sqlText.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("bad query %s", qPrintable(sqlText));
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // A null value becomes a null QString.
        rows << (text ? QString::fromUtf8(text) : QString());
    }
    sqlite3_finalize(stmt);
    return rows;
}

CoefficientSource coefficientsOf(const QString& storePath)
{
    auto store = std::make_shared<SqliteStore>(storePath);
    // The lambda holds the shared store, so its connection lives as long as any copy of the
    // source.
    return [store](Pathway pathway, int regionNo) { return store->coefficientRow(pathway, regionNo); };
}

QWidget* screenWidget(const QString& screenName)
{
    QWidget* screen = Screens::instance().loaded(screenName);
    if (!screen)
        qFatal("window %s is not loaded", qPrintable(screenName));
    return screen;
}

GuiFixture::GuiFixture(bool withCoefficients)
{
    if (!m_dir.isValid())
        qFatal("no temporary folder");
    m_store = makeStore(m_dir.path(), withCoefficients);
    store::setApplicationFolder(m_dir.path());
    store::setLocation(QString());
    // The folder, location and test modes are set before startQuorlan runs. The exit handler does
    // nothing, so choosing Exit leaves the test running.
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    program::setExitHandler([] {});
    startQuorlan();
}

GuiFixture::~GuiFixture()
{
    // The temporary folder itself goes after this body, when m_dir is destroyed.
    Screens::instance().reset();
    store::setApplicationFolder(QString());
}

void verifyMessageBoxesConsumed()
{
    // A failing QCOMPARE returns from this function while QtTest records the failure.
    QCOMPARE(MessageBox::unusedAnswers(), 0);
    QCOMPARE(MessageBox::unansweredQuestions(), 0);
    QCOMPARE(FileDialog::unusedAnswers(), 0);
}

void verifyWindowFits(QWidget* window, QSize size)
{
    QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
    QCOMPARE(window->size(), size);
    // The client area must span the full window width; its height is not compared.
    const auto* main = qobject_cast<QMainWindow*>(window);
    QVERIFY(main && main->centralWidget());
    const QWidget* client = main->centralWidget();
    QCOMPARE(client->width(), size.width());
    // Only direct children are checked, against the client rect in the client's own coordinates.
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(client->rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void settle()
{
    // processEvents alone does not run deleteLater deletions, so they are sent first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void clickAt(QWidget* widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
}

void clickThroughWindow(QWidget* reference, QPoint point)
{
    QWidget* top = reference->window();
    QWindow* handle = top->windowHandle();
    if (!handle)
        qFatal("window %s is not shown", qPrintable(top->objectName()));
    // mapTo gives the point in the top-level window's coordinates, which its window handle shares;
    // QtTest then delivers the click as the window system would.
    const QPoint inWindow = reference->mapTo(top, point);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, inWindow);
}
