// The program with the keyboard alone: Tab reaches every control of every window in reading order,
// each one answers its keys, help opens with Space, Enter or F1, Enter presses a screen's default
// button, and a whole assessment runs from the title screen to a printed report without a mouse.
#include "everywindow.h"
#include "report/frmReport.h"
#include "report/reportviewer.h"
#include "report/resultsview.h"
#include "ui/clickhandler.h"
#include "ui/filedialog.h"
#include "ui/picture.h"
#include "wizard/frmInfo.h"
#include "wizard/statemap.h"

#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = focused();
    QVERIFY2(target, "nothing has the keyboard's focus");
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// As a window gives the focus when it opens: to the first control of its tab chain.
void focusFirst(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The controls a person works: what Tab must reach.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGraphicsView*>(w) ||
           qobject_cast<const MoreLink*>(w);
}

// Parts of other controls, or of Qt's own machinery, that are worked through their owner.
bool isPartOfAnother(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p) ||
            qobject_cast<const QMenuBar*>(p))
            return true;
    }
    return w->objectName() == QLatin1String("qt_toolbar_ext_button") || w->focusProxy();
}

// A picture acts when a click on it does something: states, regions, the non-pasture area, the
// help icons of the question screens and the report's score help.
bool pictureActs(const Picture* picture)
{
    const QString name = picture->objectName();
    if (name == QLatin1String("imgNT"))
        return false;
    if (picture->resource() == QLatin1String(":/art/help.svg"))
        return !picture->window()->objectName().contains(QLatin1String("nstruction"));
    return !picture->toolTip().isEmpty() || name == QLatin1String("imgScore");
}

// The controls of a window that a person could work now (shown and enabled).
QList<QWidget*> workableControls(QWidget* window)
{
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->window() != window || isPartOfAnother(w))
            continue;
        if (const auto* picture = qobject_cast<const Picture*>(w); picture ? pictureActs(picture) : isControl(w))
            found << w;
    }
    return found;
}

// The widgets that Tab visits, in order, starting from where the focus is, until it comes round.
QList<QWidget*> tabRound()
{
    QList<QWidget*> visited;
    for (int i = 0; i < 300; ++i) {
        QWidget* now = focused();
        if (!now || visited.contains(now))
            break;
        visited << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return visited;
}

// A radio button counts as reached when Tab reaches another option of its exclusive group: the arrow
// keys move between options, as they do in every desktop program.
bool reached(QWidget* control, const QList<QWidget*>& visited)
{
    if (visited.contains(control))
        return true;
    if (auto* radio = qobject_cast<QRadioButton*>(control); radio && radio->group()) {
        for (QAbstractButton* other : radio->group()->buttons()) {
            if (visited.contains(other))
                return true;
        }
    }
    return false;
}

QString names(const QList<QWidget*>& widgets)
{
    QStringList list;
    for (const QWidget* w : widgets)
        list << (w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName());
    return list.join(QStringLiteral(", "));
}

// The control answers its keys. Commands are only pressed down (a press with no release clicks
// nothing), so that the walk goes on in the same window.
void verifyWorks(QWidget* w)
{
    const QString what = w->objectName();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY2(combo->currentIndex() != before || combo->count() < 2, qPrintable(what));
        combo->setCurrentIndex(before);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        const int before = slider->value();
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(slider->value(), slider->maximum());
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(slider->value(), slider->minimum());
        slider->setValue(before);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The last character taken back and typed again (a box that checks its text takes that too).
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_End);
        if (before.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Z);
            QCOMPARE(edit->text(), QStringLiteral("z"));
        } else {
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), before.chopped(1));
            QTest::keyClicks(edit, before.right(1));
            QCOMPARE(edit->text(), before);
        }
        edit->setText(before);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QTest::keyClick(radio, Qt::Key_Space);
        QVERIFY2(radio->isChecked(), qPrintable(what));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QSignalSpy pressed(button, &QAbstractButton::pressed);
        QTest::keyPress(button, Qt::Key_Space);
        QCOMPARE(pressed.count(), 1);
        button->setDown(false);
    } else if (auto* handler = w->findChild<ClickHandler*>(QString(), Qt::FindDirectChildrenOnly)) {
        // What the click would do is held back: the handler's click is seen, the window's answer is not.
        QSignalSpy clicked(handler, &ClickHandler::clicked);
        const QSignalBlocker quiet(w);
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        if (view->model() && view->model()->rowCount() > 1) {
            const int before = view->currentIndex().row();
            QTest::keyClick(view, before == 0 ? Qt::Key_Down : Qt::Key_Up);
            QVERIFY2(view->currentIndex().row() != before, qPrintable(what));
        }
    }
}

