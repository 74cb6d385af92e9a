/*
 * Runs a non-modal dialog holding an editable copy of an assessment (m_trial), edited through
 * lists, sliders and radio groups in three group boxes, beside a grid of current and what-if
 * rankings per pathway. start stores the report and the copy, shows the report's rankings, fills
 * the controls through showAnswers and scores the copy once through recompute. Each control's
 * handler writes its value into m_trial and calls recompute, except while m_showing is set, so
 * filling the controls from the copy never writes back into it. "Use these answers" emits
 * answersUsed with the copy and then closes.
 */
#include "frmWhatIf.h"

#include "rankingbox.h"
#include "resultsview.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The longest entries would make the lists very wide; they show whole in the open list and in a tip.
constexpr int listCharacters = 28;

const QString lowerArrow = QStringLiteral("\u2193");
const QString higherArrow = QStringLiteral("\u2191");

// Makes a label whose mnemonic moves focus to buddy, and which names the control for assistive
// tools.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Packs widgets into one row with no margins. A slider gets stretch factor 1 so it takes the spare
// width. A row with no slider gets a trailing stretch, so its widgets keep their natural width at
// the left. {lblDistance, hsDistance} gives 0 and 1 with no stretch; {optColwell, optOlsen} gives
// 0, 0 and then a stretch.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w, qobject_cast<QSlider*>(w) ? 1 : 0);
    if (!std::any_of(widgets.begin(), widgets.end(), [](QWidget* w) { return qobject_cast<QSlider*>(w); }))
        layout->addStretch();
    return holder;
}

} // namespace

// Scores answers against the given coefficient rows. The lookup passed to calculateReport ignores
// its int argument and returns rows[pathway], so every pathway is scored with the report's rows.
// The codes come from codesOf(answers).
PathwayResults resultsWithRows(const Assessment& answers, const CoefficientRows& rows)
{
    PaddockAssessment codes = codesOf(answers);
    return calculateReport(codes, [&rows](Pathway pathway, int) { return rows[std::size_t(pathway)]; }, {});
}

frmWhatIf::frmWhatIf()
{
    setObjectName(QStringLiteral("frmWhatIf"));
    setWindowTitle(QStringLiteral("Quorlan - What if"));
    // Non-modal, so the rest of the program stays usable while the copy is edited.
    setModal(false);

    auto* intro = new QLabel(QStringLiteral("Change any answer of this copy of the assessment: the rankings are "
                                            "worked out again at once. Nothing is saved here."),
                             this);
    intro->setWordWrap(true);

    cmdUse = new QPushButton(QStringLiteral("&Use these answers"), this);
    cmdUse->setObjectName(QStringLiteral("cmdUse"));
    cmdUse->setToolTip(QStringLiteral("Make these answers the assessment in progress (it is saved only when you "
                                      "save the paddock)"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setToolTip(QStringLiteral("Close and forget these answers"));

    auto* grid = new QGridLayout;
    grid->addWidget(landGroup(), 0, 0);
    grid->addWidget(pastureGroup(), 1, 0);
    grid->addWidget(nutrientGroup(), 0, 1);
    grid->addWidget(rankingsGroup(), 1, 1);
    grid->setRowStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdUse);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Emits the copy as it stands, then closes the dialog.
    connect(cmdUse, &QPushButton::clicked, this, [this] {
        Q_EMIT answersUsed(m_trial);
        close();
    });
    // Close only hides the dialog. m_trial keeps the edited answers until the next start replaces
    // them.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

// Registers the list and its label by question index in m_lists and m_listLabels, where list() and
// showEffluentRows find them. The minimum contents length of 28 characters fixes the list's width,
// so long entries are cut in the closed list.
QComboBox* frmWhatIf::newList(Question question, const char* objectName)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(objectName));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(listCharacters);
    box->setAccessibleName(QLatin1String(questionInfo(question).wording));
    m_lists[std::size_t(question)] = box;
    m_listLabels[std::size_t(question)] = buddyLabel(QLatin1String(questionInfo(question).wording), box, this);
    // The tooltip is updated even while m_showing is set, so it always holds the full current
    // entry. The guard also keeps the -1 index from clear() out of m_trial while the lists are
    // refilled.
    connect(box, &QComboBox::currentIndexChanged, this, [this, question, box](int index) {
        box->setToolTip(box->currentText());
        if (m_showing)
            return;
        m_trial.choice(question) = index;
        recompute();
    });
    return box;
}

// Adds the button to the group. A QButtonGroup is exclusive by default, so checking one option
// unchecks the other.
QRadioButton* frmWhatIf::newOption(const QString& text, const char* objectName, QButtonGroup* group)
{
    auto* option = new QRadioButton(text, this);
    option->setObjectName(QLatin1String(objectName));
    group->addButton(option);
    return option;
}

