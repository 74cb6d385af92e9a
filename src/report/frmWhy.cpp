/*
 * Runs a non-modal dialog that explains how one pathway's score is made and lists answer changes
 * that would lower its ranking. explain stores the report, runs searchLowerings for all pathways
 * once, then selects the pathway in the list. showPathway reacts to each selection: it shows the
 * ranking, the contribution tree through showContributions (or a note when the region has no
 * coefficients) and the search result through showLowering. Changing pathway only redisplays the
 * stored results. tryProposal applies a chosen proposal's changes to the report's answers and
 * emits the result with tryRequested.
 */
#include "frmWhy.h"

#include "rankingbox.h"
#include "resultsview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column positions matter elsewhere: 3 holds the weight product, 4 the contribution and 5 the
// share. alignNumbers right-aligns these three.
const QStringList contributionHeadings{QStringLiteral("Factor"),       QStringLiteral("Answer"),
                                       QStringLiteral("Kind"),         QStringLiteral("Weight \u00d7 code"),
                                       QStringLiteral("Contribution"), QStringLiteral("Share")};
const QStringList proposalHeadings{QStringLiteral("Change"), QStringLiteral("New ranking")};

const QString management = QStringLiteral("Management choice");
const QString landFeature = QStringLiteral("Fixed land feature");

// The whole kind, and any value the switch does not return for, get the title "Weighted sum".
QString partTitle(const PartExplanation& part)
{
    const QString multiplier = contributionText(std::nullopt, part.multiplier);
    switch (part.kind) {
    case ScorePartKind::source:
        return QStringLiteral("Source part (sum \u00d7 %1)").arg(multiplier);
    case ScorePartKind::transport:
        return QStringLiteral("Transport part (sum \u00d7 %1)").arg(multiplier);
    case ScorePartKind::whole:
        break;
    }
    return QStringLiteral("Weighted sum");
}

// A fraction is turned into a percentage with one decimal: 0.245 gives "24.5%". No share gives an
// en dash.
QString shareText(const std::optional<double>& share)
{
    return share ? QString::number(*share * 100.0, 'f', 1) + QLatin1Char('%') : QStringLiteral("\u2013");
}

// "0.45 x 0.245 x 8": the part's multiplier, the term's weight and its code.
QString productText(const TermContribution& t, ScorePartKind kind)
{
    // A whole score has no part multiplier, so its product is only weight × code.
    QStringList operands;
    if (kind != ScorePartKind::whole)
        operands << contributionText(std::nullopt, t.multiplier);
    operands << contributionText(std::nullopt, t.weight) << contributionText(std::nullopt, t.code);
    return operands.join(QStringLiteral(" \u00d7 "));
}

// Gives "wording: old → new", with both values worded by answerValueText against the given
// answers.
QString changeText(const AnswerChange& change, const Assessment& answers)
{
    return QStringLiteral("%1: %2 \u2192 %3")
        .arg(answerWording(change.answer), answerValueText(change.answer, change.from, answers),
             answerValueText(change.answer, change.to, answers));
}

