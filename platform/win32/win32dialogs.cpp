// GetSaveFileNameA and CommDlgExtendedError of win32.h, on the toolkit's file dialog.
#include "win32.h"

#include "guithread.h"
#include "win32testhooks.h"
#include "windowhandles.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

#include <cstring>

namespace {

// Kept per thread, so CommDlgExtendedError reports the last dialog call of the calling thread; a
// cancelled dialog stores 0.
thread_local DWORD lastDialogError = 0;

BOOL failWith(DWORD error)
{
    lastDialogError = error;
    return FALSE;
}

// "Bitmap (*.bmp)" with "*.bmp" stays as it is; a description without its patterns gets them
// appended, as the toolkit reads the patterns from the last parentheses.
QString nameFilter(const QString& description, const QString& patterns)
{
    // Example: "Bitmap (*.bmp)" with patterns "*.bmp;*.dib" does not end in "(*.bmp *.dib)", so it
    // becomes "Bitmap (*.bmp) (*.bmp *.dib)".
    QString spaced = patterns;
    spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString suffix = QLatin1String("(") + spaced + QLatin1String(")");
    return description.endsWith(suffix) ? description : description + QLatin1Char(' ') + suffix;
}

QStringList nameFilters(LPCSTR list)
{
    QStringList filters;
    // The list holds pairs of NUL-terminated strings and ends with an empty one; a description
    // whose pattern string is empty stops the walk, so that description is dropped.
    while (list && *list) {
        const char* patterns = list + std::strlen(list) + 1;
        if (!*patterns)
            break;
        filters << nameFilter(QString::fromLocal8Bit(list), QString::fromLocal8Bit(patterns));
        list = patterns + std::strlen(patterns) + 1;
    }
    return filters;
}

std::optional<win32test::SaveDialogChoice>
runSaveDialog(const win32test::SaveDialogRequest& request)
{
    QFileDialog dialog(request.owner, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        // value() gives an empty string for an index outside the list.
        dialog.selectNameFilter(request.nameFilters.value(request.selectedFilter));
    }
    dialog.selectFile(request.proposedName);
    // Both a cancel and an accept with no file count as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return win32test::SaveDialogChoice{
        dialog.selectedFiles().constFirst(),
        int(request.nameFilters.indexOf(dialog.selectedNameFilter()))};
}

// Offsets of the file name and of its extension (after the dot; 0 without one) in the path.
void storeOffsets(OPENFILENAMEA& dialog, const QByteArray& path)
{
    // lastIndexOf returns -1 when there is no slash, so the name starts at 0. A dot before
    // nameStart lies in a folder name and is ignored, so "/a.b/c" gives offsets 5 and 0.
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    dialog.nFileOffset = WORD(nameStart);
    dialog.nFileExtension = dot >= nameStart ? WORD(dot + 1) : WORD(0);
}

} // namespace

BOOL GetSaveFileNameA(OPENFILENAMEA* dialog)
{
    // The size is checked first, so no other field is read from a structure with a different
    // layout.
    if (!dialog || dialog->lStructSize != sizeof(OPENFILENAMEA))
        return failWith(CDERR_STRUCTSIZE);
    // The dialog needs a widgets application and must run on the GUI thread.
    if (!qobject_cast<const QApplication*>(QCoreApplication::instance()) || !onGuiThread() ||
        !dialog->lpstrFile || dialog->nMaxFile == 0)
        return failWith(CDERR_INITIALIZATION);
    // lpstrFile is read as the proposed name, so it must hold a NUL within nMaxFile bytes.
    if (!std::memchr(dialog->lpstrFile, 0, dialog->nMaxFile))
        return failWith(FNERR_INVALIDFILENAME);

    const QStringList filters = nameFilters(dialog->lpstrFilter);
    // nFilterIndex is 1-based, and 0 is taken as the first filter; an index past the list falls
    // back to 0 below.
    const int filterIndex = dialog->nFilterIndex == 0 ? 0 : int(dialog->nFilterIndex) - 1;
    const win32test::SaveDialogRequest request{
        windowhandles::widgetFor(dialog->hwndOwner),
        dialog->lpstrTitle ? QString::fromLocal8Bit(dialog->lpstrTitle) : QString(),
        dialog->lpstrInitialDir ? QFile::decodeName(dialog->lpstrInitialDir) : QString(),
        QFile::decodeName(dialog->lpstrFile),
        filters,
        filterIndex < filters.size() ? filterIndex : 0,
        (dialog->Flags & OFN_OVERWRITEPROMPT) != 0};
    // When a hook is set, it answers in place of the real dialog.
    const auto hook = win32test::hooks::saveDialogHook();
    const std::optional<win32test::SaveDialogChoice> choice =
        hook ? hook(request) : runSaveDialog(request);
    if (!choice)
        return failWith(0);

    const QByteArray path = QFile::encodeName(choice->path);
    // The terminator needs a byte too, so a 10-byte path needs nMaxFile of at least 11.
    if (DWORD(path.size()) + 1 > dialog->nMaxFile) {
        // As the system does: the first two bytes tell the size needed.
        if (dialog->nMaxFile >= 2) {
            // Capped at 0xFFFF because only a WORD is written.
            const WORD needed = WORD(std::min<qsizetype>(path.size() + 1, 0xFFFF));
            std::memcpy(dialog->lpstrFile, &needed, sizeof(needed));
        }
        return failWith(FNERR_BUFFERTOOSMALL);
    }
    std::memcpy(dialog->lpstrFile, path.constData(), std::size_t(path.size()) + 1);
    // nFilterIndex changes only when the chosen filter maps back to one in the list.
    if (choice->selectedFilter >= 0)
        dialog->nFilterIndex = DWORD(choice->selectedFilter) + 1;
    storeOffsets(*dialog, path);
    // Success clears any earlier error on this thread.
    lastDialogError = 0;
    return TRUE;
}

DWORD CommDlgExtendedError()
{
    return lastDialogError;
}
