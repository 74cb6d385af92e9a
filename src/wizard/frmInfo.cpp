/*
 * Builds and runs the Farm Information screen: farm and paddock names, an enterprise chosen from
 * three pictured radio buttons, and a clickable map of the states. The constructor places every
 * control at fixed coordinates in the client area. It wires the state pieces of the map to
 * stateClicked, and the Next button to next(). loadSteps either clears the page or, when the
 * reload flag state().chkLoad is set, fills it from state().saved through showSaved. Leaving by a
 * state or by Next writes the page into state().assessment, shows the next screen and hides this
 * one, which stays loaded.
 */
#include "frmInfo.h"

#include "frmsummary.h"
#include "maplayout.h"
#include "statusstrip.h"
#include "ui/keyboard.h"
#include "ui/messagebox.h"
#include "ui/picture.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QSize clientSize(792, 590);
// Every map piece's rectangle is moved by this offset, so a piece at (0,0) lands at (410,150),
// just below the "Select State" caption at y 126.
const QPoint mapOrigin(410, 150);

// Links a map key to the window its click opens and to the state name that is stored for it.
struct StateTarget
{
    const char* key;
    ScreenId map;
    const char* name;
};

// Only these six keys get a click handler, so any other map piece is drawn but cannot be chosen.
constexpr StateTarget stateTargets[] = {
    {"WA", ScreenId::frmWA, "Western Australia"}, {"SA", ScreenId::frmSA, "South Australia"},
    {"TAS", ScreenId::frmTAS, "Tasmania"},        {"NSW", ScreenId::frmNSW, "New South Wales"},
    {"VIC", ScreenId::frmVIC, "Victoria"},        {"QLD", ScreenId::frmQLD, "Queensland"},
};

} // namespace

