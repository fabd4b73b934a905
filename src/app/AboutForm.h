#pragma once

#include "settings/UiLanguage.h"

#include <QDialog>

namespace qs {

class ScrollText;

// The About window (`TAboutForm`): the product and its version, this program and where it keeps
// its settings and data, the function modules and a pointer to the manual, on a panel that fills
// the window. A still page sized to its text; only where the screen is too low for it does the
// text scroll. Built anew for each opening in the language of that moment; Escape closes it.
class AboutForm : public QDialog {
    Q_OBJECT
public:
    AboutForm(UiLanguage language, const QString& settingsFile, const QString& dataFolder, QWidget* parent);

    static QString Caption(UiLanguage language);
    // "major.minor" of a version such as "1.24.0".
    static QString ShortVersionText(const QString& version);
    // The 24 lines of the About text, markup included.
    static QStringList AboutLines(UiLanguage language);

    void ChangeLanguage(UiLanguage language);
    ScrollText* scrollText() const { return AAScrollText1; }

private:
    void FormCreate(UiLanguage language, const QString& settingsFile, const QString& dataFolder);
    void fitToText();

    ScrollText* AAScrollText1;
};

} // namespace qs
