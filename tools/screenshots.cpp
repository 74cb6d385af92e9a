// Walks the program through a few screens and saves what each window shows, for the README.
// Run by tools/screenshots.sh under Xvfb.
#include "report/frmWhatIf.h"
#include "report/frmWhy.h"
#include "store/storefile.h"
#include "store/paddockstore.h"
#include "wizard/frmInfo.h"
#include "ui/messagebox.h"
#include "ui/screens.h"
#include "wizard/startup.h"
#include "wizard/statemap.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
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

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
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

    info->lblstatus->setText(QStringLiteral("Victoria"));
    Screens::instance().hide(ScreenId::frmInfo);
    shoot(ScreenId::frmVIC, QStringLiteral("state-map.png"));
    auto* vic = Screens::instance().get<StateMapScreen>(ScreenId::frmVIC);
    vic->lblstatus->setText(QStringLiteral("West Gippsland"));
    vic->lblscore->setText(QStringLiteral("16"));
    Screens::instance().hide(ScreenId::frmVIC);
    // Who and where, as Farm Information and the state map leave them in the assessment.
    Assessment& answers = Screens::instance().state().assessment;
    answers.farm = QStringLiteral("Glenrock");
    answers.paddock = QStringLiteral("River flat");
    answers.enterprise = Enterprise::Dairy;
    answers.state = QStringLiteral("Victoria");
    answers.region = QStringLiteral("West Gippsland");
    answers.regionNo = 16;

    for (const char* name : {"cboslope", "cboshape", "cbowater", "cborunoff", "cbosoilchar", "cbowatertable", "cbosoilP"})
        pick(ScreenId::frmlandchar, name, 2);
    if (auto* slider = child<QScrollBar>(ScreenId::frmlandchar, "hsdistance"))
        slider->setValue(45);
    shoot(ScreenId::frmlandchar, QStringLiteral("land-features.png"));
    Screens::instance().hide(ScreenId::frmlandchar);

    if (auto* yes = child<QRadioButton>(ScreenId::frmdairyfactor, "optYes"))
        yes->click();
    for (const char* name : {"cbosoilP", "cboPrate", "cboNrate", "cbohotspot", "cbotiming", "cboeffluentA", "cboeffluentB"})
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
        if (auto* land = child<QPushButton>(ScreenId::frmlandchar, "cmdnext"))
            land->click();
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
    }
    return 0;
}
