#pragma once

#include "engine/ranking.h"

#include <QLabel>

// A ranking in its colour, with its score: "High (5)". The box sets its text colour together with its
// background, so that it stays legible under a dark palette.
class RankingBox : public QLabel
{
    Q_OBJECT
public:
    explicit RankingBox(QWidget* parent = nullptr);
    void showResult(const PathwayResult& result);
    void clearResult();
};

// "High (5)": the ranking without its blanks and the score as the report shows it.
QString rankingWithScore(const PathwayResult& result);