// Where a control stands in the window, for the reading order.
QPoint placeOf(const QWidget* w)
{
    return w->mapTo(w->window(), QPoint(0, 0));
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowIsCovered();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
    void questionsAreVisitedInReadingOrder_data();
    void questionsAreVisitedInReadingOrder();
    void helpIconsOpenWithSpaceOrEnter_data();
    void helpIconsOpenWithSpaceOrEnter();
    void f1OpensTheHelpOfTheFocusedQuestion_data();
    void f1OpensTheHelpOfTheFocusedQuestion();
    void scrollBarsMoveByKeyboard_data();
    void scrollBarsMoveByKeyboard();
    void enterPressesTheDefaultButton_data();
    void enterPressesTheDefaultButton();
    void enterPressesNextOnFarmInformationWhenShown();
    void enterPressesTheFocusedButton();
    void printPreviewByKeyboard();
    void wholeAssessmentWithTheKeyboardAlone();
};

void TestKeyboard::everyWindowIsCovered()
{
    QCOMPARE(everywindow::windowsNotCovered(), QStringList{});
}

void TestKeyboard::tabReachesEveryControl_data()
{
    everywindow::addRows();
}

void TestKeyboard::tabReachesEveryControl()
{
    QFETCH(int, index);
    GuiFixture fixture;
    FileDialog::setTestMode(true);
    QWidget* window = everywindow::openRow(index);
    QVERIFY(window);
    QVERIFY(activate(window));
    if (!focused() || focused()->window() != window)
        focusFirst(window);
    QVERIFY2(focused() && focused()->window() == window, "the window gives no control the focus");

    const QList<QWidget*> visited = tabRound();
    const QList<QWidget*> controls = workableControls(window);
    QVERIFY(!controls.isEmpty());
    QList<QWidget*> missed;
    for (QWidget* control : controls) {
        if (!reached(control, visited))
            missed << control;
    }
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached: ") + names(missed) +
                                          QStringLiteral("\nvisited: ") + names(visited)));
    // Tab comes round: the last control leads back into the round.
    QVERIFY(visited.contains(focused()));

    for (QWidget* control : visited) {
        if (control->isVisible() && control->window() == window)
            verifyWorks(control);
        if (QTest::currentTestFailed())
            return;
    }
    // Holding back the clicks left the window as it was.
    QVERIFY(window->isVisible());
    MessageBox::clear();
}

void TestKeyboard::questionsAreVisitedInReadingOrder_data()
{
    QTest::addColumn<int>("screen");
    for (ScreenId id : {ScreenId::frmlandchar, ScreenId::frmdairyfactor, ScreenId::frmbeefsheep, ScreenId::frmdaily})
        QTest::newRow(qPrintable(screenName(id))) << int(id);
}

