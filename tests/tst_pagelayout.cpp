// The pages of the real main window as a user sees them, at the design size, at the size a
// too-small window snaps to and in a narrow window, in both languages: every control inside its
// page panel, clear of its neighbours, its text uncut and readable.
#include "app/MainForm.h"
#include "app/Style.h"
#include "autotest/TestRunPanel.h"
#include "autotest/TestTexts.h"
#include "formrig.h"
#include "panel/KeypadPanel.h"
#include "panel/PageFeature.h"
#include "panel/QuickSetPanel.h"
#include "panel/VoltageSweepView.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "settings/TripRules.h"
#include "testwidgets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace qs;

namespace {

// Object names of the panels each page shows, in page order; page 3 and any other index fall to
// the default case. The test expects exactly the current page's list to be visible.
QStringList pagePanels(int page) {
    switch (page) {
    case 0:
        return {"PanelHotKeyMain", "PanelVoltageSweepMain", "PanelCustomSetValueMain"};
    case 1:
        return {"PanelProgramSetMain", "PanelProgramRunMain"};
    case 2:
        return {"PanelTestSetMain", "PanelTestRunMain"};
    default:
        return {"PanelCountersMain", "PanelChargeMain", "PanelTripMain"};
    }
}

// A widget counts only when it has an object name that does not begin with "qt_", the prefix Qt
// gives its own internal children. Unnamed helper widgets are therefore never measured.
bool isNamed(const QWidget* widget) {
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// Only direct, visible, named children are returned. Deeper controls are reached by recursion in
// checkContainer, so each level is checked against its own siblings only.
QList<QWidget*> namedChildren(const QWidget* parent) {
    QList<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && isNamed(child))
            children << child;
    return children;
}

bool isPlainFrame(const QWidget* widget) {
    // This compares the exact meta-object, so a QFrame subclass such as QLabel is not a plain
    // frame. That keeps labels and other framed controls from being treated as containers.
    return widget->metaObject() == &QFrame::staticMetaObject;
}

// A wrapper panel holds one button and is one control with it.
QAbstractButton* wrappedButton(const QWidget* widget) {
    if (!isPlainFrame(widget))
        return nullptr;
    const QList<QWidget*> children = namedChildren(widget);
    // Exactly one named visible child, and it must be a button. Two children, or a single child
    // that is not a button, give null.
    return children.size() == 1 ? qobject_cast<QAbstractButton*>(children.first()) : nullptr;
}

// A plain frame holding several controls, or the filler that lays a panel out.
bool isContainer(const QWidget* widget) {
    // inherits() matches by class name and covers subclasses of the filler. A plain frame that
    // wraps one button is not a container, so the recursion measures its button instead of
    // descending into it.
    return widget->inherits("qs::PanelFiller") || (isPlainFrame(widget) && !wrappedButton(widget));
}

// "&&" draws a literal ampersand, and a lone "&" marks the shortcut letter without being drawn.
// For example, "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save &
// Quit".
QString removeMnemonic(QString text) {
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The room the style leaves for a control's text, and the text; an empty text has nothing to cut.
struct TextRoom {
    QString text;
    // An invalid rect means there is no single line to measure. checkText then tests only the font
    // size and, for wrapped labels, the wrapped height.
    QRect room;
    const QWidget* painter = nullptr; // whose font draws the text; the control's when null
};

TextRoom textRoom(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Rich or wrapped text is not one line of horizontal advance, so no room is given. Wrapped
        // labels are judged by heightForWidth in checkText instead.
        if (label->textFormat() == Qt::RichText || label->wordWrap())
            return {label->text(), QRect()};
        // A negative indent, QLabel's default, is taken as none, so only a set indent narrows the
        // room.
        const int indent = label->indent() > 0 ? label->indent() : 0;
        // A label draws its mnemonic only when it has a buddy. Without one, the "&" is shown and
        // is measured as part of the text.
        return {label->buddy() ? removeMnemonic(label->text()) : label->text(),
                label->contentsRect().adjusted(indent, 0, 0, 0)};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // The option is filled from the button, so the style's sub-element rect is the text area
        // it really leaves. For check and radio buttons that area excludes the indicator.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(button))
            element = QStyle::SE_RadioButtonContents;
        return {removeMnemonic(button->text()), button->style()->subElementRect(element, &option, button)};
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // The editor keeps two pixels clear at either side.
        const QLineEdit* editor = spin->findChild<QLineEdit*>();
        // A spin box with no line edit child gives an empty TextRoom, which checkText skips.
        // Otherwise the editor is the painter, because its font draws the text.
        if (!editor)
            return {};
        return {spin->text(),
                editor->contentsRect().marginsRemoved(editor->textMargins()).adjusted(2, 0, -2, 0), editor};
    }
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // The edit-field sub-control is the part left after the arrow and the frame, measured with
        // the current text.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        return {box->currentText(), box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                 QStyle::SC_ComboBoxEditField, box)};
    }
    // Any other control type has no text to check. A table still has its header checked in
    // checkContainer.
    return {};
}

