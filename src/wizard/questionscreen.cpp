#include "questionscreen.h"

#include "messagebox.h"
#include "picture.h"
#include "report/help.h"
#include "statusstrip.h"
#include "store/paddocks.h"

#include <QComboBox>
#include <QLabel>

namespace {

constexpr int stripX = 106;
constexpr int stripWidth = 676;
constexpr int stripHeight = 62;
constexpr int bottomMargin = 6;
constexpr int buttonGap = 40;

} // namespace

QuestionScreen::QuestionScreen(ScreenId id)
    : Screen(id, windowSize)
{}

bool QuestionScreen::answerQuestions(const std::vector<Question>& questions, bool& nextform)
{
    for (const Question& question : questions) {
        const QString text = question.box->currentText();
        if (text.isEmpty()) {
            nextform = false;
            MessageBox::warning(this, question.message);
            return false;
        }
        *question.code = codes::codeAt(question.list, codes::indexOf(question.list, text));
        nextform = true;
    }
    return true;
}

void QuestionScreen::fill(QComboBox* box, codes::ChoiceList list)
{
    box->clear();
    box->addItems(codes::entries(list));
    box->setCurrentIndex(-1);
}

void QuestionScreen::chooseStoredIndex(QComboBox* box, const QVariant& stored)
{
    const int index = wholeNumber(stored, -1);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

bool QuestionScreen::isWord(const QVariant& stored, const char* word)
{
    return stored.toString().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

int QuestionScreen::wholeNumber(const QVariant& stored, int fallback)
{
    if (stored.isNull())
        return fallback;
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QComboBox* QuestionScreen::choiceBox(const QString& objectName, const QRect& geometry)
{
    auto* box = new QComboBox(client());
    box->setObjectName(objectName);
    box->setEditable(false);
    box->setGeometry(geometry);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

Picture* QuestionScreen::helpIcon(const QString& objectName, const QRect& geometry, std::function<void()> handler)
{
    auto* icon = new Picture(objectName, QStringLiteral(":/art/help.svg"), geometry, client());
    icon->setCursor(Qt::PointingHandCursor);
    connect(icon, &Picture::clicked, this, [handler = std::move(handler)] { handler(); });
    return icon;
}

Picture* QuestionScreen::helpIcon(const QString& objectName, const QRect& geometry, const QString& helpPage)
{
    return helpIcon(objectName, geometry, [helpPage] { showHelpPage(helpPage); });
}

Picture* QuestionScreen::leftStrip(const QString& resource)
{
    auto* strip = new Picture(QStringLiteral("Image2"), resource, QRect(0, 0, 96, client()->height()), client(), false);
    strip->lower();
    return strip;
}

QLabel* QuestionScreen::valueBox(const QString& objectName, const QString& text, const QRect& geometry)
{
    QLabel* box = label(objectName, text, geometry);
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

StatusStrip* QuestionScreen::statusStrip(int step)
{
    auto* strip = new StatusStrip(step, client());
    strip->setGeometry(stripX, client()->height() - bottomMargin - stripHeight, stripWidth, stripHeight);
    return strip;
}

int QuestionScreen::buttonRowY() const
{
    return client()->height() - bottomMargin - stripHeight - buttonGap;
}

std::optional<store::PaddockRecord> QuestionScreen::savedRow()
{
    const QString farm = state().farm;
    const QString paddock = state().paddock;
    try {
        std::optional<store::PaddockRecord> row = store::findFarmCode(farm, paddock);
        if (!row) {
            MessageBox::warning(this, QStringLiteral("The paddock \"%1\" of the farm \"%2\" is no longer in the "
                                                     "store. It may have been deleted.")
                                          .arg(paddock, farm));
        }
        return row;
    } catch (const StoreError& error) {
        MessageBox::warning(this, error.message());
        return std::nullopt;
    }
}
