#pragma once

#include "ui/screens.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

// A small help window: a white panel with a title and a few paragraphs, and "OK" at its right,
// which is both the default and the cancel button. It stays open until closed.
class HelpNote : public QDialog
{
    Q_OBJECT
public:
    struct Texts
    {
        QString caption;
        QString title;
        QStringList paragraphs;
    };

    explicit HelpNote(const Texts& texts);

    QWidget* picNote;
    QLabel* lblTitle;
    QPushButton* cmdOK;
};

// What the pathway scores mean; opened from the report's score help image.
class frmScoreHelp : public HelpNote
{
    Q_OBJECT
public:
    frmScoreHelp();
};

// What counts as effluent; opened from the nutrient management screens.
class frmEffluentApply : public HelpNote
{
    Q_OBJECT
public:
    frmEffluentApply();
};
