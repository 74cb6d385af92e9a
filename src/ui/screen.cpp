/*
 * Builds the common frame of a wizard window: a main window whose fixed-size central widget holds
 * every control at an absolute position, under a menu bar that carries the shared commands. The
 * control helpers all parent to that client widget. Each handler is moved into a lambda connected
 * with this window as context, so it is no longer called once the window is destroyed. The shared
 * commands only forward to the Screens registry or to program::exit.
 */
#include "screen.h"

#include "colours.h"
#include "keyboard.h"
#include "program.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

// Qt::CustomizeWindowHint with only Qt::WindowTitleHint keeps the title bar but none of its
// buttons, so no close box is offered.
Screen::Screen(ScreenId id, QSize clientSize, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_id(id)
    , m_client(new QWidget(this))
{
    setObjectName(screenName(id));
    setWindowTitle(QStringLiteral("Quorlan"));
    setFont(uiFont());
    m_client->setObjectName(QStringLiteral("client"));
    // The client's fixed size is what the main window sizes itself around, with the menu bar added
    // above.
    m_client->setFixedSize(clientSize);
    setCentralWidget(m_client);
    keyboard::useEnter(this);
}

void Screen::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    event->ignore();
}

QMenu* Screen::addMenu(const QString& objectName, const QString& title)
{
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(objectName);
    // The menu's own action is named after the menu, so "menufunction" gives "menufunctionAction".
    menu->menuAction()->setObjectName(objectName + QStringLiteral("Action"));
    return menu;
}

QAction* Screen::addItem(QMenu* menu, const QString& objectName, const QString& caption, std::function<void()> handler)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

QAction* Screen::addTopLevelItem(const QString& objectName, const QString& caption, std::function<void()> handler)
{
    QAction* action = menuBar()->addAction(caption);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

void Screen::fitWindow(QSize windowSize)
{
    // The menu bar's height is taken from the window's height. With a 800×600 window and a
    // 22-pixel menu bar, the client becomes 800×578; the menus must already be added for the hint
    // to count them.
    m_client->setFixedSize(windowSize.width(), windowSize.height() - menuBar()->sizeHint().height());
}

QLabel* Screen::label(const QString& objectName, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, m_client);
    l->setObjectName(objectName);
    l->setGeometry(geometry);
    return l;
}

QLabel* Screen::heading(const QString& objectName, const QString& text, const QRect& geometry)
{
    QLabel* l = label(objectName, text, geometry);
    l->setFont(uiFont(18, true));
    l->setAlignment(Qt::AlignCenter);
    l->setForegroundRole(QPalette::Highlight);
    // The highlight colour of a dark palette can be too dark to read on its own window colour.
    colours::colourText(l);
    return l;
}

QPushButton* Screen::button(const QString& objectName, const QString& text, const QRect& geometry,
                            std::function<void()> handler)
{
    auto* b = new QPushButton(text, m_client);
    b->setObjectName(objectName);
    b->setGeometry(geometry);
    connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    return b;
}

void Screen::openInstructions()
{
    screens().show(ScreenId::frmShowInstruction);
}

void Screen::openSummary()
{
    screens().show(ScreenId::frmsummary);
}

void Screen::restartProgram()
{
    // The current screen is passed so that it is unloaded even when it is not one of the wizard
    // screens.
    screens().restartProgram(m_id);
}

void Screen::exitProgram()
{
    program::exit();
}
