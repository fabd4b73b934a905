#pragma once

#include <QString>

namespace qs {

// Where the program keeps its files. Beside the executable while its folder is writable (the
// build folder, a portable copy); installed into a folder the user cannot write, under the XDG
// folders of the user instead. The read-only companions (the result database template, the help
// pages) always come from the executable's folder.
struct ProgramFolders {
    QString ConfigFile;    // syscfg.ini, or the file of --config
    QString DataFolder;    // DB/, schemes, plot and configuration files; file dialogs start here
    QString InstallFolder; // sysdb.dll and the help pages

    // All three in the folder of `configFile` (a portable copy, a test's temporary folder).
    static ProgramFolders Beside(const QString& configFile);
};

// The rule itself. `configOverride` (the command line's --config) names the settings file; the
// data then live beside it, so that stations run from one machine keep their results apart.
ProgramFolders DecideProgramFolders(const QString& executableFolder, bool executableFolderWritable,
                                    const QString& configOverride, const QString& xdgConfigHome,
                                    const QString& xdgDataHome);

// The one place that decides for the running program: its own folder, whether this user may
// write there, and the XDG folders of the environment (created when they are chosen).
ProgramFolders DecideProgramFolders(const QString& configOverride);

} // namespace qs
