/*
 * Builds the instructions window. The heading and a picture are placed at fixed positions in a
 * fixed-size client, and a vertical layout stacks the paragraphs and steps below them. The texts
 * come from the instructions namespace, except for the ratings note defined here. Small pictures
 * are laid over the first line of the step labels. The Close button, the Close menu command and
 * the default button all lead to close().
 */
#include "frmShowInstruction.h"

#include "helpwidgets.h"
#include "ui/instructiontexts.h"
#include "ui/keyboard.h"
#include "ui/picture.h"
#include "ui/screen.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace instructions;

namespace {

const QString caption = QStringLiteral("Form1");
const QString headingText = QStringLiteral("Instructions");
const QString ratings = QStringLiteral("The risk ratings are unique to each pathway,and therefore the ratings should "
                                       "be compared between paddocks but not between pathways.");
const QString closeCaption = QStringLiteral("Close");

const QSize clientSize(px(12255), px(9960));
constexpr double textSize = 12;

} // namespace

frmShowInstruction::frmShowInstruction()
    : m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmShowInstruction"));
    Screens::instance().unloadWhenClosed(this);
    setWindowTitle(caption);
    setFont(uiFont(textSize));
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(clientSize);
    setCentralWidget(m_client);

    auto* heading = helpText(QStringLiteral("Label1"), headingText, uiFont(18, true), m_client);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(0, 12, clientSize.width(), 40);
    useHighlightColour(heading);
    new Picture(QStringLiteral("Image1"), QStringLiteral(":/art/instructions.svg"),
                QRect(clientSize.width() - 104, 6, 88, 66), m_client, false);

    auto* layout = new QVBoxLayout(m_client);
    // The top margin of 78 keeps the layout below both the heading (y 12 to 52) and the picture (y
    // 6 to 72).
    layout->setContentsMargins(28, 78, 28, 14);
    layout->setSpacing(9);
    layout->addWidget(paragraph(QStringLiteral("Label2"), intro));
    layout->addWidget(paragraph(QStringLiteral("Label3"), purpose));
    layout->addWidget(paragraph(QStringLiteral("Label4"), ratings));
    layout->addWidget(paragraph(QStringLiteral("Label5"), stepsHeading, true));
    const QFontMetrics metrics(uiFont(textSize));
    // The four steps become Label6 to Label9, each with its number picture over the start of its
    // first line; the labels after them carry on from Label10.
    for (int i = 0; i < 4; ++i) {
        QLabel* step = paragraph(QStringLiteral("Label%1").arg(6 + i), steps[i]);
        layout->addWidget(step);
        pictureInText(QStringLiteral("imgNumber%1").arg(i + 1), QStringLiteral(":/help/number%1.svg").arg(i + 1), step,
                      0, 18);
        // Only the second step gets the help icon, placed 8 pixels past the width of helpGapAfter
        // as measured in the body font.
        if (i == 1)
            pictureInText(QStringLiteral("imgHelp"), QStringLiteral(":/art/help.svg"), step,
                          metrics.horizontalAdvance(helpGapAfter) + 8, 18);
    }
    layout->addSpacing(4);
    layout->addWidget(paragraph(QStringLiteral("Label10"), manual));
    layout->addWidget(paragraph(QStringLiteral("Label11"), website));
    layout->addWidget(paragraph(QStringLiteral("Label12"), themes));
    layout->addStretch(1);

    cmdClose = new QPushButton(closeCaption, m_client);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(uiFont(textSize, true));
    cmdClose->setFixedSize(110, 34);
    connect(cmdClose, &QPushButton::clicked, this, &frmShowInstruction::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    // The menu command and the button both call close(), so both end the window in the same way.
    QAction* menuClose = menuBar()->addAction(closeCaption);
    menuClose->setObjectName(QStringLiteral("menuClose"));
    connect(menuClose, &QAction::triggered, this, &frmShowInstruction::close);
    keyboard::setDefaultButton(this, cmdClose);
}

QLabel* frmShowInstruction::paragraph(const QString& objectName, const QString& text, bool bold)
{
    // Every paragraph uses the body text size; `bold` changes only the weight.
    return helpText(objectName, text, uiFont(textSize, bold), m_client);
}

void frmShowInstruction::pictureInText(const QString& objectName, const QString& resource, QLabel* label, int x,
                                       int size)
{
    // Centres the picture vertically on the label's first line: with a line height of 22 and a
    // size of 18 it sits 2 pixels from the top. The picture is a child of the label, so it moves
    // with the label when the layout repositions it.
    const int lineHeight = QFontMetrics(label->font()).height();
    new Picture(objectName, resource, QRect(x, (lineHeight - size) / 2, size, size), label, false);
}
