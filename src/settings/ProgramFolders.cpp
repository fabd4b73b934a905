/*
 * Decides where the settings file, the data folder and the install folder live. The five-argument
 * rule takes every input as a parameter. The one-argument overload gathers those inputs from the
 * running process and creates the chosen folders. A --config override wins first, then the
 * executable's folder if this user may write to it, and otherwise a qs500 subfolder under each XDG
 * home. The install folder is always the executable's absolute folder.
 */
#include "settings/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace qs {

namespace {

const QString SettingsFileName = QStringLiteral("syscfg.ini");
const QString XdgSubfolder = QStringLiteral("qs500");

bool writableByThisUser(const QString& folder) {
    // Both write and search permission on the folder are needed to create files in it; access
    // checks them for the real user.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

} // namespace

ProgramFolders ProgramFolders::Beside(const QString& configFile) {
    const QString folder = QFileInfo(configFile).absolutePath();
    // configFile is kept as given, while all three folders use its absolute folder.
    return {configFile, folder, folder};
}

ProgramFolders DecideProgramFolders(const QString& executableFolder, bool executableFolderWritable,
                                    const QString& configOverride, const QString& xdgConfigHome,
                                    const QString& xdgDataHome) {
    ProgramFolders folders;
    folders.InstallFolder = QDir(executableFolder).absolutePath();
    // A relative override is resolved by QFileInfo against the current directory.
    if (!configOverride.isEmpty()) {
        const QFileInfo config(configOverride);
        folders.ConfigFile = config.absoluteFilePath();
        folders.DataFolder = config.absolutePath();
    } else if (executableFolderWritable) {
        folders.ConfigFile = QDir(folders.InstallFolder).filePath(SettingsFileName);
        folders.DataFolder = folders.InstallFolder;
    } else {
        // For a config home of ~/.config the result is ~/.config/qs500/syscfg.ini; data go to
        // qs500 under the data home.
        folders.ConfigFile = QDir(QDir(xdgConfigHome).filePath(XdgSubfolder)).filePath(SettingsFileName);
        folders.DataFolder = QDir(xdgDataHome).filePath(XdgSubfolder);
    }
    return folders;
}

ProgramFolders DecideProgramFolders(const QString& configOverride) {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // QStandardPaths follows XDG_CONFIG_HOME and XDG_DATA_HOME, and their defaults without them.
    const ProgramFolders folders =
        DecideProgramFolders(executableFolder, writableByThisUser(executableFolder), configOverride,
                             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // First use: the folders must be there before the settings are written or a file dialog opens.
    QDir().mkpath(QFileInfo(folders.ConfigFile).absolutePath());
    // mkpath also creates missing parent folders and does nothing for a folder that already
    // exists.
    QDir().mkpath(folders.DataFolder);
    return folders;
}

} // namespace qs
