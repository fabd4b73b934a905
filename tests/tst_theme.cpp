// The program's look as the widgets take it from the application: texts that read in every
// state, frames that show, combo lists that scroll.
#include "widgets/NumericField.h"
#include "widgets/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qs;

Q_DECLARE_METATYPE(std::function<QWidget*()>)

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before every test function, so each widget made later takes the theme
    // set on qApp rather than the platform's own look.
    void initTestCase() { Theme::Apply(*qApp); }
    // The _data functions build the rows; QtTest runs the test function of the same name once per
    // row.
    void colourPairsRead_data();
    void colourPairsRead();
    void widgetsReadInEveryState_data();
    void widgetsReadInEveryState();
    void untickedIndicatorsShow_data();
    void untickedIndicatorsShow();
    void comboListsScroll();
};

// Gives each colour pair the ratio it must reach: the six palette pairs give two rows each, named
// for instance "button text, disabled", and the sheet colours give one row each, 28 rows in all.
void TestTheme::colourPairsRead_data() {
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    // The palette comes from Theme itself, so these rows check the colours the theme defines, not
    // what a widget ends up with; widgetsReadInEveryState covers the latter.
    const QPalette p = Theme::Palette();
    using R = QPalette::ColorRole;
    const struct {
        const char* name;
        R text;
        R background;
    } roles[] = {
        {"text on field", R::Text, R::Base},          {"window text", R::WindowText, R::Window},
        {"button text", R::ButtonText, R::Button},    {"selection", R::HighlightedText, R::Highlight},
        {"placeholder", R::PlaceholderText, R::Base}, {"tooltip", R::ToolTipText, R::ToolTipBase}};
    // Active stands for the enabled state; addRow builds the row name printf-style from the pair's
    // name and the group's name.
    for (const auto& pair : roles)
        for (const auto& [group, groupName] :
             {std::pair{QPalette::Active, "enabled"}, std::pair{QPalette::Disabled, "disabled"}})
            QTest::addRow("%s, %s", pair.name, groupName)
                << p.color(group, pair.text) << p.color(group, pair.background) << 4.5;

    // What the style sheet draws on the backgrounds the windows show.
    const struct {
        const char* name;
        QColor text;
        QColor background;
        double minimum;
    } sheet[] = {
        {"caption on window", Theme::Caption, Theme::Window, 4.5},
        {"caption on page card", Theme::Caption, Theme::PageCard, 4.5},
        {"title on page card", Theme::Title, Theme::PageCard, 4.5},
        {"notice on window", Theme::Notice, Theme::Window, 4.5},
        {"status on status strip", Theme::Secondary, Theme::StatusStrip, 4.5},
        {"tab caption on page card", Theme::Secondary, Theme::PageCard, 4.5},
        {"disabled caption on page card", Theme::DisabledText, Theme::PageCard, 4.5},
        {"disabled caption on window", Theme::DisabledText, Theme::Window, 4.5},
        {"disabled button or field", Theme::DisabledText, Theme::DisabledFill, 4.5},
        {"button text on its lit top", Theme::Text, Theme::ButtonTop, 4.5},
        {"grid text on band 1", Theme::Text, Theme::Band1, 4.5},
        {"grid text on band 2", Theme::Text, Theme::Band2, 4.5},
        // Frames are no text: a control's edge needs 3 : 1.
        {"frame on window", Theme::Frame, Theme::Window, 3.0},
        {"frame on page card", Theme::Frame, Theme::PageCard, 3.0},
        {"frame around a field", Theme::Frame, Theme::Field, 3.0},
        {"focus on a field", Theme::Focus, Theme::Field, 3.0},
    };
    // Unlike the palette rows, which all need 4.5, these rows carry their own minimum: 4.5 for
    // text, 3.0 for frames and the focus edge.
    for (const auto& pair : sheet)
        QTest::newRow(pair.name) << pair.text << pair.background << pair.minimum;
}

