#pragma once

#include "ui/screens.h"

#include <QMainWindow>

class QLabel;
class QPushButton;

// How to use the tool: opened beside the wizard's screens by their "Instructions" command.
class frmShowInstruction : public QMainWindow
{
    Q_OBJECT
public:
    frmShowInstruction();

    QPushButton* cmdClose;

protected:

private:
    QLabel* paragraph(const QString& objectName, const QString& text, bool bold = false);
    // A small picture over the start of `label`'s first line, `x` pixels in.
    void pictureInText(const QString& objectName, const QString& resource, QLabel* label, int x, int size);

    QWidget* m_client;
};