// Row by row from the top, and within a row from left to right: the answer, then its help icon.
void TestKeyboard::questionsAreVisitedInReadingOrder()
{
    QFETCH(int, screen);
    GuiFixture fixture;
    QWidget* window = ScreenId(screen) == ScreenId::frmlandchar || ScreenId(screen) == ScreenId::frmdaily
                          ? everywindow::shown(ScreenId(screen))
                          : everywindow::nutrient(ScreenId(screen));
    QVERIFY(activate(window));
    const QList<QWidget*> visited = tabRound();
    QVERIFY(visited.size() > 8);
    for (qsizetype i = 1; i < visited.size(); ++i) {
        const QPoint before = placeOf(visited[i - 1]);
        const QPoint now = placeOf(visited[i]);
        const bool sameRow = qAbs(now.y() - before.y()) <= 12;
        QVERIFY2(now.y() > before.y() + 12 || (sameRow && now.x() > before.x()),
                 qPrintable(QStringLiteral("%1 after %2").arg(visited[i]->objectName(), visited[i - 1]->objectName())));
    }
}

void TestKeyboard::helpIconsOpenWithSpaceOrEnter_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("page");
    QTest::newRow("slope, Space") << int(ScreenId::frmlandchar) << "imgSlope" << int(Qt::Key_Space) << "picslope";
    QTest::newRow("waterway, Enter") << int(ScreenId::frmlandchar) << "imgWaterway" << int(Qt::Key_Return)
                                     << "picWaterway";
    QTest::newRow("timing, Enter") << int(ScreenId::frmbeefsheep) << "imgTiming" << int(Qt::Key_Enter) << "picTimings";
    QTest::newRow("effluent applied, Space")
        << int(ScreenId::frmdairyfactor) << "imgEffluent" << int(Qt::Key_Space) << "frmEffluentApply";
    QTest::newRow("ground cover, Space") << int(ScreenId::frmdaily) << "imgGroundCover" << int(Qt::Key_Space)
                                         << "picGroundCover";
}

void TestKeyboard::helpIconsOpenWithSpaceOrEnter()
{
    QFETCH(int, screen);
    QFETCH(QString, icon);
    QFETCH(int, key);
    QFETCH(QString, page);
    GuiFixture fixture;
    QWidget* window = everywindow::shown(ScreenId(screen));
    QVERIFY(activate(window));
    auto* picture = window->findChild<Picture*>(icon);
    QVERIFY(picture);
    // Reached by Tab, as a keyboard user reaches it.
    for (int i = 0; i < 40 && focused() != picture; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(picture));
    press(key);
    settle();
    if (page == QLatin1String("frmEffluentApply")) {
        QVERIFY(Screens::instance().isVisible(ScreenId::frmEffluentApply));
    } else {
        QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
        QVERIFY(control<QWidget>(QStringLiteral("frmTip"), page)->isVisible());
    }
}

void TestKeyboard::f1OpensTheHelpOfTheFocusedQuestion_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("page");
    QTest::newRow("a list") << int(ScreenId::frmlandchar) << "cborunoff"
                            << "picrunoff";
    QTest::newRow("the distance bar") << int(ScreenId::frmlandchar) << "hsdistance"
                                      << "picWaterway";
    QTest::newRow("the help icon itself") << int(ScreenId::frmlandchar) << "imgPBI"
                                          << "picPBI";
    QTest::newRow("soil test option, Olsen") << int(ScreenId::frmdairyfactor) << "optOlsen"
                                             << "picSPT2";
    QTest::newRow("effluent option") << int(ScreenId::frmbeefsheep) << "optYes"
                                     << "frmEffluentApply";
    QTest::newRow("effluent timing") << int(ScreenId::frmbeefsheep) << "cboeffluentB"
                                     << "picEffluentMethod";
    QTest::newRow("the cover bar") << int(ScreenId::frmdaily) << "hscover"
                                   << "picGroundCover";
    QTest::newRow("irrigation has no help") << int(ScreenId::frmdaily) << "optno"
                                            << "";
    QTest::newRow("a button has no help") << int(ScreenId::frmlandchar) << "cmdnext"
                                          << "";
}

