/*
 * GUI tests for the help screens: the management options window, whose vertical scroll bar
 * switches among three page frames, two note windows, and the instructions window. Each test
 * creates a GuiFixture and opens a screen through Screens::instance().show followed by settle().
 * It then checks titles, sizes, fonts, placement, the labels a person sees and the ways each
 * window closes. Helpers find controls by window and object name. visibleTexts lists a widget's
 * visible labels from top to bottom. Screens::instance().isLoaded and get show whether closing
 * unloads a window and whether reopening reuses it.
 */
#include "help/helpnote.h"
#include "testsupport.h"
#include "ui/picture.h"
#include "ui/screens.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Listed in scroll order, so optionPages[value] is the page the scroll bar shows at that value.
const QStringList optionPages{"fraPage1", "fraPage2", "fraPage3"};

// isVisible is true only when the frame and every ancestor are shown, so this reads the pages a
// person can see.
QStringList visibleOptionPages()
{
    QStringList names;
    for (const QString& name : optionPages) {
        if (control<>("frmHighNumbers", name)->isVisible())
            names << name;
    }
    return names;
}

// The texts a person sees on a widget, top to bottom.
QStringList visibleTexts(QWidget* widget)
{
    // Hidden labels are left out, so only text on screen is compared.
    QList<QLabel*> labels;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->isVisible())
            labels << label;
    }
    // findChildren follows the object tree, not screen position, so labels are sorted by the y of
    // their top-left corner mapped into the widget. std::sort is not stable, so labels at the same
    // height may come in either order.
    std::sort(labels.begin(), labels.end(), [widget](QLabel* a, QLabel* b) {
        return a->mapTo(widget, QPoint()).y() < b->mapTo(widget, QPoint()).y();
    });
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    return texts;
}

void open(ScreenId id)
{
    // Every open is followed by settle() before the caller inspects the screen.
    Screens::instance().show(id);
    settle();
}

QScrollBar* scrollBar()
{
    return control<QScrollBar>("frmHighNumbers", "VScroll1");
}

QAction* menuCommand(const QString& window, const QString& name)
{
    auto* found = screenWidget(window)->findChild<QAction*>(name);
    // qFatal ends the run at once, so a missing command stops the tests with a message instead of
    // leading to a null pointer.
    if (!found)
        qFatal("%s has no command %s", qPrintable(window), qPrintable(name));
    return found;
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies its rows.
class TestGuidance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void managementOptionsWindow();
    void scrollBarTurnsPages_data();
    void scrollBarTurnsPages();
    void scrollBarEndShowsOnlyBufferStrips();
    void everyPointHasItsBullet();
    void managementOptionsClose();
    void openingAnOpenWindowKeepsIt_data();
    void openingAnOpenWindowKeepsIt();
    void noteWindows_data();
    void noteWindows();
    void noteWindowsClose_data();
    void noteWindowsClose();
    void instructionsWindow();
    void instructionsPicturesSitInTheirGaps();
    void instructionsClose_data();
    void instructionsClose();
    void nothingIsClippedOrStretched_data();
    void nothingIsClippedOrStretched();
};

