/*
 * Reads and ranks one farm's paddocks under a wait cursor, then hands the result to a freshly
 * created frmFarmOverview window, which it sizes and centres. The window's constructor builds the
 * title, summary, colour legend, a sortable table over an OverviewModel, and a row of buttons;
 * showOverview then fills them all from one FarmOverview. Sorting can be chosen by clicking a
 * heading or through the "Sort by" box, and sortShown and sortChosen keep the two in step. Rows
 * that cannot be ranked are spanned again after every reset and every sort. Printing, PDF and CSV
 * all take the paddocks in the order the table shows them, and opening a row loads it into the
 * wizard and closes the window.
 */
#include "frmFarmOverview.h"

#include "overviewmodel.h"
#include "overviewprint.h"
#include "report/pageddocument.h"
#include "report/reportviewer.h"
#include "ui/filedialog.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/frmLoadPaddock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("Farm overview");
// The legend's explanation of the up and down marks that cells carry beside a ranking that differs
// from the saved one.
const QString marksText = QStringLiteral("\u25B2 ranked higher than when saved    \u25BC ranked lower than when saved");

// The store's own message follows the fixed sentence after a blank line.
QString unreadableText(const StoreError& error)
{
    return QStringLiteral("The farm overview cannot be shown because the paddock store cannot be read.\n\n%1")
        .arg(error.message());
}

// Every button of the window is made here, so none of them can become the dialog's default button.
QPushButton* newButton(QWidget* parent, const char* objectName, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    // Enter belongs to the table: it opens the current row, never a button.
    button->setAutoDefault(false);
    return button;
}

// Draws a ranking cell of the selected row in its ranking's colour with a frame of the selection's
// colour around it, so that selecting a row never hides its colours.
class RankingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only ranked pathway cells carry a background colour, so names, counts, unranked rows and
    // unselected cells take the plain path. A selected ranking cell is painted as if unselected,
    // which keeps its ranking colour. A 3-pixel frame in the highlight colour then marks the
    // selection, inset by 1.5 so that the centred pen stays inside the cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(option.state & QStyle::State_Selected) || !index.data(Qt::BackgroundRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem unselected(option);
        unselected.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, unselected, index);
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 3));
        painter->drawRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5));
        painter->restore();
    }
};

} // namespace

