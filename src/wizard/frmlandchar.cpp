/*
 * Builds the Land Features question screen and moves its answers between the widgets and the
 * assessment. The constructor lays out eight question rows. Seven are choice boxes; the eighth is
 * a distance slider whose value is mirrored into lblStatus as text. tieRow binds each row's label,
 * answer widget and help icon. loadSteps first refills every choice box from its ChoiceList. It
 * then shows the saved paddock when state().chkLoadLand is set, or resets the slider otherwise.
 * next checks the seven boxes through answerQuestions, stores the distance and opens the screen
 * for the enterprise; back returns to frmInfo without writing anything.
 */
#include "frmlandchar.h"

#include "ui/keyboard.h"
#include "ui/picture.h"
#include "ui/valuebar.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

using codes::ChoiceList;
using namespace questionrow;

namespace {

// Question rows, top to bottom: label at the left, answer in the middle, help icon at the right.
constexpr int firstRowY = 62;
constexpr int rowStep = 44;

// Top edge of question row `row`, counted from 0. For example, row 4, the distance row, gives 62 +
// 4 * 44 = 238, and the last row, 7, gives 62 + 7 * 44 = 370.
int rowY(int row)
{
    return firstRowY + row * rowStep;
}

// One message per choice box, passed with that box to answerQuestions in next. The distance slider
// has no message because next does not check it.
const QString msgSlope = QStringLiteral("Please select your choice from the slope box!");
const QString msgShape = QStringLiteral("Please select your choice from the Shape box!");
const QString msgWater = QStringLiteral("Please select your choice from the Waterlogged Area % box!");
const QString msgRunoff = QStringLiteral("Please select your choice from the runoff modifying features box!");
const QString msgSoil = QStringLiteral("Please select your choice from the soil profile type box!");
const QString msgWaterTable = QStringLiteral("Please select your choice from the Ground Water box!");
const QString msgPFixation = QStringLiteral("Please select your choice from the Surface soil P retention box!");

} // namespace

