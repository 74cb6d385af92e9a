#pragma once

#include "engine/assessment.h"
#include "engine/calculation.h"
#include "wizard/screen.h"

#include <QGroupBox>
#include <QLabel>

class QAction;
class QFrame;
class QMenu;
class QPushButton;
class Picture;

// The red, underlined "More" link beside a reason box.
class MoreLink : public QLabel
{
    Q_OBJECT
public:
    explicit MoreLink(QWidget* parent);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// A reason box: the list of high-risk factors on two lines. A line breaks only between two entries
// (each ends in a comma), never inside one such as "Surplus water,"; an entry too wide for a line
// has one to itself. text() stays the list as the engine built it.
class ReasonBox : public QLabel
{
    Q_OBJECT
public:
    explicit ReasonBox(QWidget* parent);

    // The lines the list is laid out on, from the first; the box shows those that fit it whole, two.
    QStringList lines() const;
    // Where the lines are drawn: inside the frame, less a small margin.
    QRect textArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bordered ranking or score box that may show a colour of its own behind its text (the ranking's
// colour, white behind a score). It fills that colour itself rather than through
// autoFillBackground: Qt counts an auto-filled child as opaque, and everything its parent paints
// must then be clipped around it, which makes every fill and text of the pathway frame dearer.
class ColourBox : public QLabel
{
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent);
    // Shows `colour` behind the text until clearBackground().
    void setBackground(const QColor& colour);
    void clearBackground();
    bool hasBackground() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_filled = false;
};

// The frame around the pathway rows: an etched outline broken by its caption, drawn with plain lines
// (the style's own group box frame stretches a picture over the whole area, a costly step at this size).
class PathwayFrame : public QGroupBox
{
    Q_OBJECT
public:
    PathwayFrame(const QString& title, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The report: computes the seven pathway results of the current assessment when it loads and shows
// their rankings, scores and high-risk factors. The paddock is saved and printed from here.
class frmReport : public Screen
{
    Q_OBJECT
public:
    frmReport();
    void loadSteps() override;

    // The last calculation, as shown; read when the paddock is saved.
    const PathwayResults& results() const { return m_results; }
    const PaddockAssessment& assessment() const { return m_assessment; }
    QLabel* rankingBox(Pathway pathway) const;
    QLabel* scoreBox(Pathway pathway) const;
    QLabel* reasonBox(Pathway pathway) const;
    MoreLink* moreLink(Pathway pathway) const;

    QLabel* Label31;
    QLabel* Label1;
    QLabel* lblname;
    QLabel* Label3;
    QLabel* lblpaddock;
    QLabel* Label5;
    QLabel* lblregion;
    QLabel* Label7;
    QPushButton* cmdSave;
    QPushButton* cmdPrint;

    QGroupBox* Frame2;
    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label6;
    Picture* imgScore;
    QLabel* Label9;
    QLabel* Label2;
    QLabel* Label4;
    QFrame* Line1;

    QLabel* Label11;
    QLabel* Label15;
    QLabel* Label19;
    QLabel* Label13;
    QLabel* Label17;
    QLabel* Label21;
    QLabel* Label23;
    ColourBox* lblrunoffP;
    ColourBox* lblsubsurfaceP;
    ColourBox* lbldeepP;
    ColourBox* lblrunoffN;
    ColourBox* lblsubsurfaceN;
    ColourBox* lbldeepN;
    ColourBox* lblNemission;
    ColourBox* lblrunoffPscore;
    ColourBox* lblsubsurfacePscore;
    ColourBox* lbldeepPscore;
    ColourBox* lblrunoffNscore;
    ColourBox* lblsubsurfaceNscore;
    ColourBox* lbldeepNscore;
    ColourBox* lblNemissionscore;
    ReasonBox* lblwhyprunoff;
    ReasonBox* lblwhypsubsurface;
    ReasonBox* lblwhypdrainage;
    ReasonBox* lblwhynrunoff;
    ReasonBox* lblwhynsubsurface;
    ReasonBox* lblwhyndrainage;
    ReasonBox* lblwhynemission;
    MoreLink* lblprunoffMore;
    MoreLink* lblpsubsurfaceMore;
    MoreLink* lblpdrainageMore;
    MoreLink* lblnrunoffMore;
    MoreLink* lblnsubsurfaceMore;
    MoreLink* lblndrainageMore;
    MoreLink* lblnemissionMore;

    QPushButton* cmdHighNum;
    QPushButton* cmdBack;
    QPushButton* cmdfinish;
    QPushButton* cmdRestart;

    QMenu* btnfunc;
    QAction* menuInstruct;
    QAction* btnBack;
    QAction* btnsave;
    QAction* btnrestart;
    QAction* btnprint;
    QAction* btnexit;

    void setVisible(bool visible) override;

private:
    void buildTop();
    void buildFrame();
    void placeScoreHeadings();
    void buildBottom();
    void buildMenus();

    void clearReport();
    void regionOfAssessment(QString& name, qint16& number);
    PaddockAssessment currentAssessment();
    void showResults();
    void abandonOpening(const QString& explanation);

    void back();
    void startAgain();
    void startAgainAtTitle();
    void unloadWizard();
    void clearReloadFlags();
    void showReasons(Pathway pathway);

    void saveThisPaddock();
    void addThisPaddock();
    void overwriteThisPaddock();
    void reportSaved(bool saved);

    PaddockAssessment m_assessment;
    PathwayResults m_results;
    // Set when the opening failed: the window is being discarded and must not appear.
    bool m_discarded = false;
};