void showFarmOverview(QWidget* parent, const QString& farm)
{
    FarmOverview overview;
    // Only the reading is guarded: a StoreError gives one warning and no window is made. The scope
    // guard restores the cursor whether readFarmOverview returns or throws.
    try {
        // A farm of many thousand paddocks takes a moment to read and rank.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        overview = readFarmOverview(*store::open(), farm);
    } catch (const StoreError& error) {
        MessageBox::warning(parent, unreadableText(error));
        return;
    }
    Screens& screens = Screens::instance();
    // A fresh window for each farm, so nothing of the last one lingers.
    screens.unload(ScreenId::frmFarmOverview);
    auto* window = screens.get<frmFarmOverview>(ScreenId::frmFarmOverview);
    // showOverview must come before the resize below, because sizeHint adds up the column widths
    // that showOverview sets through sizeColumns.
    window->showOverview(std::move(overview));
    screens.show(ScreenId::frmFarmOverview);
    // A new window is given at most two thirds of the screen; the overview takes the room its columns need.
    if (const QScreen* screen = window->screen()) {
        window->resize(window->sizeHint());
        // Centres the window on the free area of the screen it opened on.
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
}

// With no parent and these flags, the dialog is a top-level window with minimise, maximise and
// close buttons.
frmFarmOverview::frmFarmOverview()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint)
    , m_model(new OverviewModel(this))
{
    setWindowTitle(caption);
    // Opened over the modal Load Paddock window, it must be modal itself to take input.
    setWindowModality(Qt::ApplicationModal);
    setFont(uiFont(9));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(uiFont(14, true));
    lblTitle->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->setAccessibleDescription(QStringLiteral("How many paddocks stand at each ranking on each pathway"));
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    fraLegend = buildLegend();

    tblPaddocks = new QTableView(this);
    tblPaddocks->setObjectName(QStringLiteral("tblPaddocks"));
    tblPaddocks->setModel(m_model);
    // The delegate is owned by the table and is deleted with it.
    tblPaddocks->setItemDelegate(new RankingDelegate(tblPaddocks));
    tblPaddocks->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPaddocks->setSelectionMode(QAbstractItemView::SingleSelection);
    tblPaddocks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons; the arrow keys move within it.
    tblPaddocks->setTabKeyNavigation(false);
    tblPaddocks->setWordWrap(false);
    tblPaddocks->setCornerButtonEnabled(false);
    tblPaddocks->verticalHeader()->hide();
    tblPaddocks->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 8; sizeHint relies on this default size to
    // make room for up to twenty rows.
    tblPaddocks->verticalHeader()->setDefaultSectionSize(tblPaddocks->fontMetrics().height() + 8);
    QHeaderView* header = tblPaddocks->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // No sort indicator at first: the rows come in the order the paddocks were saved.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Sorting is enabled after the indicator has been cleared, so the first sort the view asks of
    // the model is for column -1. The model's sort matches no column for -1 and keeps the saved
    // order.
    tblPaddocks->setSortingEnabled(true);
    // activated is raised by a double-click or by Enter on a row, the same action as the "Open
    // paddock" button.
    connect(tblPaddocks, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    // Spans belong to row numbers, not to paddocks, so a sort that moves rows must lay them out
    // again.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &frmFarmOverview::spanUnrankedRows);
    // sortShown uses cboSort, so buildSortBox must run before any change of the sort indicator
    // reaches it.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &frmFarmOverview::sortShown);
    buildSortBox();
    // setOverview resets the model, and each reset needs the spans of the new rows.
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmFarmOverview::spanUnrankedRows);

    cmdOpen = newButton(this, "cmdOpen", QStringLiteral("Open paddock"));
    cmdOpen->setToolTip(QStringLiteral("Open the selected paddock in the wizard, as Load Paddock does (Enter)"));
    cmdPrint = newButton(this, "cmdPrint", QStringLiteral("Print"));
    cmdPrint->setToolTip(QStringLiteral("Preview and print the overview (Ctrl+P)"));
    cmdPdf = newButton(this, "cmdPdf", QStringLiteral("Save as PDF"));
    cmdCsv = newButton(this, "cmdCsv", QStringLiteral("Save as CSV"));
    cmdClose = newButton(this, "cmdClose", QStringLiteral("Close"));
    // With no current row, currentRow gives -1, and openRow refuses it without a message.
    connect(cmdOpen, &QPushButton::clicked, this, [this] { openRow(currentRow()); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmFarmOverview::print);
    connect(cmdPdf, &QPushButton::clicked, this, &frmFarmOverview::saveAsPdf);
    connect(cmdCsv, &QPushButton::clicked, this, &frmFarmOverview::saveAsCsv);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The platform's Print key sequence, Ctrl+P on most systems, prints just as the Print button
    // does.
    auto* printShortcut = new QShortcut(QKeySequence::Print, this);
    connect(printShortcut, &QShortcut::activated, this, &frmFarmOverview::print);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblSort);
    buttons->addWidget(cboSort);
    buttons->addWidget(cmdOpen);
    buttons->addStretch(1);
    for (QPushButton* button : {cmdPrint, cmdPdf, cmdCsv, cmdClose})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblSummary);
    layout->addWidget(fraLegend);
    layout->addWidget(tblPaddocks, 1);
    layout->addLayout(buttons);

    // The tab order runs from the table through the sort box and every button, matching the order
    // of the button row.
    setTabOrder(tblPaddocks, cboSort);
    setTabOrder(cboSort, cmdOpen);
    setTabOrder(cmdOpen, cmdPrint);
    setTabOrder(cmdPrint, cmdPdf);
    setTabOrder(cmdPdf, cmdCsv);
    setTabOrder(cmdCsv, cmdClose);
    Screens::instance().unloadWhenClosed(this);
}

