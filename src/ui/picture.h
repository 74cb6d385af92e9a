#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

class ClickHandler;
class QSvgRenderer;

// A picture drawn from an SVG resource at the widget's size. Its drawn shape is its mask, so a click
// outside the shape falls through to the widget beneath. It carries a tooltip and, where it has one,
// the dynamic property "tag"; a click inside the shape emits clicked().
class Picture : public QWidget
{
    Q_OBJECT
public:
    Picture(const QString& objectName, const QString& resource, const QRect& geometry, QWidget* parent,
            bool maskToShape = true);

    const QString& resource() const { return m_resource; }
    // Lets the keyboard reach the picture (Tab) and click it (Space or Enter). Once the keyboard has
    // moved the focus, the focused picture is outlined along its drawn shape.
    void setKeyboardClickable(bool on);
    // The edge of the drawn shape (of the whole picture when it is not masked to its shape).
    QPainterPath outline() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateMask();

    QString m_resource;
    // Shared by every picture of the same resource.
    QSvgRenderer* m_renderer;
    bool m_maskToShape;
};

// The program's own mouse pointer over clickable map pictures.
QCursor mapCursor();