frmlandchar::frmlandchar()
    : QuestionScreen(ScreenId::frmlandchar)
{
    // Each menu entry only forwards to a QuestionScreen action, so this screen adds no menu
    // behaviour of its own.
    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"), [this] { openInstructions(); });
    addItem(menu, QStringLiteral("menusummary"), QStringLiteral("See Summary"), [this] { openSummary(); });
    addItem(menu, QStringLiteral("menureset"), QStringLiteral("Reset Page"), [this] { pageReset(); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Restart Program"), [this] { restartProgram(); });
    addTopLevelItem(QStringLiteral("menuexit"), QStringLiteral("Exit "), [this] { exitProgram(); });
    fitWindow(windowSize);

    Image2 = leftStrip(QStringLiteral(":/art/strip_land.svg"));
    Label1 = heading(QStringLiteral("Label1"), QStringLiteral("Land Features"), QRect(196, 8, 400, 40));
    Label7 = label(QStringLiteral("Label7"), QStringLiteral("More Info"), QRect(718, 40, 70, 18));

    // Every row follows the same pattern: a question label, the answer widget at answer(rowY(n)),
    // a help icon given its help page key, then tieRow to bind the three.
    QLabel* slopeQuestion = label(QStringLiteral("Label2"), QStringLiteral("Slope"), question(rowY(0)));
    cboslope = choiceBox(QStringLiteral("cboslope"), answer(rowY(0)));
    imgSlope = helpIcon(QStringLiteral("imgSlope"), icon(rowY(0)), QStringLiteral("picslope"));
    tieRow(slopeQuestion, {cboslope}, imgSlope);

    QLabel* shapeQuestion = label(QStringLiteral("Label3"), QStringLiteral("Dominant land shape"), question(rowY(1)));
    cboshape = choiceBox(QStringLiteral("cboshape"), answer(rowY(1)));
    imgShape = helpIcon(QStringLiteral("imgShape"), icon(rowY(1)), QStringLiteral("picshape"));
    tieRow(shapeQuestion, {cboshape}, imgShape);

    QLabel* waterloggedQuestion =
        label(QStringLiteral("Label4"), QStringLiteral("Waterlogged area (%)"), question(rowY(2)));
    cbowater = choiceBox(QStringLiteral("cbowater"), answer(rowY(2)));
    ImgWaterArea = helpIcon(QStringLiteral("ImgWaterArea"), icon(rowY(2)), QStringLiteral("picwater"));
    tieRow(waterloggedQuestion, {cbowater}, ImgWaterArea);

    QLabel* runoffQuestion =
        label(QStringLiteral("Label5"), QStringLiteral("Runoff modifying features"), question(rowY(3)));
    cborunoff = choiceBox(QStringLiteral("cborunoff"), answer(rowY(3)));
    imgRunoff = helpIcon(QStringLiteral("imgRunoff"), icon(rowY(3)), QStringLiteral("picrunoff"));
    tieRow(runoffQuestion, {cborunoff}, imgRunoff);

    QLabel* distanceQuestion = label(QStringLiteral("Label6"),
                                     QStringLiteral("Proximity to nearest receiving waterway (m)"), question(rowY(4)));
    // The distance row is laid out by hand. lblStatus takes a 50-pixel box at answerX, and the
    // slider fills the rest of the answer column, starting 60 pixels in.
    lblStatus = valueBox(QStringLiteral("lblStatus"), QStringLiteral("0"), QRect(answerX, rowY(4), 50, 22));
    auto* distanceBar = new ValueBar(QStringLiteral("hsdistance"), codes::distanceMaximum, client());
    // The bar's own value text is codes::distanceText with " m" added. lblStatus shows the bare
    // distanceText, so the two read alike apart from the unit.
    distanceBar->setValueText([](int value) { return codes::distanceText(value) + QStringLiteral(" m"); });
    hsdistance = distanceBar;
    hsdistance->setGeometry(answerX + 60, rowY(4) + 2, answerWidth - 60, 17);
    // Arrow clicks move the distance by 1 step and page clicks by 10 steps.
    hsdistance->setSingleStep(1);
    hsdistance->setPageStep(10);
    // Every change of slider value rewrites lblStatus, whether the user made it or setValue in
    // emptyAnswers or showSaved did, so the label follows the slider.
    connect(hsdistance, &QScrollBar::valueChanged, this,
            [this](int value) { lblStatus->setText(codes::distanceText(value)); });
    // Fixed end captions under the slider. The far one is right-aligned so its text ends at
    // answerX + answerWidth, the slider's right edge.
    label(QStringLiteral("Label11"), QStringLiteral("0 m"), QRect(answerX + 60, rowY(4) + 20, 60, 16));
    QLabel* farEnd = label(QStringLiteral("Label12"), QStringLiteral("300+ m"),
                           QRect(answerX + answerWidth - 60, rowY(4) + 20, 60, 16));
    farEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgWaterway = helpIcon(QStringLiteral("imgWaterway"), icon(rowY(4)), QStringLiteral("picWaterway"));
    // Only the slider is tied to the row; lblStatus is left out of tieRow.
    tieRow(distanceQuestion, {hsdistance}, imgWaterway);

    QLabel* soilQuestion = label(QStringLiteral("Label8"), QStringLiteral("Soil profile type"), question(rowY(5)));
    cbosoilchar = choiceBox(QStringLiteral("cbosoilchar"), answer(rowY(5)));
    imgSoilprofiletype = helpIcon(QStringLiteral("imgSoilprofiletype"), icon(rowY(5)), QStringLiteral("picSoiltype"));
    tieRow(soilQuestion, {cbosoilchar}, imgSoilprofiletype);

    QLabel* groundWaterQuestion = label(QStringLiteral("Label9"), QStringLiteral("Ground water"), question(rowY(6)));
    cbowatertable = choiceBox(QStringLiteral("cbowatertable"), answer(rowY(6)));
    imgwatertable = helpIcon(QStringLiteral("imgwatertable"), icon(rowY(6)), QStringLiteral("picwatertable"));
    tieRow(groundWaterQuestion, {cbowatertable}, imgwatertable);

    QLabel* pFixationQuestion =
        label(QStringLiteral("Label10"), QStringLiteral("Topsoil P fixation (P Buffering Index)"), question(rowY(7)));
    cbosoilP = choiceBox(QStringLiteral("cbosoilP"), answer(rowY(7)));
    imgPBI = helpIcon(QStringLiteral("imgPBI"), icon(rowY(7)), QStringLiteral("picPBI"));
    tieRow(pFixationQuestion, {cbosoilP}, imgPBI);

    cmbback =
        button(QStringLiteral("cmbback"), QStringLiteral("Back"), QRect(520, buttonRowY(), 90, 30), [this] { back(); });
    cmdnext =
        button(QStringLiteral("cmdnext"), QStringLiteral("Next"), QRect(625, buttonRowY(), 90, 30), [this] { next(); });
    status = statusStrip(2);
    keyboard::setDefaultButton(this, cmdnext);
}

// The lists must be filled before showSaved runs, because showAnswer selects entries within them.
void frmlandchar::loadSteps()
{
    fill(cboslope, ChoiceList::Slope);
    fill(cboshape, ChoiceList::Shape);
    fill(cbowater, ChoiceList::Waterlogged);
    fill(cborunoff, ChoiceList::RunoffFeatures);
    fill(cbosoilchar, ChoiceList::SoilProfile);
    fill(cbowatertable, ChoiceList::GroundWater);
    fill(cbosoilP, ChoiceList::PFixation);
    // A reloaded paddock shows its saved answers. A fresh page only resets the slider, and the
    // choice boxes keep whatever state fill left them in.
    if (state().chkLoadLand)
        showSaved(state().saved);
    else
        emptyAnswers();
}

void frmlandchar::emptyAnswers()
{
    // setValue(0) emits no valueChanged when the slider already reads 0, so lblStatus is set
    // directly as well.
    hsdistance->setValue(0);
    lblStatus->setText(QStringLiteral("0"));
}

// Answers are shown in row order. The distance goes straight from saved.distance into the slider
// rather than through showAnswer.
void frmlandchar::showSaved(const Assessment& saved)
{
    showAnswer(cboslope, Question::Slope, saved);
    showAnswer(cboshape, Question::Shape, saved);
    showAnswer(cbowater, Question::Waterlogged, saved);
    showAnswer(cborunoff, Question::RunoffFeatures, saved);
    hsdistance->setValue(saved.distance);
    // The text comes from the slider's value after setValue. A saved distance beyond the slider's
    // range therefore shows the clamped value, not the stored one.
    lblStatus->setText(codes::distanceText(hsdistance->value()));
    showAnswer(cbosoilchar, Question::SoilProfile, saved);
    showAnswer(cbowatertable, Question::GroundWater, saved);
    showAnswer(cbosoilP, Question::PFixation, saved);
}

void frmlandchar::next()
{
    // Each entry pairs a box with its question and message, and state().landNextform is passed
    // along. On a false result the screen stays where it is and nothing more is written.
    const bool answered = answerQuestions({{cboslope, Question::Slope, msgSlope},
                                           {cboshape, Question::Shape, msgShape},
                                           {cbowater, Question::Waterlogged, msgWater},
                                           {cborunoff, Question::RunoffFeatures, msgRunoff},
                                           {cbosoilchar, Question::SoilProfile, msgSoil},
                                           {cbowatertable, Question::GroundWater, msgWaterTable},
                                           {cbosoilP, Question::PFixation, msgPFixation}},
                                          state().landNextform);
    if (!answered)
        return;
    // The distance reaches the assessment only here, after answerQuestions has accepted the page.
    assessment().distance = hsdistance->value();
    screens().hide(ScreenId::frmlandchar);
    // The next screen depends on the enterprise: frmbeefsheep when usesBeefSheepScreen returns
    // true for it, frmdairyfactor otherwise.
    screens().show(usesBeefSheepScreen(assessment().enterprise) ? ScreenId::frmbeefsheep : ScreenId::frmdairyfactor);
}

void frmlandchar::back()
{
    // Back writes nothing to the assessment. The slider keeps its position on screen, but the
    // distance is stored only when Next is pressed.
    screens().hide(ScreenId::frmlandchar);
    screens().show(ScreenId::frmInfo);
}
