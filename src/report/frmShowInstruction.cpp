/*
 * Builds a fixed-size instruction window with a centred heading and picture, then paragraphs
 * stacked in a vertical layout, four numbered steps with small pictures laid over blank room in
 * their text, and a Close button and Close menu action. The constructor does all the building,
 * using paragraph to make text labels on m_client and pictureInText to lay a picture over a
 * label's first line. The button, the menu action and closing the window all end in unload, which
 * asks the Screens registry to unload this screen by its id.
 */
#include "frmShowInstruction.h"

#include "helpwidgets.h"
#include "wizard/picture.h"
#include "wizard/screen.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("Form1");
const QString headingText = QStringLiteral("Instructions");
const QString intro = QStringLiteral(
    "The Quorlan is a field assessment tool for identifying the risks of nutrient losses from grazed paddocks and "
    "different management units to the off-farm environment. The risks of nutrient losses are estimated for various "
    "pathways: runoff, sub-surface lateral flow, leaching and gaseous emissions.  ");
const QString purpose = QStringLiteral(
    "This Index is not able to predict or quantify nutrient losses but rather estimate the risk of nutrient "
    "movement.  The Index is designed to identify the relative risk of nutrient losses occurring from different "
    "areas on a farm on an annual basis, and should be used to help make decisions about how to change management to "
    "reduce overall risk. It is not intended for use on a daily basis i.e when making decisions about when to apply "
    "fertiliser. Best management practices should be applied throughout any given year.");
const QString ratings = QStringLiteral("The risk ratings are unique to each pathway,and therefore the ratings should "
                                       "be compared between paddocks but not between pathways.");
const QString stepsHeading = QStringLiteral("To use the Index, follow these steps");
// Each step begins with blanks that leave room for its number picture.
const QString steps[] = {
    QStringLiteral("     Assess each paddock or land management unit of the farm individually. If two or more "
                   "paddocks are physically similar and are managed in the same way, then these paddocks can be "
                   "assessed as one management unit."),
    QStringLiteral("     Use the Help windows        throughout the Index to assist in choosing the appropriate "
                   "factor.  A brief explanation of each factor in the Index is given in the TVOK Technical Manual."),
    QStringLiteral("      A response to all the factors must be chosen for the tool to work  "),
    QStringLiteral("      On the Report Page, if a High risk of nutrient loss is predicted then consider changing "
                   "management practices to lower the risk.  Refer to the page linked by the button labelled "
                   "\"Management options to reduce loss of P and N\"  for management suggestions."),
};
// The help image sits in the gap of blanks after these words of the second step.
const QString helpGapAfter = QStringLiteral("     Use the Help windows");
const QString manual = QStringLiteral("Refer to the user manual for further details.");
const QString website = QStringLiteral("The user manual can be downloaded from www.harwend.com.au");
const QString themes = QStringLiteral("Select 'Themes' and 'Nutrient Management'");
const QString closeCaption = QStringLiteral("Close");

// The client's fixed size, given through twips. The layout below cannot grow past it, so all
// paragraphs and the button row must fit inside it after the margins.
const QSize clientSize(twips(12255), twips(9960));
// Point size for the body text, the Close button and the metrics that place the help picture.
// Changing it also moves the help picture's x offset, because that offset is measured in this
// font.
constexpr double textSize = 12;

} // namespace

