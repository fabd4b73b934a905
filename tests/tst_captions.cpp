// Every caption and accessible name the windows apply by objectName names exactly one control of
// its window, and that control shows the table's text in both languages. A renamed control would
// otherwise lose its text without a failure anywhere.
#include "app/MainFormTexts.h"
#include "app/Pages.h"
#include "app/RecorderForm.h"
#include "app/SysConfigForm.h"
#include "autotest/LineAnalyticsForm.h"
#include "autotest/LineAnalyticsTexts.h"
#include "autotest/QueryAutoTestForm.h"
#include "autotest/QueryTexts.h"
#include "formrig.h"
#include "link/InstrumentLink.h"
#include "panel/HotKeyPresets.h"
#include "panel/SetHotKeyForm.h"
#include "panel/TripRulesForm.h"
#include "plot/DisplayPlotForm.h"
#include "plot/PlotPopupMenu.h"
#include "plot/PlotWindowTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QtTest>

#include <map>

using namespace qs;

namespace {

// Selects which property of the named object a table's text is compared with: a label's or
// button's text for Caption, the widget's accessible name for AccessibleName, and a QAction's text
// for MenuItem.
enum Kind { Caption, AccessibleName, MenuItem };

// The open windows of one language, each built as the program builds it.
struct Windows {
    // The rig starts in the opposite language, so a request for English builds a Chinese main
    // window and a request for Chinese builds an English one.
    explicit Windows(UiLanguage language)
        : rig(language == ChineseLanguage ? EnglishLanguage : ChineseLanguage, {}, FormRig::NoSupply) {
        MainForm& form = *rig.form;
        // The plot window is created here, ahead of the language switch, so that plotForm() and
        // plotPopup(), the roots of the two plot tables, exist when those tables are checked.
        form.CreateDisplayPlotForm();
        // The main window came up in the other language: the switch is what applies the tables.
        form.ChangeLanguage(language);
        // The dialogs are built after the switch and are given the language directly; each one
        // receives the main form, and the configuration dialog gets a callback that yields an
        // empty list.
        config =
            std::make_unique<SysConfigForm>(form.settings(), language, &form, [] { return QStringList(); });
        hotKey = std::make_unique<SetHotKeyForm>(presets, 1, form.settings(), language, &form);
        recorder = std::make_unique<RecorderForm>(form.settings().Recorder, rig.dir.path(), language, &form);
        query = std::make_unique<QueryAutoTestForm>(&form, rig.dir.path(), form.link().comm(), language);
        trips = std::make_unique<TripRulesForm>(TripRules(), language, &form);
        analytics = std::make_unique<LineAnalyticsForm>(
            &form, LineSource{rig.dir.filePath(QStringLiteral("none.mdb")), {}}, QStringLiteral("2026-01-01 00:00:00"),
            QStringLiteral("2026-01-02 00:00:00"), language);
    }

