#pragma once

#include <QObject>

class QWidget;

// Makes a widget act when clicked: a left press and release inside it emits clicked(). When the
// widget takes keyboard focus, Space or Enter clicks it too. The pictures that act and the report's
// "More" links are clicked through one of these.
class ClickHandler : public QObject
{
    Q_OBJECT
public:
    explicit ClickHandler(QWidget* widget);
    // Clicks the widget as the mouse or the keyboard would (assistive technology's press action).
    void click() { Q_EMIT clicked(); }

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    bool m_pressed = false;
};
