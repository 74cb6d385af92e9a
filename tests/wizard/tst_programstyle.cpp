// The program's style is the platform's style: the same standard icons, the same menu bars, in
// every window however many are opened.
#include "testsupport.h"
#include "ui/programstyle.h"

#include <QLabel>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>
#include <memory>

class tst_ProgramStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedOverThePlatformStyle();
    void standardIconsAsThePlatformDrawsThem_data();
    void standardIconsAsThePlatformDrawsThem();
    void everyMenuBarHasItsExtensionIcon();
    void framesAsThePlatformDrawsThem_data();
    void framesAsThePlatformDrawsThem();
    void menuBarsAsThePlatformDrawsThem();
};

// Checks that the application style is a ProgramStyle over a named base style whose proxy() points
// back to it, so the base style's own internal calls go through the program style. A second
// installProgramStyle() call must then leave the same style object installed.
void tst_ProgramStyle::installedOverThePlatformStyle()
{
    GuiFixture fixture;
    auto* style = qobject_cast<ProgramStyle*>(QApplication::style());
    QVERIFY(style);
    QVERIFY(style->baseStyle());
    QVERIFY(!style->baseStyle()->name().isEmpty());
    QCOMPARE(style->baseStyle()->proxy(), style);
    // Starting again does not stack a second layer.
    installProgramStyle();
    QCOMPARE(QApplication::style(), style);
}

void tst_ProgramStyle::standardIconsAsThePlatformDrawsThem_data()
{
    QTest::addColumn<int>("icon");
    QTest::newRow("horizontal extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("vertical extension") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("save") << int(QStyle::SP_DialogSaveButton);
    QTest::newRow("information") << int(QStyle::SP_MessageBoxInformation);
}

void tst_ProgramStyle::standardIconsAsThePlatformDrawsThem()
{
    QFETCH(int, icon);
    GuiFixture fixture;
    const auto which = QStyle::StandardPixmap(icon);
    auto* style = qobject_cast<ProgramStyle*>(QApplication::style());
    QVERIFY(style);
    // A fresh platform style is created from the base style's name, so the expected icons come
    // from an instance the program style never touched. QStyleFactory::create gives ownership to
    // the caller, so the unique_ptr deletes it.
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));
    QVERIFY(platform);
    const QIcon expected = platform->standardIcon(which);
    // Asked twice: the second answer comes from what the first one built.
    for (int ask = 0; ask < 2; ++ask) {
        const QIcon shown = QApplication::style()->standardIcon(which);
        QCOMPARE(shown.isNull(), expected.isNull());
        // The 8×16 size is not square, so the comparison also covers how each icon is fitted into
        // an uneven box, not only the square sizes.
        for (const QSize size : {QSize(8, 16), QSize(16, 16), QSize(32, 32)})
            QCOMPARE(shown.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
}

void tst_ProgramStyle::everyMenuBarHasItsExtensionIcon()
{
    GuiFixture fixture;
    const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    // Three menu bars are built in turn, and each is destroyed at the end of its pass. Bars made
    // after earlier ones are gone must still show the same extension icon as the first.
    for (int window = 0; window < 3; ++window) {
        QMenuBar bar;
        // QMenuBar gives its overflow tool button the object name "qt_menubar_ext_button". Looking
        // it up by that name is the only way the test reaches the icon the bar actually uses.
        auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension);
        QCOMPARE(extension->icon().pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
    }
    verifyMessageBoxesConsumed();
}

void tst_ProgramStyle::framesAsThePlatformDrawsThem_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("midLineWidth");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");

    // Shapes and shadows are held as plain ints to fit the int columns. The test ORs one shape
    // with one shadow to form the frame style, for example Panel | Sunken.
    const int panel = QFrame::Panel, box = QFrame::Box, winPanel = QFrame::WinPanel, hLine = QFrame::HLine,
              vLine = QFrame::VLine, styled = QFrame::StyledPanel;
    const int sunken = QFrame::Sunken, raised = QFrame::Raised, plain = QFrame::Plain;
    QTest::newRow("report box") << panel << sunken << 1 << 0 << QSize(273, 33) << QStringLiteral("Fertiliser timing");
    QTest::newRow("ranking") << panel << sunken << 1 << 0 << QSize(71, 25) << QStringLiteral(" High ");
    QTest::newRow("raised panel") << panel << raised << 1 << 0 << QSize(60, 30) << QString();
    QTest::newRow("thick panel") << panel << sunken << 3 << 0 << QSize(60, 30) << QString();
    QTest::newRow("plain panel") << panel << plain << 2 << 0 << QSize(60, 30) << QString();
    QTest::newRow("box") << box << plain << 1 << 0 << QSize(200, 150) << QString();
    QTest::newRow("sunken box") << box << sunken << 2 << 1 << QSize(80, 40) << QString();
    QTest::newRow("windows panel") << winPanel << sunken << 2 << 0 << QSize(80, 40) << QString();
    QTest::newRow("line") << hLine << sunken << 1 << 0 << QSize(497, 2) << QString();
    QTest::newRow("upright line") << vLine << raised << 1 << 0 << QSize(3, 90) << QString();
    QTest::newRow("styled panel") << styled << sunken << 1 << 0 << QSize(80, 40) << QString();
    // A 2×2 frame with a one-pixel line leaves no interior, so this row checks the edge case where
    // the border fills the whole label.
    QTest::newRow("tiny") << panel << sunken << 1 << 0 << QSize(2, 2) << QString();
}

