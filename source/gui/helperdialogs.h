// The questions and messages of GUIHelpers and the landscape manager: by default the toolkit's
// dialogs, shown modally over the caller's widget. Tests install their own answers; the installed
// object stays the caller's.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class HelperDialogs
{
public:
    // The file name the user chose in the save dialog and the number (from 1) of the format
    // filter left selected; 0 when the dialog reported no filter of the list.
    struct SaveChoice
    {
        QString fileName;
        int filterIndex = 0;
    };

    virtual ~HelperDialogs() = default;

    // The dialogs GUIHelpers uses from now on; null returns to the toolkit's dialogs.
    static void install(HelperDialogs* dialogs);
    static HelperDialogs& current();

    // An empty name when the user cancelled.
    virtual QString openFileName(QWidget* parent, const QString& folder, const QString& filter);
    // Nothing when the user cancelled.
    virtual std::optional<SaveChoice> saveFileName(QWidget* parent, const QString& proposedName,
                                                   const QStringList& filters);
    // The compression quality from 0 to 100; nothing when the user cancelled.
    virtual std::optional<int> compressionQuality(QWidget* parent);
    // True only when the user answered "Yes"; "No" is the default answer.
    virtual bool confirmOverwrite(QWidget* parent);
    // A warning box with the text and the buttons "Yes" and "No"; true only for "Yes", "No"
    // being the default answer.
    virtual bool confirm(QWidget* parent, const QString& text);
    // The one-line text input with the label and the default text; nothing when the user
    // cancelled.
    virtual std::optional<QString> text(QWidget* parent, const QString& label,
                                        const QString& defaultText);
    virtual void information(QWidget* parent, const QString& text);
    virtual void warning(QWidget* parent, const QString& text);
    // A critical box with its own caption and one OK button.
    virtual void critical(QWidget* parent, const QString& caption, const QString& text);
};