// On failure the message names both colours and the ratio to two decimals, for instance "#777777
// on #ffffff: 4.48 : 1".
void TestTheme::colourPairsRead() {
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    const double ratio = Theme::ContrastRatio(text, background);
    QVERIFY2(
        ratio >= minimum,
        qPrintable(
            QStringLiteral("%1 on %2: %3 : 1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

// A row holds a factory rather than a widget because the rows are built before the test runs, and
// each run needs a fresh widget of its own.
void TestTheme::widgetsReadInEveryState_data() {
    QTest::addColumn<std::function<QWidget*()>>("make");
    QTest::addColumn<QPalette::ColorRole>("textRole");
    QTest::addColumn<QPalette::ColorRole>("backgroundRole");
    // The roles name the palette entries the widget draws its text and its background with: the
    // Text and Base pair for the fields, the Button pair for the combo box and the push button.
    auto add = [](const char* name, std::function<QWidget*()> make, QPalette::ColorRole text,
                  QPalette::ColorRole background) { QTest::newRow(name) << make << text << background; };
    add(
        "line edit", [] { return new QLineEdit(QStringLiteral("Test")); }, QPalette::Text, QPalette::Base);
    add(
        "numeric field",
        [] {
            auto* field = new NumericField;
            // The range is set first so that 12.5 lies inside it when the value is set.
            field->setRange(0, 30);
            field->setValue(12.5);
            return field;
        },
        QPalette::Text, QPalette::Base);
    add(
        "combo box",
        [] {
            auto* box = new QComboBox;
            box->addItems({QStringLiteral("None"), QStringLiteral("Odd")});
            return box;
        },
        QPalette::ButtonText, QPalette::Button);
    add(
        "push button", [] { return new QPushButton(QStringLiteral("Stop")); }, QPalette::ButtonText,
        QPalette::Button);
}

// A disabled control dims its text but keeps it readable on its own background.
void TestTheme::widgetsReadInEveryState() {
    QFETCH(std::function<QWidget*()>, make);
    QFETCH(QPalette::ColorRole, textRole);
    QFETCH(QPalette::ColorRole, backgroundRole);
    // The widget has no parent; the unique_ptr deletes it when the function returns, also when a
    // QVERIFY returns early.
    std::unique_ptr<QWidget> widget(make());
    // Polishing applies the application's style before the palette is read, so the colours checked
    // are the themed ones.
    widget->ensurePolished();
    const QPalette p = widget->palette();
    // The message gives the group as its enum number, so 0 is the enabled state and 1 the disabled
    // one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
        const QColor text = p.color(group, textRole), background = p.color(group, backgroundRole);
        const double ratio = Theme::ContrastRatio(text, background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("group %1: %2 on %3, %4 : 1")
                                              .arg(group)
                                              .arg(text.name(), background.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
    // Readable in both states is not enough: the disabled text must also differ from the enabled
    // text, or a disabled control would not look dimmed.
    QVERIFY(p.color(QPalette::Disabled, textRole) != p.color(QPalette::Active, textRole));
}

void TestTheme::untickedIndicatorsShow_data() {
    // The flag chooses between a radio button and a check box.
    QTest::addColumn<bool>("radio");
    QTest::newRow("check box") << false;
    QTest::newRow("radio button") << true;
}

// The edge of an unticked box stands out from the window around it.
void TestTheme::untickedIndicatorsShow() {
    QFETCH(bool, radio);
    QWidget window;
    // Without a filled background the grab would show no window colour around the indicator for
    // the comparison.
    window.setAutoFillBackground(true);
    // The cast gives both branches of the conditional the same type, QAbstractButton*.
    QAbstractButton* button =
        radio ? static_cast<QAbstractButton*>(new QRadioButton(QStringLiteral("Delay"), &window))
              : new QCheckBox(QStringLiteral("Delay"), &window);
    // The button takes its preferred size, and the window gets 4 px of margin on each side, so the
    // whole indicator lies inside the grabbed image.
    button->adjustSize();
    window.resize(button->size() + QSize(8, 8));
    button->move(4, 4);
    const QImage image = window.grab().toImage();

    QStyleOptionButton option;
    // initFrom copies the button's state and rectangle, so the style places the indicator as it
    // drew it; the rectangle it returns is in button coordinates, and moving it by the button's
    // position (4, 4) matches it to the image's pixels.
    option.initFrom(button);
    const QRect indicator =
        button->style()
            ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
                             button)
            .translated(button->pos());
    // An empty rectangle would leave best at 1.0 and fail later anyway; checking here reports the
    // real cause.
    QVERIFY(!indicator.isEmpty());
    // The highest ratio of any indicator pixel against the window colour counts, so a single edge
    // pixel at 3 : 1 or more passes; starting at 1.0, a box that matches the window everywhere
    // fails.
    double best = 1.0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            best = std::max(best, Theme::ContrastRatio(image.pixelColor(x, y), Theme::Window));
    QVERIFY2(best >= 3.0, qPrintable(QString::number(best)));
}

// A list of 200 entries drops down as a scrolling list, not a column as high as the screen.
void TestTheme::comboListsScroll() {
    QComboBox box;
    for (int step = 1; step <= 200; ++step)
        box.addItem(QString::number(step));
    // The current entry sits in the middle of the list, so the popup has rows both above and below
    // it.
    box.setCurrentIndex(100);
    box.show();
    // The popup is opened only once the box is on screen and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QAbstractItemView* list = box.view();
    // QTRY_VERIFY polls while processing events, since the popup may show only after the event
    // loop runs.
    QTRY_VERIFY(list->isVisible());
    // The first row's height is the unit for both bounds; a zero height would make both checks
    // pass or fail for nothing, hence the next check.
    const int row = list->sizeHintForRow(0);
    QVERIFY(row > 0);
    // One row above ComboVisibleItems is allowed for the frame and margins: were it 12 with rows
    // of 20 px, the list could be at most 260 px high.
    QVERIFY2(list->height() <= (Theme::ComboVisibleItems + 1) * row,
             qPrintable(QStringLiteral("list %1 px high, rows of %2 px").arg(list->height()).arg(row)));
    // The lower bound of five rows keeps the list from passing by shrinking to almost nothing.
    QVERIFY(list->height() >= 5 * row);
    box.hidePopup();
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
