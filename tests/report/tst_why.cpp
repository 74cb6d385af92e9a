// The report's Why buttons and the Why window on the real widgets: the contributions it shows add up to
// the score the report shows, factors are named and classed, and the changes that would lower a
// ranking open in What if.
#include "reportwizard.h"

#include "engine/explain.h"
#include "engine/lowering.h"
#include "report/frmWhatIf.h"
#include "report/frmWhy.h"
#include "report/rankingbox.h"
#include "report/resultsview.h"

#include <QAccessible>
#include <QGroupBox>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

using namespace reportwizard;

namespace {

frmWhy* whyWindow()
{
    return static_cast<frmWhy*>(screenWidget(QStringLiteral("frmWhy")));
}

// An exact decimal shown in the window, in trillionths: "0.7788" is 778800000000.
qint64 decimalUnits(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    bool ok = parts.size() <= 2;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qint64 whole = parts.value(0).toLongLong(&ok);
    const QString fraction = parts.value(1).leftJustified(12, QLatin1Char('0'));
    const qint64 rest = fraction.toLongLong();
    if (!ok || fraction.size() != 12)
        qFatal("not an exact decimal: %s", qPrintable(text));
    return whole * ExactScore::unitsPerOne + (negative ? -rest : rest);
}

// The score shown on the report as it rounds an exact value: halves away from zero.
QString rounded(qint64 units)
{
    return scoreText(ExactScore{units});
}

void pressWhy(Pathway pathway)
{
    QToolButton* button = report()->resultsView()->whyButton(pathway);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Every control a user can tab to has a name for a screen reader.
void verifyNamed(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTreeWidget*>(w->parent()))
            continue;
        if (w->inherits("QScrollBar") && w->parent() && !w->parent()->objectName().startsWith(QLatin1String("hs")))
            continue;
        QVERIFY2(!accessibleName(w).trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName())));
    }
}

// The contrast ratio of two colours as the accessibility guidelines define it (4.5 is their minimum
// for text).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
}

} // namespace

class TestWhy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whyButtonsBesideEveryRow();
    void contributionsAddUpToTheReportScore_data();
    void contributionsAddUpToTheReportScore();
    void whatWouldLowerItAsTheEngineFindsIt();
    void proposalOpensInWhatIf();
    void explainMenuAfterTheSpecifiedOnes();
    void keyboardAndScreenReaderNames();
    void legibleUnderADarkPalette();
    void windowsGoWithTheReport();
};

// In the gap between each row's score box and its reason box, clear of every control of the frame,
// reachable with Tab, named for a screen reader.
void TestWhy::whyButtonsBesideEveryRow()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    ResultsView* view = report()->resultsView();
    for (Pathway pathway : displayOrder) {
        QToolButton* why = view->whyButton(pathway);
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(), QStringLiteral("Why"));
        QVERIFY(why->focusPolicy() & Qt::TabFocus);
        QCOMPARE(accessibleName(why), QStringLiteral("Why: ") + pathwayName(pathway));
        QVERIFY(view->rect().contains(why->geometry()));
        QVERIFY(why->geometry().left() >= view->scoreBox(pathway)->geometry().right());
        QVERIFY(why->geometry().right() < view->reasonBox(pathway)->geometry().left());
        QCOMPARE(why->geometry().top(), view->rankingBox(pathway)->geometry().top());
        for (QWidget* other : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != why && other->isVisible())
                QVERIFY2(!other->geometry().intersects(why->geometry()), qPrintable(other->objectName()));
        }
    }
    verifyMessageBoxesConsumed();
}

void TestWhy::contributionsAddUpToTheReportScore_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::newRow("dairy Victoria") << dairyVictoria();
    QTest::newRow("beef Western Australia") << beefWesternAustralia();
    QTest::newRow("sheep Queensland") << sheepQueensland();
    QTest::newRow("everything at eight") << everythingAtEight();
}