void TestGuidance::managementOptionsWindow()
{
    // A new fixture per test, so each test starts from its own setup.
    GuiFixture fixture;
    open(ScreenId::frmHighNumbers);
    auto* window = qobject_cast<QMainWindow*>(screenWidget("frmHighNumbers"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorlan"));
    QCOMPARE(window->centralWidget()->size(), QSize(475, 563));
    // The frame has no system menu or close button, so the Close menu command is how this window
    // is closed.
    QVERIFY(!(window->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    auto* heading = control<QLabel>("frmHighNumbers", "lblHeading");
    QCOMPARE(heading->text(), QStringLiteral("Management options to reduce P and N risk"));
    QCOMPARE(heading->font().pointSizeF(), 14.25);
    QVERIFY(heading->font().bold());
    QScrollBar* bar = scrollBar();
    QCOMPARE(bar->orientation(), Qt::Vertical);
    QCOMPARE(bar->minimum(), 0);
    // Maximum 2 gives three positions, one per page frame.
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(bar->value(), 0);
    // Along the right edge, the full height.
    QCOMPARE(bar->x() + bar->width(), window->centralWidget()->width());
    QCOMPARE(bar->height(), window->centralWidget()->height());
    QCOMPARE(visibleOptionPages(), QStringList{"fraPage1"});
}

void TestGuidance::scrollBarTurnsPages_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("headings");
    // Some headings end in a blank, and the comparison is exact, so those blanks must stay.
    const QStringList first{"Farm layout and management ", "Wet soil management ", "Fertiliser management"};
    const QStringList second{"Effluent management", "Stock management", "Erosion control",
                             "Nutrient balance for the farm"};
    QTest::newRow("second") << QList<int>{1} << "fraPage2" << second;
    QTest::newRow("third") << QList<int>{2} << "fraPage3" << QStringList{"Buffer Strips"};
    // Stepping back checks that earlier pages are shown again and later ones hidden.
    QTest::newRow("back to the first") << QList<int>{2, 1, 0} << "fraPage1" << first;
    QTest::newRow("back to the second") << QList<int>{2, 1} << "fraPage2" << second;
}

void TestGuidance::scrollBarTurnsPages()
{
    QFETCH(QList<int>, values);
    QFETCH(QString, page);
    QFETCH(QStringList, headings);
    GuiFixture fixture;
    open(ScreenId::frmHighNumbers);
    for (int value : values)
        scrollBar()->setValue(value);
    QCOMPARE(visibleOptionPages(), QStringList{page});
    QStringList shown;
    // Only labels named lblSection are collected, in object-tree order.
    for (QLabel* label : control<>("frmHighNumbers", page)->findChildren<QLabel*>()) {
        if (label->objectName().startsWith("lblSection"))
            shown << label->text();
    }
    QCOMPARE(shown, headings);
}

void TestGuidance::scrollBarEndShowsOnlyBufferStrips()
{
    GuiFixture fixture;
    open(ScreenId::frmHighNumbers);
    // SliderToMaximum acts as a user jumping to the end; the value must land on 2.
    scrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(scrollBar()->value(), 2);
    QCOMPARE(visibleOptionPages(), QStringList{"fraPage3"});
    // The heading, one section title and its paragraph are the only texts left visible in the
    // client area.
    QCOMPARE(visibleTexts(control<>("frmHighNumbers", "client")),
             (QStringList{"Management options to reduce P and N risk", "Buffer Strips",
                          "A buffer strip or zone is a secondary nutrient management measure as it is much more "
                          "effective to reduce nutrient movement prior to reaching the buffer strip.  Well-managed "
                          "buffer strips (with good ground cover) can reduce nutrients from reaching waterways and "
                          "increase soil infiltration rates within the buffer."}));
}

void TestGuidance::everyPointHasItsBullet()
{
    GuiFixture fixture;
    open(ScreenId::frmHighNumbers);
    int points = 0;
    // Each value is set before its page is read, since optionPages[value] must be the visible
    // frame.
    for (int value = 0; value <= 2; ++value) {
        scrollBar()->setValue(value);
        QWidget* page = control<>("frmHighNumbers", optionPages[value]);
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Section headings are bold 9.75 pt in the highlight colour and have no bullet.
            if (label->objectName().startsWith("lblSection")) {
                QVERIFY(label->font().bold());
                QCOMPARE(label->font().pointSizeF(), 9.75);
                QCOMPARE(label->palette().color(QPalette::WindowText), label->palette().color(QPalette::Highlight));
                continue;
            }
            // Every other label is taken to be lblPoint plus a number. Dropping the first eight
            // characters leaves that number, which names its imgBullet partner.
            const QString number = label->objectName().mid(QStringLiteral("lblPoint").size());
            auto* bullet = page->findChild<Picture*>("imgBullet" + number);
            QVERIFY2(bullet && bullet->isVisible(), qPrintable(label->text()));
            // Each bullet sits wholly left of its label, within 2 px of the page's left edge, and
            // within 3 px of the label's top.
            QVERIFY(bullet->x() + bullet->width() <= label->x());
            QVERIFY(bullet->x() <= 2);
            QVERIFY(qAbs(bullet->y() - label->y()) <= 3);
            ++points;
        }
    }
    // Four, two and four points; three, three, one and three; one.
    QCOMPARE(points, 21);
}

void TestGuidance::managementOptionsClose()
{
    GuiFixture fixture;
    open(ScreenId::frmHighNumbers);
    // The command must also sit on the window's menu bar, not only exist as a child action.
    QAction* close = menuCommand("frmHighNumbers", "menuClose");
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QVERIFY(static_cast<QMainWindow*>(screenWidget("frmHighNumbers"))->menuBar()->actions().contains(close));
    close->trigger();
    settle();
    // Closing unloads the window, so the next open builds it afresh on the first page.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmHighNumbers));
    // The next opening starts again at the first page.
    open(ScreenId::frmHighNumbers);
    QCOMPARE(visibleOptionPages(), QStringList{"fraPage1"});
}

void TestGuidance::openingAnOpenWindowKeepsIt_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("management options") << int(ScreenId::frmHighNumbers);
    QTest::newRow("score help") << int(ScreenId::frmScoreHelp);
    QTest::newRow("effluent help") << int(ScreenId::frmEffluentApply);
    QTest::newRow("instructions") << int(ScreenId::frmShowInstruction);
}

void TestGuidance::openingAnOpenWindowKeepsIt()
{
    QFETCH(int, id);
    GuiFixture fixture;
    const ScreenId screen = ScreenId(id);
    open(screen);
    // A QPointer becomes null if the widget is deleted, so QVERIFY(first) below catches a window
    // destroyed and rebuilt.
    QPointer<QWidget> first = Screens::instance().get(screen);
    const QPoint position = first->pos();
    if (screen == ScreenId::frmHighNumbers)
        scrollBar()->setValue(2);
    // Another window comes to the front, then the user opens this one again.
    screenWidget("frmtitle")->activateWindow();
    settle();
    // Reopening must give the same object at the same position. For the management options window
    // it also keeps scroll value 2 and page 3.
    open(screen);
    QVERIFY(first);
    QCOMPARE(Screens::instance().get(screen), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(first->pos(), position);
    if (screen == ScreenId::frmHighNumbers) {
        QCOMPARE(scrollBar()->value(), 2);
        QCOMPARE(visibleOptionPages(), QStringList{"fraPage3"});
    }
}

void TestGuidance::noteWindows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("texts");
    // Each row gives the window caption and the panel texts from top to bottom.
    QTest::newRow("score help")
        << int(ScreenId::frmScoreHelp) << "Score Help"
        << QStringList{"Score",
                       "Risk scores are calculated for each loss pathway according to the relevant source and "
                       "transport factors and therefore the scores cannot be compared between nutrient loss pathways.  "
                       "However all risk rankings can be compared.",
                       "The scores for each loss pathway range from 0-8 and can be used to test whether an alternative "
                       "management option reduces risk even if it is not enough to change the overall risk ranking."};
    QTest::newRow("effluent help")
        << int(ScreenId::frmEffluentApply) << "Effluent Applied"
        << QStringList{"Effluent Applied",
                       "Effluent includes dairy shed effluent, effluent pond slurry, dairy factory effluent, reclaimed "
                       "water, feedpad solids, re-use dam water, poultry and pig manure, and biosolids."};
}

void TestGuidance::noteWindows()
{
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    GuiFixture fixture;
    open(ScreenId(id));
    QWidget* window = Screens::instance().get(ScreenId(id));
    QCOMPARE(window->windowTitle(), caption);
    // These windows are checked by whole size, not by central widget size.
    QCOMPARE(window->size(), QSize(381, 259));
    // No modal widget may be active, so the note does not block the other windows.
    QVERIFY(!QApplication::activeModalWidget());
    auto* panel = window->findChild<QWidget*>("picNote");
    QVERIFY(panel);
    QCOMPARE(visibleTexts(panel), texts);
    auto* title = window->findChild<QLabel*>("lblTitle");
    QVERIFY(title->font().bold());
    auto* ok = window->findChild<QPushButton*>("cmdOK");
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // Being the default button lets Enter close the window, as noteWindowsClose checks.
    QVERIFY(ok->isDefault());
    // To the right of the panel.
    QVERIFY(ok->x() > panel->x() + panel->width());
}

void TestGuidance::noteWindowsClose_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("key");
    // Three ways to close each note: key 0 means a mouse click on OK, and the others are Esc and
    // Enter.
    for (ScreenId id : {ScreenId::frmScoreHelp, ScreenId::frmEffluentApply}) {
        // The screen name forms the first part of each row name.
        const QByteArray name = screenName(id).toLatin1();
        QTest::newRow(name + " OK") << int(id) << 0;
        QTest::newRow(name + " Esc") << int(id) << int(Qt::Key_Escape);
        QTest::newRow(name + " Enter") << int(id) << int(Qt::Key_Return);
    }
}