QWidget* frmFarmOverview::buildLegend()
{
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("fraLegend"));
    legend->setAccessibleName(QStringLiteral("Legend of the colours"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Colours:"), legend));
    for (Rank rank : allRanks) {
        auto* swatch = new QLabel(rankWord(rank), legend);
        // Object names come from the ranking words without blanks; for example, "Very High" gives
        // lblLegendVeryHigh.
        swatch->setObjectName(QStringLiteral("lblLegend") + rankWord(rank).remove(QLatin1Char(' ')));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMargin(3);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Both colours set, as in the table, so the legend reads the same under any palette.
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(rankColour(rank)));
        palette.setColor(QPalette::WindowText, Qt::black);
        swatch->setPalette(palette);
        swatch->setAutoFillBackground(true);
        // Every swatch is at least as wide as "Very High" plus 16, so all four line up at the same
        // width.
        swatch->setMinimumWidth(swatch->fontMetrics().horizontalAdvance(QStringLiteral("Very High")) + 16);
        row->addWidget(swatch);
    }
    auto* marks = new QLabel(marksText, legend);
    marks->setObjectName(QStringLiteral("lblLegendMarks"));
    row->addSpacing(12);
    row->addWidget(marks);
    row->addStretch(1);
    return legend;
}

// The headings sort with the mouse; the same choice for the keyboard.
void frmFarmOverview::buildSortBox()
{
    lblSort = new QLabel(QStringLiteral("Sort by:"), this);
    lblSort->setObjectName(QStringLiteral("lblSort"));
    cboSort = new QComboBox(this);
    cboSort->setObjectName(QStringLiteral("cboSort"));
    lblSort->setBuddy(cboSort);
    // Item data -1 stands for the saved order; each following item carries its column number, 0 to
    // 8.
    cboSort->addItem(QStringLiteral("Order saved"), -1);
    for (int column = 0; column < overview::columnCount; ++column)
        cboSort->addItem(overview::columnTitle(column), column);
    connect(cboSort, &QComboBox::currentIndexChanged, this, &frmFarmOverview::sortChosen);
}

