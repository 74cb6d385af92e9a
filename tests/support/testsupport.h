#pragma once

#include "engine/calculation.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Creates <folder>/tvok.mdb from the shipped schema and, unless told otherwise, the shipped
// coefficient values. Returns the store's path.
QString makeStore(const QString& folder, bool withCoefficients = true);

// Runs SQL on a store outside the program (fixtures and checks).
void execSql(const QString& storePath, const QString& sqlText);
// The first column of every row of a query, as text.
QStringList querySql(const QString& storePath, const QString& sqlText);

// The coefficient rows of a store file, as the report reads them (one connection for the source's life).
CoefficientSource coefficientsOf(const QString& storePath);

// A loaded window of the program by objectName; fails the test loudly when it is not loaded.
QWidget* screenWidget(const QString& screenName);

// A control of a loaded window by objectName; fails loudly when it is missing.
template <class T = QWidget> T* control(const QString& screenName, const QString& objectName)
{
    QWidget* screen = screenWidget(screenName);
    T* found = screen->findChild<T*>(objectName);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(screenName), T::staticMetaObject.className(),
               qPrintable(objectName));
    return found;
}

// The state every GUI test starts from: a temporary application folder with a fresh store, message
// boxes in test mode, "Exit" recorded instead of ending the run, and the program at its title screen.
class GuiFixture
{
public:
    explicit GuiFixture(bool withCoefficients = true);
    ~GuiFixture();
    QString folder() const { return m_dir.path(); }
    QString store() const { return m_store; }

private:
    QTemporaryDir m_dir;
    QString m_store;
};

// Checks at the end of a GUI test that every armed message box answer was used and every Yes/No box
// was answered.
void verifyMessageBoxesConsumed();

// Checks that a shown window measures `size`, menu bar included, and that every control of its
// client area lies wholly inside that area.
void verifyWindowFits(QWidget* window, QSize size);

// Lets deferred deletions and queued events run.
void settle();

// Clicks a widget at a point in its own coordinates.
void clickAt(QWidget* widget, QPoint point);

// Clicks a shown window the way the window system does, so the click goes to whichever child is
// under the point (masks respected). The point is in the coordinates of `reference`.
void clickThroughWindow(QWidget* reference, QPoint point);
