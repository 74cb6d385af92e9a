#include "statemap.h"

#include "engine/savedpaddock.h"
#include "frmsummary.h"
#include "ui/messagebox.h"
#include "ui/picture.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

namespace {

// The whole window, menu bar included; the pictures are placed in the client area below the menu bar.
const QSize windowSize(792, 566);
const QString nonPastureTip = QStringLiteral("Not a pasture based grazing region");
const QString nonPastureMessage = QStringLiteral("This is Not a pasture based grazing region!");

// A town's name over the map. Its letters are edged in the colour opposite to theirs, as names on a
// map are, so that the name reads over the map's light fills and over the window alike, whatever the
// palette.
class TownLabel : public QLabel
{
public:
    TownLabel(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor letters = palette().color(QPalette::WindowText);
        const QColor edge = qGray(letters.rgb()) > 127 ? QColor(0, 0, 0, 210) : QColor(255, 255, 255, 210);
        QPainterPath path;
        path.addText(QPointF(contentsRect().left(), contentsRect().top() + fontMetrics().ascent()), font(), text());
        painter.strokePath(path, QPen(edge, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, letters);
    }
};

} // namespace

StateMapScreen::StateMapScreen(ScreenId id, const QString& key)
    : Screen(id, windowSize)
    , m_map(maps::stateMap(key))
{
    QMenu* menu = addMenu(QStringLiteral("menufunction"), QStringLiteral("Function"));
    addItem(menu, QStringLiteral("menuInstruct"), QStringLiteral("Instructions"), [this] { openInstructions(); });
    addItem(menu, QStringLiteral("menusummary"), QStringLiteral("See summary"), [this] { openSummary(); });
    addItem(menu, QStringLiteral("menustart"), QStringLiteral("Restart program"), [this] { restartProgram(); });
    addTopLevelItem(QStringLiteral("menuexit"), QStringLiteral("Exit"), [this] { exitProgram(); });
    fitWindow(windowSize);

    heading(QStringLiteral("Label1"), m_map.heading, QRect(96, 10, 600, 40));

    imgNonPasture =
        new Picture(QStringLiteral("imgNonPasture"), m_map.nonPasture.file, m_map.nonPasture.rect, client());
    imgNonPasture->setToolTip(nonPastureTip);
    imgNonPasture->setCursor(mapCursor());
    connect(imgNonPasture, &Picture::clicked, this,
            [this] { MessageBox::information(this, nonPastureMessage, MessageBox::NoIcon); });

    QHash<int, int> pieces;
    for (const maps::Piece& piece : m_map.regions) {
        const int count = pieces.value(piece.regionNo) + 1;
        pieces[piece.regionNo] = count;
        QString name = QStringLiteral("imgRegion%1").arg(piece.regionNo);
        if (piece.file.contains(QLatin1String("region13")))
            name += QChar(QLatin1Char('a' + count - 1));
        auto* picture = new Picture(name, piece.file, piece.rect, client());
        picture->setToolTip(piece.name);
        picture->setProperty("tag", QString::number(piece.regionNo));
        picture->setCursor(mapCursor());
        picture->setKeyboardClickable(true);
        connect(picture, &Picture::clicked, this, [this, picture] { regionClicked(picture); });
        m_regions.append(picture);
    }
    // The area outside the grazing regions answers a click too; the keyboard reaches it after them.
    imgNonPasture->setKeyboardClickable(true);
    if (!m_regions.isEmpty()) {
        setTabOrder(m_regions.last(), imgNonPasture);
        // The map opens with its first region focused, not the area around the regions.
        m_regions.first()->setFocus(Qt::OtherFocusReason);
    }

    for (const maps::Town& town : m_map.towns) {
        QString name = town.text;
        name.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
        auto* l = new TownLabel(town.text, client());
        l->setObjectName(QStringLiteral("lblTown") + name);
        l->setFont(uiFont(8.25, town.bold));
        // Room for the edge of the letters; the letters stand where they would without it.
        l->setContentsMargins(2, 1, 2, 1);
        l->adjustSize();
        l->move(town.pos - QPoint(2, 1));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    lblstatus = label(QStringLiteral("lblstatus"), QString(), QRect(8, 520, 200, 18));
    lblscore = label(QStringLiteral("lblscore"), QString(), QRect(220, 520, 60, 18));
}

void StateMapScreen::loadSteps()
{
    lblstatus->hide();
    lblscore->hide();
}

void StateMapScreen::regionClicked(const Picture* picture)
{
    lblstatus->setText(picture->toolTip());
    lblscore->setText(picture->property("tag").toString());
    Assessment& a = state().assessment;
    a.region = lblstatus->text();
    a.regionNo = regionNumber(lblscore->text());
    screens().get<frmsummary>(ScreenId::frmsummary)->showRegion(a.region, a.regionNo);
    screens().hide(id());
    screens().show(ScreenId::frmlandchar);
}
