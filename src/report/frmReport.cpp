/*
 * Builds and runs the report screen. The constructor places labels, buttons, menus and a
 * ResultsView at twip positions. loadSteps scores the wizard's assessment, reads coefficient rows
 * from the store, fills the name, paddock and region boxes and hands the results to the view.
 * m_scored and m_results hold the last calculation and feed saving through rowsToSave, the reasons
 * message and the farm overview menu. When the store fails, m_discarded makes setVisible keep the
 * window hidden while it is unloaded and the daily screen is shown.
 */
#include "frmReport.h"

#include "engine/savedpaddock.h"
#include "printing.h"
#include "resultsview.h"
#include "savepaddock.h"
#include "store/paddockstore.h"
#include "ui/messagebox.h"
#include "ui/overviewhook.h"
#include "ui/program.h"
#include "ui/units.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace {

// The whole window, menu bar included.
const QSize windowSize(px(11880), px(8490));

constexpr int frameBottomRoom = 4;

const QString reasonsTitle = QStringLiteral("High Risk Factors");

QLabel* newLabel(QWidget* parent, const char* objectName, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(objectName));
    l->setGeometry(geometry);
    return l;
}

} // namespace

frmReport::frmReport()
    : Screen(ScreenId::frmReport, windowSize)
{
    buildMenus();
    fitWindow(windowSize);
    buildTop();
    Frame2 = new ResultsView(client());
    // The last reason box ends where the frame's 5415 twips end and would cover its bottom edge; the
    // frame reaches four pixels further, which leaves the edge in sight below the box.
    Frame2->setGeometry(twipsRect(1080, 2280, 9615, 5415).adjusted(0, 0, 0, frameBottomRoom));
    connect(Frame2, &ResultsView::scoreHelpRequested, this, [this] { screens().show(ScreenId::frmScoreHelp); });
    connect(Frame2, &ResultsView::reasonsRequested, this, &frmReport::showReasons);
    buildBottom();
}

void frmReport::buildTop()
{
    Label31 = heading(QStringLiteral("Label31"), QStringLiteral("Report"), twipsRect(3840, 120, 4215, 495));

    // Each entry pairs a caption with its box and gives pointers to the two members that receive
    // them, so one loop creates and stores both labels. x is the caption's left edge, boxX is the
    // box's left edge and y is shared by both.
    const struct
    {
        const char* caption;
        const char* captionName;
        QLabel* frmReport::*captionMember;
        const char* boxName;
        QLabel* frmReport::*box;
        int x, boxX, y;
    } boxes[] = {{"Name", "Label1", &frmReport::Label1, "lblname", &frmReport::lblname, 1080, 2520, 960},
                 {"Paddock/Area", "Label3", &frmReport::Label3, "lblpaddock", &frmReport::lblpaddock, 1080, 2520, 1560},
                 {"Region", "Label5", &frmReport::Label5, "lblregion", &frmReport::lblregion, 6240, 7440, 960}};
    for (const auto& b : boxes) {
        // The caption stands level with the text of its box.
        QLabel* caption = newLabel(client(), b.captionName, QLatin1String(b.caption), twipsRect(b.x, b.y, 1440, 375));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Storing through the member pointers fills Label1, lblname and the other fields that
        // loadSteps and clearReport use later.
        this->*b.captionMember = caption;
        QLabel* box = newLabel(client(), b.boxName, QString(), twipsRect(b.boxX, b.y, 3000, 375));
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        this->*b.box = box;
    }

    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Save the paddock before printing"),
                   twipsRect(6240, 1440, 2775, 255));
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save this paddock"), twipsRect(7440, 1680, 1695, 375),
                     [this] { saving::saveThisPaddock(this, rowsToSave(), state().chkLoad, state().loaded); });
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("Print Report"), twipsRect(9360, 1680, 1095, 375),
                      [this] { printSavedPaddocks(this); });
    cmdPrint->setToolTip(QStringLiteral("Save the paddock before print it."));
}

void frmReport::buildBottom()
{
    cmdHighNum = button(QStringLiteral("cmdHighNum"), QStringLiteral("Management options to reduce P and N Risk "),
                        twipsRect(1080, 7800, 4335, 375), [this] { screens().show(ScreenId::frmHighNumbers); });
    cmdBack =
        button(QStringLiteral("cmdBack"), QStringLiteral("Back"), twipsRect(6960, 7800, 1215, 375), [this] { back(); });
    cmdfinish = button(QStringLiteral("cmdfinish"), QStringLiteral("Exit"), twipsRect(8280, 7800, 1215, 375),
                       [] { program::exit(); });
    cmdRestart = button(QStringLiteral("cmdRestart"), QStringLiteral("Start Again"), twipsRect(9600, 7800, 1215, 375),
                        [this] { startAgain(); });
}