frmInfo::frmInfo()
    : Screen(ScreenId::frmInfo, clientSize)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    heading(QStringLiteral("Label1"), QStringLiteral("Farm Information"), QRect(196, 8, 400, 40));

    QLabel* farmCaption = label(QStringLiteral("Label2"), QStringLiteral("Farm Name : "), QRect(30, 66, 150, 22));
    txtfarm = new QLineEdit(client());
    farmCaption->setBuddy(txtfarm);
    txtfarm->setObjectName(QStringLiteral("txtfarm"));
    txtfarm->setGeometry(180, 64, 200, 24);
    QLabel* paddockCaption =
        label(QStringLiteral("Label3"), QStringLiteral("Paddock/Area Name : "), QRect(30, 100, 150, 22));
    txtPaddock = new QLineEdit(client());
    paddockCaption->setBuddy(txtPaddock);
    txtPaddock->setObjectName(QStringLiteral("txtPaddock"));
    txtPaddock->setGeometry(180, 98, 200, 24);
    cmdLoadPaddock = button(QStringLiteral("cmdLoadPaddock"), QStringLiteral("Load a paddock"),
                            QRect(410, 96, 130, 28), [this] { openLoadPaddock(); });

    const QString enterpriseQuestion = QStringLiteral("Choose Enterprise :");
    label(QStringLiteral("Label4"), enterpriseQuestion, QRect(30, 150, 150, 22));
    auto* group = new QButtonGroup(this);
    // Each row gives the picture's name and art, the radio button's name and caption, and the
    // member that receives the button.
    const struct
    {
        const char* picture;
        const char* art;
        const char* option;
        const char* caption;
        QRadioButton** member;
    } animals[] = {{"imgBeef", ":/art/beef.svg", "optbeef", "Beef", &optbeef},
                   {"imgSheep", ":/art/sheep.svg", "optsheep", "Sheep", &optsheep},
                   {"imgDairy", ":/art/dairy.svg", "optdairy", "Dairy", &optdairy}};
    // Pictures sit at x 30, 150 and 270, and each button sits 20 pixels to the right of its
    // picture.
    int x = 30;
    for (const auto& animal : animals) {
        new Picture(QLatin1String(animal.picture), QLatin1String(animal.art), QRect(x, 180, 96, 72), client(), false);
        auto* option = new QRadioButton(QLatin1String(animal.caption), client());
        option->setObjectName(QLatin1String(animal.option));
        option->setGeometry(x + 20, 256, 80, 22);
        // chopped(2) drops the trailing " :", leaving "Choose Enterprise" as each button's
        // description.
        option->setAccessibleDescription(enterpriseQuestion.chopped(2));
        group->addButton(option);
        *animal.member = option;
        const QString word = QLatin1String(animal.caption);
        // The lambda reads lblenterprise when it runs, not when it is made, so it can be connected
        // before that label is created below. Only a button turning on updates the label.
        connect(option, &QRadioButton::toggled, this, [this, word](bool on) {
            if (on)
                lblenterprise->setText(word);
        });
        x += 120;
    }
    lblenterprise = label(QStringLiteral("lblenterprise"), QString(), QRect(30, 290, 100, 20));
    lblstatus = label(QStringLiteral("lblstatus"), QString(), QRect(140, 290, 200, 20));

    label(QStringLiteral("Label5"), QStringLiteral("Select State : "), QRect(410, 126, 150, 22));
    // value() gives null for a key not listed here, so such a piece is placed but not stored in a
    // member.
    QHash<QString, Picture**> members{{"WA", &imgWA},   {"SA", &imgSA},   {"TAS", &imgTAS}, {"NSW", &imgNSW},
                                      {"VIC", &imgVIC}, {"QLD", &imgQLD}, {"NT", &imgNT}};
    for (const maps::StateImage& image : maps::australia()) {
        auto* picture = new Picture(QStringLiteral("img") + image.key, image.file, image.rect.translated(mapOrigin),
                                    client());
        picture->setToolTip(image.tooltip);
        picture->setCursor(mapCursor());
        if (Picture** member = members.value(image.key))
            *member = picture;
        // Matching pieces get a click handler and become clickable from the keyboard as well.
        for (const StateTarget& target : stateTargets) {
            if (image.key == QLatin1String(target.key)) {
                const ScreenId map = target.map;
                const QString name = QLatin1String(target.name);
                connect(picture, &Picture::clicked, this, [this, map, name] { stateClicked(map, name); });
                picture->setKeyboardClickable(true);
            }
        }
    }
    if (imgNT)
        imgNT->setObjectName(QStringLiteral("imgNT"));

    cmdNext = button(QStringLiteral("cmdNext"), QStringLiteral("Next"), QRect(670, 478, 100, 30), [this] { next(); });
    status = new StatusStrip(1, client());
    status->setGeometry(10, 522, 772, 62);

    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"), [this] { openInstructions(); });
    addItem(menu, QStringLiteral("menuLoad"), QStringLiteral("Load Paddock"), [this] { openLoadPaddock(); });
    addItem(menu, QStringLiteral("menusummary"), QStringLiteral("See Summary"), [this] { openSummary(); });
    addItem(menu, QStringLiteral("menureset"), QStringLiteral("Page Reset"), [this] { pageReset(); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Restart Program"), [this] { restartProgram(); });
    addTopLevelItem(QStringLiteral("menuexit"), QStringLiteral("Exit"), [this] { exitProgram(); });
    keyboard::setDefaultButton(this, cmdNext);
}

Enterprise frmInfo::enterprise() const
{
    // The group is exclusive, so at most one button is checked; the checks run in this order.
    if (optbeef->isChecked())
        return Enterprise::Beef;
    if (optsheep->isChecked())
        return Enterprise::Sheep;
    if (optdairy->isChecked())
        return Enterprise::Dairy;
    return Enterprise::None;
}

void frmInfo::writeAnswers()
{
    Assessment& a = state().assessment;
    a.farm = txtfarm->text();
    a.paddock = txtPaddock->text();
    a.enterprise = enterprise();
    // The state is read from lblstatus, which stateClicked sets before it calls this method.
    a.state = lblstatus->text();
}

void frmInfo::loadSteps()
{
    // Next is hidden on every load.
    cmdNext->hide();
    if (!state().chkLoad) {
        txtfarm->clear();
        txtPaddock->clear();
        lblstatus->clear();
        for (QRadioButton* option : {optbeef, optsheep, optdairy}) {
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // switched off around setChecked(false).
            option->group()->setExclusive(false);
            option->setChecked(false);
            option->group()->setExclusive(true);
        }
    } else {
        lblenterprise->hide();
        showSaved(state().saved);
    }
    // Both labels stay hidden, yet lblstatus still holds the state name that writeAnswers reads.
    lblenterprise->hide();
    lblstatus->hide();
}

void frmInfo::showSaved(const Assessment& saved)
{
    txtfarm->setText(saved.farm);
    txtPaddock->setText(saved.paddock);
    // The array is indexed by the enterprise's integer value; a null entry leaves the radio
    // buttons as they are.
    QRadioButton* const options[] = {nullptr, optbeef, optsheep, optdairy};
    if (QRadioButton* option = options[int(saved.enterprise)])
        option->setChecked(true);
    lblstatus->setText(saved.state);
    // get() loads the summary window without showing it, running its load steps if it is created
    // here.
    screens().get<frmsummary>(ScreenId::frmsummary)->showRegion(saved.region, saved.regionNo);
}

bool frmInfo::farmChecksPass()
{
    // The checks run in order, and only the first failing one warns before returning false.
    if (txtfarm->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Please input the farm name!"));
        return false;
    }
    if (txtPaddock->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Please input the paddock name!"));
        return false;
    }
    if (!optbeef->isChecked() && !optsheep->isChecked() && !optdairy->isChecked()) {
        MessageBox::warning(this, QStringLiteral("Please choose the enterprise!"));
        return false;
    }
    return true;
}

void frmInfo::stateClicked(ScreenId map, const QString& stateName)
{
    // A map click moves on only after all three checks pass.
    if (!farmChecksPass())
        return;
    screens().show(map);
    // The name is set before writeAnswers, so clicking Victoria stores "Victoria" as the
    // assessment's state.
    lblstatus->setText(stateName);
    writeAnswers();
    screens().hide(ScreenId::frmInfo);
}

// Farm Information is taller than the screens after it; left on show, its title bar, menu and
// status strip would stand out above and below each of them. It is hidden instead, and "Back" on
// Land Features brings it back as it was.
void frmInfo::next()
{
    // Unlike a map click, this path runs no checks; it writes whatever has been entered.
    writeAnswers();
    screens().show(ScreenId::frmlandchar);
    screens().hide(ScreenId::frmInfo);
}

void frmInfo::openLoadPaddock()
{
    // The button and the Load Paddock menu item both open the window through this method.
    screens().show(ScreenId::frmLoadPaddock);
}
