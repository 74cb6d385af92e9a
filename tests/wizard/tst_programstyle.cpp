// The program's style is the platform's style: the same standard icons, the same menu bars, in
// every window however many are opened.
#include "testsupport.h"
#include "wizard/programstyle.h"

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
};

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
    const std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));
    QVERIFY(platform);
    const QIcon expected = platform->standardIcon(which);
    // Asked twice: the second answer comes from what the first one built.
    for (int ask = 0; ask < 2; ++ask) {
        const QIcon shown = QApplication::style()->standardIcon(which);
        QCOMPARE(shown.isNull(), expected.isNull());
        for (const QSize size : {QSize(8, 16), QSize(16, 16), QSize(32, 32)})
            QCOMPARE(shown.pixmap(size).toImage(), expected.pixmap(size).toImage());
    }
}

void tst_ProgramStyle::everyMenuBarHasItsExtensionIcon()
{
    GuiFixture fixture;
    const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    for (int window = 0; window < 3; ++window) {
        QMenuBar bar;
        auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension);
        QCOMPARE(extension->icon().pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
    }
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(tst_ProgramStyle)
#include "tst_programstyle.moc"