void tst_ProgramStyle::framesAsThePlatformDrawsThem()
{
    QFETCH(int, shape);
    QFETCH(int, shadow);
    QFETCH(int, lineWidth);
    QFETCH(int, midLineWidth);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    GuiFixture fixture;
    auto* style = qobject_cast<ProgramStyle*>(QApplication::style());
    QVERIFY(style);
    // The platform style is declared before the window, so the window and its labels are destroyed
    // first. No label is left holding a deleted style.
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));

    // Two labels of the program's style (the second one finds the first one's frame kept) and one
    // of the platform style, side by side on a coloured ground.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, QColor(0xd4, 0xe8, 0xc9));
    window.setPalette(ground);
    window.resize(size.width() * 3 + 40, size.height() + 20);
    QList<QLabel*> labels;
    // Labels sit 10 pixels apart. For the 71×25 "ranking" row their x positions are 10, 91 and
    // 172, and the window width of 3×71+40 = 253 leaves a 10-pixel margin after the last label.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(text, &window);
        label->setFrameStyle(shape | shadow);
        label->setLineWidth(lineWidth);
        label->setMidLineWidth(midLineWidth);
        label->setGeometry(QRect(QPoint(10 + i * (size.width() + 10), 10), size));
        labels.append(label);
    }
    // Only the third label uses the platform style, so its grab is the reference for the other
    // two, which are drawn by the program style.
    labels.last()->setStyle(platform.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage expected = labels.last()->grab().toImage();
    // Each program-styled label is grabbed twice. The second paint may reuse what the first one
    // kept, and it must still match the platform's image.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2; ++i)
            QCOMPARE(labels[i]->grab().toImage(), expected);
    }
}

void tst_ProgramStyle::menuBarsAsThePlatformDrawsThem()
{
    GuiFixture fixture;
    auto* style = qobject_cast<ProgramStyle*>(QApplication::style());
    QVERIFY(style);
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));

    QWidget window;
    window.resize(792, 100);
    QList<QMenuBar*> bars;
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("Functions"))->addAction(QStringLiteral("Instructions"));
        bar->addAction(QStringLiteral("Exit "));
        // Bars are placed 30 pixels apart, each as tall as its own size hint and as wide as the
        // window. The menu and the plain action both take part in the comparison.
        bar->setGeometry(0, i * 30, 792, bar->sizeHint().height());
        bars.append(bar);
    }
    // As with the labels, the platform style outlives this bar because `platform` is declared
    // before `window`.
    bars.last()->setStyle(platform.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage expected = bars.last()->grab().toImage();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2; ++i)
            QCOMPARE(bars[i]->grab().toImage(), expected);
    }
}

QTEST_MAIN(tst_ProgramStyle)
#include "tst_programstyle.moc"
