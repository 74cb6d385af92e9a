#pragma once

#include "farmoverview.h"

#include <QDialog>

class OverviewModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// Reads and ranks every saved paddock of a farm and shows the farm overview window. A store that
// cannot be read gives one message over `parent`, and no window opens.
void showFarmOverview(QWidget* parent, const QString& farm);

// The farm overview: every saved paddock of one farm against the seven pathways, each cell in the
// colour the report gives its ranking, with its score, and marked where today's ranking is not the one
// saved with the paddock. A row opens its paddock in the wizard as Load Paddock does (double-click,
// Enter or "Open paddock"). The overview prints, saves as PDF and saves as CSV.
class frmFarmOverview : public QDialog
{
    Q_OBJECT
public:
    frmFarmOverview();

    void showOverview(FarmOverview overview);
    OverviewModel* model() const { return m_model; }

    QLabel* lblTitle;
    QLabel* lblSummary;
    QWidget* fraLegend;
    QTableView* tblPaddocks;
    QLabel* lblSort;
    QComboBox* cboSort;
    QPushButton* cmdOpen;
    QPushButton* cmdPrint;
    QPushButton* cmdPdf;
    QPushButton* cmdCsv;
    QPushButton* cmdClose;

    QSize sizeHint() const override;

    // Opens the paddock of a row in the wizard and closes the overview; false when it stays open
    // (the paddock cannot be opened, or is gone).
    bool openRow(int row);
    void print();
    bool saveAsPdf();
    bool saveAsCsv();

private:
    QWidget* buildLegend();
    void buildSortBox();
    void sortChosen();
    void sortShown(int column);
    void sizeColumns();
    void spanUnrankedRows();
    int currentRow() const;

    OverviewModel* m_model;
};