// Checker collects faults instead of failing at the first one, so a single test row reports every
// misfit on a page.
struct Checker {
    QWidget* panel; // the page panel the controls must stay inside
    // Each entry reads "objectName: what", one per fault.
    QStringList faults;

    void fault(const QWidget* control, const QString& what) {
        faults << QStringLiteral("%1: %2").arg(control->objectName(), what);
    }

    void checkText(QWidget* control) {
        const TextRoom text = textRoom(control);
        if (text.text.isEmpty())
            return;
        const QWidget* painter = text.painter ? text.painter : control;
        const QFontMetrics metrics = painter->fontMetrics();
        // The 8 px floor is tested for any non-empty text, including rich and wrapped labels that
        // have no room rect.
        if (QFontInfo(painter->font()).pixelSize() < 8)
            fault(control, QStringLiteral("font below 8 px"));
        auto* label = qobject_cast<QLabel*>(control);
        // heightForWidth gives the height the wrapped text needs at the label's current width. A
        // larger value means the bottom lines are cut.
        if (label && label->wordWrap() && label->heightForWidth(label->width()) > label->height())
            fault(control,
                  QStringLiteral("wrapped text needs %1 px high").arg(label->heightForWidth(label->width())));
        if (!text.room.isValid())
            return;
        // Worked case: with a line height of 17, a room 15 high passes (17 > 17 is false), while a
        // room 14 high fails (17 > 16).
        const int needed = metrics.horizontalAdvance(text.text);
        // The line height holds some leading: two pixels less still show the glyphs whole.
        if (needed > text.room.width() || metrics.height() > text.room.height() + 2)
            fault(control, QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                               .arg(text.text)
                               .arg(needed)
                               .arg(metrics.height())
                               .arg(text.room.width())
                               .arg(text.room.height()));
    }

    // A grid's column captions, those in view: a column scrolled away is not cut.
    void checkHeader(const QTableView* grid) {
        const QHeaderView* header = grid->horizontalHeader();
        // A hidden header has no captions to cut.
        if (!header->isVisible())
            return;
        const QFontMetrics metrics = header->fontMetrics();
        // The header margin lies on both sides of a caption, hence the doubling.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < header->count(); ++column) {
            // The viewport position already accounts for scrolling. A section hidden, or partly
            // past either edge, is skipped.
            const int left = header->sectionViewportPosition(column);
            const int width = header->sectionSize(column);
            if (header->isSectionHidden(column) || left < 0 || left + width > header->width())
                continue;
            // headerData defaults to the display role, the text the header draws.
            const QString text = grid->model()->headerData(column, Qt::Horizontal).toString();
            if (metrics.horizontalAdvance(text) + margin > width)
                fault(grid, QStringLiteral("column \"%1\" needs %2, has %3")
                                .arg(text)
                                .arg(metrics.horizontalAdvance(text) + margin)
                                .arg(width));
        }
    }

    // The controls of one container: inside the page panel, clear of each other, texts uncut.
    void checkContainer(QWidget* container) {
        const QList<QWidget*> controls = namedChildren(container);
        for (int i = 0; i < controls.size(); ++i) {
            QWidget* control = controls[i];
            // The rect is mapped to page-panel coordinates, so nested controls are still held to
            // the page panel, not just their own frame.
            const QRect inPanel(control->mapTo(panel, QPoint(0, 0)), control->size());
            if (control->width() <= 0 || control->height() <= 0)
                fault(control, QStringLiteral("empty"));
            else if (!panel->rect().contains(inPanel))
                fault(control, QStringLiteral("outside its page panel"));
            // Each pair is compared once (j > i) in their common parent's coordinates, so one
            // overlap yields a single fault.
            for (int j = i + 1; j < controls.size(); ++j)
                if (control->geometry().intersects(controls[j]->geometry()))
                    fault(control, QStringLiteral("overlaps %1").arg(controls[j]->objectName()));
            // A wrapped button is measured by its text, a container recurses with the same page
            // panel, and anything else is measured directly.
            if (QAbstractButton* button = wrappedButton(control))
                checkText(button);
            else if (isContainer(control))
                checkContainer(control);
            else
                checkText(control);
            // A table also gets its visible column captions checked, on top of any text check.
            if (auto* grid = qobject_cast<QTableView*>(control))
                checkHeader(grid);
        }
    }
};

} // namespace