void TestGuidance::noteWindowsClose()
{
    QFETCH(int, id);
    QFETCH(int, key);
    GuiFixture fixture;
    open(ScreenId(id));
    QWidget* window = Screens::instance().get(ScreenId(id));
    // The key goes to the window itself, so Esc and Return are handled without focus on the
    // button.
    if (key)
        QTest::keyClick(window, Qt::Key(key));
    else
        QTest::mouseClick(window->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId(id)));
}

void TestGuidance::instructionsWindow()
{
    GuiFixture fixture;
    open(ScreenId::frmShowInstruction);
    auto* window = qobject_cast<QMainWindow*>(screenWidget("frmShowInstruction"));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(window->centralWidget()->size(), QSize(817, 664));
    QVERIFY(!QApplication::activeModalWidget());
    // The step lines begin with runs of blanks that leave room for the number pictures;
    // instructionsPicturesSitInTheirGaps checks the fit.
    const QStringList expected{
        "Instructions",
        "The Quorlan is a field assessment tool for identifying the risks of nutrient losses from grazed paddocks and "
        "different management units to the off-farm environment. The risks of nutrient losses are estimated for "
        "various pathways: runoff, sub-surface lateral flow, leaching and gaseous emissions.  ",
        "This Index is not able to predict or quantify nutrient losses but rather estimate the risk of nutrient "
        "movement.  The Index is designed to identify the relative risk of nutrient losses occurring from different "
        "areas on a farm on an annual basis, and should be used to help make decisions about how to change management "
        "to reduce overall risk. It is not intended for use on a daily basis i.e when making decisions about when to "
        "apply fertiliser. Best management practices should be applied throughout any given year.",
        "The risk ratings are unique to each pathway,and therefore the ratings should be compared between paddocks "
        "but not between pathways.",
        "To use the Index, follow these steps",
        "     Assess each paddock or land management unit of the farm individually. If two or more paddocks are "
        "physically similar and are managed in the same way, then these paddocks can be assessed as one management "
        "unit.",
        "     Use the Help windows        throughout the Index to assist in choosing the appropriate factor.  A brief "
        "explanation of each factor in the Index is given in the TVOK Technical Manual.",
        "      A response to all the factors must be chosen for the tool to work  ",
        "      On the Report Page, if a High risk of nutrient loss is predicted then consider changing management "
        "practices to lower the risk.  Refer to the page linked by the button labelled \"Management options to "
        "reduce loss of P and N\"  for management suggestions.",
        "Refer to the user manual for further details.",
        "The user manual can be downloaded from www.harwend.com.au",
        "Select 'Themes' and 'Nutrient Management'"};
    QCOMPARE(visibleTexts(window->centralWidget()), expected);

    // Label1 is the heading: 18 pt, bold, centred across and drawn in the highlight colour.
    auto* heading = control<QLabel>("frmShowInstruction", "Label1");
    QCOMPARE(heading->font().pointSizeF(), 18.0);
    QVERIFY(heading->font().bold());
    QVERIFY(heading->alignment() & Qt::AlignHCenter);
    QCOMPARE(heading->palette().color(QPalette::WindowText), heading->palette().color(QPalette::Highlight));
    QCOMPARE(control<QLabel>("frmShowInstruction", "Label2")->font().pointSizeF(), 12.0);
    QVERIFY(control<QLabel>("frmShowInstruction", "Label5")->font().bold());
    auto* picture = control<Picture>("frmShowInstruction", "Image1");
    // The picture sits right of the heading's centre and near the top.
    QVERIFY(picture->x() > heading->geometry().center().x());
    QVERIFY(picture->y() < 20);

    auto* close = control<QPushButton>("frmShowInstruction", "cmdClose");
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QVERIFY(close->font().bold());
    QWidget* client = window->centralWidget();
    // The Close button is in the lower right. With the 817 by 664 client, x must exceed 408 and y
    // must exceed 498.
    QVERIFY(close->x() > client->width() / 2);
    QVERIFY(close->y() > client->height() * 3 / 4);
    QCOMPARE(menuCommand("frmShowInstruction", "menuClose")->text(), QStringLiteral("Close"));
}

