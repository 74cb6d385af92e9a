#pragma once

#include <QScrollBar>
#include <functional>

// A scroll bar that answers a question (the distance to the waterway, the ground cover) or turns pages: the keyboard
// reaches it and moves it (arrows, Page Up and Page Down, Home and End), it shows when it has the
// keyboard's focus, and assistive technology reads its value as the screen's value box words it.
class ValueBar : public QScrollBar
{
    Q_OBJECT
public:
    ValueBar(const QString& objectName, int maximum, QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

    // How the value is put into words, for example 301 as "300+"; the plain number by default.
    void setValueText(std::function<QString(int)> text);
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QString(int)> m_text;
};
