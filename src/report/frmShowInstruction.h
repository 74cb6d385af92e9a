#pragma once

#include "wizard/screens.h"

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
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* paragraph(const QString& objectName, const QString& text, bool bold = false);
    // A small picture over the start of `label`'s first line, `x` pixels in.
    void pictureInText(const QString& objectName, const QString& resource, QLabel* label, int x, int size);
    void unload();

    QWidget* m_client;
};
