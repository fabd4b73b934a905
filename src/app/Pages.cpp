/*
 * Builds the table of page features, in which each entry pairs a feature's panels with a factory
 * that builds it on given frames. make expands an index sequence, so a feature of N panels
 * receives panels[0] … panels[N−1] as separate arguments. PagePanels joins the panels of each
 * entry in table order.
 */
#include "app/Pages.h"

#include "autotest/TestPage.h"
#include "charge/ChargePanel.h"
#include "list/ListPage.h"
#include "panel/CountersPanel.h"
#include "panel/HotKeyPanel.h"
#include "panel/KeypadPanel.h"
#include "panel/TripPanel.h"
#include "panel/VoltageSweep.h"

#include <QFrame>

#include <utility>

namespace qs {

namespace {

// Example: ListPage with two panels is built as ListPage(context, panels[0], panels[1], parent);
// panels must hold at least that many frames.
template <typename Feature, std::size_t... Panel>
std::unique_ptr<PageFeature> make(FrontPanelContext& context, const QVector<QFrame*>& panels, QObject* parent,
                                  std::index_sequence<Panel...>) {
    // A page of one panel takes no owner: the main window's list owns it.
    if constexpr (sizeof...(Panel) == 1) {
        Q_UNUSED(parent);
        return std::make_unique<Feature>(context, panels[Panel]...);
    } else {
        return std::make_unique<Feature>(context, panels[Panel]..., parent);
    }
}

template <typename Feature, std::size_t PanelCount> PageEntry page() {
    return PageEntry{
        Feature::Panels(), [](FrontPanelContext& context, const QVector<QFrame*>& panels, QObject* parent) {
            return make<Feature>(context, panels, parent, std::make_index_sequence<PanelCount>{});
        }};
}

} // namespace

const QVector<PageEntry>& PageFeatures() {
    // Built once on first call; the order here also sets the order of PagePanels.
    static const QVector<PageEntry> pages = {
        page<HotKeyPanel, 1>(), page<VoltageSweep, 1>(),  page<KeypadPanel, 1>(), page<ListPage, 2>(),
        page<TestPage, 2>(),    page<CountersPanel, 1>(), page<ChargePanel, 1>(), page<TripPanel, 1>(),
    };
    return pages;
}

QVector<PagePanel> PagePanels() {
    QVector<PagePanel> panels;
    for (const PageEntry& entry : PageFeatures())
        panels += entry.panels;
    return panels;
}

} // namespace qs
