/*
 * Reads the map artwork layout once from a JSON resource and serves it through three lookups. On
 * first use, layout() parses the file into a static Layout. That holds the Australia size and
 * state images, then one StateMap for each key of the "screens" object, with its regions,
 * non-pasture piece and towns. Every later call returns the same parsed data, and a missing
 * resource stops the program through qFatal.
 */
#include "maplayout.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace maps {

namespace {

QRect toRect(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    // A short or absent array yields 0 for each missing entry, since QJsonArray::at out of range
    // gives an undefined value whose toInt is 0.
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

QPoint toPoint(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QPoint(a.at(0).toInt(), a.at(1).toInt());
}

QString resource(const QJsonValue& file)
{
    // File names in the JSON are relative to the :/maps/ resource folder. A missing name gives the
    // folder path itself.
    return QStringLiteral(":/maps/") + file.toString();
}

struct Layout
{
    QSize size;
    QList<StateImage> states;
    QHash<QString, StateMap> screens;
};

const Layout& layout()
{
    // The lambda runs only on the first call; C++ makes this static initialisation thread-safe.
    static const Layout all = [] {
        Layout l;
        QFile file(QStringLiteral(":/maps/layout.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("map layout missing from the resources");
        // If the text does not parse, object() is empty and the layout comes out with no states,
        // no screens and a 0 by 0 size.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject aus = root.value(QLatin1String("australia")).toObject();
        const QJsonArray size = aus.value(QLatin1String("size")).toArray();
        l.size = QSize(size.at(0).toInt(), size.at(1).toInt());
        for (const QJsonValue& v : aus.value(QLatin1String("states")).toArray()) {
            const QJsonObject s = v.toObject();
            l.states.append({s.value(QLatin1String("key")).toString(), s.value(QLatin1String("tooltip")).toString(),
                             toRect(s.value(QLatin1String("rect"))), resource(s.value(QLatin1String("file"))),
                             toPoint(s.value(QLatin1String("inside")))});
        }
        const QJsonObject screens = root.value(QLatin1String("screens")).toObject();
        for (auto it = screens.begin(); it != screens.end(); ++it) {
            const QJsonObject s = it.value().toObject();
            StateMap map;
            map.key = it.key();
            map.heading = s.value(QLatin1String("heading")).toString();
            for (const QJsonValue& r : s.value(QLatin1String("regions")).toArray()) {
                const QJsonObject o = r.toObject();
                map.regions.append({o.value(QLatin1String("no")).toInt(), o.value(QLatin1String("name")).toString(),
                                    toRect(o.value(QLatin1String("rect"))), resource(o.value(QLatin1String("file"))),
                                    toPoint(o.value(QLatin1String("inside")))});
            }
            const QJsonObject np = s.value(QLatin1String("nonpasture")).toObject();
            // The non-pasture piece always has region number 0 and an empty name, matching the
            // Piece default for non-pasture.
            map.nonPasture = {0, QString(), toRect(np.value(QLatin1String("rect"))),
                              resource(np.value(QLatin1String("file"))), toPoint(np.value(QLatin1String("inside")))};
            for (const QJsonValue& t : s.value(QLatin1String("towns")).toArray()) {
                const QJsonObject o = t.toObject();
                map.towns.append({o.value(QLatin1String("text")).toString(),
                                  QPoint(o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt()),
                                  o.value(QLatin1String("bold")).toBool()});
            }
            // Maps are keyed by their JSON key, which is also kept in map.key.
            l.screens.insert(map.key, map);
        }
        return l;
    }();
    return all;
}

} // namespace

QSize australiaSize()
{
    return layout().size;
}

const QList<StateImage>& australia()
{
    return layout().states;
}

const StateMap& stateMap(const QString& key)
{
    // An unknown key returns a reference to an empty static StateMap, so the caller gets no
    // regions, pieces or towns instead of an error.
    static const StateMap none;
    const auto it = layout().screens.constFind(key);
    return it == layout().screens.cend() ? none : *it;
}

} // namespace maps
