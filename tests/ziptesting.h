#pragma once

// Reading back the zip packages the exports write, with the system's minizip (the one the
// program links; see HACKING.md on QuaZip).

#include <QByteArray>
#include <QFile>
#include <QString>

#include <minizip/unzip.h>

namespace qs {

// One member of a zip package; empty when it is missing or its checksum is wrong.
inline QByteArray zipMember(const QString& zip, const char* member) {
    unzFile file = unzOpen64(QFile::encodeName(zip).constData());
    if (!file)
        return QByteArray();
    QByteArray data;
    if (unzLocateFile(file, member, 1) == UNZ_OK && unzOpenCurrentFile(file) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        while ((read = unzReadCurrentFile(file, buffer, sizeof buffer)) > 0)
            data.append(buffer, read);
        if (read < 0 || unzCloseCurrentFile(file) != UNZ_OK)
            data.clear();
    }
    unzClose(file);
    return data;
}

} // namespace qs
