// Writes the empty result database the program copies for each new database name:
// qs500-make-sysdb <path of sysdb.dll>. An old file at the path is replaced.
#include "results/ResultDatabase.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qs500-make-sysdb <path of sysdb.dll>\n");
        return 2;
    }
    const QString path = args.at(1);
    // CreateTemplate replaces nothing; an old template is the build's own output.
    if (QFile::exists(path) && !QFile::remove(path)) {
        std::fprintf(stderr, "qs500-make-sysdb: cannot remove %s\n", qPrintable(path));
        return 1;
    }
    QString error;
    if (!qs::ResultDatabase::CreateTemplate(path, &error)) {
        std::fprintf(stderr, "qs500-make-sysdb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
