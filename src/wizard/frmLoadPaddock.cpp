#include "frmLoadPaddock.h"

#include "engine/rowcheck.h"
#include "engine/savedpaddock.h"
#include "frmInfo.h"
#include "store/paddockstore.h"
#include "store/storemessages.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/overviewhook.h"
#include "ui/screen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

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

void tellIn(QWidget* parent, const QString& text)
{
    MessageBox::information(parent, text);
}

void reportIn(QWidget* parent, const StoreError& error)
{
    MessageBox::information(parent, error.message(), MessageBox::Critical);
}

WizardState& wizardState()
{
    return Screens::instance().state();
}

QString alteredText(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The saved rows of the paddock \"%1\" of the farm \"%2\" no longer hold what Quorlan saved: "
                          "they have been changed outside Quorlan, or damaged. Check its answers before you rely on "
                          "its report; saving it again makes its rows whole.")
        .arg(paddock, farm);
}

QString incompleteText(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The paddock \"%1\" of the farm \"%2\" has lost its farmInfo row: it loads, but the printed "
                          "report leaves it out until it is saved again.")
        .arg(paddock, farm);
}

QString problemsText(const QString& farm, const QString& paddock, const QList<RowProblem>& problems)
{
    QStringList lines{QStringLiteral("The saved paddock \"%1\" of the farm \"%2\" holds values that Quorlan's lists "
                                     "do not offer. They are kept as saved unless you change them:")
                          .arg(paddock, farm)};
    for (const RowProblem& problem : problems)
        lines << QStringLiteral("  ") + problem.describe();
    return lines.join(QLatin1Char('\n'));
}

QString changedSinceListedText(const QString& farm, const QString& paddock)
{
    return QStringLiteral("The paddock \"%1\" of the farm \"%2\" has been changed in the store by another copy of "
                          "Quorlan since the list was shown. Delete it all the same?")
        .arg(paddock, farm);
}

const QString alteredTip = QStringLiteral("The saved rows of this paddock no longer hold what Quorlan saved: changed "
                                          "outside Quorlan, or damaged.");
const QString incompleteTip = QStringLiteral("This paddock has lost its farmInfo row: it loads, but the printed report "
                                             "leaves it out until it is saved again.");

// What the user should know of the paddock just loaded: rows that no longer match what was saved,
// and saved values that the wizard's lists do not offer.
void noticeOnLoad(const SavedPair& pair)
{
    const QString farm = pair.rows.code[paddock::colName].toString();
    const QString paddockName = pair.rows.code[paddock::colPaddock].toString();
    QStringList notices;
    if (pair.check == PairCheck::Altered)
        notices << alteredText(farm, paddockName);
    else if (pair.check == PairCheck::Incomplete)
        notices << incompleteText(farm, paddockName);
    const QList<RowProblem> problems = problemsOfSavedRow(pair.rows.code);
    if (!problems.isEmpty())
        notices << problemsText(farm, paddockName, problems);
    if (!notices.isEmpty())
        MessageBox::information(Screens::instance().get<frmInfo>(ScreenId::frmInfo),
                                notices.join(QStringLiteral("\n\n")), MessageBox::Warning);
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

LoadOutcome loadSavedPaddock(QWidget* parent, const QString& farm, const QString& paddock)
{
    WizardState& state = wizardState();
    state.farm = farm;
    state.paddock = paddock;
    // The saved answers are read once here; every screen then shows them as it loads.
    std::optional<SavedPair> pair;
    try {
        pair = store::open()->loadPair(farm, paddock);
    } catch (const StoreError& error) {
        reportIn(parent, error);
        return LoadOutcome::Failed;
    }
    if (!pair) {
        tellIn(parent, goneText(farm, paddock));
        return LoadOutcome::Gone;
    }
    state.saved = assessmentFromRow(pair->rows.code);
    state.assessment = state.saved;
    state.loaded = pair;
    Screens& screens = Screens::instance();
    state.chkLoad = true;
    screens.hide(ScreenId::frmLoadPaddock);
    for (ScreenId id : wizardScreens)
        screens.unload(id);
    screens.show(ScreenId::frmInfo);
    state.chkLoadLand = true;
    state.chkLoadDairy = true;
    state.chkLoadBeef = true;
    state.chkLoadDaily = true;
    state.chkLoadReport = true;
    screens.get<frmInfo>(ScreenId::frmInfo)->cmdNext->setVisible(true);
    noticeOnLoad(*pair);
    return LoadOutcome::Loaded;
}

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
    // The farm overview of the chosen farm, below the window's own buttons.
    cmdOverview = new QPushButton(QStringLiteral("Farm overview"), this);
    cmdOverview->setObjectName(QStringLiteral("cmdOverview"));
    cmdOverview->setGeometry(296, top + 42, 108, 30);
    cmdOverview->setAutoDefault(false);
    cmdOverview->setToolTip(QStringLiteral("Every paddock of the chosen farm against the seven pathways"));
    connect(cmdOverview, &QPushButton::clicked, this, &frmLoadPaddock::showOverview);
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
    tellIn(this, text);
}

