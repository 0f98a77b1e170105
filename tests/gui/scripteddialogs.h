// Test stand-in for the toolkit's dialogs of GUIHelpers: answers come from the test, questions
// and messages are recorded. Installed for its lifetime.
#pragma once

#include "gui/helperdialogs.h"

#include <QStringList>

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

    QString askedFolder;
    QString askedFilter;
    QString proposedName;
    QStringList offeredFilters;
    int qualityQuestions = 0;
    int overwriteQuestions = 0;
    // "information: " or "warning: " followed by the text, in the order shown.
    QStringList messages;

    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    std::optional<SaveChoice> saveFileName(QWidget* parent, const QString& proposed,
                                           const QStringList& filters) override;
    std::optional<int> compressionQuality(QWidget* parent) override;
    bool confirmOverwrite(QWidget* parent) override;
    void information(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
};