void TestGuidance::instructionsPicturesSitInTheirGaps()
{
    GuiFixture fixture;
    open(ScreenId::frmShowInstruction);
    // Steps 1 to 4 live in Label6 to Label9, each holding imgNumber1 to imgNumber4 as a child.
    for (int step = 1; step <= 4; ++step) {
        auto* label = control<QLabel>("frmShowInstruction", QStringLiteral("Label%1").arg(step + 5));
        auto* number = control<Picture>("frmShowInstruction", QStringLiteral("imgNumber%1").arg(step));
        QCOMPARE(number->resource(), QStringLiteral(":/help/number%1.svg").arg(step));
        QCOMPARE(number->parentWidget(), label);
        // The index of the first non-blank is the count of leading blanks: 5 for steps 1 and 2, 6
        // for steps 3 and 4.
        const int blanks = label->text().indexOf(QRegularExpression("\\S"));
        QCOMPARE(blanks, step <= 2 ? 5 : 6);
        QVERIFY(number->x() >= 0);
        // The number picture must fit inside the width of those blanks and within one text line,
        // plus one pixel.
        QVERIFY(number->x() + number->width() <= label->fontMetrics().horizontalAdvance(QString(blanks, ' ')));
        QVERIFY(number->y() + number->height() <= label->fontMetrics().height() + 1);
    }
    auto* step2 = control<QLabel>("frmShowInstruction", "Label7");
    auto* help = control<Picture>("frmShowInstruction", "imgHelp");
    QCOMPARE(help->resource(), QStringLiteral(":/art/help.svg"));
    QCOMPARE(help->parentWidget(), step2);
    const QFontMetrics metrics = step2->fontMetrics();
    // The help picture must fall inside the eight blanks after "Use the Help windows".
    QVERIFY(help->x() >= metrics.horizontalAdvance("     Use the Help windows"));
    QVERIFY(help->x() + help->width() <= metrics.horizontalAdvance("     Use the Help windows        "));
}

