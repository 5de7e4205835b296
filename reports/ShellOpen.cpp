/*
 * Opens a document or web address with the desktop's default program and reports the outcome as a
 * shell-style code.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

QUrl documentUrl(const QString &fileName, const QString &directory)
{
    const QUrl url(fileName);
    // A drive letter also parses as a scheme, "c" for "C:/act.xlsx", so one letter is taken as a
    // file path.
    if (url.scheme().length() > 1) // "https:", "mailto:"; not a bare file name
        return url;
    if (QDir::isRelativePath(fileName) && !directory.isEmpty())
        return QUrl::fromLocalFile(QDir(directory).filePath(fileName));
    return QUrl::fromLocalFile(fileName);
}

} // namespace

int ShellOpen(const QString &fileName, const QString &parameters, const QString &directory,
              int showCommand)
{
    Q_UNUSED(parameters);
    Q_UNUSED(showCommand);
    // Whatever the reason for a failure, the caller gets SE_ERR_NOASSOC.
    return QDesktopServices::openUrl(documentUrl(fileName, directory)) ? SHELL_OPEN_DONE
                                                                        : SE_ERR_NOASSOC;
}
