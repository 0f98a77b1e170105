/*
 * Default HelperDialogs on the toolkit's modal dialogs, plus the switch between it and an
 * installed replacement. current() returns the installed object while one is set and a
 * function-local static instance otherwise, so callers always get a usable reference. Both yes/no
 * questions share one helper that builds a warning box with its own buttons. The save, quality and
 * text questions turn a cancel into an empty optional, and every message or input box except
 * critical() carries the program's own title.
 */
#include "gui/helperdialogs.h"

#include "gui/guihelpers.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Null until install() sets it. It is not owned here, so the installer must keep the object alive
// while it stays installed.
HelperDialogs* installedDialogs = nullptr;

// The custom buttons make "No" the default, so Enter alone does not confirm; any way of closing
// other than clicking "Yes" gives false, because clickedButton() is then not yes.
bool askYesNo(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, GUIHelpers::tr("Quorvant"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(GUIHelpers::tr("Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(GUIHelpers::tr("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace

void HelperDialogs::install(HelperDialogs* dialogs)
{
    installedDialogs = dialogs;
}

HelperDialogs& HelperDialogs::current()
{
    static HelperDialogs toolkitDialogs;
    return installedDialogs ? *installedDialogs : toolkitDialogs;
}

QString HelperDialogs::openFileName(QWidget* parent, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

std::optional<HelperDialogs::SaveChoice> HelperDialogs::saveFileName(QWidget* parent,
                                                                     const QString& proposedName,
                                                                     const QStringList& filters)
{
    // The caller asks about overwriting by itself, after it has added the extension.
    QString selectedFilter = filters.value(0);
    const QString name =
        QFileDialog::getSaveFileName(parent, QString(), proposedName, filters.join(";;"),
                                     &selectedFilter, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    // indexOf gives -1 for a filter not in the list, which the +1 turns into 0; with filters
    // {"*.png", "*.jpg"} and "*.jpg" left selected, the index is 2.
    return SaveChoice{name, int(filters.indexOf(selectedFilter)) + 1};
}

std::optional<int> HelperDialogs::compressionQuality(QWidget* parent)
{
    QInputDialog dialog(parent);
    dialog.setObjectName("CompressionInput");
    dialog.setWindowTitle(GUIHelpers::tr("Quorvant"));
    dialog.setLabelText(GUIHelpers::tr("Set compression quality (0=bad, 100=good):"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(0, 100);
    dialog.setIntStep(1);
    dialog.setIntValue(75);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

bool HelperDialogs::confirmOverwrite(QWidget* parent)
{
    return askYesNo(parent,
                    GUIHelpers::tr("File already exists!\nDo you want to overwrite this file?"));
}

bool HelperDialogs::confirm(QWidget* parent, const QString& text)
{
    return askYesNo(parent, text);
}

std::optional<QString> HelperDialogs::text(QWidget* parent, const QString& label,
                                           const QString& defaultText)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, GUIHelpers::tr("Quorvant"), label,
                                                 QLineEdit::Normal, defaultText, &ok);
    // An accepted empty input comes back as an empty string, not as nothing, so callers must check
    // for emptiness themselves.
    if (!ok)
        return std::nullopt;
    return answer;
}

void HelperDialogs::information(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, GUIHelpers::tr("Quorvant"), text);
}

void HelperDialogs::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, GUIHelpers::tr("Quorvant"), text);
}

void HelperDialogs::critical(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox::critical(parent, caption, text);
}
