/*
 * Builds the factor help dialog. Every page listed by tip::pages() is created once at the same
 * origin, stored by name in m_pages and in listing order in m_order, and is then hidden or shown
 * by showPage. PageBuilder turns each page's item list into widgets and layouts, and its buttons
 * call back into showPage with a target name, which is how pages link to one another. The dialog
 * also watches the application's focus window and unloads itself once another window of the
 * program becomes active after this one has been active.
 */
#include "frmTip.h"

#include "helpwidgets.h"
#include "tippages.h"
#include "ui/picture.h"
#include "ui/screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

namespace {

const QString windowCaption = QStringLiteral("Quorlan");
const QString okCaption = QStringLiteral("OK");
const QSize windowSize(px(8475), px(4425));
const QRect okGeometry(px(6960), px(120), px(1215), px(375));
const QPoint pageOrigin(px(120), px(120));
// Pages no wider than this leave room for the window's own picture at the right.
constexpr int narrowPageWidth = px(3975);

constexpr int pageMargin = 8;
constexpr int itemSpacing = 6;

// A window that belongs to `owner`, such as one of its tooltips or popups.
bool belongsTo(const QWindow* window, const QWindow* owner)
{
    // Walks up the chain of transient parents, so a popup of one of this window's popups still
    // counts; the walk ends with false when the chain runs out without reaching `owner`.
    for (; window; window = window->transientParent()) {
        if (window == owner)
            return true;
    }
    return false;
}

// Lays out the items of one page inside it, top to bottom.
class PageBuilder
{
public:
    // `turnTo` receives a page name whenever one of this page's buttons is clicked.
    PageBuilder(QWidget* page, std::function<void(const QString&)> turnTo)
        : m_page(page)
        , m_layout(new QVBoxLayout(page))
        , m_turnTo(std::move(turnTo))
    {
        m_layout->setContentsMargins(pageMargin, pageMargin - 2, pageMargin, pageMargin);
        m_layout->setSpacing(itemSpacing);
    }

    void build(const std::vector<tip::Item>& items)
    {
        // A single row of buttons that ends a page ("Back", "Pictures") sits at its bottom edge; a
        // column of buttons that makes up the page follows the text above it.
        const bool navigationRow = items.size() > 1 && items.back().kind == tip::Item::Buttons &&
                                   items[items.size() - 2].kind != tip::Item::Buttons;
        // This is the index where the bottom stretch goes. For items Text, Picture, Buttons it is
        // 2, so the stretch lands before the buttons and pushes them to the bottom. For Text,
        // Buttons, Buttons, or for a page with a single item, it equals the size and the stretch
        // goes after everything.
        const std::size_t buttonsFrom = navigationRow ? items.size() - 1 : items.size();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == buttonsFrom)
                m_layout->addStretch(1);
            const tip::Item& item = items[i];
            // An item followed by a Caption is handed that caption and the loop then skips it; of
            // all item kinds, only Picture places the caption.
            const bool captioned = i + 1 < items.size() && items[i + 1].kind == tip::Item::Caption;
            add(item, captioned ? &items[i + 1] : nullptr);
            if (captioned)
                ++i;
        }
        // Without a navigation row, the stretch comes last and keeps the content packed at the
        // top.
        if (buttonsFrom == items.size())
            m_layout->addStretch(1);
    }