void TestKeyboard::f1OpensTheHelpOfTheFocusedQuestion()
{
    QFETCH(int, screen);
    QFETCH(QString, focus);
    QFETCH(QString, page);
    GuiFixture fixture;
    QWidget* window = ScreenId(screen) == ScreenId::frmlandchar || ScreenId(screen) == ScreenId::frmdaily
                          ? everywindow::shown(ScreenId(screen))
                          : everywindow::nutrient(ScreenId(screen));
    QVERIFY(activate(window));
    auto* target = window->findChild<QWidget*>(focus);
    QVERIFY(target);
    if (auto* radio = qobject_cast<QRadioButton*>(target))
        radio->click();
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), target);
    press(Qt::Key_F1);
    settle();
    if (page.isEmpty()) {
        QVERIFY(!Screens::instance().isVisible(ScreenId::frmTip));
        QVERIFY(!Screens::instance().isVisible(ScreenId::frmEffluentApply));
    } else if (page == QLatin1String("frmEffluentApply")) {
        QVERIFY(Screens::instance().isVisible(ScreenId::frmEffluentApply));
    } else {
        QVERIFY(Screens::instance().isVisible(ScreenId::frmTip));
        QVERIFY(control<QWidget>(QStringLiteral("frmTip"), page)->isVisible());
    }
}

void TestKeyboard::scrollBarsMoveByKeyboard_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("atEnd");
    QTest::newRow("distance") << int(ScreenId::frmlandchar) << "hsdistance"
                              << "lblStatus" << 1 << 10 << "300+";
    QTest::newRow("ground cover") << int(ScreenId::frmdaily) << "hscover"
                                  << "lblStatus" << 1 << 5 << "100";
}

void TestKeyboard::scrollBarsMoveByKeyboard()
{
    QFETCH(int, screen);
    QFETCH(QString, bar);
    QFETCH(QString, box);
    QFETCH(int, step);
    QFETCH(int, page);
    QFETCH(QString, atEnd);
    GuiFixture fixture;
    QWidget* window = everywindow::shown(ScreenId(screen));
    QVERIFY(activate(window));
    auto* scrollBar = window->findChild<QScrollBar*>(bar);
    auto* valueBox = window->findChild<QLabel*>(box);
    for (int i = 0; i < 40 && focused() != scrollBar; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(scrollBar));
    press(Qt::Key_Right);
    QCOMPARE(scrollBar->value(), step);
    QCOMPARE(valueBox->text(), QString::number(step));
    press(Qt::Key_PageUp);
    QCOMPARE(scrollBar->value(), step + page);
    press(Qt::Key_Left);
    QCOMPARE(scrollBar->value(), page);
    press(Qt::Key_End);
    QCOMPARE(valueBox->text(), atEnd);
    press(Qt::Key_Home);
    QCOMPARE(valueBox->text(), QStringLiteral("0"));
}

void TestKeyboard::enterPressesTheDefaultButton_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("title") << int(ScreenId::frmtitle) << ""
                           << "frmInfo";
    QTest::newRow("instructions") << int(ScreenId::frminstruction) << ""
                                  << "frmInfo";
    QTest::newRow("land features") << int(ScreenId::frmlandchar) << "cboshape"
                                   << "Please select your choice from the slope box!";
    QTest::newRow("nutrient management") << int(ScreenId::frmdairyfactor) << "cboPrate"
                                         << "Please select your choice from the Soil P test box!";
    QTest::newRow("pasture management") << int(ScreenId::frmdaily) << "hscover"
                                        << "Please select your choice from the Stocking rate box!";
    QTest::newRow("instructions window") << int(ScreenId::frmShowInstruction) << ""
                                         << "closed";
    QTest::newRow("farm information, Next hidden") << int(ScreenId::frmInfo) << "txtfarm"
                                                   << "";
}

