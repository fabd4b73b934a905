/*
 * Finds or creates a per-user scratch folder under the system temporary path and replaces files
 * through it by renaming. GetTempDirectory makes the folder with owner-only rights, or accepts an
 * existing entry only after lstat shows a directory owned by the effective user with no group or
 * other bits. Callers pass that path to CreateScratchFile, which opens a uniquely named file that
 * stays on disk after the QTemporaryFile object is gone. ReplaceFileAtomically then renames the
 * file over its target and deletes the scratch file if the rename fails.
 */
#include "settings/TempDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace qs {

namespace {

QString withSeparator(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return path;
}

QString unsafeFolderText(UiLanguage language, const QString& path) {
    const BilingualText text = {
        "临时文件夹不安全，无法使用：\n%1\n它必须是属于您自己、其他用户无法访问的文件夹。",
        "The temporary folder cannot be used safely:\n%1\nIt must be a folder "
        "of your own that no other user can access."};
    return text.in(language).arg(QDir::toNativeSeparators(path));
}

} // namespace

QString GetTempDirectory(UiLanguage language, QString* error) {
    QString base = QDir::tempPath();
    // A temporary path shorter than three characters, such as an empty one or a bare "/", is not
    // used; the program's own folder is taken instead.
    if (base.size() < 3)
        base = QCoreApplication::applicationDirPath();
    // The effective uid in the name keeps users apart: uid 1000 gives "qs500-1000".
    const QString folder = QDir(base).filePath(QStringLiteral("qs500-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(folder);

    // EEXIST falls through to the ownership check below; any other mkdir error gives up at once.
    if (::mkdir(native.constData(), 0700) == 0) {
        // A restrictive umask may have taken the owner's own rights away.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        if (error)
            *error = unsafeFolderText(language, folder);
        return QString();
    }
    // lstat: a symlink under the fixed name is refused, not followed.
    struct stat info {};
    // (st_mode & 077) == 0 means no group or other bits: 0700 passes, 0750 is refused.
    const bool safe = ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                      info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
    if (!safe) {
        if (error)
            *error = unsafeFolderText(language, folder);
        return QString();
    }
    return withSeparator(folder);
}

QString CreateScratchFile(const QString& folder, const QString& prefix) {
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral(".XXXXXX")));
    // Without this, the file would be deleted when `file` goes out of scope, and the caller would
    // get the name of a file that no longer exists.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

bool ReplaceFileAtomically(const QString& scratch, const QString& target) {
    // rename does not cross file systems, so the scratch file should sit in the same folder tree
    // as the target.
    if (::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(scratch);
    return false;
}

} // namespace qs