    // rig is declared first, so it is destroyed last, after every dialog below that was handed its
    // main form.
    FormRig rig;
    // Declared before hotKey, so the presets that SetHotKeyForm receives stay alive for as long as
    // that form does.
    HotKeyPresets presets;
    std::unique_ptr<SysConfigForm> config;
    std::unique_ptr<SetHotKeyForm> hotKey;
    std::unique_ptr<RecorderForm> recorder;
    std::unique_ptr<QueryAutoTestForm> query;
    std::unique_ptr<TripRulesForm> trips;
    std::unique_ptr<LineAnalyticsForm> analytics;
};

// One window table: the row label used in test names, the property it sets, a function returning
// its texts, and a function finding its root object in a built Windows. Plain function pointers
// let Tables be a constant array that exists before any window is built.
struct Table {
    const char* name;
    Kind kind;
    NamedTexts (*texts)();
    QObject* (*root)(Windows&);
};

// A table's position here is its row index in the data-driven test; page feature tables are
// numbered after the last of these entries.
const Table Tables[] = {
    {"main window captions", Caption, [] { return NamedTexts(MainFormCaptions()); },
     [](Windows& w) -> QObject* { return w.rig.form.get(); }},
    {"main window accessible names", AccessibleName, [] { return NamedTexts(MainFormAccessibleNames()); },
     [](Windows& w) -> QObject* { return w.rig.form.get(); }},
    {"configuration captions", Caption, SysConfigForm::Captions,
     [](Windows& w) -> QObject* { return w.config.get(); }},
    {"configuration accessible names", AccessibleName, SysConfigForm::AccessibleNames,
     [](Windows& w) -> QObject* { return w.config.get(); }},
    {"hot key captions", Caption, SetHotKeyForm::Captions,
     [](Windows& w) -> QObject* { return w.hotKey.get(); }},
    {"recorder captions", Caption, [] { return NamedTexts(RecorderFormCaptions()); },
     [](Windows& w) -> QObject* { return w.recorder.get(); }},
    {"recorder accessible names", AccessibleName, [] { return NamedTexts(RecorderFormAccessibleNames()); },
     [](Windows& w) -> QObject* { return w.recorder.get(); }},
    {"query window captions", Caption, [] { return NamedTexts(QueryFormCaptions()); },
     [](Windows& w) -> QObject* { return w.query.get(); }},
    {"query window accessible names", AccessibleName, [] { return NamedTexts(QueryFormAccessibleNames()); },
     [](Windows& w) -> QObject* { return w.query.get(); }},
    {"trip rules captions", Caption, TripRulesForm::Captions,
     [](Windows& w) -> QObject* { return w.trips.get(); }},
    {"trip rules accessible names", AccessibleName, TripRulesForm::AccessibleNames,
     [](Windows& w) -> QObject* { return w.trips.get(); }},
    {"line analytics captions", Caption, [] { return NamedTexts(LineAnalyticsCaptions()); },
     [](Windows& w) -> QObject* { return w.analytics.get(); }},
    {"line analytics accessible names", AccessibleName, [] { return NamedTexts(LineAnalyticsAccessibleNames()); },
     [](Windows& w) -> QObject* { return w.analytics.get(); }},
    {"plot window hints", AccessibleName, [] { return NamedTexts(PlotWindowHints()); },
     [](Windows& w) -> QObject* { return w.rig.form->plotForm(); }},
    {"plot menu items", MenuItem, [] { return NamedTexts(PlotPopupCaptions()); },
     [](Windows& w) -> QObject* { return w.rig.form->plotPopup(); }},
};

// A table to check: one of the windows' above, or a page feature's (two per feature, its
// captions and its accessible names, after those).
struct Checked {
    QString name;
    Kind kind;
    NamedTexts texts;
    // Null when the window for the table was not built; the test stops on that before reading any
    // entry.
    QObject* root;
};

// Fifteen window tables; with, say, two page features, tableCount() is 15 + 2 * 2 = 19.
constexpr int WindowTables = int(std::size(Tables));

int tableCount() {
    return WindowTables + 2 * int(PageFeatures().size());
}

// Turns a row index into its label. For example, with fifteen window tables, index 17 gives (17 -
// 15) / 2 = 1 and remainder 0, so the captions of the second feature, and 18 gives that feature's
// accessible names.
QString tableName(int table) {
    if (table < WindowTables)
        return QLatin1String(Tables[table].name);
    const int feature = (table - WindowTables) / 2;
    const bool captions = (table - WindowTables) % 2 == 0;
    // The label comes from the feature's first panel, so each feature needs at least one panel.
    return QStringLiteral("page feature of %1, %2")
        .arg(QLatin1String(PageFeatures()[feature].panels.first().name),
             captions ? QStringLiteral("captions") : QStringLiteral("accessible names"));
}

Checked checked(int table, Windows& w) {
    if (table < WindowTables) {
        const Table& t = Tables[table];
        return {QLatin1String(t.name), t.kind, t.texts(), t.root(w)};
    }
    // The texts are taken from the main form's live feature objects; the index must match the
    // PageFeatures() order that tableName uses for the same row. A feature's controls are looked
    // up from the main form itself.
    const PageFeature& feature = *w.rig.form->features().at(std::size_t((table - WindowTables) / 2));
    const bool captions = (table - WindowTables) % 2 == 0;
    return {tableName(table), captions ? Caption : AccessibleName,
            captions ? feature.Captions() : feature.AccessibleNames(), w.rig.form.get()};
}

// What the named control shows for `kind`; null where the control cannot show it.
QString shownText(QObject* control, Kind kind) {
    // Menu entries are actions rather than widgets, so only a QAction can yield a menu text.
    if (kind == MenuItem) {
        auto* action = qobject_cast<QAction*>(control);
        return action ? action->text() : QString();
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return QString();
    // Any widget has an accessible name, but only labels and buttons show a caption. Any other
    // widget yields a null string, which is then reported as a mismatch against the table text.
    if (kind == AccessibleName)
        return widget->accessibleName();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return QString();
}

} // namespace

// Each data row checks one table in one language. The windows for a language are built on the
// first row that needs them and are kept for all later rows.
class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void eachNamesOneControl_data();
    void eachNamesOneControl();
    void appliersReportUnknownNames();

private:
    // Returns the windows for a language, building them on first use. Later rows therefore see
    // whatever earlier rows' applier calls left on the same windows.
    Windows& windows(UiLanguage language);
    // Keyed by the integer value of UiLanguage.
    std::map<int, std::unique_ptr<Windows>> m_windows;
};

Windows& TestCaptions::windows(UiLanguage language) {
    // operator[] inserts an empty pointer on the first lookup, so the null check below decides
    // whether to build.
    std::unique_ptr<Windows>& found = m_windows[language];
    if (!found)
        found = std::make_unique<Windows>(language);
    return *found;
}

// Rows run with language in the outer loop and table in the inner one, so every English row runs
// before any Chinese row: 2 * tableCount() rows in all.
void TestCaptions::eachNamesOneControl_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("language");
    for (const UiLanguage language : {EnglishLanguage, ChineseLanguage}) {
        for (int i = 0; i < tableCount(); ++i)
            QTest::addRow("%s, %s", qPrintable(tableName(i)),
                          language == ChineseLanguage ? "Chinese" : "English")
                << i << int(language);
    }
}