// For every pathway: each part is the sum of its terms, the parts add up to the score row, the score
// row rounds to the report's score box, terms come largest first, and each factor is named by its
// question with its answer and its kind.
void TestWhy::contributionsAddUpToTheReportScore()
{
    QFETCH(Answers, answers);
    GuiFixture fixture;
    openReport(answers);
    for (Pathway pathway : displayOrder) {
        pressWhy(pathway);
        frmWhy* why = whyWindow();
        QVERIFY(why->isVisible());
        QCOMPARE(why->pathway(), pathway);
        QCOMPARE(why->cboPathway->currentText(), pathwayName(pathway));
        QTreeWidget* tree = why->treeContributions;
        qint64 parts = 0;
        int kinds[2] = {0, 0};
        for (int i = 0; i + 1 < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* part = tree->topLevelItem(i);
            qint64 terms = 0;
            qint64 previous = std::numeric_limits<qint64>::max();
            for (int t = 0; t < part->childCount(); ++t) {
                QTreeWidgetItem* term = part->child(t);
                const qint64 units = decimalUnits(term->text(4));
                QVERIFY(units <= previous);
                previous = units;
                terms += units;
                const bool managed = term->text(2) == QStringLiteral("Management choice");
                QVERIFY(managed || term->text(2) == QStringLiteral("Fixed land feature"));
                ++kinds[managed ? 1 : 0];
                QVERIFY(!term->text(0).isEmpty() && !term->text(1).isEmpty());
                if (term->text(0) == QStringLiteral("Slope")) {
                    QCOMPARE(term->text(1), codes::entries(codes::ChoiceList::Slope)[answers.slope]);
                    QVERIFY(!managed);
                }
                if (term->text(0) == QStringLiteral("Stocking rate/ha"))
                    QVERIFY(managed);
            }
            QCOMPARE(terms, decimalUnits(part->text(4)));
            parts += terms;
        }
        QTreeWidgetItem* score = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QCOMPARE(score->text(0), QStringLiteral("Score"));
        QCOMPARE(parts, decimalUnits(score->text(4)));
        QCOMPARE(rounded(parts), report()->resultsView()->scoreBox(pathway)->text());
        QVERIFY(kinds[0] > 0 && kinds[1] > 0);
        QCOMPARE(why->lblRanking->text(), rankingWithScore(report()->results()[std::size_t(pathway)]));
    }
    verifyMessageBoxesConsumed();
}

// The window's "What would lower it" is the engine's search: for Low and Medium it says none is sought,
// for nothing found it says so, and otherwise lists each proposal with its new ranking.
void TestWhy::whatWouldLowerItAsTheEngineFindsIt()
{
    GuiFixture fixture;
    openReport(everythingAtEight());
    const ScoredAssessment shown = report()->scoredAssessment();
    const std::array<LoweringSearch, 7> searches = searchLowerings(shown.answers, shown.rows);
    int nothing = 0;
    int some = 0;
    for (Pathway pathway : displayOrder) {
        pressWhy(pathway);
        frmWhy* why = whyWindow();
        const LoweringSearch& search = searches[std::size_t(pathway)];
        QVERIFY(search.searched);
        if (search.proposals.empty()) {
            ++nothing;
            QVERIFY(
                why->lblLower->text().startsWith(QStringLiteral("Nothing within two management answers lowers it")));
            QVERIFY(!why->treeProposals->isVisible());
            continue;
        }
        ++some;
        QCOMPARE(why->treeProposals->topLevelItemCount(), int(search.proposals.size()));
        for (int i = 0; i < why->treeProposals->topLevelItemCount(); ++i) {
            const LoweringProposal& p = search.proposals[std::size_t(i)];
            QTreeWidgetItem* item = why->treeProposals->topLevelItem(i);
            QVERIFY(item->text(0).startsWith(answerWording(p.changes[0].answer)));
            QCOMPARE(item->text(0).count(QLatin1Char('\n')), int(p.changes.size()) - 1);
            QVERIFY(item->text(1).startsWith(p.result.ranking.trimmed() + QStringLiteral(", score ")));
        }
    }
    QVERIFY(nothing > 0 || some > 0);

    Screens::instance().unload(ScreenId::frmWhy);
    settle();
    openReport(sheepQueensland());
    for (Pathway pathway : displayOrder) {
        const RiskBand band = riskBand(pathway, report()->results()[std::size_t(pathway)]);
        if (band == RiskBand::high || band == RiskBand::veryHigh)
            continue;
        pressWhy(pathway);
        QVERIFY(whyWindow()->lblLower->text().contains(QStringLiteral("only a High or Very High ranking is searched")));
        QVERIFY(!whyWindow()->cmdTryWhatIf->isVisible());
        break;
    }
    verifyMessageBoxesConsumed();
}

// The first proposal of a High pathway, tried with the keyboard: What if opens on a copy of the answers
// with the change made, and shows the pathway a band lower with its arrow.
void TestWhy::proposalOpensInWhatIf()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    const Assessment before = state().assessment;
    Pathway lowered = Pathway::prunoff;
    bool found = false;
    for (Pathway pathway : displayOrder) {
        pressWhy(pathway);
        if (!whyWindow()->proposals().empty()) {
            lowered = pathway;
            found = true;
            break;
        }
    }
    QVERIFY(found);
    frmWhy* why = whyWindow();
    QVERIFY(!why->cmdTryWhatIf->isEnabled());
    why->treeProposals->setFocus();
    QTest::keyClick(why->treeProposals, Qt::Key_Down);
    QVERIFY(why->cmdTryWhatIf->isEnabled());
    const LoweringProposal proposal = why->proposals().front();
    QTest::keyClick(why->cmdTryWhatIf, Qt::Key_Space);

    auto* whatIf = static_cast<frmWhatIf*>(screenWidget(QStringLiteral("frmWhatIf")));
    QVERIFY(whatIf->isVisible());
    QCOMPARE(whatIf->answers(), withChanges(before, proposal.changes));
    const PathwayResult& now = whatIf->results()[std::size_t(lowered)];
    QCOMPARE(now.ranking, proposal.result.ranking);
    QCOMPARE(whatIf->whatIfBox(lowered)->text(), rankingWithScore(now));
    QCOMPARE(whatIf->currentBox(lowered)->text(), rankingWithScore(report()->results()[std::size_t(lowered)]));
    QCOMPARE(whatIf->arrow(lowered)->text(), QStringLiteral("\u2193"));
    // Nothing changes until the copy is used.
    QCOMPARE(state().assessment, before);
    verifyMessageBoxesConsumed();
}

