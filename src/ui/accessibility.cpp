/*
 * Gives Qt's accessibility framework the program's own interfaces for three widget classes, chosen
 * by class name in a factory that installAccessibility registers. Clickable pictures and "More"
 * links report a pressing role and a press action only while they take keyboard focus, and the
 * press action clicks the widget's ClickHandler child. Value bars expose a value interface that
 * forwards to the bar and read their value as the bar's own text.
 */
#include "accessibility.h"

#include "clickhandler.h"
#include "valuebar.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

// A widget clicked through a ClickHandler: a picture or a "More" link.
class ClickableAccessible : public QAccessibleWidget
{
public:
    ClickableAccessible(QWidget* widget, QAccessible::Role clickedRole, QAccessible::Role staticRole)
        : QAccessibleWidget(widget, clickedRole)
        , m_clickedRole(clickedRole)
        , m_staticRole(staticRole)
    {}

    // A picture the keyboard cannot reach has no action: it is only a picture.
    QAccessible::Role role() const override { return acts() ? m_clickedRole : m_staticRole; }

    // The name falls back from the accessible name to the tooltip to a label's text before the
    // base class. A tooltip becomes the description only when none is set and it isn't already the
    // name: a picture with tooltip "Zoom" and no accessible name is named "Zoom" and gets no
    // description.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            if (!widget()->accessibleName().isEmpty())
                return widget()->accessibleName();
            if (!widget()->toolTip().isEmpty())
                return widget()->toolTip();
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text();
        }
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty() &&
            widget()->toolTip() != text(QAccessible::Name))
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (acts())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && acts()) {
            // Only a direct child is searched, as a ClickHandler is made with the widget as its
            // parent. With none, the press does nothing and never reaches the base class.
            if (auto* handler = widget()->findChild<ClickHandler*>(QString(), Qt::FindDirectChildrenOnly))
                handler->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    bool acts() const { return widget()->focusPolicy() != Qt::NoFocus; }

    QAccessible::Role m_clickedRole;
    QAccessible::Role m_staticRole;
};

// A scroll bar that answers a question, its value read out as the screen shows it.
class ValueBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ValueBarAccessible(ValueBar* bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar)
    {}

    // The value interface is this object's own QAccessibleValueInterface base; every other type is
    // left to the base class.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return bar()->valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // The value arrives as a QVariant and goes through toInt, so one that isn't a number sets 0.
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

private:
    ValueBar* bar() const { return static_cast<ValueBar*>(widget()); }
};

// Returning null leaves the object to Qt's other factories and its built-in interfaces.
QAccessibleInterface* programWidgets(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A picture that acts reads as a button, a still one as a graphic; a link that can't take
    // focus reads as static text.
    if (className == QLatin1String("Picture"))
        return new ClickableAccessible(widget, QAccessible::Button, QAccessible::Graphic);
    if (className == QLatin1String("MoreLink"))
        return new ClickableAccessible(widget, QAccessible::Link, QAccessible::StaticText);
    if (className == QLatin1String("ValueBar"))
        return new ValueBarAccessible(static_cast<ValueBar*>(widget));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // A function-local static is initialised once, even with calls from several threads, so the
    // factory is never installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(programWidgets);
        return true;
    }();
    Q_UNUSED(installed);
}
