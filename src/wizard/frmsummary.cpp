/*
 * A fixed-size dialog showing the farm, paddock, enterprise, state and region of the current
 * assessment. Each time it is shown, refresh copies the first four from the frmInfo screen's
 * widgets. The region instead comes from outside through showRegion and stays between showings.
 * The dialog hides on OK or as soon as another window is activated.
 */
#include "frmsummary.h"

#include "frmInfo.h"
#include "ui/screen.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

frmsummary::frmsummary()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmsummary"));
    setWindowTitle(QStringLiteral("Quorlan"));
    setFont(uiFont());
    setFixedSize(420, 190);
    // The three arrays run in parallel. Index i gives the caption, the value label's object name
    // and the member it is stored in. Row i sits at y = 20 + 32 * i, so Region, at i = 4, lands at
    // y 148.
    const char* captions[] = {"Farm Name:", "Paddock Name:", "Enterprise:", "State:", "Region:"};
    const char* names[] = {"lblfarm", "lblpaddock", "lblenterprise", "lblstate", "lblregion"};
    QLabel** members[] = {&lblfarm, &lblpaddock, &lblenterprise, &lblstate, &lblregion};
    for (int i = 0; i < 5; ++i) {
        auto* caption = new QLabel(QLatin1String(captions[i]), this);
        caption->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        caption->setGeometry(16, 20 + 32 * i, 100, 22);
        caption->setFont(uiFont(8.25, true));
        auto* value = new QLabel(this);
        value->setObjectName(QLatin1String(names[i]));
        value->setGeometry(120, 20 + 32 * i, 200, 22);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        *members[i] = value;
    }
    // A hidden label at the Region row's height. It holds the region number that showRegion
    // writes.
    lblRegionNo = new QLabel(this);
    lblRegionNo->setObjectName(QStringLiteral("lblRegionNo"));
    lblRegionNo->setGeometry(330, 148, 40, 22);
    lblRegionNo->hide();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(332, 16, 76, 28);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::hide);
}

void frmsummary::showEvent(QShowEvent* event)
{
    refresh();
    QDialog::showEvent(event);
}

bool frmsummary::event(QEvent* event)
{
    // The summary closes as soon as the user turns to another window.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QDialog::event(event);
}

void frmsummary::showRegion(const QString& name, int number)
{
    lblregion->setText(name);
    lblRegionNo->setText(QString::number(number));
}

void frmsummary::refresh()
{
    // The region labels are not cleared, because they hold whatever showRegion last wrote.
    for (QLabel* l : {lblfarm, lblpaddock, lblenterprise, lblstate})
        l->clear();
    auto* info = Screens::instance().get<frmInfo>(ScreenId::frmInfo);
    lblfarm->setText(info->txtfarm->text());
    lblpaddock->setText(info->txtPaddock->text());
    // If none of the three enterprise options is checked, the enterprise label stays empty from
    // the clear above.
    if (info->optbeef->isChecked())
        lblenterprise->setText(QStringLiteral("Beef"));
    else if (info->optdairy->isChecked())
        lblenterprise->setText(QStringLiteral("Dairy"));
    else if (info->optsheep->isChecked())
        lblenterprise->setText(QStringLiteral("Sheep"));
    lblstate->setText(info->lblstatus->text());
}
