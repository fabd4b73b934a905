/*
 * Two combo box helpers: one selects an index only when the list has it, and the other refills the
 * list with a number range without emitting change signals.
 */
#include "widgets/ComboLists.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace qs {

void SelectIfPresent(QComboBox* box, int index) {
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}

void FillNumbers(QComboBox* box, int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n)
        items.append(QString::number(n));
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
}

} // namespace qs
