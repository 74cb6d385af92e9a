/*
 * Keeps the registry of the program's windows. A factory registered per ScreenId creates its
 * window on the first get(), and m_loaded holds each window through a QPointer, so a window
 * deleted elsewhere reads as not loaded. show() loads on demand, centres a window only on its
 * first showing after each load, then raises and activates it. unload() drops the entry and defers
 * the deletion, while reset() deletes at once and clears the wizard state. UnloadOnClose links a
 * window's close, or a dialog's finish, back to unload().
 */
#include "screens.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>

namespace {

// adjustSize runs first so that the frame size used is the laid-out one. With an available area
// centred on (960,520) and an 800×620 frame, the window moves to (560,210).
void centre(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window keeps whatever position it has.
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    window->adjustSize();
    const QSize size = window->frameGeometry().size();
    window->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace

QString screenName(ScreenId id)
{
    return QLatin1String(QMetaEnum::fromType<ScreenId>().valueToKey(int(id)));
}

namespace {

// Unloads its window when the window is closed or, for a dialog, finished.
class UnloadOnClose : public QObject
{
public:
    // Parenting to the window makes the filter die with it.
    UnloadOnClose(Screens& screens, QWidget* window)
        : QObject(window)
        , m_screens(screens)
        , m_window(window)
    {
        window->installEventFilter(this);
        // If both the close filter and finished fire, the second unload() finds no id and does
        // nothing.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            connect(dialog, &QDialog::finished, this, [this] { unload(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window's own closeEvent, so a registered Screen unloads even
        // though its closeEvent ignores closes. Returning true stops the normal close, because
        // unload() hides and deletes the window itself.
        if (watched == m_window && event->type() == QEvent::Close) {
            event->accept();
            unload();
            return true;
        }
        return false;
    }

private:
    void unload()
    {
        // -1 means the window was already unloaded or was never registered.
        const ScreenId id = m_screens.idOf(m_window);
        if (int(id) >= 0)
            m_screens.unload(id);
    }

    Screens& m_screens;
    QWidget* m_window;
};

} // namespace

void Screens::unloadWhenClosed(QWidget* window)
{
    new UnloadOnClose(*this, window);
}

Screens& Screens::instance()
{
    // A function-local static is created on the first call and lives until the program ends.
    static Screens screens;
    return screens;
}

Screens::Screens() = default;

bool Screens::hasFactory(ScreenId id) const
{
    return m_factories.contains(int(id));
}

void Screens::setFactory(ScreenId id, Factory factory)
{
    m_factories[int(id)] = std::move(factory);
}

QWidget* Screens::get(ScreenId id)
{
    // A QPointer whose window was deleted reads as null, so that id is created again.
    if (QWidget* window = m_loaded.value(int(id)))
        return window;
    const Factory factory = m_factories.value(int(id));
    if (!factory)
        return nullptr;
    QWidget* window = factory();
    window->setObjectName(screenName(id));
    m_loaded[int(id)] = window;
    // A newly created window is centred again on its next show.
    m_centred[int(id)] = false;
    // dynamic_cast is needed because Loadable is a second, non-QObject base. Load steps run once
    // per creation here.
    if (auto* loadable = dynamic_cast<Loadable*>(window))
        loadable->loadSteps();
    return window;
}

void Screens::show(ScreenId id)
{
    QWidget* window = get(id);
    if (!window)
        return;
    // value() gives false for an id that was never loaded.
    if (!m_centred.value(int(id))) {
        centre(window);
        m_centred[int(id)] = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void Screens::hide(ScreenId id)
{
    if (QWidget* window = m_loaded.value(int(id)))
        window->hide();
}

void Screens::unload(ScreenId id)
{
    // take() removes the entry first, so isLoaded is false and idOf gives -1 even before the
    // deferred deletion happens.
    QPointer<QWidget> window = m_loaded.take(int(id));
    if (!window)
        return;
    window->hide();
    // The window may be unloading itself from one of its own handlers: destroy it once that returns.
    window->deleteLater();
}

bool Screens::isLoaded(ScreenId id) const
{
    return !m_loaded.value(int(id)).isNull();
}

bool Screens::isVisible(ScreenId id) const
{
    const QWidget* window = m_loaded.value(int(id));
    return window && window->isVisible();
}

QWidget* Screens::loaded(const QString& objectName) const
{
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it) {
        // The first match in hash order is returned, and deleted windows are skipped.
        if (it.value() && it.value()->objectName() == objectName)
            return it.value();
    }
    return nullptr;
}

ScreenId Screens::idOf(const QWidget* screen) const
{
    for (auto it = m_loaded.cbegin(); it != m_loaded.cend(); ++it) {
        if (it.value() == screen)
            return ScreenId(it.key());
    }
    return ScreenId(-1);
}

void Screens::restartProgram(ScreenId from)
{
    // Unloading an id twice is harmless, because take() then yields null.
    unload(from);
    for (ScreenId id : wizardScreens)
        unload(id);
    // show() recreates the title screen if it was unloaded, while m_state is kept.
    show(ScreenId::frmtitle);
}

void Screens::hideAll()
{
    for (const QPointer<QWidget>& window : std::as_const(m_loaded)) {
        if (window)
            window->hide();
    }
}

void Screens::reset()
{
    // The windows are copied and the maps cleared before any deletion, so nothing sees the old
    // entries while windows are destroyed. delete on a pointer that has gone null does nothing.
    const auto windows = m_loaded.values();
    m_loaded.clear();
    m_centred.clear();
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    // This flushes windows still waiting on deleteLater from earlier unload() calls, so they are
    // gone before the state is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_state = WizardState{};
}