QGroupBox* frmWhatIf::landGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Land features"), this);
    group->setObjectName(QStringLiteral("fraLand"));
    auto* form = new QFormLayout(group);
    // The form shows its rows in the order they are added: these four lists, then the distance
    // slider, then the remaining three lists.
    const std::pair<Question, const char*> lists[] = {{Question::Slope, "cboSlope"},
                                                      {Question::Shape, "cboShape"},
                                                      {Question::Waterlogged, "cboWaterlogged"},
                                                      {Question::RunoffFeatures, "cboRunoffFeatures"}};
    for (const auto& [question, name] : lists) {
        QComboBox* box = newList(question, name);
        form->addRow(m_listLabels[std::size_t(question)], box);
    }
    hsDistance = new QSlider(Qt::Horizontal, this);
    hsDistance->setObjectName(QStringLiteral("hsDistance"));
    // Slider values run from 0 to codes::distanceMaximum; a page step moves by 10.
    hsDistance->setRange(0, codes::distanceMaximum);
    hsDistance->setPageStep(10);
    hsDistance->setAccessibleName(QLatin1String(distanceWording));
    lblDistance = new QLabel(this);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    // The minimum width fits the widest reading plus 4 pixels, so the row does not shift as the
    // slider moves.
    lblDistance->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("300+ m")) + 4);
    form->addRow(buddyLabel(QLatin1String(distanceWording), hsDistance, this), row(group, {lblDistance, hsDistance}));
    // The label follows the value even while m_showing is set; only writing into m_trial and
    // rescoring are suppressed.
    connect(hsDistance, &QSlider::valueChanged, this, [this](int value) {
        lblDistance->setText(codes::distanceText(value) + QStringLiteral(" m"));
        if (m_showing)
            return;
        m_trial.distance = value;
        recompute();
    });
    const std::pair<Question, const char*> moreLists[] = {{Question::SoilProfile, "cboSoilProfile"},
                                                          {Question::GroundWater, "cboGroundWater"},
                                                          {Question::PFixation, "cboPFixation"}};
    for (const auto& [question, name] : moreLists) {
        QComboBox* box = newList(question, name);
        form->addRow(m_listLabels[std::size_t(question)], box);
    }
    return group;
}

QGroupBox* frmWhatIf::nutrientGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Nutrient management"), this);
    group->setObjectName(QStringLiteral("fraNutrient"));
    auto* form = new QFormLayout(group);

    auto* tests = new QButtonGroup(this);
    optColwell = newOption(QStringLiteral("Colwell"), "optColwell", tests);
    optOlsen = newOption(QStringLiteral("Olsen"), "optOlsen", tests);
    QComboBox* soilP = newList(Question::SoilP, "cboSoilP");
    optColwell->setAccessibleName(QStringLiteral("Soil P test: Colwell"));
    optOlsen->setAccessibleName(QStringLiteral("Soil P test: Olsen"));
    // The soil P label heads the row of test options. The soil P list sits on the next row with an
    // empty label, under the options.
    form->addRow(m_listLabels[std::size_t(Question::SoilP)], row(group, {optColwell, optOlsen}));
    form->addRow(QString(), soilP);
    // Switching tests toggles one button off and the other on, so the signal fires twice. Handling
    // only the on toggle rescores once. The test is read from optOlsen's state, not from the
    // button passed in.
    connect(tests, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (m_showing || !on)
            return;
        m_trial.soilTest = optOlsen->isChecked() ? SoilTest::Olsen : SoilTest::Colwell;
        // The other test's list ranks soil P the same way: the position chosen stays.
        fillSoilPList();
        recompute();
    });

    const std::pair<Question, const char*> lists[] = {{Question::PRate, "cboPRate"},
                                                      {Question::NRate, "cboNRate"},
                                                      {Question::Hotspot, "cboHotspot"},
                                                      {Question::Timing, "cboTiming"}};
    for (const auto& [question, name] : lists) {
        QComboBox* box = newList(question, name);
        form->addRow(m_listLabels[std::size_t(question)], box);
    }

    auto* effluent = new QButtonGroup(this);
    optEffluentYes = newOption(QStringLiteral("Yes"), "optEffluentYes", effluent);
    optEffluentNo = newOption(QStringLiteral("No"), "optEffluentNo", effluent);
    optEffluentYes->setAccessibleName(QStringLiteral("Effluent applied: Yes"));
    optEffluentNo->setAccessibleName(QStringLiteral("Effluent applied: No"));
    form->addRow(QStringLiteral("Effluent applied"), row(group, {optEffluentYes, optEffluentNo}));
    // Handles only the on toggle. The effluent rows are enabled or disabled to match before
    // rescoring.
    connect(effluent, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (m_showing || !on)
            return;
        m_trial.effluent = optEffluentYes->isChecked();
        showEffluentRows();
        recompute();
    });
    // The two effluent lists follow the Yes/No row, so the form shows them under the question that
    // enables them.
    for (const auto& [question, name] : {std::pair<Question, const char*>{Question::EffluentRate, "cboEffluentRate"},
                                         {Question::EffluentTiming, "cboEffluentTiming"}}) {
        QComboBox* box = newList(question, name);
        form->addRow(m_listLabels[std::size_t(question)], box);
    }
    return group;
}

