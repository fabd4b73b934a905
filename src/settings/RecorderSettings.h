#pragma once

#include <QString>

namespace qs {

class IniFile;

// The measurement recorder (section Recorder). `Recording` is the switch as the user left it, kept
// at once, so a program that died while recording records again as soon as it is restarted.
struct RecorderSettings {
    static constexpr int DefaultRotateSizeMB = 100;
    static constexpr int MinRotateSizeMB = 1;
    static constexpr int MaxRotateSizeMB = 4096;

    QString Folder; // empty: Recordings in the data folder
    int RotateSizeMB = DefaultRotateSizeMB;
    bool Recording = false;

    // Where the files go: Folder, or `Recordings` inside `dataFolder`.
    QString EffectiveFolder(const QString& dataFolder) const;
    static QString DefaultFolder(const QString& dataFolder);
    static QString SectionName();
    static RecorderSettings Read(const IniFile& ini);
    void Write(IniFile& ini) const;
};

} // namespace qs
