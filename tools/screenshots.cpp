// Walks the program through a few screens and saves what each window shows, for the README.
// Run by tools/screenshots.sh under Xvfb; with QUORLAN_DARK set, under a dark palette.
#include "engine/savedpaddock.h"
#include "report/frmWhatIf.h"
#include "report/frmWhy.h"
#include "store/paddockstore.h"
#include "store/storefile.h"
#include "ui/messagebox.h"
#include "ui/picture.h"
#include "ui/screens.h"
#include "wizard/frmInfo.h"
#include "wizard/startup.h"
#include "wizard/statemap.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString outDir;

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

void shoot(ScreenId id, const QString& file)
{
    QWidget* window = Screens::instance().get(id);
    if (!window)
        return;
    Screens::instance().show(id);
    settle();
    window->grab().save(QDir(outDir).filePath(file));
}

template <class T> T* child(ScreenId id, const char* name)
{
    QWidget* window = Screens::instance().get(id);
    return window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
}

void pick(ScreenId id, const char* name, int index)
{
    if (auto* box = child<QComboBox>(id, name))
        box->setCurrentIndex(index);
}

// More paddocks of the farm, each answered differently, saved as the report saves them. One was saved
// when its P runoff ranked lower, so the overview marks the change.
void addPaddocksOfGlenrock()
{
    const struct
    {
        const char* name;
        int land;   // entry of every land features list
        int manage; // entry of every nutrient and pasture list
        int distance;
        int cover;
    } paddocks[] = {{"Home paddock", 2, 3, 45, 65},  {"Creek paddock", 3, 2, 20, 40}, {"Hill top", 2, 1, 250, 90},
                    {"Dam paddock", 1, 3, 60, 55},   {"Back block", 0, 0, 301, 95},   {"Calf paddock", 2, 3, 120, 30},
                    {"North laneway", 1, 2, 15, 70}, {"Old orchard", 0, 1, 200, 85},  {"Swamp flat", 3, 3, 5, 25}};
    const std::unique_ptr<PaddockStore> store = store::open();
    const auto coefficients = [&store](Pathway pathway, int regionNo) {
        return store->coefficientRow(pathway, regionNo);
    };
    for (const auto& p : paddocks) {
        Assessment a;
        a.farm = QStringLiteral("Glenrock");
        a.paddock = QLatin1String(p.name);
        a.enterprise = Enterprise::Dairy;
        a.state = QStringLiteral("Victoria");
        a.region = QStringLiteral("West Gippsland");
        a.regionNo = 16;
        a.soilTest = SoilTest::Colwell;
        for (const QuestionInfo& q : listQuestions()) {
            const int entries = int(entriesOf(q.question, a).size());
            const int wanted = q.screen == QuestionScreenKind::Land ? p.land : p.manage;
            a.choice(q.question) = std::min(wanted, entries - 1);
        }
        a.distance = p.distance;
        a.cover = p.cover;
        a.irrigation = Irrigation::No;
        PaddockAssessment scored = codesOf(a);
        const PathwayResults results = calculateReport(scored, coefficients, {});
        paddock::Rows rows = rowsOf(a, scored, results);
        if (a.paddock == QLatin1String("Dam paddock"))
            rows.info[paddock::colPrunoff] = QStringLiteral(" Low ");
        store->add(rows);
    }
}

