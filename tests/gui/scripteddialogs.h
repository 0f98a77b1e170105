// Test stand-in for the toolkit's dialogs of GUIHelpers: answers come from the test, questions
// and messages are recorded. Installed for its lifetime.
#pragma once

#include "gui/helperdialogs.h"

#include <QStringList>

#include <deque>

class ScriptedDialogs : public HelperDialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    QString openAnswer;
    std::optional<SaveChoice> saveAnswer;
    std::optional<int> qualityAnswer;
    bool overwriteAnswer = false;
    bool confirmAnswer = false;
    // One answer per text question, taken in order; nothing stands for Cancel.
    std::deque<std::optional<QString>> textAnswers;

    QString askedFolder;
    QString askedFilter;
    QString proposedName;
    QStringList offeredFilters;
    int qualityQuestions = 0;
    int overwriteQuestions = 0;
    QStringList confirmQuestions;
    // Label and default text of every text question, as "label | default".
    QStringList textQuestions;
    // "information: ", "warning: " or "critical " + caption + ": " followed by the text, in the
    // order shown.
    QStringList messages;
    // The message of a failed save as recorded, naming the lines "path: reason".
    static QString failedSave(const QString& lines);

    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    std::optional<SaveChoice> saveFileName(QWidget* parent, const QString& proposed,
                                           const QStringList& filters) override;
    std::optional<int> compressionQuality(QWidget* parent) override;
    bool confirmOverwrite(QWidget* parent) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> text(QWidget* parent, const QString& label,
                                const QString& defaultText) override;
    void information(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    void critical(QWidget* parent, const QString& caption, const QString& text) override;
};
