#pragma once

#include "settings/UiLanguage.h"
#include "widgets/NamedControls.h"

#include <QList>
#include <QString>
#include <QVector>

class QWidget;

namespace qs {

class ScriptRuns;

// A panel of a page that a feature fills: its objectName, its page (0 … PageCount − 1) and its place as
// fractions of the background design's width and height.
// The pages of the main window: quick set, LIST, test and energy.
inline constexpr int PageCount = 4;

struct PagePanel {
    const char* name;
    int page;
    double left;
    double top;
    double width;
    double height;
};

// A feature of the main window's pages (hot keys, keypad, sweep, LIST, test). The main window
// keeps its features in a list, in page order, and calls each at these points; adding a
// feature is one line there.
class PageFeature {
public:
    virtual ~PageFeature() = default;

    // Its settings section from `fileName`: the program's settings file, or a configuration or
    // scheme file the user opened.
    virtual void ReadSettings(const QString& fileName) { Q_UNUSED(fileName); }
    // Writes its section into `fileName` (at close and when a configuration is saved); false
    // when the file could not be written. A section written whenever it changes writes nothing.
    virtual bool WriteSettings(const QString& fileName) {
        Q_UNUSED(fileName);
        return true;
    }
    virtual void ChangeLanguage(UiLanguage language) { Q_UNUSED(language); }
    // CV_MAX or CC_MAX changed; inputs bounded by them follow (0 means unbounded).
    virtual void LimitsChanged(double cvMax, double ccMax) {
        Q_UNUSED(cvMax);
        Q_UNUSED(ccMax);
    }
    // The texts the main window applies to its controls by objectName when the language changes,
    // before ChangeLanguage; each must name exactly one control of the window.
    virtual NamedTexts Captions() const { return {}; }
    virtual NamedTexts AccessibleNames() const { return {}; }
    // The controls it offers to the panel lock, which any long operation disables.
    virtual QList<QWidget*> LockableControls() const { return {}; }
    // Registers the commands with which scripts start and stop its runs.
    virtual void AddScriptCommands(ScriptRuns& runs) { Q_UNUSED(runs); }
};

} // namespace qs