class TestPageLayout : public QObject {
    Q_OBJECT
private slots:
    // The style is applied once, before any form is built, so every row measures with the
    // application's fonts and metrics.
    void initTestCase() { ApplyApplicationStyle(*qApp); }
    void pagesFitTheirPanels_data();
    void pagesFitTheirPanels();
    void tabsKeepOneLook();
};

void TestPageLayout::pagesFitTheirPanels_data() {
    QTest::addColumn<QSize>("request");
    QTest::addColumn<bool>("snaps");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<int>("page");
    // The design's client area, a too-small window that snaps to an outer 790 x 560, and a
    // window far narrower than the design's shape.
    const struct {
        const char* name;
        QSize request;
        // A snapping row expects the window to grow to its minimum outer size rather than take the
        // request.
        bool snaps;
    } sizes[] = {{"design", QSize(1530, 1054), false},
                 {"snapped", QSize(700, 500), true},
                 {"800 x 600", QSize(800, 600), false},
                 {"full HD", QSize(1920, 1080), false},
                 {"narrow", QSize(900, 1000), false}};
    const struct {
        const char* name;
        UiLanguage language;
    } languages[] = {{"english", EnglishLanguage}, {"chinese", ChineseLanguage}};
    for (const auto& size : sizes)
        for (const auto& language : languages)
            for (int page = 0; page < PageCount; ++page)
                QTest::addRow("%s %s page %d", size.name, language.name, page)
                    << size.request << size.snaps << language.language << page;
}

void TestPageLayout::pagesFitTheirPanels() {
    QFETCH(QSize, request);
    QFETCH(bool, snaps);
    QFETCH(UiLanguage, language);
    QFETCH(int, page);
    // Every trip rule in use: the longest summary the energy page shows.
    FormRig rig(
        language, {}, FormRig::NoSupply,
        [](IniFile& ini) {
            // Every rule slot gets the same enabled rule, which the hook writes into the rig's
            // ini, so the energy page shows its longest summary.
            TripRules rules;
            for (TripRule& rule : rules.Rules)
                rule = TripRule{true, TripQuantity::WattHours, TripDirection::Below, 123.456789, 86400000};
            rules.Write(ini);
        },
        page);
    MainForm* form = rig.form.get();
    // The requested size is the client size. A snapped window is compared by outer frame, and QTRY
    // waits for the deferred adjustment.
    form->resize(request);
    if (snaps) {
        QTRY_COMPARE(form->frameGeometry().size(), QSize(790, 560));
    } else {
        QCOMPARE(form->size(), request);
        // The background is one pixel higher than the client area: 1530 x 1055 at the design.
        QS_FIND(QWidget, background, form, "ImageMainBG");
        // The background is laid out after the resize, so it is polled until it reaches its size.
        QTRY_COMPARE(background->size(), request + QSize(0, 1));
    }
    // Pending layout and resize events are flushed before anything is measured.
    QCoreApplication::processEvents();

    for (int p = 0; p < PageCount; ++p) {
        for (const QString& name : pagePanels(p)) {
            QS_FIND(QWidget, panel, form, name);
            // Only the panels of the page under test may be visible. Any panel of another page
            // showing is a failure.
            QVERIFY2(panel->isVisible() == (p == page), qPrintable(name));
        }
    }
    // With the whole form as the panel, tab labels and window-level labels are held to the window.
    Checker frame{form, {}};
    // Page images are numbered from 1: page 0 shows ImagePage1.
    QS_FIND(QWidget, image, form, QStringLiteral("ImagePage%1").arg(page + 1));
    QVERIFY(image->isVisible());
    for (int tab = 1; tab <= PageCount; ++tab) {
        QS_FIND(QWidget, label, form, QStringLiteral("LabelSelectPage%1").arg(tab));
        QVERIFY(label->isVisible());
        QVERIFY2(image->geometry().contains(label->geometry()), qPrintable(label->objectName()));
        frame.checkText(label);
    }
    // Status labels are checked for position only, not for text.
    for (const char* name : {"LabelStatusBarModel", "LabelStatusBarSystem", "LabelStatusBarComm"}) {
        QS_FIND(QWidget, status, form, QLatin1String(name));
        QVERIFY2(form->rect().contains(status->geometry()), name);
    }
    // The frame's captions, units and hints at every size: the knobs' captions too.
    for (const char* name : {"LabelKnobVoltage", "LabelKnobCurrent"}) {
        QS_FIND(QLabel, caption, form, QLatin1String(name));
        QVERIFY2(caption->isVisible() && !caption->text().isEmpty(), name);
    }
    // The form's direct labels are the frame's captions, units and hints. Their text is measured,
    // and each must lie inside the window.
    for (QLabel* label : form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->isVisible() && isNamed(label)) {
            frame.checkText(label);
            if (!form->rect().contains(label->geometry()))
                frame.fault(label, QStringLiteral("outside the window"));
        }
    }

    QStringList faults = frame.faults;
    for (const QString& name : pagePanels(page)) {
        QS_FIND(QWidget, panel, form, name);
        // A separate Checker per page panel, so "outside" refers to that panel and the recursion
        // starts from it.
        Checker checker{panel, {}};
        checker.checkContainer(panel);
        faults << checker.faults;
    }
    if (page == 0) {
        // A running sweep shows its progress where the idle panel has none.
        QS_FIND(VoltageSweepView, sweep, form, "VoltageSweepView");
        sweep->showSweeping(true);
        // The sweep's parent is the panel that must hold the progress controls as well.
        Checker sweeping{sweep->parentWidget(), {}};
        sweeping.checkContainer(sweeping.panel);
        for (const QString& fault : sweeping.faults)
            faults << QStringLiteral("sweeping: ") + fault;

        // A confirm beyond the knob's range says so under the keypad's display.
        QS_FIND_ANY(KeypadPanel, keypad, form);
        // A new voltage maximum is set and pushed to the knob before typing.
        form->settings().Para.CV_MAX = 1500;
        form->quickSet().SetKnobVoltagePara();
        // Every key whose digit is 9 is clicked five times, then the value is confirmed. The
        // limited label must then be visible and fit its panel.
        for (int key = 1; key <= KeypadPanel::KeyCount; ++key)
            if (KeypadPanel::DigitOfKey(key) == 9)
                for (int i = 0; i < 5; ++i)
                    keypad->ButtonCustomSetValueClick(key);
        keypad->ButtonCustomSetValueAffirmClick();
        QVERIFY(keypad->limitedLabel()->isVisible());
        Checker limited{keypad->limitedLabel()->parentWidget(), {}};
        limited.checkContainer(limited.panel);
        for (const QString& fault : limited.faults)
            faults << QStringLiteral("limited: ") + fault;
    }
    if (page == 2) {
        // The verdict banner after a run, with its longer text.
        QS_FIND(TestRunPanel, run, form, "TestRunPanel");
        // A failed verdict, with its banner text in the row's language, is shown so that its
        // longer text is measured.
        run->showVerdict(false, VerdictBannerText(false, language), QString());
        Checker judged{run->parentWidget(), {}};
        judged.checkContainer(judged.panel);
        for (const QString& fault : judged.faults)
            faults << QStringLiteral("verdict shown: ") + fault;
    }
    // All faults are joined one per line, so the failure message lists the whole page.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The tabs keep one font whichever is current or focused, and a focus frame left on a tab sits
