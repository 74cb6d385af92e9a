/*
 * Paints the wizard's progress strip. A group box titled Status holds one mouse-transparent
 * picture. The picture draws each name from stepNames() as a numbered circle on a shared line, and
 * lights the circle whose one-based number equals the step given to the constructor. The step is
 * copied into both the box and the picture, and nothing here changes it afterwards, so showing
 * another step needs a new strip.
 */
#include "statusstrip.h"

#include "ui/fonts.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The picture inside the frame. It has no events.
class StepsPicture : public QWidget
{
public:
    StepsPicture(int step, QWidget* parent)
        : QWidget(parent)
        , m_step(step)
    {
        setObjectName(QStringLiteral("Image1"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setMinimumHeight(34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QStringList names = StatusStrip::stepNames();
        const int n = int(names.size());
        // Each step gets an equal share of the width: 500 pixels give slots of 100, with centres
        // at 50, 150, and so on up to 450.
        const double slot = double(width()) / n;
        const double cy = 11;
        const double r = 9;
        p.setPen(QPen(QColor(0x7a, 0x8b, 0x6f), 2));
        p.drawLine(QPointF(slot / 2, cy), QPointF(width() - slot / 2, cy));
        QFont font = uiFont(8);
        for (int i = 0; i < n; ++i) {
            // m_step counts from one, so step 1 lights i = 0; a value outside 1 to n lights no
            // circle.
            const bool lit = i + 1 == m_step;
            const QPointF centre(slot * i + slot / 2, cy);
            p.setPen(QPen(lit ? QColor(0xb3, 0x5c, 0x00) : QColor(0x7a, 0x8b, 0x6f), 1.5));
            p.setBrush(lit ? QColor(0xff, 0x9f, 0x1c) : QColor(0xe8, 0xef, 0xe0));
            p.drawEllipse(centre, lit ? r + 2 : r, lit ? r + 2 : r);
            font.setBold(lit);
            p.setFont(font);
            // The number sits on the circle's own light fill; the name on the window, in the palette's text.
            p.setPen(lit ? Qt::black : QColor(0x44, 0x4a, 0x40));
            // The number is centred in the square of the unlit circle, so it stays in place when
            // the lit circle grows.
            p.drawText(QRectF(centre.x() - r, cy - r, 2 * r, 2 * r), Qt::AlignCenter, QString::number(i + 1));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRectF(slot * i, cy + r + 2, slot, 14), Qt::AlignHCenter | Qt::AlignTop, names[i]);
        }
    }

private:
    int m_step;
};

} // namespace

StatusStrip::StatusStrip(int currentStep, QWidget* parent)
    : QGroupBox(QStringLiteral("Status"), parent)
    , m_step(currentStep)
{
    setObjectName(QStringLiteral("fraStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new StepsPicture(currentStep, this));
}

QStringList StatusStrip::stepNames()
{
    return {QStringLiteral("Farm Info"), QStringLiteral("Land features"), QStringLiteral("Nutrient"),
            QStringLiteral("Pasture"), QStringLiteral("Report")};
}