void TestGuidance::instructionsClose_data()
{
    QTest::addColumn<bool>("useMenu");
    QTest::newRow("button") << false;
    QTest::newRow("menu") << true;
}

void TestGuidance::instructionsClose()
{
    QFETCH(bool, useMenu);
    GuiFixture fixture;
    open(ScreenId::frmShowInstruction);
    // The title window stays visible both before and after the instructions close.
    QVERIFY(Screens::instance().isVisible(ScreenId::frmtitle));
    if (useMenu)
        menuCommand("frmShowInstruction", "menuClose")->trigger();
    else
        QTest::mouseClick(control<QPushButton>("frmShowInstruction", "cmdClose"), Qt::LeftButton);
    settle();
    // Either way of closing unloads the instructions window.
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmShowInstruction));
    QVERIFY(Screens::instance().isVisible(ScreenId::frmtitle));
    // Opening it again shows it afresh.
    open(ScreenId::frmShowInstruction);
    QVERIFY(Screens::instance().isVisible(ScreenId::frmShowInstruction));
}

void TestGuidance::nothingIsClippedOrStretched_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("scroll");
    QTest::newRow("management options 1") << int(ScreenId::frmHighNumbers) << 0;
    QTest::newRow("management options 2") << int(ScreenId::frmHighNumbers) << 1;
    QTest::newRow("management options 3") << int(ScreenId::frmHighNumbers) << 2;
    QTest::newRow("score help") << int(ScreenId::frmScoreHelp) << 0;
    QTest::newRow("effluent help") << int(ScreenId::frmEffluentApply) << 0;
    QTest::newRow("instructions") << int(ScreenId::frmShowInstruction) << 0;
}

void TestGuidance::nothingIsClippedOrStretched()
{
    QFETCH(int, id);
    QFETCH(int, scroll);
    GuiFixture fixture;
    open(ScreenId(id));
    if (ScreenId(id) == ScreenId::frmHighNumbers)
        scrollBar()->setValue(scroll);
    settle();
    QWidget* window = Screens::instance().get(ScreenId(id));
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        // A wrapped label needs heightForWidth at its width, while any other label needs its size
        // hint's height and width.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), qPrintable(label->text()));
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        const QRect box(label->mapTo(window, QPoint()), label->size());
        // Each visible label's box, mapped into window coordinates, must lie inside the window.
        QVERIFY2(window->rect().contains(box), qPrintable(label->text()));
    }
    for (Picture* picture : window->findChildren<Picture*>()) {
        // Every picture's resource must load as valid SVG.
        QSvgRenderer renderer(picture->resource());
        QVERIFY2(renderer.isValid(), qPrintable(picture->resource()));
        const QSizeF drawn = renderer.defaultSize();
        // Scaled, perhaps, but never stretched.
        QVERIFY2(qAbs(picture->width() / drawn.width() - picture->height() / drawn.height()) < 0.03,
                 qPrintable(picture->resource()));
    }
}

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(TestGuidance)
#include "tst_guidance.moc"