// A palette such as dark desktop styles give, for the picture that shows the program under one.
QPalette darkPalette()
{
    QPalette p(QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
    p.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORLAN_DARK")) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(darkPalette());
    }
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    // The program as if installed in that (empty) folder: it keeps its paddocks in the per-user store.
    if (argc > 2)
        store::setApplicationFolder(QString::fromLocal8Bit(argv[2]));
    MessageBox::setTestMode(true);
    startQuorlan();
    settle();
    shoot(ScreenId::frmtitle, QStringLiteral("title.png"));

    Screens::instance().hide(ScreenId::frmtitle);
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    info->txtfarm->setText(QStringLiteral("Glenrock"));
    info->txtPaddock->setText(QStringLiteral("River flat"));
    info->optdairy->setChecked(true);
    shoot(ScreenId::frmInfo, QStringLiteral("farm-information.png"));

    // The user's own moves: the state on the map of Australia, a region on its map, each screen's
    // answers and its Next, so that every screen writes the assessment as it does in use.
    Q_EMIT info->imgVIC->clicked();
    settle();
    shoot(ScreenId::frmVIC, QStringLiteral("state-map.png"));
    auto* vic = Screens::instance().get<StateMapScreen>(ScreenId::frmVIC);
    for (Picture* region : vic->regionPictures()) {
        if (region->property("tag").toString() == QLatin1String("16")) {
            Q_EMIT region->clicked();
            break;
        }
    }
    settle();

    for (const char* name :
         {"cboslope", "cboshape", "cbowater", "cborunoff", "cbosoilchar", "cbowatertable", "cbosoilP"})
        pick(ScreenId::frmlandchar, name, 2);
    if (auto* slider = child<QScrollBar>(ScreenId::frmlandchar, "hsdistance"))
        slider->setValue(45);
    shoot(ScreenId::frmlandchar, QStringLiteral("land-features.png"));
    if (auto* next = child<QPushButton>(ScreenId::frmlandchar, "cmdnext"))
        next->click();

    if (auto* yes = child<QRadioButton>(ScreenId::frmdairyfactor, "optYes"))
        yes->click();
    for (const char* name :
         {"cbosoilP", "cboPrate", "cboNrate", "cbohotspot", "cbotiming", "cboeffluentA", "cboeffluentB"})
        pick(ScreenId::frmdairyfactor, name, 3);
    shoot(ScreenId::frmdairyfactor, QStringLiteral("nutrient-management.png"));
    if (auto* next = child<QPushButton>(ScreenId::frmdairyfactor, "cmdnext"))
        next->click();

    pick(ScreenId::frmdaily, "cborate", 3);
    pick(ScreenId::frmdaily, "cbodominant", 2);
    if (auto* cover = child<QScrollBar>(ScreenId::frmdaily, "hscover"))
        cover->setValue(65);
    shoot(ScreenId::frmdaily, QStringLiteral("pasture-management.png"));
    if (auto* report = child<QPushButton>(ScreenId::frmdaily, "cmdReport")) {
        report->click();
        shoot(ScreenId::frmReport, QStringLiteral("report.png"));

        // Why a pathway is ranked as it is, and the first change that would lower it tried in What if.
        if (auto* why = child<QToolButton>(ScreenId::frmReport, "cmdWhyprunoff")) {
            why->click();
            auto* explained = Screens::instance().get<frmWhy>(ScreenId::frmWhy);
            // The first pathway that a change of management would lower.
            for (int i = 0; i < explained->cboPathway->count() && explained->proposals().empty(); ++i)
                explained->cboPathway->setCurrentIndex(i);
            if (explained->treeProposals->topLevelItemCount() > 0)
                explained->treeProposals->setCurrentItem(explained->treeProposals->topLevelItem(0));
            shoot(ScreenId::frmWhy, QStringLiteral("why.png"));
            explained->cmdTryWhatIf->click();
            shoot(ScreenId::frmWhatIf, QStringLiteral("what-if.png"));
            Screens::instance().unload(ScreenId::frmWhatIf);
            Screens::instance().unload(ScreenId::frmWhy);
            settle();
        }
        if (auto* save = child<QPushButton>(ScreenId::frmReport, "cmdSave"))
            save->click();
    }

    // The Load Paddock window with the saved farm chosen.
    Screens::instance().show(ScreenId::frmInfo);
    if (auto* load = child<QPushButton>(ScreenId::frmInfo, "cmdLoadPaddock")) {
        load->click();
        if (auto* farms = child<QComboBox>(ScreenId::frmLoadPaddock, "cboFarm")) {
            farms->setCurrentIndex(0);
            Q_EMIT farms->activated(0);
        }
        shoot(ScreenId::frmLoadPaddock, QStringLiteral("load-paddock.png"));
        Screens::instance().unload(ScreenId::frmLoadPaddock);
        settle();
    }

    // The farm overview of a farm of nine paddocks, opened from Load Paddock for the farm chosen there.
    addPaddocksOfGlenrock();
    if (auto* load = child<QPushButton>(ScreenId::frmInfo, "cmdLoadPaddock")) {
        load->click();
        auto* farms = child<QComboBox>(ScreenId::frmLoadPaddock, "cboFarm");
        const int glenrock = farms ? farms->findText(QStringLiteral("Glenrock")) : -1;
        if (glenrock >= 0) {
            farms->setCurrentIndex(glenrock);
            Q_EMIT farms->activated(glenrock);
        }
        if (auto* overview = child<QPushButton>(ScreenId::frmLoadPaddock, "cmdOverview"))
            overview->click();
        if (Screens::instance().isLoaded(ScreenId::frmFarmOverview))
            shoot(ScreenId::frmFarmOverview, QStringLiteral("farm-overview.png"));
    }
    return 0;
}