void frmLoadPaddock::report(const StoreError& error)
{
    reportIn(this, error);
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
            tell(store::repairedText(*repaired));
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
    m_listed.clear();
    try {
        m_listed = store::open()->listPairs(state().farm);
    } catch (const StoreError& error) {
        report(error);
    }
    for (const SavedPair& pair : m_listed) {
        auto* item = new QListWidgetItem(pair.rows.code[paddock::colPaddock].toString(), LstPaddock);
        // Flagged beside its name, which stays the paddock's name alone.
        const QString tip = pair.check == PairCheck::Altered      ? alteredTip
                            : pair.check == PairCheck::Incomplete ? incompleteTip
                                                                  : QString();
        if (tip.isEmpty())
            continue;
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setToolTip(tip);
        item->setData(Qt::AccessibleDescriptionRole, tip);
    }
}

void frmLoadPaddock::load()
{
    state().paddock = selectedPaddock();
    if (state().farm.isEmpty() || state().paddock.isEmpty()) {
        tell(noPaddock);
        return;
    }
    if (loadSavedPaddock(this, state().farm, state().paddock) == LoadOutcome::Gone) {
        checkStore();
        LstPaddock->clear();
    }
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
        // The pair as the list showed it, so that a change made meanwhile by another copy is not
        // deleted unasked.
        const auto listed = std::find_if(m_listed.begin(), m_listed.end(), [&](const SavedPair& pair) {
            return pair.rows.code[paddock::colPaddock].toString() == paddock;
        });
        // The rows deleted are kept for "Undo delete".
        RemovedPaddock removed;
        const auto takeByName = [&] {
            std::optional<RemovedPaddock> taken = store->take(farm, paddock);
            if (taken)
                removed = std::move(*taken);
            return taken ? PairWrite::Done : PairWrite::Gone;
        };
        PairWrite outcome = PairWrite::Gone;
        if (row && listed != m_listed.end())
            outcome = store->removePair(listed->version, &removed);
        else if (row)
            outcome = takeByName();
        if (outcome == PairWrite::Changed) {
            if (MessageBox::question(this, QStringLiteral("Warning"), changedSinceListedText(farm, paddock),
                                     MessageBox::Warning) != MessageBox::Yes)
                return;
            outcome = takeByName();
        }
        if (outcome == PairWrite::Gone) {
            tell(goneText(farm, paddock));
            checkStore();
            LstPaddock->clear();
            return;
        }
        m_removed.push_back(std::move(removed));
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

// The farm chosen in the list, as long as the list still shows it: after "Reset" or typing, the box
// no longer names the farm that was chosen.
void frmLoadPaddock::showOverview()
{
    if (state().farm.isEmpty() || cboFarm->currentText() != state().farm) {
        tell(noFarm);
        return;
    }
    openFarmOverview(this, state().farm);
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
