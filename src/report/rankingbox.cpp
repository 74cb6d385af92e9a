/*
 * Shows a pathway's ranking and score in a framed, centred label filled with the ranking's colour,
 * and formats the same text for use elsewhere.
 */
#include "rankingbox.h"

#include "engine/calculation.h"

RankingBox::RankingBox(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // Keeps the box at least as wide as the text "Very High (88)" plus 16 pixels.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Very High (88)")) + 16);
}

void RankingBox::showResult(const PathwayResult& result)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgb(result.colour));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setText(rankingWithScore(result));
}

void RankingBox::clearResult()
{
    // A default-constructed palette drops the ranking colour again.
    setPalette(QPalette());
    clear();
}

QString rankingWithScore(const PathwayResult& result)
{
    return result.ranking.trimmed() + QStringLiteral(" (") + scoreText(result) + QLatin1Char(')');
}
