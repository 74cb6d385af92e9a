#include "frminstruction.h"

#include "picture.h"

#include <QLabel>
#include <QPushButton>

namespace {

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
const QString stepsHeading = QStringLiteral("To use the Index, follow these steps");
const QString step1 = QStringLiteral(
    "     Assess each paddock or land management unit of the farm individually. If two or more paddocks are "
    "physically similar and are managed in the same way, then these paddocks can be assessed as one management unit.");
const QString step2 = QStringLiteral(
    "     Use the Help windows        throughout the Index to assist in choosing the appropriate factor.  A brief "
    "explanation of each factor in the Index is given in the TVOK Technical Manual.");
const QString step3 = QStringLiteral("      A response to all the factors must be chosen for the tool to work  ");
const QString step4 = QStringLiteral(
    "      On the Report Page, if a High risk of nutrient loss is predicted then consider changing management "
    "practices to lower the risk.  Refer to the page linked by the button labelled \"Management options to reduce "
    "loss of P and N\"  for management suggestions.");
const QString manual = QStringLiteral("Refer to the user manual for further details.");
const QString website = QStringLiteral("The user manual can be downloaded from www.harwend.com.au");
const QString themes = QStringLiteral("Select 'Themes' and 'Nutrient Management'");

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
    const QString steps[] = {step1, step2, step3, step4};
    const int tops[] = {262, 310, 346, 370};
    const int heights[] = {44, 32, 20, 46};
    for (int i = 0; i < 4; ++i) {
        new Picture(QStringLiteral("imgBullet%1").arg(i + 1), QStringLiteral(":/art/bullet.svg"),
                    QRect(30, tops[i] + 1, 14, 14), client(), false);
        paragraph(QStringLiteral("Label%1").arg(5 + i).toLatin1().constData(), steps[i],
                  QRect(38, tops[i], 572, heights[i]));
    }
    // The help icon sits in the gap of blanks after "Help windows" in the second step.
    new Picture(QStringLiteral("imgHelp"), QStringLiteral(":/art/help.svg"), QRect(143, 308, 18, 18), client(), false);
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
}

void frminstruction::startProgram()
{
    screens().unload(ScreenId::frminstruction);
    screens().show(ScreenId::frmInfo);
}
