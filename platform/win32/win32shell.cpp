// ShellExecuteA of win32.h: files and web addresses go to the desktop's handler through the
// toolkit, never through a shell.
#include "win32.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include <cstring>

namespace {

// Results of ShellExecuteA: above 32 is a success.
HINSTANCE shellResult(INT_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}
constexpr INT_PTR shellSuccess = 33;

bool isWebAddress(const QString& target)
{
    const QUrl url(target);
    // A one-letter scheme is a drive letter of a Windows path, not an address.
    return url.isValid() && url.scheme().size() > 1 &&
           (target.contains(QLatin1String("://")) || url.scheme() == QLatin1String("mailto"));
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return shellResult(SE_ERR_NOASSOC);
    if ((verb && std::strcmp(verb, "open") != 0) || (parameters && *parameters))
        return shellResult(SE_ERR_NOASSOC);
    if (!file || !*file)
        return shellResult(SE_ERR_FNF);

    const QString target = QFile::decodeName(file);
    QUrl url;
    if (isWebAddress(target)) {
        url = QUrl(target);
    } else {
        const QDir base(directory ? QFile::decodeName(directory) : QDir::currentPath());
        const QFileInfo info(base, target);
        if (!info.exists())
            return shellResult(SE_ERR_FNF);
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return shellResult(QDesktopServices::openUrl(url) ? shellSuccess : SE_ERR_NOASSOC);
}