private:
    void add(const tip::Item& item, const tip::Item* caption)
    {
        // Any item other than a Row ends the current grid. Consecutive Row items therefore share
        // one grid, and a run of rows after some other item starts a new grid.
        if (item.kind != tip::Item::Row)
            m_rows = nullptr;
        switch (item.kind) {
        case tip::Item::Title:
            m_layout->addWidget(helpText(QStringLiteral("lblTitle"), item.text, uiFont(9.75, true), m_page));
            break;
        case tip::Item::SmallTitle:
            m_layout->addWidget(helpText(QStringLiteral("lblTitle"), item.text, uiFont(8.25, true), m_page));
            break;
        case tip::Item::Text:
        case tip::Item::LargeText:
        case tip::Item::Caption:
            // Text, LargeText and Caption labels share one counter, and only LargeText uses the
            // larger size.
            m_layout->addWidget(helpText(QStringLiteral("lblText%1").arg(++m_texts), item.text,
                                         uiFont(item.kind == tip::Item::LargeText ? 9.75 : 8.25), m_page));
            break;
        case tip::Item::Picture:
            addPictures(item, caption);
            break;
        case tip::Item::Buttons:
            addButtons(item.links);
            break;
        case tip::Item::Row:
            addRow(item);
            break;
        case tip::Item::Framed:
            addFramed(item);
            break;
        }
    }

    Picture* picture(const QString& resource, QSize size, QWidget* parent)
    {
        // Pictures are numbered across the whole page, and the fixed size stops layouts from
        // stretching or squeezing them.
        auto* drawing = new Picture(QStringLiteral("imgPicture%1").arg(++m_pictures), resource, QRect(QPoint(), size),
                                    parent, false);
        drawing->setFixedSize(size);
        return drawing;
    }

    void addPictures(const tip::Item& item, const tip::Item* caption)
    {
        auto* block = new QVBoxLayout;
        block->setSpacing(1);
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        // Stretches on both sides centre the pictures as a group, and a caption sits directly
        // beneath them with only 1 pixel between.
        line->addStretch(1);
        for (const QString& resource : item.pictures)
            line->addWidget(picture(resource, item.size, m_page));
        line->addStretch(1);
        block->addLayout(line);
        if (caption)
            block->addWidget(helpText(QStringLiteral("lblCaption"), caption->text, uiFont(), m_page));
        m_layout->addLayout(block);
    }

    QPushButton* pageButton(const tip::Link& link, QWidget* parent)
    {
        // Both the object name and the "target" property carry the name of the page the button
        // leads to.
        auto* button = new WrapButton(QStringLiteral("cmd") + link.target, link.caption, parent);
        button->setProperty("target", link.target);
        // The lambda copies the callback and the target because the PageBuilder is a temporary,
        // gone before any click. Using m_page as the context ties the connection's life to the
        // page.
        QObject::connect(button, &QPushButton::clicked, m_page,
                         [turnTo = m_turnTo, target = link.target] { turnTo(target); });
        return button;
    }

    void addButtons(const std::vector<tip::Link>& links)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(itemSpacing);
        for (const tip::Link& link : links)
            line->addWidget(pageButton(link, m_page), 1);
        m_layout->addLayout(line);
    }

    // Each Row becomes one grid row: text in column 0, an optional picture in column 1, and the
    // note or link buttons in column 2. Column 3 takes all the surplus width, so the first three
    // columns keep their natural widths.
    void addRow(const tip::Item& item)
    {
        if (!m_rows) {
            m_rows = new QGridLayout;
            m_rows->setHorizontalSpacing(8);
            m_rows->setVerticalSpacing(4);
            m_rows->setColumnStretch(3, 1);
            m_layout->addLayout(m_rows);
        }
        const int row = m_rows->rowCount();
        // New rows go below those already in the grid, and the label name follows the one-based
        // grid row.
        const QString name = QStringLiteral("lblRow%1").arg(row + 1);
        m_rows->addWidget(helpText(name, item.text, uiFont(), m_page), row, 0, Qt::AlignVCenter);
        // The minimum of 25 keeps rows the same height even when a row holds only text.
        m_rows->setRowMinimumHeight(row, 25);
        if (!item.pictures.isEmpty())
            m_rows->addWidget(picture(item.pictures.first(), item.size, m_page), row, 1, Qt::AlignVCenter);
        if (!item.note.isEmpty())
            m_rows->addWidget(helpText(name + QStringLiteral("Note"), item.note, uiFont(), m_page), row, 2,
                              Qt::AlignVCenter);
        for (const tip::Link& link : item.links) {
            QPushButton* button = pageButton(link, m_page);
            button->setFixedWidth(64);
            m_rows->addWidget(button, row, 2, Qt::AlignVCenter);
        }
    }

    // The item must have at least one picture, because pictures.first() is taken. The note becomes
    // a bold, unwrapped, right-aligned range label at the end of the frame.
    void addFramed(const tip::Item& item)
    {
        // Framed items have their own counter, which numbers both the frame and its labels.
        const int number = ++m_framed;
        auto* frame = new HelpPanel(QStringLiteral("fraRow%1").arg(number), m_page);
        auto* line = new QHBoxLayout(frame);
        line->setContentsMargins(6, 6, 8, 6);
        line->setSpacing(8);
        line->addWidget(picture(item.pictures.first(), item.size, frame));
        const QString name = QStringLiteral("lblRow%1").arg(number);
        QLabel* description = helpText(name, item.text, uiFont(), frame);
        description->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->addWidget(description, 1);
        QLabel* range = helpText(name + QStringLiteral("Range"), item.note, uiFont(8.25, true), frame);
        range->setWordWrap(false);
        range->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(range);
        m_layout->addWidget(frame);
    }

    QWidget* m_page;
    QVBoxLayout* m_layout;
    std::function<void(const QString&)> m_turnTo;
    // The grid that the next Row item joins; it is null whenever the last item added was not a
    // Row.
    QGridLayout* m_rows = nullptr;
    // Counters behind the object names; each PageBuilder starts them at 0, so names repeat from
    // page to page.
    int m_texts = 0;
    int m_pictures = 0;
    int m_framed = 0;
};

} // namespace

