#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// The pages of the factor help window, as data: what each page shows, top to bottom.
namespace tip {

// A button that turns to another page.
struct Link
{
    QString caption;
    QString target;
};

struct Item
{
    enum Kind {
        Title,      // bold heading, 9.75 pt
        SmallTitle, // bold heading, 8.25 pt
        Text,       // body text, 8.25 pt
        LargeText,  // body text, 9.75 pt
        Picture,    // one or more drawings side by side, centred
        Caption,    // a line of text directly under the drawing above, from its left edge
        Buttons,    // one row of page buttons sharing the width
        Row,        // text at the left, then a small drawing, then a note or a page button
        Framed,     // a framed row: a swatch, the text at the left and the note at the right
    };
    Kind kind;
    QString text;
    QStringList pictures; // resource paths
    QSize size;           // of each drawing, in pixels
    QString note;
    std::vector<Link> links;
};

struct Page
{
    QString name;
    QSize size;
    std::vector<Item> items;
};

const std::vector<Page>& pages();
const Page* findPage(const QString& name);

} // namespace tip
