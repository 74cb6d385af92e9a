// Details of the later screens a careful user notices: windows stacked after a load, message boxes
// raised while the report opens, the report's reason lists and headings, and the printed report's
// cut texts.
#include "reportwizard.h"

#include "report/reportviewer.h"
#include "report/resultsview.h"
#include "wizard/frmLoadPaddock.h"
#include "ui/filedialog.h"
#include "ui/messagebox.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTimer>

using namespace reportwizard;

namespace {

// "Load a paddock" on Farm Information, the farm and its one paddock picked, "Load".
void loadPaddock(const Answers& a)
{
    QTest::mouseClick(on<QPushButton>("frmInfo", "cmdLoadPaddock"), Qt::LeftButton);
    auto* window = static_cast<frmLoadPaddock*>(screenWidget(QStringLiteral("frmLoadPaddock")));
    QComboBox* farms = window->cboFarm;
    const int index = farms->findText(a.farm, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(a.farm));
    farms->showPopup();
    farms->view()->setCurrentIndex(farms->model()->index(index, 0));
    QTest::keyClick(farms->view(), Qt::Key_Return);
    QListWidget* paddocks = window->LstPaddock;
    QCOMPARE(paddocks->count(), 1);
    QTest::mouseClick(paddocks->viewport(), Qt::LeftButton, {}, paddocks->visualItemRect(paddocks->item(0)).center());
    QTest::mouseClick(window->cmdLoad, Qt::LeftButton);
    settle();
}

// The program's windows on screen: every visible top-level window but menus and tooltips.
QList<QWidget*> windowsOnScreen()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            shown << window;
    }
    return shown;
}

// Only the current window shows: every other window on screen lies wholly behind it.
void verifyOnlyShows(const char* current)
{
    QWidget* front = screenWidget(QLatin1String(current));
    QVERIFY2(front->isVisible(), current);
    for (QWidget* window : windowsOnScreen()) {
        QVERIFY2(window == front || front->frameGeometry().contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 (%2) shows beside %3 (%4)")
                                .arg(window->objectName())
                                .arg(QString::number(window->frameGeometry().height()))
                                .arg(QLatin1String(current))
                                .arg(QString::number(front->frameGeometry().height()))));
    }
}

// The rectangle of `a` lies centred on `b`, to a pixel.
bool centredOn(const QRect& a, const QRect& b)
{
    return (a.center() - b.center()).manhattanLength() <= 2;
}

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The printed line that starts with a caption, with runs of blanks reduced to one.
QString printedLine(const QString& page, const QString& caption)
{
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (simple.startsWith(caption))
            return simple;
    }
    return QString();
}

// The height of a printed word's box, in points, from pdftotext's bounding boxes: the font's size.
double wordHeight(const QString& pdf, const QString& text)
{
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == text)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return -1;
}

// The entries of a reason list, each with its comma.
QStringList entriesOf(const QString& reasons)
{
    QStringList entries;
    for (const QString& entry : reasons.split(QLatin1Char(','), Qt::SkipEmptyParts))
        entries << entry + QLatin1Char(',');
    return entries;
}

} // namespace

class TestReportEdges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedFarmInformationStaysOutOfSight();
    void boxesOfAnOpeningReportAreCentredOverIt();
    void realBoxOfAnOpeningReportIsCentredOverIt();
    void reasonLinesBreakBetweenEntries();
    void scoreHeadingsClearTheHelpImage();
    void frameEdgeShowsBelowTheLastReasonBox();
    void printedCutsEndInAnEllipsis();
};