void frmReport::buildMenus()
{
    btnfunc = addMenu(QStringLiteral("btnfunc"), QStringLiteral("Functions"));
    menuInstruct = addItem(btnfunc, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"),
                           [this] { screens().show(ScreenId::frminstruction); });
    btnBack = addItem(btnfunc, QStringLiteral("btnBack"), QStringLiteral("Go back "), [this] { back(); });
    btnsave = addItem(btnfunc, QStringLiteral("btnsave"), QStringLiteral("Save Paddock"),
                      [this] { saving::addPaddock(this, rowsToSave()); });
    btnrestart =
        addItem(btnfunc, QStringLiteral("btnrestart"), QStringLiteral("Start again "), [this] { startAgainAtTitle(); });
    btnprint = addItem(btnfunc, QStringLiteral("btnprint"), QStringLiteral("Print Report"),
                       [this] { printSavedPaddocks(this); });
    btnexit = addTopLevelItem(QStringLiteral("btnexit"), QStringLiteral("Exit "), [] { program::exit(); });
    menuFarm = addMenu(QStringLiteral("menuFarm"), QStringLiteral("Farm"));
    menuFarmOverview = addItem(menuFarm, QStringLiteral("menuFarmOverview"), QStringLiteral("Farm overview"),
                               [this] { openFarmOverview(this, m_scored.farm); });
}

void frmReport::setVisible(bool visible)
{
    // m_discarded overrides every request to show, including requests that arrive while the failed
    // opening is being unwound.
    Screen::setVisible(visible && !m_discarded);
}

// The whole calculation runs before anything is shown, so that a store failure leaves no
// half-filled report behind: the report is then discarded and Pasture management comes back.
void frmReport::loadSteps()
{
    // Old values are cleared first, so if the store fails, no result from an earlier paddock is
    // left on screen.
    clearReport();
    PaddockAssessment scored = codesOf(state().assessment);
    PathwayResults results;
    try {
        // The store lives only inside the try block; the unique_ptr closes it on success and also
        // when StoreError is thrown.
        const std::unique_ptr<PaddockStore> store = store::open();
        // The engine asks for coefficient rows through the first callback and reports messages to
        // the user through the second.
        results = calculateReport(
            scored, [&store](Pathway pathway, int regionNo) { return store->coefficientRow(pathway, regionNo); },
            [this](const QString& message) { MessageBox::information(this, message); });
    } catch (const StoreError& error) {
        abandonOpening(error.message());
        return;
    }
    // The members are set only after calculateReport has returned, so a failed opening leaves them
    // as clearReport left them.
    m_scored = scored;
    m_results = results;
    lblname->setText(m_scored.farm);
    lblpaddock->setText(m_scored.paddock);
    lblregion->setText(m_scored.region);
    // The engine has already ranked the pathways and emptied the reasons of Low and Medium ones.
    Frame2->showResults(m_results);
}

void frmReport::clearReport()
{
    for (QLabel* box : {lblname, lblpaddock, lblregion})
        box->clear();
    Frame2->clear();
    m_results = PathwayResults{};
    m_scored = PaddockAssessment{};
}

paddock::Rows frmReport::rowsToSave() const
{
    const WizardState& s = Screens::instance().state();
    paddock::Rows rows = rowsOf(s.assessment, m_scored, m_results);
    // What the wizard could not show of a loaded paddock is saved back as it was, unless changed.
    if (s.chkLoad && s.loaded)
        keepUnshownValues(rows, s.loaded->rows, s.saved, s.assessment);
    return rows;
}

void frmReport::abandonOpening(const QString& explanation)
{
    // The flag is set before the warning, so any attempt to show the window from here on is
    // refused by setVisible.
    m_discarded = true;
    MessageBox::warning(this, explanation);
    // The report is unloaded before the daily screen is shown, so the next visit builds a fresh
    // report.
    screens().unload(ScreenId::frmReport);
    screens().show(ScreenId::frmdaily);
}

void frmReport::back()
{
    screens().unload(ScreenId::frmReport);
    screens().show(ScreenId::frmdaily);
}

void frmReport::unloadWizard()
{
    screens().unload(ScreenId::frmReport);
    for (ScreenId id : wizardScreens)
        screens().unload(id);
}

void frmReport::clearReloadFlags()
{
    WizardState& s = state();
    // Every reload flag is cleared, so the next pass through the wizard starts as a new paddock.
    s.chkLoad = s.chkLoadLand = s.chkLoadBeef = s.chkLoadDaily = s.chkLoadDairy = false;
}

void frmReport::startAgain()
{
    // The wizard screens are unloaded before the flags are cleared and the info screen is shown,
    // so the next pass starts with fresh screens.
    unloadWizard();
    clearReloadFlags();
    screens().show(ScreenId::frmInfo);
}

void frmReport::startAgainAtTitle()
{
    unloadWizard();
    screens().show(ScreenId::frmtitle);
    clearReloadFlags();
}

void frmReport::showReasons(Pathway pathway)
{
    // The results are indexed by the pathway's numeric value, and the text shown comes from the
    // last calculation.
    MessageBox::information(this, m_results[std::size_t(pathway)].reasons, MessageBox::NoIcon, reasonsTitle);
}