frmTip::frmTip()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmTip"));
    Screens::instance().unloadWhenClosed(this);
    setWindowTitle(windowCaption);
    setFont(uiFont());
    setFixedSize(windowSize);

    // The backdrop fills the area to the right of a narrow page and below the OK button. Its left
    // edge is 8 pixels past the widest narrow page, its top is 9 pixels below the button, and its
    // right and bottom edges stop 8 pixels inside the window.
    imgBackdrop = new Picture(QStringLiteral("imgBackdrop"), QStringLiteral(":/help/backdrop.svg"),
                              QRect(pageOrigin.x() + narrowPageWidth + 8, okGeometry.bottom() + 9,
                                    windowSize.width() - pageOrigin.x() - narrowPageWidth - 16,
                                    windowSize.height() - okGeometry.bottom() - 17),
                              this, false);

    // The pages are created after the backdrop, so as later siblings they are drawn over it.
    for (const tip::Page& page : tip::pages()) {
        QWidget* panel = buildPage(page);
        m_pages.insert(page.name, panel);
        m_order << page.name;
    }

    // OK is created after the pages, so it stays above them.
    cmdOK = new QPushButton(okCaption, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(okGeometry);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmTip::accept);

    // Focus changes are tracked for the whole application, not just for this dialog.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmTip::focusMoved);
}

QWidget* frmTip::buildPage(const tip::Page& page)
{
    auto* panel = new HelpPanel(page.name, this);
    panel->setGeometry(QRect(pageOrigin, page.size));
    // The builder lives only for this call; each page button keeps its own copy of the callback.
    PageBuilder(panel, [this](const QString& target) { showPage(target); }).build(page.items);
    return panel;
}

void frmTip::loadSteps()
{
    // Hides every page but leaves the backdrop as it is.
    for (QWidget* panel : std::as_const(m_pages))
        panel->hide();
}

bool frmTip::showPage(const QString& name)
{
    QWidget* target = m_pages.value(name);
    // An unknown name returns before anything is hidden, so the current page stays on screen.
    if (!target)
        return false;
    loadSteps();
    // The backdrop shows only beside pages no wider than narrowPageWidth, where there is room for
    // it.
    imgBackdrop->setVisible(target->width() <= narrowPageWidth);
    target->show();
    return true;
}

void frmTip::focusMoved(QWindow* focus)
{
    const QWindow* own = windowHandle();
    // Nothing happens before the dialog has a native window, or while it is hidden.
    if (!own || !isVisible())
        return;
    if (focus == own) {
        // The flag is set once and never cleared, because the dialog is unloaded rather than
        // reused.
        m_wasActive = true;
        return;
    }
    // Another window of the program has become the active one. Focus leaving the program (null) does
    // not count, nor does a change that reaches us before this window was ever active.
    if (focus && m_wasActive && !belongsTo(focus, own))
        unload();
}

void frmTip::unload()
{
    Screens::instance().unload(ScreenId::frmTip);
}
