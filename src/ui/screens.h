#pragma once

#include "wizardstate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace screenids {
Q_NAMESPACE

// Every window of the program, each identifier being the window's objectName.
enum class ScreenId {
    frmtitle,
    frminstruction,
    frmInfo,
    frmWA,
    frmSA,
    frmTAS,
    frmNSW,
    frmVIC,
    frmQLD,
    frmlandchar,
    frmdairyfactor,
    frmbeefsheep,
    frmdaily,
    frmReport,
    frmsummary,
    frmShowInstruction,
    frmLoadPaddock,
    frmTip,
    frmHighNumbers,
    frmScoreHelp,
    frmEffluentApply,
    frmFarmOverview,
};
Q_ENUM_NS(ScreenId)

} // namespace screenids

using screenids::ScreenId;

// The window's objectName.
QString screenName(ScreenId id);

// The wizard screens that the restart commands and the loading of a saved paddock discard.
inline constexpr ScreenId wizardScreens[] = {ScreenId::frmInfo, ScreenId::frmlandchar, ScreenId::frmbeefsheep,
                                             ScreenId::frmdaily, ScreenId::frmdairyfactor};

// The only owner of the program's windows. A window is not loaded, loaded and visible, or loaded
// and hidden. Showing a window that is not loaded creates it and runs its load steps; showing a
// hidden one brings it back as it was left. Unloading destroys the window and its controls; the
// screen variables in state() live on. get() loads a window without showing it.
class Screens
{
public:
    static Screens& instance();

    // Null only for a window the program does not have.
    QWidget* get(ScreenId id);
    template <class T> T* get(ScreenId id) { return static_cast<T*>(get(id)); }
    void show(ScreenId id);
    void hide(ScreenId id);
    void unload(ScreenId id);
    bool isLoaded(ScreenId id) const;
    bool isVisible(ScreenId id) const;
    // The loaded window of that objectName, or null.
    QWidget* loaded(const QString& objectName) const;
    ScreenId idOf(const QWidget* screen) const;

    // Both restart commands of the wizard screens: unload the given screen, then the wizard screens,
    // and show the title screen. The reload flags keep their values.
    void restartProgram(ScreenId from);

    WizardState& state() { return m_state; }
    void hideAll();
    // Closes every window and resets every screen variable: the program as it starts.
    void reset();

    using Factory = std::function<QWidget*()>;
    void setFactory(ScreenId id, Factory factory);
    bool hasFactory(ScreenId id) const;

    // Closing the window (its close box, Esc on a dialog, or its own close()) unloads it.
    void unloadWhenClosed(QWidget* window);

private:
    Screens();
    QHash<int, QPointer<QWidget>> m_loaded;
    QHash<int, Factory> m_factories;
    QHash<int, bool> m_centred;
    WizardState m_state;
};

// Base of every window that has load steps (run when it is created and on "Page Reset").
class Loadable
{
public:
    virtual ~Loadable() = default;
    virtual void loadSteps() {}
};
