#pragma once

#include "fonts.h"
#include "screens.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QMenu;
class QPushButton;
class QAction;

// A window of the wizard: caption "Quorlan", no close box, a client area of fixed size in which
// controls sit at absolute pixel positions, and a menu bar.
class Screen : public QMainWindow, public Loadable
{
    Q_OBJECT
public:
    Screen(ScreenId id, QSize clientSize, QWidget* parent = nullptr);

    ScreenId id() const { return m_id; }
    QWidget* client() const { return m_client; }

protected:
    // A wizard screen has no close box; a close request (Alt+F4, a window manager's own close box)
    // is ignored, so that neither the window nor the assessment in it is lost that way.
    void closeEvent(QCloseEvent* event) override;

    QMenu* addMenu(const QString& objectName, const QString& title);
    QAction* addItem(QMenu* menu, const QString& objectName, const QString& caption, std::function<void()> handler);
    // A command on the menu bar itself.
    QAction* addTopLevelItem(const QString& objectName, const QString& caption, std::function<void()> handler);
    // Fixes the whole window, menu bar included, at this size: the client area takes what the menu
    // bar leaves. Called once the menus are built, before the controls are placed.
    void fitWindow(QSize windowSize);

    // Controls at absolute positions in the client area.
    QLabel* label(const QString& objectName, const QString& text, const QRect& geometry);
    QLabel* heading(const QString& objectName, const QString& text, const QRect& geometry);
    QPushButton* button(const QString& objectName, const QString& text, const QRect& geometry,
                        std::function<void()> handler);

    // The commands the wizard screens share.
    void openInstructions();
    void openSummary();
    void restartProgram();
    void exitProgram();
    void pageReset() { loadSteps(); }

    WizardState& state() { return Screens::instance().state(); }
    Screens& screens() { return Screens::instance(); }

private:
    ScreenId m_id;
    QWidget* m_client;
};

