#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every file dialog of the program goes through here. A test switches it to test mode and arms the
// file names the user would choose; no dialog is shown then.
class FileDialog
{
public:
    // The file name the user chose to save to, or an empty text when the user cancelled.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                const QString& filter);

    struct Asked
    {
        QString caption;
        QString suggestedPath;
        QString filter;
    };

    // Test mode: each dialog is recorded and takes the next armed answer; with none armed it counts
    // as cancelled (an empty answer).
    static void setTestMode(bool on);
    static bool testMode();
    static void armAnswers(const QStringList& fileNames);
    static int unusedAnswers();
    static QList<Asked> asked();
};