void TestWhy::explainMenuAfterTheSpecifiedOnes()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    frmReport* r = report();
    const QList<QAction*> bar = r->menuBar()->actions();
    QCOMPARE(bar.size(), 4);
    QCOMPARE(bar[0]->menu(), r->btnfunc);
    QCOMPARE(bar[1], r->btnexit);
    QCOMPARE(bar[2]->menu(), r->menuFarm);
    QCOMPARE(bar[3]->menu(), r->menuExplain);
    QCOMPARE(r->menuExplain->actions(), QList<QAction*>({r->menuWhy, r->menuWhatIf}));

    r->menuWhy->trigger();
    QVERIFY(whyWindow()->isVisible());
    QCOMPARE(whyWindow()->pathway(), displayOrder.front());
    // The pathway list moves the window from pathway to pathway.
    whyWindow()->cboPathway->setFocus();
    QTest::keyClick(whyWindow()->cboPathway, Qt::Key_Down);
    QCOMPARE(whyWindow()->pathway(), displayOrder[1]);
    QCOMPARE(whyWindow()->lblRanking->text(), rankingWithScore(r->results()[std::size_t(displayOrder[1])]));

    r->menuWhatIf->trigger();
    auto* whatIf = static_cast<frmWhatIf*>(screenWidget(QStringLiteral("frmWhatIf")));
    QVERIFY(whatIf->isVisible());
    QCOMPARE(whatIf->answers(), state().assessment);
    for (Pathway pathway : displayOrder) {
        QCOMPARE(whatIf->whatIfBox(pathway)->text(), whatIf->currentBox(pathway)->text());
        QVERIFY(whatIf->arrow(pathway)->text().isEmpty());
    }
    verifyMessageBoxesConsumed();
}

void TestWhy::keyboardAndScreenReaderNames()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    pressWhy(Pathway::nrunoff);
    verifyNamed(whyWindow());
    report()->menuWhatIf->trigger();
    auto* whatIf = static_cast<frmWhatIf*>(screenWidget(QStringLiteral("frmWhatIf")));
    verifyNamed(whatIf);
    // Every list can be reached from the first with Tab.
    QWidget* first = whatIf->list(Question::Slope);
    first->setFocus();
    QSet<QWidget*> reached;
    for (int i = 0; i < 60; ++i) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The effluent lists are disabled while no effluent is applied, as on the nutrient screen.
    for (const QuestionInfo& info : listQuestions()) {
        QComboBox* list = whatIf->list(info.question);
        QVERIFY2(reached.contains(list) != !list->isEnabled(), info.wording);
    }
    QVERIFY(!whatIf->list(Question::EffluentRate)->isEnabled());
    QVERIFY(reached.contains(whatIf->hsCover) && reached.contains(whatIf->hsDistance));
    QVERIFY(reached.contains(whatIf->cmdUse) && reached.contains(whatIf->cmdClose));
    verifyMessageBoxesConsumed();
}

// Under a dark palette the coloured boxes keep dark text on their colour; everything else takes the
// palette.
void TestWhy::legibleUnderADarkPalette()
{
    const QPalette original = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    {
        GuiFixture fixture;
        openReport(everythingAtEight());
        pressWhy(Pathway::prunoff);
        report()->menuWhatIf->trigger();
        QList<RankingBox*> boxes = whyWindow()->findChildren<RankingBox*>();
        boxes += screenWidget(QStringLiteral("frmWhatIf"))->findChildren<RankingBox*>();
        QVERIFY(boxes.size() == 15);
        for (RankingBox* box : boxes) {
            const QImage shot = box->grab().toImage();
            const QColor background = shot.pixelColor(3, shot.height() / 2);
            QCOMPARE(background, box->palette().color(QPalette::Window));
            QVERIFY(contrast(box->palette().color(QPalette::WindowText), background) >= 4.5);
        }
        QCOMPARE(whyWindow()->lblSummary->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    QApplication::setPalette(original);
    verifyMessageBoxesConsumed();
}

// Back on the report discards both windows; they explain a report that is no longer shown.
void TestWhy::windowsGoWithTheReport()
{
    GuiFixture fixture;
    openReport(dairyVictoria());
    pressWhy(Pathway::prunoff);
    report()->menuWhatIf->trigger();
    QTest::mouseClick(report()->cmdBack, Qt::LeftButton);
    settle();
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmReport));
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmWhy));
    QVERIFY(!Screens::instance().isLoaded(ScreenId::frmWhatIf));
    verifyMessageBoxesConsumed();
}

QTEST_MAIN(TestWhy)
#include "tst_why.moc"