// Runs when the user picks an item in the box, and turns the choice into the same sort that a
// click on the column's heading gives.
void frmFarmOverview::sortChosen()
{
    const int column = cboSort->currentData().toInt();
    if (column < 0) {
        // Clearing the indicator makes the view sort by column -1, and the model then puts the
        // rows back in their saved order.
        tblPaddocks->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // The model's initial order is ascending for names and descending for everything else, so
    // choosing "P in runoff" puts the highest score first.
    const QVariant initial = m_model->headerData(column, Qt::Horizontal, Qt::InitialSortOrderRole);
    tblPaddocks->sortByColumn(column, Qt::SortOrder(initial.toInt()));
}

// Runs whenever the heading's sort indicator changes, whether by a click or by sortChosen, and
// shows the matching item in the box.
void frmFarmOverview::sortShown(int column)
{
    // Blocking the box's signals stops sortChosen from sorting a second time in response to this
    // change.
    const QSignalBlocker quiet(cboSort);
    // Every column 0 to 8 and -1 has an item, so findData always finds the entry that matches.
    cboSort->setCurrentIndex(cboSort->findData(column));
}

void frmFarmOverview::showOverview(FarmOverview overview)
{
    // The farm name, the paddock count and the counts are all taken before the overview is moved
    // into the model below.
    const QString farm = overview.farm;
    const int paddocks = int(overview.paddocks.size());
    lblTitle->setText(QStringLiteral("Farm overview: %1").arg(farm));
    setWindowTitle(QStringLiteral("%1 - %2").arg(caption, farm));
    const RankCounts counts = countRanks(overview.paddocks);
    m_model->setOverview(std::move(overview));
    // No paddocks gives the "No paddock" sentence. Otherwise the count leads, for example "12
    // paddocks. Paddocks per ranking: P in runoff: 2 Very High, …", and a single paddock reads "1
    // paddock.".
    lblSummary->setText(paddocks == 0 ? QStringLiteral("No paddock of the farm \"%1\" is saved.").arg(farm)
                                      : QStringLiteral("%1 %2. Paddocks per ranking: %3")
                                            .arg(paddocks)
                                            .arg(paddocks == 1 ? QStringLiteral("paddock") : QStringLiteral("paddocks"),
                                                 summaryText(counts, paddocks)));
    tblPaddocks->setAccessibleName(QStringLiteral("Paddocks of the farm %1 against the seven pathways").arg(farm));
    tblPaddocks->setAccessibleDescription(
        QStringLiteral("One row per saved paddock: its ranking and score on each pathway, and how many "
                       "pathways are ranked High or Very High. Enter opens the paddock."));
    // With no paddocks, sorting, opening, printing and saving are all disabled; Close stays
    // enabled.
    for (QWidget* control : std::initializer_list<QWidget*>{cboSort, cmdOpen, cmdPrint, cmdPdf, cmdCsv})
        control->setEnabled(paddocks > 0);
    // Column widths are set after the model holds the new paddocks, because the name column is
    // measured from the first names.
    sizeColumns();
    // The first row is made current so that Enter and "Open paddock" work at once.
    if (paddocks > 0)
        tblPaddocks->setCurrentIndex(m_model->index(0, 0));
    tblPaddocks->setFocus();
}

// Widths from the headings and the widest text a ranking cell can hold, and from the names of the
// first rows only: measuring every name of a large farm would cost more than it shows. The column can
// be widened by hand, and a name cut short shows whole in its tooltip.
void frmFarmOverview::sizeColumns()
{
    const QFontMetrics cells = tblPaddocks->fontMetrics();
    const QFontMetrics headings = tblPaddocks->horizontalHeader()->fontMetrics();
    // The same 24 pixels of padding is added to every measured text, for the cell's margins.
    const int padding = 24;
    const auto headingWidth = [&](int column) {
        int widest = 0;
        // Headings can be broken over two lines, so only the widest line counts.
        for (const QString& line : overview::columnHeading(column).split(QLatin1Char('\n')))
            widest = std::max(widest, headings.horizontalAdvance(line));
        return widest + padding;
    };
    // The widest text a ranking cell can show, a Very High ranking with a mark, sets a floor for
    // every pathway column.
    const int rankingWidth = cells.horizontalAdvance(QStringLiteral("Very High (8) \u25B2")) + padding;
    for (int column = 1; column < overview::countColumn; ++column)
        tblPaddocks->setColumnWidth(column, std::max(headingWidth(column), rankingWidth));
    tblPaddocks->setColumnWidth(overview::countColumn, headingWidth(overview::countColumn));
    int nameWidth = headingWidth(overview::paddockColumn);
    // Only the first 200 names are measured; the width is the widest of them and the heading,
    // capped at 260 below.
    for (int row = 0; row < std::min(m_model->rowCount(), 200); ++row)
        nameWidth = std::max(nameWidth, cells.horizontalAdvance(m_model->paddockAt(row).name) + padding);
    tblPaddocks->setColumnWidth(overview::paddockColumn, std::min(nameWidth, 260));
}

// Room for every column and, up to twenty, every row.
QSize frmFarmOverview::sizeHint() const
{
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int frame = 2 * tblPaddocks->frameWidth();
    // The width includes room for a vertical scroll bar, so a long list does not force a
    // horizontal one.
    int width = margins.left() + margins.right() + frame + tblPaddocks->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < overview::columnCount; ++column)
        width += tblPaddocks->columnWidth(column);
    // A farm of 3 paddocks still gets room for five rows, and a farm of 50 gets room for twenty,
    // with the rest reached by scrolling.
    const int rows = std::clamp(m_model->rowCount(), 5, 20);
    const int table = frame + tblPaddocks->horizontalHeader()->sizeHint().height() +
                      rows * tblPaddocks->verticalHeader()->defaultSectionSize();
    // The height of everything around the table: the title, summary, legend, button row and the
    // spacing between them.
    const int others = layout() ? layout()->sizeHint().height() - tblPaddocks->sizeHint().height() : 0;
    QSize wanted(std::max(width, 640), others + table);
    // Whatever the columns ask for, the window is kept within nine tenths of the primary screen's
    // free area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
    return wanted;
}