// Farm Information (792 x 608) is taller than the screens after it (792 x 546 and 792 x 566): after
// a load and "Next", nothing of it may stand out above or below them.
void TestReportEdges::loadedFarmInformationStaysOutOfSight()
{
    GuiFixture fixture;
    const Answers a = beefWesternAustralia();
    openReport(a);
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdRestart"), Qt::LeftButton);
    settle();
    MessageBox::clear();
    loadPaddock(a);
    if (QTest::currentTestFailed())
        return;
    verifyOnlyShows("frmInfo");

    QTest::mouseClick(on<QPushButton>("frmInfo", "cmdNext"), Qt::LeftButton);
    verifyOnlyShows("frmlandchar");
    QTest::mouseClick(on<QPushButton>("frmlandchar", "cmdnext"), Qt::LeftButton);
    verifyOnlyShows(nutrientScreen(a));
    QTest::mouseClick(on<QPushButton>(nutrientScreen(a), "cmdnext"), Qt::LeftButton);
    verifyOnlyShows("frmdaily");
    goToReport();
    verifyOnlyShows("frmReport");

    // "Back" all the way: Land Features still brings Farm Information back as it was left.
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdBack"), Qt::LeftButton);
    settle();
    verifyOnlyShows("frmdaily");
    QTest::mouseClick(on<QPushButton>("frmdaily", "cmdback"), Qt::LeftButton);
    verifyOnlyShows(nutrientScreen(a));
    QTest::mouseClick(on<QPushButton>(nutrientScreen(a), "cmdback"), Qt::LeftButton);
    verifyOnlyShows("frmlandchar");
    QTest::mouseClick(on<QPushButton>("frmlandchar", "cmbback"), Qt::LeftButton);
    verifyOnlyShows("frmInfo");
    QCOMPARE(on<QLineEdit>("frmInfo", "txtfarm")->text(), a.farm);
    QVERIFY(on<QPushButton>("frmInfo", "cmdNext")->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    verifyMessageBoxesConsumed();
}

// The report opens hidden and computes before it shows: the message of a missing coefficient row is
// raised while no window of the program is on screen. It belongs over the report, not in a corner.
void TestReportEdges::boxesOfAnOpeningReportAreCentredOverIt()
{
    GuiFixture fixture;
    const Answers a = dairyVictoria();
    execSql(fixture.store(), QStringLiteral("DELETE FROM n_gaseous WHERE ID = 13;"));
    answerFarmAndRegion(a);
    answerQuestions(a);
    goToReport();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(reportwizard::report()->isVisible());
    const QRect over = MessageBox::shown().first().over;
    QVERIFY2(
        centredOn(over, reportwizard::report()->frameGeometry()),
        qPrintable(
            QStringLiteral("box over %1,%2 %3x%4").arg(over.x()).arg(over.y()).arg(over.width()).arg(over.height())));
    verifyMessageBoxesConsumed();
}

// The same with a real message box, answered as soon as it shows.
void TestReportEdges::realBoxOfAnOpeningReportIsCentredOverIt()
{
    GuiFixture fixture;
    const Answers a = dairyVictoria();
    execSql(fixture.store(), QStringLiteral("DELETE FROM n_gaseous WHERE ID = 13;"));
    answerFarmAndRegion(a);
    answerQuestions(a);

    MessageBox::setTestMode(false);
    QList<QRect> boxes;
    QTimer answer;
    answer.setInterval(0);
    connect(&answer, &QTimer::timeout, this, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            boxes << box->frameGeometry();
            box->done(QMessageBox::Ok);
        }
    });
    answer.start();
    goToReport();
    answer.stop();
    MessageBox::setTestMode(true);

    QCOMPARE(boxes.size(), 1);
    QVERIFY(reportwizard::report()->isVisible());
    const QRect window = reportwizard::report()->frameGeometry();
    const QPoint offset = boxes.first().center() - window.center();
    // Qt places a box before it takes its final size, so its middle may fall a little off the window's.
    QVERIFY2(qAbs(offset.x()) < boxes.first().width() / 4 && qAbs(offset.y()) < boxes.first().height() / 2,
             qPrintable(QStringLiteral("box %1,%2 %3x%4, report %5,%6 %7x%8")
                            .arg(boxes.first().x())
                            .arg(boxes.first().y())
                            .arg(boxes.first().width())
                            .arg(boxes.first().height())
                            .arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())));
}

// Long reason lists are shown on lines that break only between entries: "Surplus water," and
// "Effluent method/timing," stay whole.
void TestReportEdges::reasonLinesBreakBetweenEntries()
{
    GuiFixture fixture;
    Answers a = everythingAtEight();
    a.pbi = 0; // "> 280": P runoff lists "Topsoil P fixation," too
    openReport(a);
    for (Pathway pathway : displayOrder) {
        auto* box = qobject_cast<ReasonBox*>(reportwizard::report()->resultsView()->reasonBox(pathway));
        QVERIFY(box);
        const QString reasons = box->text();
        QVERIFY2(reasons.size() > 80, qPrintable(pathwayKey(pathway)));
        const QStringList lines = box->lines();
        QCOMPARE(lines.join(QString()), reasons);
        const QStringList entries = entriesOf(reasons);
        const QFontMetrics metrics(box->font());
        for (const QString& line : lines) {
            QVERIFY2(line.endsWith(QLatin1Char(',')), qPrintable(line));
            for (const QString& entry : entriesOf(line))
                QVERIFY2(entries.contains(entry), qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(entry, line)));
            QVERIFY2(metrics.horizontalAdvance(line) <= box->textArea().width() || entriesOf(line).size() == 1,
                     qPrintable(line));
        }
        QVERIFY2(lines.size() >= 2, qPrintable(reasons));
    }
    const QString nRunoff = reportwizard::report()->resultsView()->reasonBox(Pathway::nrunoff)->text();
    QVERIFY(nRunoff.contains(QStringLiteral("Surplus water,")));
    QVERIFY(nRunoff.contains(QStringLiteral("Effluent method/timing,")));
}