QGroupBox* frmWhatIf::pastureGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Pasture management"), this);
    group->setObjectName(QStringLiteral("fraPasture"));
    auto* form = new QFormLayout(group);
    for (const auto& [question, name] : {std::pair<Question, const char*>{Question::StockingRate, "cboStockingRate"},
                                         {Question::PastureType, "cboPastureType"}}) {
        QComboBox* box = newList(question, name);
        form->addRow(m_listLabels[std::size_t(question)], box);
    }
    hsCover = new QSlider(Qt::Horizontal, this);
    hsCover->setObjectName(QStringLiteral("hsCover"));
    // Cover runs from 0 to codes::coverMaximum; a page step moves by 5.
    hsCover->setRange(0, codes::coverMaximum);
    hsCover->setPageStep(5);
    hsCover->setAccessibleName(QLatin1String(coverWording));
    lblCover = new QLabel(this);
    lblCover->setObjectName(QStringLiteral("lblCover"));
    // Sized for the widest reading "100%" plus 4 pixels, so the row keeps its width as the value
    // changes.
    lblCover->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
    form->addRow(buddyLabel(QLatin1String(coverWording), hsCover, this), row(group, {lblCover, hsCover}));
    connect(hsCover, &QSlider::valueChanged, this, [this](int value) {
        lblCover->setText(QString::number(value) + QLatin1Char('%'));
        if (m_showing)
            return;
        m_trial.cover = value;
        recompute();
    });

    auto* irrigation = new QButtonGroup(this);
    optIrrigationYes = newOption(QStringLiteral("Yes"), "optIrrigationYes", irrigation);
    optIrrigationNo = newOption(QStringLiteral("No"), "optIrrigationNo", irrigation);
    optIrrigationYes->setAccessibleName(QStringLiteral("Irrigation: Yes"));
    optIrrigationNo->setAccessibleName(QStringLiteral("Irrigation: No"));
    form->addRow(QStringLiteral("Irrigation"), row(group, {optIrrigationYes, optIrrigationNo}));
    // Handles only the on toggle, for the same reason as the other radio groups.
    connect(irrigation, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (m_showing || !on)
            return;
        m_trial.irrigation = optIrrigationYes->isChecked() ? Irrigation::Yes : Irrigation::No;
        recompute();
    });
    return group;
}

QGroupBox* frmWhatIf::rankingsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Rankings"), this);
    group->setObjectName(QStringLiteral("fraRankings"));
    auto* grid = new QGridLayout(group);
    const QStringList headings{QStringLiteral("Nutrient loss pathway"), QStringLiteral("Current"),
                               QStringLiteral("What if")};
    // Three headings over columns 0 to 2. The arrow column, 3, has no heading.
    for (int column = 0; column < headings.size(); ++column) {
        auto* heading = new QLabel(headings[column], group);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, 0, column);
    }
    int line = 1;
    // Grid rows follow displayOrder, but the arrays are indexed by the pathway's value. A box's
    // row and its index can therefore differ.
    for (Pathway pathway : displayOrder) {
        const std::size_t i = std::size_t(pathway);
        const QString key = pathwayKey(pathway);
        grid->addWidget(new QLabel(pathwayName(pathway), group), line, 0);
        m_current[i] = new RankingBox(group);
        m_current[i]->setObjectName(QStringLiteral("lblCurrent") + key);
        m_whatIf[i] = new RankingBox(group);
        m_whatIf[i]->setObjectName(QStringLiteral("lblWhatIf") + key);
        m_arrows[i] = new QLabel(group);
        m_arrows[i]->setObjectName(QStringLiteral("lblArrow") + key);
        // Twice the arrow's advance, so the column keeps its width when the arrow is blank.
        m_arrows[i]->setMinimumWidth(fontMetrics().horizontalAdvance(lowerArrow) * 2);
        QFont large = m_arrows[i]->font();
        large.setBold(true);
        m_arrows[i]->setFont(large);
        grid->addWidget(m_current[i], line, 1);
        grid->addWidget(m_whatIf[i], line, 2);
        grid->addWidget(m_arrows[i], line, 3);
        ++line;
    }
    return group;
}

