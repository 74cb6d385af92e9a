#pragma once

#include "ui/units.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

class QLabel;

// A white panel with a thin grey border: the page of a help window.
class HelpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HelpPanel(const QString& objectName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button whose caption wraps onto as many lines as the button's width needs, as long
// captions do on the narrow help pages. text() stays the caption as given.
class WrapButton : public QPushButton
{
    Q_OBJECT
public:
    WrapButton(const QString& objectName, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect(const QRect& within) const;
};

// A word-wrapped label that shows its text as plain text, blanks included.
QLabel* helpText(const QString& objectName, const QString& text, const QFont& font, QWidget* parent);

// A label in the system's highlight colour, as the help windows draw their headings.
void useHighlightColour(QLabel* label);