// on the page shown.
void TestPageLayout::tabsKeepOneLook() {
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply);
    MainForm* form = rig.form.get();
    QList<QPushButton*> tabs;
    for (int tab = 1; tab <= 3; ++tab) {
        QS_FIND(QPushButton, label, form, QStringLiteral("LabelSelectPage%1").arg(tab));
        tabs << label;
    }
    // The reference font is taken before any step, so every later state is compared with the first
    // look.
    const QFontInfo shown(tabs[0]->font());
    // Focus starts on tab 0, so the later steps show where a focus frame is left.
    tabs[0]->setFocus();
    // The page is changed by mouse, by keyboard, by code, across a language change, and by code
    // again.
    const std::function<void()> steps[] = {
        [&] { QTest::mouseClick(tabs[1], Qt::LeftButton); },
        [&] { QTest::keyClick(tabs[2], Qt::Key_Space); },
        [&] { form->SetPageControlShow(0); },
        [&] { form->ChangeLanguage(ChineseLanguage); },
        [&] { form->SetPageControlShow(1); },
    };
    for (int s = 0; s < int(std::size(steps)); ++s) {
        steps[s]();
        QCoreApplication::processEvents();
        // The current page is read after the events settle. Only that page's tab may be checked or
        // hold the focus.
        const int page = form->CurrentPage();
        for (int tab = 0; tab < 3; ++tab) {
            const QString where = QStringLiteral("step %1, tab %2").arg(s).arg(tab);
            const QFontInfo font(tabs[tab]->font());
            // Only pixel size and boldness are compared, the attributes that change a tab's look
            // between states.
            QVERIFY2(font.pixelSize() == shown.pixelSize() && font.bold() == shown.bold(), qPrintable(where));
            QVERIFY2(tabs[tab]->isChecked() == (tab == page), qPrintable(where));
            QVERIFY2(!tabs[tab]->hasFocus() || tab == page, qPrintable(where));
        }
    }
}

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
