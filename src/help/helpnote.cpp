/*
 * Builds small fixed-size notes: a framed panel with a bold title and one label per paragraph,
 * plus an OK button at the top right that accepts the dialog. A Texts value supplies the window
 * caption, the title and the paragraphs. frmScoreHelp and frmEffluentApply differ only in the
 * static texts they pass.
 */
#include "helpnote.h"

#include "helpwidgets.h"
#include "ui/screen.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields come in the order caption, title, paragraphs, and each paragraph becomes its own
// label.
const HelpNote::Texts scoreHelpTexts{
    QStringLiteral("Score Help"),
    QStringLiteral("Score"),
    {QStringLiteral("Risk scores are calculated for each loss pathway according to the relevant source and transport "
                    "factors and therefore the scores cannot be compared between nutrient loss pathways.  However all "
                    "risk rankings can be compared."),
     QStringLiteral("The scores for each loss pathway range from 0-8 and can be used to test whether an alternative "
                    "management option reduces risk even if it is not enough to change the overall risk ranking.")}};

const HelpNote::Texts effluentTexts{
    QStringLiteral("Effluent Applied"),
    QStringLiteral("Effluent Applied"),
    {QStringLiteral("Effluent includes dairy shed effluent, effluent pond slurry, dairy factory effluent, reclaimed "
                    "water, feedpad solids, re-use dam water, poultry and pig manure, and biosolids.")}};

const QString okCaption = QStringLiteral("OK");
const QSize windowSize(px(5715), px(3885));
constexpr int margin = 8;
const QSize okSize(px(1215), px(375));

} // namespace

HelpNote::HelpNote(const Texts& texts)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(texts.caption);
    setFont(uiFont());
    setFixedSize(windowSize);

    // OK sits flush against the right margin, and the panel ends one margin before it, so a
    // margin-wide gap separates the two.
    const int okLeft = windowSize.width() - margin - okSize.width();
    picNote = new HelpPanel(QStringLiteral("picNote"), this);
    picNote->setGeometry(margin, margin, okLeft - 2 * margin, windowSize.height() - 2 * margin);
    auto* layout = new QVBoxLayout(picNote);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(10);
    lblTitle = helpText(QStringLiteral("lblTitle"), texts.title, uiFont(9.75, true), picNote);
    layout->addWidget(lblTitle);
    // Paragraph labels are named in order, starting at lblText1.
    int number = 0;
    for (const QString& paragraph : texts.paragraphs)
        layout->addWidget(helpText(QStringLiteral("lblText%1").arg(++number), paragraph, uiFont(), picNote));
    // The stretch keeps the text at the top of the panel however many paragraphs there are.
    layout->addStretch(1);

    cmdOK = new QPushButton(okCaption, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(QRect(QPoint(okLeft, margin), okSize));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &HelpNote::accept);
    Screens::instance().unloadWhenClosed(this);
}

frmScoreHelp::frmScoreHelp()
    : HelpNote(scoreHelpTexts)
{}

frmEffluentApply::frmEffluentApply()
    : HelpNote(effluentTexts)
{}