// A paddock that cannot be ranked says why across the seven pathway columns.
void frmFarmOverview::spanUnrankedRows()
{
    // Old spans are cleared first, because after a sort they would sit on rows that now hold other
    // paddocks.
    tblPaddocks->clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->paddockAt(row).ranked())
            tblPaddocks->setSpan(row, 1, 1, overview::countColumn - 1);
    }
}

int frmFarmOverview::currentRow() const
{
    const QModelIndex current = tblPaddocks->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool frmFarmOverview::openRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const OverviewPaddock& paddock = m_model->paddockAt(row);
    const QString farm = m_model->overview().farm;
    const QString name = paddock.name;
    // A paddock that has only its farmInfo row is refused with a message before the wizard is
    // asked to load anything.
    if (!paddock.loadable) {
        MessageBox::information(this, QStringLiteral("The paddock \"%1\" cannot be opened: only its results are in "
                                                     "the store, not its answers.")
                                          .arg(name));
        return false;
    }
    // Any outcome other than Loaded, such as a cancel or a paddock that can no longer be found,
    // leaves the overview open and gives false.
    if (loadSavedPaddock(this, farm, name) != LoadOutcome::Loaded)
        return false;
    // The report, if one is open, shows the paddock that was replaced: it goes, as "Back" would take it.
    Screens& screens = Screens::instance();
    screens.unload(ScreenId::frmReport);
    // The window unloads itself here; after this, openRow touches no member and only returns.
    screens.unload(ScreenId::frmFarmOverview);
    return true;
}

void frmFarmOverview::print()
{
    // The document is built from the paddocks in their shown order, so the printout follows the
    // table's current sort.
    auto* viewer = new ReportViewer(
        std::make_unique<OverviewDocument>(m_model->overview().farm, m_model->paddocksAsShown()), this);
    viewer->open();
}

bool frmFarmOverview::saveAsPdf()
{
    // The qualifier reaches the free function saveAsPdf, which this member of the same name would
    // otherwise hide.
    return ::saveAsPdf(this, OverviewDocument(m_model->overview().farm, m_model->paddocksAsShown()));
}

bool frmFarmOverview::saveAsCsv()
{
    QString fileName = FileDialog::saveFileName(
        this, QStringLiteral("Save Farm overview as CSV"),
        suggestedFilePath(QStringLiteral("Farm overview - %1").arg(m_model->overview().farm), QStringLiteral(".csv")),
        QStringLiteral("CSV files (*.csv)"));
    // An empty name means the dialog was cancelled; nothing is written and no message is shown.
    if (fileName.isEmpty())
        return false;
    // A name with no suffix gets ".csv", so "North block" becomes "North block.csv", while
    // "farm.txt" is kept as it stands.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    // Written beside the target and put in its place whole, so a failed save leaves no half file.
    QSaveFile file(fileName);
    // write gives -1 on failure, and commit replaces the target only when everything before it
    // succeeded. A failure at any of the three steps leads to the single warning below.
    if (file.open(QIODevice::WriteOnly) && file.write(overviewCsv(m_model->paddocksAsShown())) >= 0 && file.commit())
        return true;
    MessageBox::warning(this, QStringLiteral("The farm overview could not be saved as %1. Check that the folder "
                                             "exists and that you may write to it.")
                                  .arg(QDir::toNativeSeparators(fileName)));
    return false;
}