void TestKeyboard::enterPressesTheDefaultButton()
{
    QFETCH(int, screen);
    QFETCH(QString, focus);
    QFETCH(QString, outcome);
    GuiFixture fixture;
    QWidget* window = everywindow::shown(ScreenId(screen));
    QVERIFY(activate(window));
    // A control that has no use for Enter leaves it to the default button.
    if (auto* target = window->findChild<QWidget*>(focus))
        target->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    settle();
    if (outcome == QLatin1String("frmInfo")) {
        QVERIFY(Screens::instance().isVisible(ScreenId::frmInfo));
    } else if (outcome == QLatin1String("closed")) {
        QVERIFY(!Screens::instance().isLoaded(ScreenId(screen)));
    } else if (outcome.isEmpty()) {
        QCOMPARE(MessageBox::shown().size(), 0);
        QVERIFY(window->isVisible());
    } else {
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, outcome);
        MessageBox::clear();
    }
}

// After a load, Farm Information shows its Next button, which Enter then presses.
void TestKeyboard::enterPressesNextOnFarmInformationWhenShown()
{
    GuiFixture fixture;
    auto* info = static_cast<frmInfo*>(everywindow::shown(ScreenId::frmInfo));
    info->cmdNext->setVisible(true);
    QVERIFY(activate(info));
    info->txtPaddock->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Enter);
    settle();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmlandchar));
}

void TestKeyboard::enterPressesTheFocusedButton()
{
    GuiFixture fixture;
    QWidget* report = everywindow::report();
    QVERIFY(activate(report));
    auto* options = report->findChild<QPushButton*>(QStringLiteral("cmdHighNum"));
    options->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    settle();
    QVERIFY(Screens::instance().isVisible(ScreenId::frmHighNumbers));
}

void TestKeyboard::printPreviewByKeyboard()
{
    GuiFixture fixture;
    FileDialog::setTestMode(true);
    ReportViewer* viewer = everywindow::viewer();
    QVERIFY(viewer);
    // Wide enough for the whole tool bar; in a narrow window its last buttons sit behind "More tools".
    viewer->resize(1280, 800);
    QVERIFY(activate(viewer));
    QAction* print = viewer->printAction();
    QVERIFY(print);
    QCOMPARE(print->shortcut(), QKeySequence(QKeySequence::Print));
    QCOMPARE(viewer->savePdfAction()->shortcut(), QKeySequence(QKeySequence::Save));

    // Tab reaches the tool bar's buttons, "Print" and "Save as PDF" among them.
    auto* toolbar = viewer->findChild<QToolBar*>();
    if (!focused() || focused()->window() != viewer)
        focusFirst(viewer);
    const QList<QWidget*> visited = tabRound();
    for (QAction* action : {print, viewer->savePdfAction()})
        QVERIFY2(visited.contains(toolbar->widgetForAction(action)),
                 qPrintable(action->text() + QStringLiteral(" not in ") + names(visited)));

    // Ctrl+S saves the report as PDF.
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("report.pdf"));
    FileDialog::armAnswers({pdf});
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo(pdf).size() > 0);

    // Ctrl+P gives the "Print" command (its printer dialog is held back here).
    QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
    QSignalSpy printing(print, &QAction::triggered);
    press(Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printing.count(), 1);
    viewer->close();
}