// "(Max of 8)" and "Score" end before the help image begins, as drawn, and stand over the score
// boxes.
void TestReportEdges::scoreHeadingsClearTheHelpImage()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    ResultsView* r = reportwizard::report()->resultsView();

    // The first column of the help image that holds paint.
    QSvgRenderer svg(r->imgScore->resource());
    QImage drawn(r->imgScore->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        svg.render(&painter, QRectF(drawn.rect()));
    }
    int firstPainted = drawn.width();
    for (int x = 0; x < drawn.width() && firstPainted == drawn.width(); ++x) {
        for (int y = 0; y < drawn.height(); ++y) {
            if (qAlpha(drawn.pixel(x, y)) > 0) {
                firstPainted = x;
                break;
            }
        }
    }
    const int imageLeft = r->imgScore->x() + firstPainted;

    const QRect scoreBox = r->scoreBox(Pathway::prunoff)->geometry();
    for (QLabel* heading : {r->Label8, r->Label6}) {
        const QFontMetrics metrics(heading->font());
        const QRect text = QStyle::alignedRect(Qt::LeftToRight, heading->alignment(),
                                               QSize(metrics.horizontalAdvance(heading->text()), metrics.height()),
                                               heading->geometry());
        QVERIFY2(text.right() + 2 < imageLeft, qPrintable(QStringLiteral("%1 ends at %2, the image begins at %3")
                                                              .arg(heading->text())
                                                              .arg(text.right())
                                                              .arg(imageLeft)));
        QVERIFY2(qAbs(text.center().x() - scoreBox.center().x()) <= 2, qPrintable(heading->text()));
    }
}

// The frame's etched bottom edge shows under the Gaseous Emission reason box.
void TestReportEdges::frameEdgeShowsBelowTheLastReasonBox()
{
    GuiFixture fixture;
    openReport(everythingAtEight());
    frmReport* r = reportwizard::report();
    QGroupBox* frame = r->Frame2;
    const QRect last = r->resultsView()->reasonBox(Pathway::nemission)->geometry();
    const int edge = frame->height() - 2; // the darker of the two lines
    QVERIFY2(last.bottom() < edge, qPrintable(QStringLiteral("box to %1, edge at %2").arg(last.bottom()).arg(edge)));
    const QImage shown = r->grab().toImage();
    const QColor mid = frame->palette().color(QPalette::Mid);
    for (int x = last.left(); x <= last.right(); x += 8)
        QCOMPARE(shown.pixelColor(frame->mapTo(r, QPoint(x, edge))).rgb(), mid.rgb());
}

// A reason list or an answer too long for its printed box ends in an ellipsis; one that fits does
// not. The P test prints in the size of the answers around it.
void TestReportEdges::printedCutsEndInAnEllipsis()
{
    GuiFixture fixture;
    // Every factor at its highest code: P runoff lists fifteen of its sixteen factors (not "Topsoil P
    // fixation,", whose high code goes with the lowest fixation), far too many for one printed line.
    openReport(everythingAtEight());
    const QString pRunoff = reportwizard::report()->results()[std::size_t(Pathway::prunoff)].reasons;
    QCOMPARE(pRunoff.size(), 196);
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdSave"), Qt::LeftButton);
    MessageBox::armAnswers({MessageBox::Yes});
    QTest::mouseClick(on<QPushButton>("frmReport", "cmdPrint"), Qt::LeftButton);
    ReportViewer* viewer = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<ReportViewer*>(widget); v && v->isVisible())
            viewer = v;
    }
    QVERIFY(viewer);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    FileDialog::armAnswers({pdf});
    viewer->savePdfAction()->trigger();
    viewer->close();
    settle();

    const QString page =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    const QString ellipsis(QChar(0x2026));
    const QString line = printedLine(page, QStringLiteral("P in runoff"));
    QVERIFY2(line.endsWith(ellipsis), qPrintable(line));
    const QString printed = line.mid(line.indexOf(QStringLiteral("Fertiliser")));
    QVERIFY2(pRunoff.startsWith(printed.chopped(1)), qPrintable(printed));
    QVERIFY2(printed.startsWith(QStringLiteral("Fertiliser timing,Soil P test,Hotspots,P rate,")), qPrintable(printed));
    // Answers too: "Central and North East" does not fit the region's box.
    QCOMPARE(printedLine(page, QStringLiteral("Region")).right(1), ellipsis);
    QVERIFY(QStringLiteral("Region Central and North East")
                .startsWith(printedLine(page, QStringLiteral("Region")).chopped(1)));
    for (const char* fits : {"Farm name", "Slope", "Hotspots", "Irrigation", "Date"})
        QVERIFY2(!printedLine(page, QLatin1String(fits)).contains(ellipsis), fits);

    const double pTest = wordHeight(pdf, QStringLiteral("Olsen"));
    const double soilP = wordHeight(pdf, QStringLiteral("tested")); // ">25 or soil not tested"
    QVERIFY(pTest > 0 && soilP > 0);
    QVERIFY2(qAbs(pTest - soilP) < 0.05 * soilP, qPrintable(QStringLiteral("%1 and %2").arg(pTest).arg(soilP)));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestReportEdges)
#include "tst_roughedges.moc"
