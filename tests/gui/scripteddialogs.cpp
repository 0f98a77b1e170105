/*
 * Implements the dialog interface for tests. Each question returns whatever the matching public
 * answer field holds at that moment. Each question's arguments, and every message, are stored in
 * other public fields for the test to check afterwards. The object installs itself while it lives
 * and installs null when destroyed.
 */
#include "scripteddialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    // Passes this object to install; the destructor passes null, so answers stop when the object
    // goes away.
    install(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    install(nullptr);
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& folder, const QString& filter)
{
    askedFolder = folder;
    askedFilter = filter;
    return openAnswer;
}

std::optional<HelperDialogs::SaveChoice>
ScriptedDialogs::saveFileName(QWidget*, const QString& proposed, const QStringList& filters)
{
    proposedName = proposed;
    offeredFilters = filters;
    return saveAnswer;
}

std::optional<int> ScriptedDialogs::compressionQuality(QWidget*)
{
    ++qualityQuestions;
    return qualityAnswer;
}

bool ScriptedDialogs::confirmOverwrite(QWidget*)
{
    ++overwriteQuestions;
    return overwriteAnswer;
}

bool ScriptedDialogs::confirm(QWidget*, const QString& text)
{
    confirmQuestions << text;
    return confirmAnswer;
}

std::optional<QString> ScriptedDialogs::text(QWidget*, const QString& label,
                                             const QString& defaultText)
{
    textQuestions << label + " | " + defaultText;
    // No answer left counts as Cancel. An empty optional in the queue is also Cancel but is used
    // up, so the answers {nullopt, "b"} give Cancel first and then "b".
    if (textAnswers.empty())
        return std::nullopt;
    if (!textAnswers.front()) {
        textAnswers.pop_front();
        return std::nullopt;
    }
    const QString answer = *textAnswers.front();
    textAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::failedSave(const QString& lines)
{
    // Builds the same string that information() records for this text, so a test can compare a
    // whole message at once.
    return "information: Can't save the landscape!\nThese files could not be written:\n" + lines;
}

void ScriptedDialogs::information(QWidget*, const QString& text)
{
    messages << "information: " + text;
}

void ScriptedDialogs::warning(QWidget*, const QString& text)
{
    messages << "warning: " + text;
}

void ScriptedDialogs::critical(QWidget*, const QString& caption, const QString& text)
{
    messages << "critical " + caption + ": " + text;
}
