#pragma once

#include <QGroupBox>

// The frame "Status" along the bottom of the wizard screens: the five steps of the wizard strung on
// a line, the current one lit.
class StatusStrip : public QGroupBox
{
    Q_OBJECT
public:
    StatusStrip(int currentStep, QWidget* parent);
    int currentStep() const { return m_step; }
    static QStringList stepNames();

private:
    int m_step;
};
