#pragma once

#include "ui/screens.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The summary of the assessment so far. It keeps the assessment's region (name and number), which
// a region click or a reload writes whether or not the window is open.
class frmsummary : public QDialog
{
    Q_OBJECT
public:
    frmsummary();

    QLabel* lblfarm;
    QLabel* lblpaddock;
    QLabel* lblenterprise;
    QLabel* lblstate;
    QLabel* lblregion;
    QLabel* lblRegionNo;
    QPushButton* OKButton;

    // The assessment's region, shown whether or not the window is open.
    void showRegion(const QString& name, int number);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
};