void TestKeyboard::wholeAssessmentWithTheKeyboardAlone()
{
    GuiFixture fixture;
    FileDialog::setTestMode(true);
    Screens& screens = Screens::instance();
    QWidget* title = screens.get(ScreenId::frmtitle);
    QVERIFY(activate(title));
    press(Qt::Key_Return);

    // Farm Information: names typed, Tab on, Space on an enterprise and on the state of Victoria.
    auto* info = screens.get<frmInfo>(ScreenId::frmInfo);
    QVERIFY(activate(info));
    QCOMPARE(focused(), static_cast<QWidget*>(info->txtfarm));
    QTest::keyClicks(focused(), QStringLiteral("Glenrock"));
    press(Qt::Key_Tab);
    QTest::keyClicks(focused(), QStringLiteral("River flat"));
    for (int i = 0; i < 10 && !qobject_cast<QRadioButton*>(focused()); ++i)
        press(Qt::Key_Tab);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Space);
    QVERIFY(info->optdairy->isChecked());
    for (int i = 0; i < 20 && focused() != info->imgVIC; ++i)
        press(Qt::Key_Tab);
    press(Qt::Key_Space);

    // The map: Tab to "Central and North East", Enter.
    auto* map = screens.get<StateMapScreen>(ScreenId::frmVIC);
    QVERIFY(activate(map));
    for (int i = 0; i < 20 && focused()->toolTip() != QLatin1String("Central and North East"); ++i)
        press(Qt::Key_Tab);
    press(Qt::Key_Return);
    QCOMPARE(map->lblscore->text(), QStringLiteral("13"));

    // The question screens: Down picks a list's first entry, Tab moves on, End puts a bar at its end,
    // Enter presses Next.
    auto answer = [](QWidget* screen) {
        QVERIFY(activate(screen));
        for (QWidget* control : tabRound()) {
            control->setFocus(Qt::TabFocusReason);
            if (auto* list = qobject_cast<QComboBox*>(control); list && list->currentIndex() < 0)
                press(Qt::Key_Down);
            else if (qobject_cast<QScrollBar*>(control))
                press(Qt::Key_End);
        }
        // Enter from a list, which has no use for it, presses the screen's default button.
        for (int i = 0; i < 40 && !qobject_cast<QComboBox*>(focused()); ++i)
            press(Qt::Key_Tab);
        press(Qt::Key_Return);
    };
    answer(screens.get(ScreenId::frmlandchar));
    QCOMPARE(screens.state().assessment.distance, 301);
    QVERIFY(screens.isVisible(ScreenId::frmdairyfactor));
    answer(screens.get(ScreenId::frmdairyfactor));
    QVERIFY2(screens.isVisible(ScreenId::frmdaily),
             qPrintable(MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().first().text));
    answer(screens.get(ScreenId::frmdaily));
    QCOMPARE(screens.state().assessment.cover, 100);
    QVERIFY(screens.isVisible(ScreenId::frmReport));
    QCOMPARE(MessageBox::shown().size(), 0);

    // The report: Save this paddock, then Print Report and Ctrl+S in the preview.
    auto* report = screens.get<frmReport>(ScreenId::frmReport);
    QVERIFY(activate(report));
    for (int i = 0; i < 20 && focused() != report->cmdSave; ++i)
        press(Qt::Key_Tab);
    MessageBox::armAnswers({MessageBox::Ok});
    press(Qt::Key_Space);
    QCOMPARE(querySql(fixture.store(), QStringLiteral("SELECT name FROM farmInfo")), QStringList{"Glenrock"});
    press(Qt::Key_Tab);
    QCOMPARE(focused(), static_cast<QWidget*>(report->cmdPrint));
    MessageBox::armAnswers({MessageBox::Yes});
    press(Qt::Key_Return);
    QPointer<ReportViewer> viewer;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<ReportViewer*>(widget); v && v->isVisible())
            viewer = v;
    }
    QVERIFY(viewer);
    // As the window system gives the opened preview the focus; offscreen, the report may still be
    // taking its activation back when the preview opens, so the preview is activated until it has it.
    for (int i = 0; i < 5 && (!focused() || focused()->window() != viewer); ++i) {
        QVERIFY(activate(viewer));
        settle();
        if (!focused() || focused()->window() != viewer)
            focusFirst(viewer);
        settle();
    }
    QVERIFY(focused());
    QCOMPARE(focused()->window(), static_cast<QWidget*>(viewer));
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath(QStringLiteral("report.pdf"));
    FileDialog::armAnswers({pdf});
    press(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo(pdf).size() > 0);
    press(Qt::Key_Escape);
    settle();
    QVERIFY(!viewer || !viewer->isVisible());
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