// Replaces any earlier copy, so edits from a previous session are lost. The current boxes are set
// only here; recompute updates just the what-if side and the arrows.
void frmWhatIf::start(const ScoredAssessment& current, const Assessment& answers)
{
    m_report = current;
    m_trial = answers;
    for (Pathway pathway : displayOrder) {
        const PathwayResult& result = m_report.results[std::size_t(pathway)];
        m_current[std::size_t(pathway)]->showResult(result);
        m_current[std::size_t(pathway)]->setAccessibleName(pathwayName(pathway) + QStringLiteral(", current: ") +
                                                           rankingWithScore(result));
    }
    showAnswers();
    recompute();
}

// Sets m_showing for the whole fill, so no handler writes back into m_trial or rescores partway
// through.
void frmWhatIf::showAnswers()
{
    m_showing = true;
    for (const QuestionInfo& info : listQuestions()) {
        // Soil P is skipped because its entries depend on the chosen test; fillSoilPList fills it
        // after the loop.
        if (info.question == Question::SoilP)
            continue;
        QComboBox* box = list(info.question);
        box->clear();
        box->addItems(entriesOf(info.question, m_trial));
        // A stored choice at or past the new entry count leaves the list with no selection (-1),
        // not a wrong one.
        box->setCurrentIndex(m_trial.choice(info.question) < box->count() ? m_trial.choice(info.question) : -1);
    }
    fillSoilPList();
    hsDistance->setValue(m_trial.distance);
    // The label is set directly because valueChanged fires only when the value changes. If the
    // slider already held this value, the label would otherwise keep stale text. Reading value()
    // back also shows the value after the slider clamps it to its range.
    lblDistance->setText(codes::distanceText(hsDistance->value()) + QStringLiteral(" m"));
    hsCover->setValue(m_trial.cover);
    lblCover->setText(QString::number(hsCover->value()) + QLatin1Char('%'));
    // A paddock without a soil test has no soil P list until a test is chosen.
    optColwell->group()->setExclusive(false);
    // Exclusivity is off while these are set, because an exclusive group ignores unchecking its
    // checked button. With it off, both options can end up unchecked when the copy has neither
    // test.
    optColwell->setChecked(m_trial.soilTest == SoilTest::Colwell);
    optOlsen->setChecked(m_trial.soilTest == SoilTest::Olsen);
    optColwell->group()->setExclusive(true);
    (m_trial.effluent ? optEffluentYes : optEffluentNo)->setChecked(true);
    (m_trial.irrigation == Irrigation::Yes ? optIrrigationYes : optIrrigationNo)->setChecked(true);
    // Runs after the effluent option is set, so the rows' enabled state matches m_trial.effluent.
    showEffluentRows();
    m_showing = false;
}

// Saves m_showing and restores it rather than clearing it. Inside showAnswers the flag must stay
// set; from the test handler it returns to false. The list's stored position is kept when the test
// changes, and the list is disabled when the current test gives no entries.
void frmWhatIf::fillSoilPList()
{
    const bool showing = m_showing;
    m_showing = true;
    QComboBox* box = list(Question::SoilP);
    box->clear();
    box->addItems(entriesOf(Question::SoilP, m_trial));
    const int index = m_trial.choice(Question::SoilP);
    box->setCurrentIndex(index < box->count() ? index : -1);
    box->setEnabled(box->count() > 0);
    m_showing = showing;
}

// Enables or disables the two effluent lists and their labels with m_trial.effluent. Their choices
// stay in m_trial either way.
void frmWhatIf::showEffluentRows()
{
    for (Question question : {Question::EffluentRate, Question::EffluentTiming}) {
        list(question)->setEnabled(m_trial.effluent);
        m_listLabels[std::size_t(question)]->setEnabled(m_trial.effluent);
    }
}

// The arrow compares risk bands, not scores. A score change that stays within one band shows no
// arrow and reads as "unchanged". The accessible name and the tooltip carry the same word.
void frmWhatIf::recompute()
{
    m_results = resultsWithRows(m_trial, m_report.rows);
    for (Pathway pathway : displayOrder) {
        const std::size_t i = std::size_t(pathway);
        const PathwayResult& now = m_results[i];
        m_whatIf[i]->showResult(now);
        m_whatIf[i]->setAccessibleName(pathwayName(pathway) + QStringLiteral(", what if: ") + rankingWithScore(now));
        const RiskBand before = riskBand(pathway, m_report.results[i]);
        const RiskBand after = riskBand(pathway, now);
        m_arrows[i]->setText(after < before ? lowerArrow : after > before ? higherArrow : QString());
        m_arrows[i]->setAccessibleName(after < before   ? QStringLiteral("lower")
                                       : after > before ? QStringLiteral("higher")
                                                        : QStringLiteral("unchanged"));
        m_arrows[i]->setToolTip(m_arrows[i]->accessibleName());
    }
}
