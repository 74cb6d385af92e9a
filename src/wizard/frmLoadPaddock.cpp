#include "frmLoadPaddock.h"

#include "engine/savedpaddock.h"
#include "frmInfo.h"
#include "store/paddockstore.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/screen.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString caption = QStringLiteral("Load Paddock");
const QString farmPrompt = QStringLiteral("Please select Farm below:");
const QString paddockPrompt = QStringLiteral("Please select Paddock below:");
const QString noFarm = QStringLiteral("Please Select farm name!");
const QString noPaddock = QStringLiteral("Please select paddock name!");
const QString paddockInUse =
    QStringLiteral("You have loaded this paddock, currently you can't remove it from database.");

QString goneText(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The paddock \"%1\" of the farm \"%2\" is no longer in the store.").arg(paddock, farm);
}

QString deletedText(const QString& paddock)
{
    return QStringLiteral("Paddock ") + paddock + QStringLiteral("is successfully deleted!");
}

QString repairedText(const RepairReport& report)
{
    const QString recovered = report.paddocks == 1 ? QStringLiteral("1 paddock was recovered")
                                                   : QStringLiteral("%1 paddocks were recovered").arg(report.paddocks);
    return QStringLiteral("The paddock store was damaged and has been repaired: %1. The damaged store has been kept "
                          "as %2.")
        .arg(recovered, QDir::toNativeSeparators(report.damagedCopy));
}

const QString undoCaption = QStringLiteral("Undo delete");

QString restoredText(const std::vector<RemovedPaddock>& restored)
{
    QStringList names;
    for (const RemovedPaddock& removed : restored)
        names << QStringLiteral("%1 (Farm: %2)")
                     .arg(removed.code[paddock::colPaddock].toString(), removed.code[paddock::colName].toString());
    return (restored.size() == 1 ? QStringLiteral("This paddock is back in the store: ")
                                 : QStringLiteral("These paddocks are back in the store: ")) +
           names.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace

frmLoadPaddock::frmLoadPaddock()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    setFont(uiFont());
    setFixedSize(420, 300);

    Label1 = new QLabel(farmPrompt, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 14, 250, 20);
    cboFarm = new QComboBox(this);
    cboFarm->setObjectName(QStringLiteral("cboFarm"));
    cboFarm->setGeometry(16, 36, 250, 24);
    cboFarm->setEditable(true);
    // Typed text never becomes a list entry and never counts as a choice: only picking an entry does.
    // QComboBox also reports an entry as activated when typing ends on its exact text; the two
    // handlers around its own one mark that moment so that farmChosen() can ignore it.
    cboFarm->setInsertPolicy(QComboBox::NoInsert);
    auto* typed = new QLineEdit(cboFarm);
    connect(typed, &QLineEdit::editingFinished, this, [this] { m_typingEnds = true; });
    cboFarm->setLineEdit(typed);
    connect(typed, &QLineEdit::editingFinished, this, [this] { m_typingEnds = false; });
    cboFarm->setCompleter(nullptr);
    Label2 = new QLabel(paddockPrompt, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 72, 250, 20);
    LstPaddock = new QListWidget(this);
    LstPaddock->setObjectName(QStringLiteral("LstPaddock"));
    LstPaddock->setGeometry(16, 94, 250, 190);

    const struct
    {
        const char* name;
        const char* text;
        QPushButton** member;
        void (frmLoadPaddock::*handler)();
    } buttons[] = {{"cmdLoad", "Load", &cmdLoad, &frmLoadPaddock::load},
                   {"cmdDel", "Delete", &cmdDel, &frmLoadPaddock::remove},
                   {"cmdReset", "Reset", &cmdReset, &frmLoadPaddock::reset},
                   {"cmdClose", "Close", &cmdClose, &frmLoadPaddock::closeWindow}};
    int top = 36;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(296, top, 108, 30);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        *b.member = button;
        top += 44;
    }
    // Beneath the window's own buttons, where the layout leaves room.
    cmdUndo = new QPushButton(undoCaption, this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setGeometry(296, top, 108, 30);
    cmdUndo->setAutoDefault(false);
    cmdUndo->setEnabled(false);
    connect(cmdUndo, &QPushButton::clicked, this, &frmLoadPaddock::undoDelete);
    connect(cboFarm, &QComboBox::activated, this, &frmLoadPaddock::farmChosen);
    Label1->setBuddy(cboFarm);
    Label2->setBuddy(LstPaddock);
    // A list and the farm box's text field take no name from a label: they are named here.
    typed->setAccessibleName(farmPrompt);
    LstPaddock->setAccessibleName(paddockPrompt);
    // The buttons are no dialog defaults (Enter belongs to the farm box), yet Enter presses the one
    // that has the focus.
    keyboard::useEnter(this);
    Screens::instance().unloadWhenClosed(this);
}

// The window goes while the farm box may still have the focus; the box's last "editing finished" must
// not reach this window, whose own part is gone by then.
frmLoadPaddock::~frmLoadPaddock()
{
    disconnect(cboFarm->lineEdit(), nullptr, this, nullptr);
}

