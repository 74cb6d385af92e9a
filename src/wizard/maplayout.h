#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

// The artwork layout of the map of Australia and the six state maps, read from the resources.
namespace maps {

struct Piece
{
    int regionNo = 0; // 0 for the non-pasture area
    QString name;
    QRect rect;
    QString file; // resource path
    QPoint inside;
};

struct Town
{
    QString text;
    QPoint pos;
    bool bold = false;
};

struct StateMap
{
    QString key; // WA, SA, TAS, NSW, VIC, QLD
    QString heading;
    QList<Piece> regions; // region 13 appears as three pieces
    Piece nonPasture;
    QList<Town> towns;
};

struct StateImage
{
    QString key;
    QString tooltip;
    QRect rect;
    QString file;
    QPoint inside;
};

QSize australiaSize();
const QList<StateImage>& australia();
const StateMap& stateMap(const QString& key);

} // namespace maps
