#include "platform/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// Whether the user may create files in `folder`. Windows decides by the
// folder's access list, which file attributes do not show: a file is tried.
bool canCreateFilesIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/snipperhold-XXXXXX.tmp"));
    return probe.open();
}

// The installation's root: the folder above bin, where the program lies in
// an installation and in the zip, or else the program's own folder.
QString installationRoot()
{
    QDir folder(QCoreApplication::applicationDirPath());
    if (folder.dirName().compare(QStringLiteral("bin"), Qt::CaseInsensitive) == 0)
        folder.cdUp();
    return folder.canonicalPath();
}

// Whether `folder` is the installation's root or a folder inside it
// (Windows' paths compare without regard to case).
bool isInsideInstallation(const QString& folder)
{
    const QString root = installationRoot();
    const QString path = QDir(folder).canonicalPath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    return path.compare(root, Qt::CaseInsensitive) == 0
        || path.startsWith(root.endsWith(u'/') ? root : root + u'/', Qt::CaseInsensitive);
}

} // namespace

namespace userfiles {

QString settingsFolder()
{
    // %LOCALAPPDATA%\Snipperhold, always, never the program's folder: an
    // installed program sits in Program Files, which only administrators may
    // write, and one copy unpacked from the zip may be started by several
    // users, each with a setting of their own. The local folder rather than
    // the roaming one: whether the window starts in the tray is a choice for
    // one machine.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/Snipperhold");
    if (!QDir().mkpath(folder))
        return {};
    // As the user sees it in messages.
    return QDir::toNativeSeparators(folder);
}

QString keptHistoryPath()
{
    // %LOCALAPPDATA%\Snipperhold\history.txt, beside the settings: the
    // copies of one user on one machine.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir::toNativeSeparators(base + QStringLiteral("/Snipperhold/history.txt"));
}

QString instanceLockFolder()
{
    // %LOCALAPPDATA%\Snipperhold, the program's own per-user folder, where a
    // lock left by a crash stays out of the user's sight and goes with the
    // user's data when that is removed. (Qt's runtime location on Windows is
    // the profile's root folder.)
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QDir::tempPath();
    const QString folder = base + QStringLiteral("/Snipperhold");
    return QDir().mkpath(folder) ? folder : QDir::tempPath();
}

bool systemSaveDialog()
{
    return true;
}

QString saveDialogFolder()
{
    // A start from the Start menu, the installer's finish page or Explorer
    // has a folder of the program's own installation as its working folder
    // (the shortcut starts in the installation's root, Explorer in bin):
    // Program Files, installed, where the user may not write; unpacked from
    // the zip, a folder of program files all the same. Then, as for a
    // folder the user cannot write to, Documents.
    const QString current = QDir::currentPath();
    if (!isInsideInstallation(current) && canCreateFilesIn(current))
        return QDir::toNativeSeparators(current);
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QByteArray encodeText(const QString& text)
{
    // UTF-8 with a byte-order mark: the ANSI code page would turn every
    // character outside it into "?", and the mark tells Notepad and the
    // other Windows editors that the file is UTF-8.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace userfiles