WizardState& frmLoadPaddock::state()
{
    return Screens::instance().state();
}

void frmLoadPaddock::tell(const QString& text)
{
    MessageBox::information(this, text);
}

void frmLoadPaddock::report(const StoreError& error)
{
    MessageBox::information(this, error.message(), MessageBox::Critical);
}

void frmLoadPaddock::loadSteps()
{
    checkStore();
    LstPaddock->clear();
}

// Checks (and if need be repairs) the store, then lists its farms afresh with nothing chosen. When
// the store cannot be used, one message says why and the farm list stays empty.
void frmLoadPaddock::checkStore()
{
    cboFarm->clear();
    state().farm.clear();
    state().paddock.clear();
    try {
        const std::unique_ptr<PaddockStore> store = store::open();
        if (const std::optional<RepairReport> repaired = store::checkAndRepair(*store))
            tell(repairedText(*repaired));
        cboFarm->addItems(store->listFarms());
    } catch (const StoreError& error) {
        report(error);
    }
    cboFarm->setCurrentIndex(-1);
    cboFarm->clearEditText();
}

QString frmLoadPaddock::selectedPaddock() const
{
    const QList<QListWidgetItem*> selected = LstPaddock->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void frmLoadPaddock::farmChosen()
{
    if (m_typingEnds)
        return;
    LstPaddock->clear();
    if (cboFarm->currentText().isEmpty()) {
        tell(noFarm);
        return;
    }
    state().farm = cboFarm->currentText();
    try {
        LstPaddock->addItems(store::open()->listPaddocks(state().farm));
    } catch (const StoreError& error) {
        report(error);
    }
}

void frmLoadPaddock::load()
{
    state().paddock = selectedPaddock();
    if (state().farm.isEmpty() || state().paddock.isEmpty()) {
        tell(noPaddock);
        return;
    }
    // The saved answers are read once here; every screen then shows them as it loads.
    std::optional<paddock::Record> row;
    try {
        row = store::open()->findFarmCode(state().farm, state().paddock);
    } catch (const StoreError& error) {
        report(error);
        return;
    }
    if (!row) {
        tell(goneText(state().farm, state().paddock));
        checkStore();
        LstPaddock->clear();
        return;
    }
    state().saved = assessmentFromRow(*row);
    state().assessment = state().saved;
    Screens& screens = Screens::instance();
    state().chkLoad = true;
    screens.hide(ScreenId::frmLoadPaddock);
    for (ScreenId id : wizardScreens)
        screens.unload(id);
    screens.show(ScreenId::frmInfo);
    state().chkLoadLand = true;
    state().chkLoadDairy = true;
    state().chkLoadBeef = true;
    state().chkLoadDaily = true;
    state().chkLoadReport = true;
    screens.get<frmInfo>(ScreenId::frmInfo)->cmdNext->setVisible(true);
}

void frmLoadPaddock::remove()
{
    state().paddock = selectedPaddock();
    const QString farm = state().farm;
    const QString paddock = state().paddock;
    if (paddock.isEmpty() || farm.isEmpty()) {
        tell(noPaddock);
        return;
    }
    try {
        const std::unique_ptr<PaddockStore> store = store::open();
        const std::optional<paddock::Record> row = store->findFarmCode(farm, paddock);
        // The paddock whose names stand on Farm Information, loaded or typed there, stays.
        const auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
        if (row && (*row)[paddock::colName].toString() == info->txtfarm->text() &&
            (*row)[paddock::colPaddock].toString() == info->txtPaddock->text()) {
            tell(paddockInUse);
            return;
        }
        std::optional<RemovedPaddock> removed;
        if (row)
            removed = store->take(farm, paddock);
        if (!removed) {
            tell(goneText(farm, paddock));
            checkStore();
            LstPaddock->clear();
            return;
        }
        m_removed.push_back(std::move(*removed));
        cmdUndo->setEnabled(true);
    } catch (const StoreError& error) {
        report(error);
        return;
    }
    checkStore();
    LstPaddock->clear();
    tell(deletedText(paddock));
}

void frmLoadPaddock::reset()
{
    cboFarm->setCurrentIndex(-1);
    cboFarm->clearEditText();
    LstPaddock->clear();
}

// Every paddock deleted since the window opened comes back in one go, with its own IDs, or none
// does. The window then refreshes as after a deletion.
void frmLoadPaddock::undoDelete()
{
    if (m_removed.empty())
        return;
    try {
        store::open()->restore(m_removed);
    } catch (const StoreError& error) {
        report(error);
        return;
    }
    const std::vector<RemovedPaddock> restored = std::exchange(m_removed, {});
    cmdUndo->setEnabled(false);
    checkStore();
    LstPaddock->clear();
    tell(restoredText(restored));
}

void frmLoadPaddock::closeWindow()
{
    Screens::instance().unload(ScreenId::frmLoadPaddock);
}
