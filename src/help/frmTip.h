#pragma once

#include "ui/screens.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QWindow;

namespace tip {
struct Page;
}

// The factor help window: one page per question of the wizard, and sub-pages for pictures, examples
// and category definitions. Exactly one page is visible at a time. The window keeps nothing between
// openings: it unloads itself as soon as another window of the program becomes active.
class frmTip : public QDialog, public Loadable
{
    Q_OBJECT
public:
    frmTip();

    // Hides every page.
    void loadSteps() override;
    // Hides every page, then shows the named one. False, with nothing changed, for an unknown name.
    bool showPage(const QString& name);

    QWidget* page(const QString& name) const { return m_pages.value(name); }
    QStringList pageNames() const { return m_order; }

    QPushButton* cmdOK;


protected:

private:
    QWidget* buildPage(const tip::Page& page);
    void focusMoved(QWindow* focus);
    void unload();

    QWidget* imgBackdrop;
    QHash<QString, QWidget*> m_pages;
    QStringList m_order;
    bool m_wasActive = false;
};