// Right-aligns the three number columns.
void alignNumbers(QTreeWidgetItem* item)
{
    for (int column : {3, 4, 5})
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

frmWhy::frmWhy()
{
    setObjectName(QStringLiteral("frmWhy"));
    setWindowTitle(QStringLiteral("Quorlan - Why"));
    setModal(false);

    auto* pathwayLabel = new QLabel(QStringLiteral("&Pathway"), this);
    cboPathway = new QComboBox(this);
    cboPathway->setObjectName(QStringLiteral("cboPathway"));
    cboPathway->setAccessibleName(QStringLiteral("Pathway"));
    // Each entry stores the pathway's int value as its data, so pathway() and explain map between
    // entries and Pathway whatever the display order.
    for (Pathway pathway : displayOrder)
        cboPathway->addItem(pathwayName(pathway), int(pathway));
    pathwayLabel->setBuddy(cboPathway);
    lblRanking = new RankingBox(this);
    lblRanking->setObjectName(QStringLiteral("lblRanking"));
    auto* top = new QHBoxLayout;
    top->addWidget(pathwayLabel);
    top->addWidget(cboPathway);
    top->addWidget(lblRanking);
    top->addStretch();

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);

    treeContributions = new QTreeWidget(this);
    treeContributions->setObjectName(QStringLiteral("treeContributions"));
    treeContributions->setAccessibleName(QStringLiteral("Contributions to the score, largest first"));
    treeContributions->setHeaderLabels(contributionHeadings);
    treeContributions->setRootIsDecorated(true);
    treeContributions->setAlternatingRowColors(true);
    treeContributions->setUniformRowHeights(true);
    // Room for the longest formula's terms (nine in a part) and for the factors' names and answers.
    treeContributions->setMinimumSize(880, 20 * treeContributions->fontMetrics().height());

    fraLower = new QGroupBox(QStringLiteral("What would lower it"), this);
    fraLower->setObjectName(QStringLiteral("fraLower"));
    lblLower = new QLabel(fraLower);
    lblLower->setObjectName(QStringLiteral("lblLower"));
    lblLower->setWordWrap(true);
    treeProposals = new QTreeWidget(fraLower);
    treeProposals->setObjectName(QStringLiteral("treeProposals"));
    treeProposals->setAccessibleName(QStringLiteral("Changes that would lower the ranking, smallest first"));
    treeProposals->setHeaderLabels(proposalHeadings);
    treeProposals->setRootIsDecorated(false);
    treeProposals->setUniformRowHeights(false);
    treeProposals->setWordWrap(true);
    treeProposals->setMinimumHeight(8 * treeProposals->fontMetrics().height());
    // The changes take what the new rankings leave.
    treeProposals->header()->setStretchLastSection(false);
    treeProposals->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    treeProposals->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    cmdTryWhatIf = new QPushButton(QStringLiteral("&Try in What if"), fraLower);
    cmdTryWhatIf->setObjectName(QStringLiteral("cmdTryWhatIf"));
    cmdTryWhatIf->setAccessibleName(QStringLiteral("Try the chosen change in What if"));
    // Stays disabled until a proposal becomes the current item.
    cmdTryWhatIf->setEnabled(false);
    auto* lower = new QVBoxLayout(fraLower);
    lower->addWidget(lblLower);
    lower->addWidget(treeProposals);
    auto* tryRow = new QHBoxLayout;
    tryRow->addStretch();
    tryRow->addWidget(cmdTryWhatIf);
    lower->addLayout(tryRow);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblSummary);
    layout->addWidget(treeContributions, 3);
    layout->addWidget(fraLower, 2);
    layout->addLayout(buttons);

    connect(cboPathway, &QComboBox::currentIndexChanged, this, [this] { showPathway(); });
    connect(treeProposals, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { cmdTryWhatIf->setEnabled(item != nullptr); });
    // Activating a row, by double-click or Enter, does the same as the button.
    connect(treeProposals, &QTreeWidget::itemActivated, this, [this] { tryProposal(); });
    connect(cmdTryWhatIf, &QPushButton::clicked, this, [this] { tryProposal(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

void frmWhy::explain(const ScoredAssessment& report, Pathway pathway)
{
    m_report = report;
    // Searches every pathway once per report, so later changes of pathway only redisplay stored
    // results.
    m_searches = searchLowerings(report.answers, report.rows);
    const int index = cboPathway->findData(int(pathway));
    // setCurrentIndex emits no change when the index is already current. In that case showPathway
    // is called directly so the new report still shows.
    if (index == cboPathway->currentIndex())
        showPathway();
    else
        cboPathway->setCurrentIndex(index);
}

Pathway frmWhy::pathway() const
{
    return Pathway(cboPathway->currentData().toInt());
}

// Refers into m_searches, so the reference stays valid until the next explain replaces the
// searches.
const std::vector<LoweringProposal>& frmWhy::proposals() const
{
    return m_searches[std::size_t(pathway())].proposals;
}

void frmWhy::showPathway()
{
    const Pathway shown = pathway();
    const PathwayResult& result = m_report.results[std::size_t(shown)];
    lblRanking->showResult(result);
    lblRanking->setAccessibleName(QStringLiteral("Ranking: ") + rankingWithScore(result));
    const std::optional<CoefficientRow>& row = m_report.rows[std::size_t(shown)];
    // Cleared before either branch, so a pathway without coefficients leaves the tree empty.
    treeContributions->clear();
    if (!row) {
        lblSummary->setText(QStringLiteral("The region has no coefficients for %1, so it scores 0 and ranks Low.")
                                .arg(pathwayName(shown)));
    } else {
        showContributions(explainPathway(shown, m_report.scored, *row));
    }
    // The lowering search is shown whether or not the pathway has coefficients.
    showLowering(m_searches[std::size_t(shown)]);
}

void frmWhy::showContributions(const PathwayExplanation& e)
{
    const PathwayResult& result = m_report.results[std::size_t(e.pathway)];
    QString summary = QStringLiteral("%1 is ranked %2 with a score of %3, shown on the report as %4.")
                          .arg(pathwayName(e.pathway), result.ranking.trimmed(),
                               contributionText(e.score.exact, e.score.value), scoreText(result));
    // Two parts mean a source and a transport part; any other count is described as a single
    // weighted sum.
    if (e.parts.size() == 2)
        summary += QStringLiteral(" The score is the source part plus the transport part; each part is its "
                                  "multiplier times the sum of its weights times their codes.");
    else
        summary += QStringLiteral(" The score is the sum of its weights times their codes.");
    lblSummary->setText(summary);

    for (const PartExplanation& part : e.parts) {
        auto* partItem = new QTreeWidgetItem(treeContributions);
        partItem->setText(0, partTitle(part));
        partItem->setText(4, contributionText(part.exact, part.value));
        partItem->setText(5, shareText(shareOfScore(part.exact, part.value, e.score)));
        QFont bold = partItem->font(0);
        bold.setBold(true);
        // Part rows are bold across every column; the total row below is bold only in its title
        // and value.
        for (int column = 0; column < contributionHeadings.size(); ++column)
            partItem->setFont(column, bold);
        alignNumbers(partItem);
        for (const TermContribution& t : part.terms) {
            const FactorDescription d = describeFactor(t.factor);
            auto* item = new QTreeWidgetItem(partItem);
            item->setText(0, d.name);
            item->setText(1, factorAnswer(t.factor, m_report.answers, m_report.scored));
            item->setText(2, d.management ? management : landFeature);
            item->setText(3, productText(t, part.kind));
            item->setText(4, contributionText(t.exact, t.value));
            item->setText(5, shareText(shareOfScore(t.exact, t.value, e.score)));
            item->setToolTip(0, item->text(0));
            item->setToolTip(1, item->text(1));
            alignNumbers(item);
        }
    }
    auto* total = new QTreeWidgetItem(treeContributions);
    total->setText(0, QStringLiteral("Score"));
    total->setText(4, contributionText(e.score.exact, e.score.value));
    // A full share is shown only for a positive score. A zero score gets a dash, because no part
    // is a share of it.
    total->setText(5, e.score.value > 0.0 ? QStringLiteral("100.0%") : QStringLiteral("\u2013"));
    QFont bold = total->font(0);
    bold.setBold(true);
    total->setFont(0, bold);
    total->setFont(4, bold);
    alignNumbers(total);
    // Expanding before resizing lets the child rows' text count in the column widths. The first
    // two columns are then capped at 250 and 200 pixels; their tooltips still show the full text.
    treeContributions->expandAll();
    for (int column = 0; column < contributionHeadings.size(); ++column)
        treeContributions->resizeColumnToContents(column);
    treeContributions->setColumnWidth(0, qMin(treeContributions->columnWidth(0), 250));
    treeContributions->setColumnWidth(1, qMin(treeContributions->columnWidth(1), 200));
}

// There are three cases: the pathway was not searched, it was searched and nothing was found, or
// proposals were found. The list and button are hidden in the first two and shown in the third.
// The button is disabled on each call because clearing removes the current item.
void frmWhy::showLowering(const LoweringSearch& search)
{
    treeProposals->clear();
    cmdTryWhatIf->setEnabled(false);
    const QString name = pathwayName(search.pathway);
    if (!search.searched) {
        lblLower->setText(QStringLiteral("%1 is ranked %2: only a High or Very High ranking is searched for "
                                         "changes that lower it.")
                              .arg(name, search.current.ranking.trimmed()));
        treeProposals->hide();
        cmdTryWhatIf->hide();
        return;
    }
    if (search.proposals.empty()) {
        lblLower->setText(QStringLiteral("Nothing within two management answers lowers it. Features of the "
                                         "land are not changed."));
        treeProposals->hide();
        cmdTryWhatIf->hide();
        return;
    }
    // The list's kind is judged from the first proposal alone. If it has two changes, the text
    // calls the proposals pairs.
    const bool pairs = search.proposals.front().changes.size() == 2;
    lblLower->setText(pairs ? QStringLiteral("No single management answer lowers it; these pairs of changes do, "
                                             "smallest change first:")
                            : QStringLiteral("Each of these changes of one management answer lowers it, smallest "
                                             "change first:"));
    for (const LoweringProposal& p : search.proposals) {
        QStringList changes;
        for (const AnswerChange& c : p.changes)
            changes << changeText(c, m_report.answers);
        auto* item = new QTreeWidgetItem(treeProposals);
        // Several changes go one per line in one cell. Word wrap and non-uniform row heights let
        // the row grow to fit them.
        item->setText(0, changes.join(QLatin1Char('\n')));
        item->setText(1, QStringLiteral("%1, score %2 (shown as %3)")
                             .arg(p.result.ranking.trimmed(), contributionText(p.result.exact, p.result.score),
                                  scoreText(p.result)));
        item->setToolTip(0, item->text(0));
    }
    treeProposals->show();
    cmdTryWhatIf->show();
}

void frmWhy::tryProposal()
{
    // The index is -1 when no item is current. The range check keeps the index within the shown
    // pathway's proposals before one is read.
    const int index = treeProposals->indexOfTopLevelItem(treeProposals->currentItem());
    const std::vector<LoweringProposal>& listed = proposals();
    if (index < 0 || index >= int(listed.size()))
        return;
    // Sends the report's answers with the chosen proposal's changes applied by withChanges.
    Q_EMIT tryRequested(withChanges(m_report.answers, listed[std::size_t(index)].changes));
}
