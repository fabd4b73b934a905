/*
 * Wraps the static QFileDialog calls in a FileChooser: the flag picks the save or the open dialog,
 * and a cancel returns an empty path.
 */
#include "widgets/FileChooser.h"

#include <QFileDialog>

namespace qs {

FileChooser DialogFileChooser(QWidget* parent) {
    return [parent](bool save, const QString& title, const QString& folder, const QString& filter) {
        return save ? QFileDialog::getSaveFileName(parent, title, folder, filter)
                    : QFileDialog::getOpenFileName(parent, title, folder, filter);
    };
}

} // namespace qs