// Each entry finds one control and the window shows the entry's text on it; the appliers find
// every name again.
void TestCaptions::eachNamesOneControl() {
    QFETCH(int, table);
    QFETCH(int, language);
    // The language travels as an int in the data column and is cast back here.
    const UiLanguage lang = UiLanguage(language);
    Windows& w = windows(lang);
    QVERIFY(w.rig.form);
    const Checked t = checked(table, w);
    QObject* root = t.root;
    QVERIFY2(root, "the window of the table is not there");

    QStringList faults;
    // An empty table would otherwise pass the loop without checking anything.
    QVERIFY2(t.texts.begin() != t.texts.end(), "an empty table");
    for (const NamedText& entry : t.texts) {
        const QString name = QLatin1String(entry.objectName);
        const QString expected = entry.text.in(lang);
        // Windows the root owns (the enlarged plot, open dialogs) reuse names and are left out.
        QList<QObject*> found;
        // Actions are QObjects, so menu items are searched among all children and no window filter
        // is applied to them.
        if (t.kind == MenuItem) {
            found = root->findChildren<QObject*>(name);
        } else {
            // For the other kinds the root must be a widget; only controls whose top-level window
            // is the root's own window are counted.
            for (QWidget* control : root->findChildren<QWidget*>(name)) {
                if (control->window() == qobject_cast<QWidget*>(root)->window())
                    found << control;
            }
        }
        // Both zero matches and several matches are faults, for example "Name: 2 controls". The
        // text check is skipped because no single control exists to read.
        if (found.size() != 1) {
            faults << QStringLiteral("%1: %2 controls").arg(name).arg(found.size());
            continue;
        }
        // A blank table text is reported on its own, and the shown text is still compared.
        if (expected.trimmed().isEmpty())
            faults << QStringLiteral("%1: no text in the table").arg(name);
        const QString shown = shownText(found.first(), t.kind);
        if (shown != expected)
            faults << QStringLiteral("%1: shows \"%2\", not \"%3\"").arg(name, shown, expected);
    }
    // Faults are gathered over the whole table first, so one failure lists every broken name.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

    // The appliers take a widget root, so menu tables end here.
    if (t.kind == MenuItem)
        return;
    auto* widget = qobject_cast<QWidget*>(root);
    QVERIFY(widget);
    QStringList missing;
    // The same table is applied again to the same window, and every name the applier cannot place
    // comes back. ApplyCaptions returns its list, while ApplyAccessibleNames fills the
    // out-parameter.
    if (t.kind == Caption)
        missing = ApplyCaptions(widget, t.texts, lang);
    else
        ApplyAccessibleNames(widget, t.texts, lang, &missing);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// A name that finds no control, or a caption for a control that shows none, comes back to the
// caller; the names that do fit are still applied.
void TestCaptions::appliersReportUnknownNames() {
    // The children are created on the heap with root as their parent and are deleted together with
    // it.
    QWidget root;
    auto* label = new QLabel(&root);
    label->setObjectName(QStringLiteral("LabelKnown"));
    // A plain QWidget can be found by name but shows no caption, so it can take an accessible name
    // but not a caption.
    auto* field = new QWidget(&root);
    field->setObjectName(QStringLiteral("FieldWithoutText"));
    // Three cases: a name that matches a label, a name no control has, and a name whose widget
    // shows no caption. The first text of each pair is the Chinese one and the second the English
    // one, as the label checks below show.
    static const NamedText texts[] = {
        {"LabelKnown", {"已知", "Known"}},
        {"LabelRenamed", {"改名", "Renamed"}},
        {"FieldWithoutText", {"字段", "Field"}},
    };

    // QTest fails the test if a message registered here is never emitted, so both warnings must
    // occur on this first call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("LabelRenamed")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("FieldWithoutText")));
    QCOMPARE(ApplyCaptions(&root, texts, EnglishLanguage),
             QStringList({QStringLiteral("LabelRenamed"), QStringLiteral("FieldWithoutText")}));
    QCOMPARE(label->text(), QStringLiteral("Known"));
    // Warned once only: switching the language again stays quiet but still reports.
    QCOMPARE(ApplyCaptions(&root, texts, ChineseLanguage).size(), 2);
    QCOMPARE(label->text(), QStringLiteral("已知"));

    QStringList missing;
    // The accessible-name applier warns only about the name with no control; the plain widget
    // takes an accessible name without complaint.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("LabelRenamed")));
    const QList<QWidget*> named = ApplyAccessibleNames(&root, texts, EnglishLanguage, &missing);
    QCOMPARE(missing, QStringList({QStringLiteral("LabelRenamed")}));
    // The returned list holds the widgets that were named, in table order.
    QCOMPARE(named, QList<QWidget*>({label, field}));
    QCOMPARE(field->accessibleName(), QStringLiteral("Field"));
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
