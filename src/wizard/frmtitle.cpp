/*
 * Builds the frameless, fixed-size title window with the logo, the product and disclaimer texts,
 * where the paddocks are stored, and two buttons. Start hides the title and shows frmInfo through
 * the Screens registry. Instructions shows frminstruction and leaves the title where it is. Close
 * requests are ignored, so the window cannot be closed from its frame.
 */
#include "frmtitle.h"

#include "store/paddockstore.h"
#include "ui/colours.h"
#include "ui/keyboard.h"
#include "ui/picture.h"
#include "ui/screen.h"
#include "ui/screens.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

const QString productName = QStringLiteral("Quorlan");
const QString maker = QStringLiteral("Harwend");
const QString rightsLine = QStringLiteral("\u00A9 2026 Harwend. All rights reserved.");
const QString disclaimer = QStringLiteral(
    "Quorlan ranks the relative risk of nutrient loss between the paddocks of a farm. It does not predict or "
    "quantify losses. Its results are a guide to management decisions and are offered without warranty; seek "
    "professional advice before acting on them.");
const QColor nameGreen(0x1f, 0x5a, 0x2c);
const QString versionLine = QStringLiteral("Version 1.0  \u2013  December 2026");
const QString publicationOnline = QStringLiteral("Online edition: HW-NR 2026/01");
const QString publicationDisc = QStringLiteral("Disc edition: HW-NR 2026/02");

// Where the paddocks are kept, on one line of `width` pixels: as much of the path as fits, the home
// folder written "~". The whole path is the label's tooltip.
QString storeLine(const QFont& font, int width)
{
    // When the shown location lies inside the home folder, the home part becomes "~". With home
    // /home/u and location /home/u/paddocks, shown becomes ~/paddocks. The separator in the test
    // keeps /home/u2 from matching, and the size check keeps a one-character home from matching
    // every path.
    QString shown = store::shownLocation();
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (home.size() > 1 && shown.startsWith(home + QDir::separator()))
        shown = QLatin1Char('~') + shown.mid(home.size());
    const QString prefix = QStringLiteral("Paddocks kept in ");
    const QFontMetrics metrics(font);
    // The prefix always shows in full. Only the path is elided in the middle, to fit whatever
    // width is left after the prefix's advance.
    return prefix + metrics.elidedText(shown, Qt::ElideMiddle, width - metrics.horizontalAdvance(prefix));
}

} // namespace

frmtitle::frmtitle()
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmtitle"));
    setWindowTitle(productName);
    setFixedSize(600, 380);
    setFont(uiFont());

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(8, 8, 584, 364);

    new Picture(QStringLiteral("imgLogo"), QStringLiteral(":/art/title.svg"), QRect(12, 40, 200, 260), frame, false);

    // Every text label is a child of the frame and gets its object name, geometry and font in one
    // call.
    auto makeLabel = [frame](const char* name, const QString& text, const QRect& geometry, const QFont& font) {
        auto* l = new QLabel(text, frame);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setFont(font);
        return l;
    };
    // The version label is created with no text because storeLine needs the label's final font and
    // width to elide the path. The text is then two lines: the version, then the store location.
    lblVersion = makeLabel("lblVersion", QString(), QRect(230, 5, 344, 32), uiFont(8));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblVersion->setText(versionLine + QLatin1Char('\n') + storeLine(lblVersion->font(), lblVersion->width()));
    // The elided text may drop part of the path, so the full location goes in the tooltip.
    lblVersion->setToolTip(store::shownLocation());
    lblCompanyProduct = makeLabel("lblCompanyProduct", maker, QRect(230, 40, 340, 26), uiFont(14, true));
    lblProductName = makeLabel("lblProductName", productName, QRect(230, 70, 340, 60), uiFont(32, true));
    colours::colourText(lblProductName, nameGreen);
    lblCopyright = makeLabel("lblCopyright", rightsLine, QRect(230, 132, 340, 18), uiFont(8.25));
    lblWarning = makeLabel("lblWarning", disclaimer, QRect(230, 160, 340, 96), uiFont(8.25));
    lblWarning->setWordWrap(true);
    lblWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPublicationOnline =
        makeLabel("lblPublicationOnline", publicationOnline, QRect(12, 318, 260, 16), uiFont(7.5));
    lblPublicationDisc = makeLabel("lblPublicationDisc", publicationDisc, QRect(12, 336, 260, 16), uiFont(7.5));

    cmdstart = new QPushButton(QStringLiteral("Start"), frame);
    cmdstart->setObjectName(QStringLiteral("cmdstart"));
    cmdstart->setGeometry(350, 300, 100, 32);
    cmdstart->setFont(uiFont(9, true));
    cmdstart->setDefault(true);
    keyboard::setDefaultButton(this, cmdstart);
    cmdinstruction = new QPushButton(QStringLiteral("Instructions"), frame);
    cmdinstruction->setObjectName(QStringLiteral("cmdinstruction"));
    cmdinstruction->setGeometry(462, 300, 100, 32);

    // Start hides the title before showing frmInfo. Instructions opens on top without hiding the
    // title, so the user returns to it.
    connect(cmdstart, &QPushButton::clicked, this, [] {
        Screens::instance().hide(ScreenId::frmtitle);
        Screens::instance().show(ScreenId::frmInfo);
    });
    connect(cmdinstruction, &QPushButton::clicked, this, [] { Screens::instance().show(ScreenId::frminstruction); });
}

void frmtitle::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open against a system close request.
    event->ignore();
}
