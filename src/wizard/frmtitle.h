#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The title screen: the first window of the program.
class frmtitle : public QWidget
{
    Q_OBJECT
public:
    frmtitle();

    QLabel* lblProductName;
    QLabel* lblCompanyProduct;
    QLabel* lblCopyright;
    QLabel* lblWarning;
    QLabel* lblVersion;
    QLabel* lblPublicationOnline;
    QLabel* lblPublicationDisc;
    QPushButton* cmdstart;
    QPushButton* cmdinstruction;

protected:
    // Like the wizard screens, the title has no close box: a close request is ignored.
    void closeEvent(QCloseEvent* event) override;
};
