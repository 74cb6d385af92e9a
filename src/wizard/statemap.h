#pragma once

#include "maplayout.h"
#include "ui/screen.h"

class QLabel;
class Picture;

// The region map of one state: its regions as coloured shapes, the grey area that is not grazing
// country, and the towns. A click on a region records it and moves on to Land Features.
class StateMapScreen : public Screen
{
    Q_OBJECT
public:
    StateMapScreen(ScreenId id, const QString& key);
    void loadSteps() override;

    const maps::StateMap& layout() const { return m_map; }
    QList<Picture*> regionPictures() const { return m_regions; }

    QLabel* lblstatus;
    QLabel* lblscore;
    Picture* imgNonPasture;

private:
    void regionClicked(const Picture* picture);

    const maps::StateMap& m_map;
    QList<Picture*> m_regions;
};
