/*
 * Builds the fixed 640 by 560 instructions screen from the instruction texts: a heading,
 * word-wrapped paragraphs, four bulleted steps, and a help icon set into a run of blanks inside
 * the second step's text. "Start program", from the button or the menu, unloads this screen and
 * shows Farm Information; the menu's Close only unloads it.
 */
#include "frminstruction.h"

#include "ui/instructiontexts.h"
#include "ui/keyboard.h"
#include "ui/picture.h"

#include <QLabel>
#include <QPushButton>

using namespace instructions;

namespace {

// The icon's largest side; a gap narrower than this shrinks the icon to the gap's width.
constexpr int helpIconSize = 18;

// The help icon sits in the gap of blanks after "Help windows" on the first line of the second
// step, centred in it; the gap is measured in the step's own font, so the icon never covers a word.
QRect helpIconPlace(const QLabel* step)
{
    const QFontMetrics metrics(step->font());
    const QString text = step->text();
    // The step text is taken to begin with helpGapAfter, so counting starts at its end and runs
    // over the blanks that follow it.
    qsizetype gapEnd = helpGapAfter.size();
    while (gapEnd < text.size() && text.at(gapEnd) == QLatin1Char(' '))
        ++gapEnd;
    const int gapStart = metrics.horizontalAdvance(helpGapAfter);
    // For example, if the prefix measures 80 px and the text through its blanks measures 104 px,
    // the gap is 24 px, the icon is 18 px, and its left edge sits 3 px into the gap, at x + 83.
    const int gapWidth = metrics.horizontalAdvance(text.left(gapEnd)) - gapStart;
    const int size = qMin(helpIconSize, gapWidth);
    // The vertical centring uses one line height of the font, so the icon sits on the label's
    // first line whatever the label's height.
    return QRect(step->x() + gapStart + (gapWidth - size) / 2, step->y() + (metrics.height() - size) / 2, size, size);
}

} // namespace

frminstruction::frminstruction()
    : Screen(ScreenId::frminstruction, QSize(640, 560))
{
    heading(QStringLiteral("Label1"), QStringLiteral("Instructions"), QRect(150, 16, 320, 40));
    new Picture(QStringLiteral("Image1"), QStringLiteral(":/art/instructions.svg"), QRect(505, 6, 120, 90), client(),
                false);

    auto paragraph = [this](const char* name, const QString& text, const QRect& geometry, bool bold = false) {
        QLabel* l = label(QLatin1String(name), text, geometry);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (bold)
            l->setFont(uiFont(8.25, true));
        return l;
    };
    paragraph("Label2", intro, QRect(30, 100, 580, 48));
    paragraph("Label3", purpose, QRect(30, 152, 580, 78));
    paragraph("Label4", stepsHeading, QRect(30, 238, 580, 18), true);
    // Tops and heights of the four step labels, in step order; each bullet sits one pixel below
    // its label's top.
    const int tops[] = {262, 310, 346, 370};
    const int heights[] = {44, 32, 20, 46};
    QLabel* stepLabels[4];
    for (int i = 0; i < 4; ++i) {
        new Picture(QStringLiteral("imgBullet%1").arg(i + 1), QStringLiteral(":/art/bullet.svg"),
                    QRect(30, tops[i] + 1, 14, 14), client(), false);
        stepLabels[i] = paragraph(QStringLiteral("Label%1").arg(5 + i).toLatin1().constData(), steps[i],
                                  QRect(38, tops[i], 572, heights[i]));
    }
    // Made after the step labels because its place is measured from the second one; as the later
    // sibling it is also drawn over that label's blanks.
    new Picture(QStringLiteral("imgHelp"), QStringLiteral(":/art/help.svg"), helpIconPlace(stepLabels[1]), client(),
                false);
    paragraph("Label9", manual, QRect(30, 428, 580, 18));
    paragraph("Label10", website, QRect(30, 448, 580, 18));
    paragraph("Label11", themes, QRect(30, 468, 580, 18));

    cmdstart = button(QStringLiteral("cmdstart"), QStringLiteral("Start program"), QRect(260, 506, 120, 32),
                      [this] { startProgram(); });
    cmdstart->setFont(uiFont(8.25, true));

    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuclose"), QStringLiteral("Close"),
            [this] { screens().unload(ScreenId::frminstruction); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Start program"), [this] { startProgram(); });
    addItem(menu, QStringLiteral("menuexit"), QStringLiteral("Exit"), [this] { exitProgram(); });
    keyboard::setDefaultButton(this, cmdstart);
}

void frminstruction::startProgram()
{
    screens().unload(ScreenId::frminstruction);
    screens().show(ScreenId::frmInfo);
}