// m_client is a child of the window, so it is destroyed with the window. It becomes the central
// widget below and parents every label, picture and layout built here.
frmShowInstruction::frmShowInstruction()
    : m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("frmShowInstruction"));
    setWindowTitle(caption);
    setFont(uiFont(textSize));
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setFixedSize(clientSize);
    setCentralWidget(m_client);

    // The heading and the picture next to it are placed by absolute geometry, outside the layout.
    // The heading spans y 12 to 52 and the picture spans y 6 to 72, so both fit inside the
    // 78-pixel top margin set on the layout.
    auto* heading = helpText(QStringLiteral("Label1"), headingText, uiFont(18, true), m_client);
    heading->setAlignment(Qt::AlignCenter);
    heading->setGeometry(0, 12, clientSize.width(), 40);
    useHighlightColour(heading);
    // The picture's x is width minus 104 and its width is 88, so its right edge sits 16 pixels in
    // from the client's right edge.
    new Picture(QStringLiteral("Image1"), QStringLiteral(":/art/instructions.svg"),
                QRect(clientSize.width() - 104, 6, 88, 66), m_client, false);

    auto* layout = new QVBoxLayout(m_client);
    // The top margin of 78 keeps the layout's paragraphs below the heading and picture placed by
    // hand above. A smaller margin would draw text under them.
    layout->setContentsMargins(28, 78, 28, 14);
    layout->setSpacing(9);
    layout->addWidget(paragraph(QStringLiteral("Label2"), intro));
    layout->addWidget(paragraph(QStringLiteral("Label3"), purpose));
    layout->addWidget(paragraph(QStringLiteral("Label4"), ratings));
    layout->addWidget(paragraph(QStringLiteral("Label5"), stepsHeading, true));
    // These metrics use the same non-bold font that paragraph passes for the steps, so a width
    // measured here matches the width of the words drawn in the step label.
    const QFontMetrics metrics(uiFont(textSize));
    // One pass per entry of steps, which has four. For i = 0 this gives label Label6, picture
    // imgNumber1 and resource number1.svg; for i = 3 it gives Label9 and imgNumber4.
    for (int i = 0; i < 4; ++i) {
        QLabel* step = paragraph(QStringLiteral("Label%1").arg(6 + i), steps[i]);
        layout->addWidget(step);
        // Each step's number picture goes at x 0 with size 18, inside the blanks that begin each
        // step's text.
        pictureInText(QStringLiteral("imgNumber%1").arg(i + 1), QStringLiteral(":/help/number%1.svg").arg(i + 1), step,
                      0, 18);
        // Only the second step gets the help picture. Its x is the pixel width of the step's
        // opening words plus 8, which lands it inside the run of blanks that follows those words
        // in the text.
        if (i == 1)
            pictureInText(QStringLiteral("imgHelp"), QStringLiteral(":/art/help.svg"), step,
                          metrics.horizontalAdvance(helpGapAfter) + 8, 18);
    }
    // Adds 4 pixels on top of the usual spacing of 9 to separate the steps from the closing notes.
    layout->addSpacing(4);
    layout->addWidget(paragraph(QStringLiteral("Label10"), manual));
    layout->addWidget(paragraph(QStringLiteral("Label11"), website));
    layout->addWidget(paragraph(QStringLiteral("Label12"), themes));
    // The stretch takes the client's spare height, so the Close button row below it stays at the
    // bottom of the fixed client.
    layout->addStretch(1);

    cmdClose = new QPushButton(closeCaption, m_client);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(uiFont(textSize, true));
    cmdClose->setFixedSize(110, 34);
    // The button, the menu action and closeEvent all call unload, so each way of closing the
    // window goes through the same Screens call.
    connect(cmdClose, &QPushButton::clicked, this, &frmShowInstruction::unload);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);

    QAction* menuClose = menuBar()->addAction(closeCaption);
    menuClose->setObjectName(QStringLiteral("menuClose"));
    connect(menuClose, &QAction::triggered, this, &frmShowInstruction::unload);
}

QLabel* frmShowInstruction::paragraph(const QString& objectName, const QString& text, bool bold)
{
    // Every paragraph is parented to m_client. Among the paragraphs, only the steps heading passes
    // bold = true.
    return helpText(objectName, text, uiFont(textSize, bold), m_client);
}

void frmShowInstruction::pictureInText(const QString& objectName, const QString& resource, QLabel* label, int x,
                                       int size)
{
    // Centres the picture on the label's first line: y = (lineHeight - size) / 2 in integer
    // division. A line height of 22 with size 18 gives y 2. A line shorter than size gives a
    // negative y, so the picture starts above the label's top.
    const int lineHeight = QFontMetrics(label->font()).height();
    // The picture is a child of the label, so it moves with the label wherever the layout puts it.
    new Picture(objectName, resource, QRect(x, (lineHeight - size) / 2, size, size), label, false);
}

void frmShowInstruction::closeEvent(QCloseEvent* event)
{
    // The event is accepted so the window closes; unload then tells the Screens registry the
    // screen is gone.
    event->accept();
    unload();
}

void frmShowInstruction::unload()
{
    Screens::instance().unload(ScreenId::frmShowInstruction);
}
