/*
 * Routes the question for a save file name either to QFileDialog or, in test mode, to one static
 * TestState. In test mode each request is recorded and takes the first armed answer. setTestMode
 * replaces the whole state, so switching the mode also drops the answers and records left from
 * earlier.
 */
#include "filedialog.h"

#include <QFileDialog>

namespace {

struct TestState
{
    bool on = false;
    QStringList answers;
    QList<FileDialog::Asked> asked;
};

TestState& test()
{
    static TestState state;
    return state;
}

} // namespace

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                 const QString& filter)
{
    if (test().on) {
        test().asked.append({caption, suggestedPath, filter});
        // Answers are taken in the order they were armed; when none remain the call returns an
        // empty string, the same as a cancel.
        return test().answers.isEmpty() ? QString() : test().answers.takeFirst();
    }
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter);
}

void FileDialog::setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

bool FileDialog::testMode()
{
    return test().on;
}

void FileDialog::armAnswers(const QStringList& fileNames)
{
    test().answers.append(fileNames);
}

int FileDialog::unusedAnswers()
{
    return int(test().answers.size());
}

QList<FileDialog::Asked> FileDialog::asked()
{
    return test().asked;
}
