#pragma once

#include "engine/calculation.h"

#include <QGroupBox>
#include <QLabel>

class ClickHandler;
class QFrame;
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
    void paintEvent(QPaintEvent* event) override;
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

// The seven pathway results: the frame "Nutrient loss pathway" (`Frame2`) with its headings and, for
// each pathway, its name, ranking box, score box, reason box and "More" link, laid out in twips as the
// report screen shows them. Any window can show a set of results in one.
class ResultsView : public PathwayFrame
{
    Q_OBJECT
public:
    explicit ResultsView(QWidget* parent);

    // Rankings with their colours, score texts, reasons and "More" links, pathway by pathway in the
    // report's order. The results must have been ranked.
    void showResults(const PathwayResults& results);
    void clear();

    ColourBox* rankingBox(Pathway pathway) const;
    ColourBox* scoreBox(Pathway pathway) const;
    ReasonBox* reasonBox(Pathway pathway) const;
    MoreLink* moreLink(Pathway pathway) const;
    QLabel* nameLabel(Pathway pathway) const;

    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label6;
    Picture* imgScore;
    QLabel* Label9;
    QLabel* Label2;
    QLabel* Label4;
    QFrame* Line1;

Q_SIGNALS:
    // The score help picture was clicked.
    void scoreHelpRequested();
    // A "More" link was clicked.
    void reasonsRequested(Pathway pathway);

private:
    void placeScoreHeadings();

    struct Row
    {
        QLabel* name;
        ColourBox* ranking;
        ColourBox* score;
        ReasonBox* reason;
        MoreLink* more;
        QString words; // the pathway in words
    };
    static void nameBoxes(const Row& r);
    const Row& row(Pathway pathway) const { return m_rows[std::size_t(pathway)]; }

    std::array<Row, 7> m_rows{};
};
