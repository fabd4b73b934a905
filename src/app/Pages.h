#pragma once

#include "panel/PageFeature.h"

#include <QVector>

#include <functional>
#include <memory>

class QFrame;
class QObject;

namespace qs {

struct FrontPanelContext;

// One feature of the main window's pages: the panels it fills and how it is made on them.
struct PageEntry {
    QVector<PagePanel> panels;
    std::function<std::unique_ptr<PageFeature>(FrontPanelContext& context, const QVector<QFrame*>& panels,
                                               QObject* parent)>
        make;
};

// The features of the pages, in page order. Adding a page feature is one line here.
const QVector<PageEntry>& PageFeatures();
// Every page panel of those features, in that order.
QVector<PagePanel> PagePanels();

} // namespace qs
