/*
 * A Qt Test suite that drives the panel's custom widgets with synthetic key, mouse, wheel and
 * accessibility events and checks their values, signals and painting. Each data-driven slot is
 * paired with a _data slot, which QTest runs first to supply the rows that QFETCH reads. The knob
 * tests share KnobFixture, which sets a 0 to 10 V range with fixed steps and spies on
 * positionChanged and positionChangeFinished. This separates silent programmatic moves from user
 * changes that complete. The paint tests use PaintCounter as an event filter that counts paint
 * events per widget once the widgets are exposed.
 */
#include "testwidgets.h"
#include "widgets/DestructiveQuestion.h"
#include "widgets/FrameClock.h"
#include "widgets/Knob.h"
#include "widgets/Led.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <map>

using namespace qs;

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
public:
    // Setting the count to 0 here lists the widget even if it never paints, so repaintOnlyOnChange
    // checks every watched widget, not just the ones that painted.
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        counts[widget] = 0;
    }
    void clear() {
        for (auto& entry : counts)
            entry.second = 0;
    }
    // Returning false only observes the event: the paint still reaches the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }
    std::map<QObject*, int> counts;
};

// A voltage knob as the panel sets it up with the default settings.
struct KnobFixture {
    // The knob is declared before the spies so that member initialisation connects them to an
    // already constructed knob.
    Knob knob;
    QSignalSpy changed{&knob, &Knob::positionChanged};
    QSignalSpy finished{&knob, &Knob::positionChangeFinished};

    KnobFixture() {
        knob.setRange(0.0, 10.0);
        knob.setArrowStep(0.005);
        knob.setPageStep(0.5);
        knob.setWheelStep(0.01);
        knob.setUnit(QStringLiteral("V"));
        knob.resize(200, 200);
        // The knob starts mid-range so that moves in both directions are possible. The changed spy
        // is cleared because a programmatic setPosition emits positionChanged, while finished
        // stays at 0.
        knob.setPosition(5.0);
        changed.clear();
    }

    // The event is built by hand because the autoRepeat flag has to be set, which the repeat test
    // needs. sendEvent delivers it synchronously.
    void key(QEvent::Type type, int key, bool autoRepeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&knob, &event);
    }

    // The angle is in eighths of a degree, so 120 is one standard notch. The event is sent at the
    // centre of the 200 by 200 knob, with no pixel delta.
    void wheel(int angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, knob.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&knob, &event);
    }
};

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void knobKeys_data();
    void knobKeys();
    void knobKeyRepeatFinishesAtRealRelease();
    void knobProgramMovesAreSilent();
    void knobDragFinishesOnceAtRelease();
    void knobWheel();
    void numericFieldRange_data();
    void numericFieldRange();
    void numericFieldTypedEntry();
    void numericFieldSeparators_data();
    void numericFieldSeparators();
    void switchKeyboard_data();
    void switchKeyboard();
    void switchMouseButtons();
    void sevenSegmentText_data();
    void sevenSegmentText();
    void repaintOnlyOnChange();
    void sevenSegmentShowsLastOfABurst();
    void opaqueOverWhatLiesBeneath();
    void accessibility();
    void destructiveQuestionNeedsYes_data();
    void destructiveQuestionNeedsYes();
};

// The expected values follow the fixture's steps: arrow 0.005 and page 0.5, clamped to 0 to 10.
void TestWidgets::knobKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("expected");

    QTest::newRow("right adds arrow step") << int(Qt::Key_Right) << 1.0 << 1.005;
    QTest::newRow("up adds arrow step") << int(Qt::Key_Up) << 1.0 << 1.005;
    QTest::newRow("left subtracts arrow step") << int(Qt::Key_Left) << 1.0 << 0.995;
    QTest::newRow("down subtracts arrow step") << int(Qt::Key_Down) << 1.0 << 0.995;
    QTest::newRow("page up adds page step") << int(Qt::Key_PageUp) << 1.0 << 1.5;
    QTest::newRow("page down subtracts page step") << int(Qt::Key_PageDown) << 1.0 << 0.5;
    QTest::newRow("home goes to minimum") << int(Qt::Key_Home) << 3.0 << 0.0;
    QTest::newRow("end goes to maximum") << int(Qt::Key_End) << 3.0 << 10.0;
    QTest::newRow("page up clamps at maximum") << int(Qt::Key_PageUp) << 9.8 << 10.0;
    QTest::newRow("page down clamps at minimum") << int(Qt::Key_PageDown) << 0.2 << 0.0;
    QTest::newRow("right at maximum stays") << int(Qt::Key_Right) << 10.0 << 10.0;
    QTest::newRow("home at minimum stays") << int(Qt::Key_Home) << 0.0 << 0.0;
}

void TestWidgets::knobKeys() {
    QFETCH(int, key);
    QFETCH(double, start);
    QFETCH(double, expected);
    KnobFixture f;
    f.knob.setPosition(start);
    f.changed.clear();

    // keyClick sends a press and a release, so a key that moves the knob yields exactly one change
    // and one finish.
    QTest::keyClick(&f.knob, Qt::Key(key));

    QCOMPARE(f.knob.position(), expected);
    // A key that moved nothing completes no change.
    const int changes = expected != start ? 1 : 0;
    QCOMPARE(f.changed.count(), changes);
    QCOMPARE(f.finished.count(), changes);
}

void TestWidgets::knobKeyRepeatFinishesAtRealRelease() {
    KnobFixture f;
    // One real press, then three repeated release and press pairs, as auto-repeat delivers them.
    // That makes four arrow steps: 5.0 + 4 × 0.005 = 5.02. The repeated releases must not complete
    // the change.
    f.key(QEvent::KeyPress, Qt::Key_Right, false);
    for (int i = 0; i < 3; ++i) {
        f.key(QEvent::KeyRelease, Qt::Key_Right, true);
        f.key(QEvent::KeyPress, Qt::Key_Right, true);
    }
    QCOMPARE(f.knob.position(), 5.02);
    QCOMPARE(f.finished.count(), 0);

    // Only this non-repeated release completes the change, exactly once.
    f.key(QEvent::KeyRelease, Qt::Key_Right, false);
    QCOMPARE(f.finished.count(), 1);

    // 200 arrow steps land exactly on a whole value, not on a float near it.
    f.knob.setPosition(0.0);
    for (int i = 0; i < 200; ++i)
        QTest::keyClick(&f.knob, Qt::Key_Right);
    // QVERIFY with == is used instead of QCOMPARE, because QCOMPARE compares doubles fuzzily. This
    // checks that 200 × 0.005 is exactly 1.0.
    QVERIFY(f.knob.position() == 1.0);
}

void TestWidgets::knobProgramMovesAreSilent() {
    KnobFixture f;
    // setPosition clamps to the range: 42 gives 10 and -1 gives 0. Narrowing the range to 0 to 4
    // pulls the position from 8 down to 4. That is five moves (7.5, 10, 0, 8, 4), each emitting
    // positionChanged, and none of them finishes.
    f.knob.setPosition(7.5);
    QCOMPARE(f.knob.position(), 7.5);
    f.knob.setPosition(42.0);
    QCOMPARE(f.knob.position(), 10.0);
    f.knob.setPosition(-1.0);
    QCOMPARE(f.knob.position(), 0.0);
    f.knob.setPosition(8.0);
    f.knob.setRange(0.0, 4.0);
    QCOMPARE(f.knob.position(), 4.0);

    QCOMPARE(f.changed.count(), 5);
    QCOMPARE(f.finished.count(), 0);
    // The value text uses four decimals followed by the unit.
    QCOMPARE(f.knob.valueText(), QStringLiteral("4.0000 V"));
}

void TestWidgets::knobDragFinishesOnceAtRelease() {
    KnobFixture f;
    // The widget is shown and exposed so that mouse positions fall on real geometry.
    f.knob.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.knob));

    // Pressing on the top of the dial does not jump the knob there.
    QTest::mousePress(&f.knob, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    // The press alone leaves the position at 5.0, so the knob moves relative to the drag, not to
    // where it is grabbed.
    QCOMPARE(f.knob.position(), 5.0);

    // A quarter turn clockwise, in small moves: a third of the 270 degree sweep.
    for (int degrees = 10; degrees <= 90; degrees += 10) {
        const double a = qDegreesToRadians(double(degrees));
        // Points lie on a circle of radius 80 around the centre (100,100), with the angle measured
        // clockwise from the top, so 90 degrees gives (180,100). A quarter turn of the 270 degree
        // sweep is 10/3, giving about 8.333.
        QTest::mouseMove(&f.knob, QPoint(100 + qRound(80 * std::sin(a)), 100 - qRound(80 * std::cos(a))));
    }
    // More than one change means the position follows each move instead of jumping once at
    // release.
    QVERIFY(f.changed.count() > 1);
    QCOMPARE(f.finished.count(), 0);
    QVERIFY(qAbs(f.knob.position() - (5.0 + 10.0 / 3.0)) < 0.01);

    QTest::mouseRelease(&f.knob, Qt::LeftButton, Qt::NoModifier, QPoint(180, 100));
    QCOMPARE(f.finished.count(), 1);

    // Turning past the end stops at the maximum; turning back moves off it at once.
    QTest::mousePress(&f.knob, Qt::LeftButton, Qt::NoModifier, QPoint(180, 100));
    // Starting near 8.333, the knob needs about 45 more degrees to reach 10. Turning on to 240
    // degrees must leave it held at the maximum.
    for (int degrees = 100; degrees <= 240; degrees += 10) {
        const double a = qDegreesToRadians(double(degrees));
        QTest::mouseMove(&f.knob, QPoint(100 + qRound(80 * std::sin(a)), 100 - qRound(80 * std::cos(a))));
    }
    QCOMPARE(f.knob.position(), 10.0);
    // Turning back 10 degrees must leave the maximum at once, so the overshoot past the end is not
    // stored up.
    QTest::mouseMove(&f.knob, QPoint(100 + qRound(80 * std::sin(qDegreesToRadians(230.0))),
                                     100 - qRound(80 * std::cos(qDegreesToRadians(230.0)))));
    QVERIFY(f.knob.position() < 10.0);
    // With no position given, QTest releases at the widget centre. This drag also finishes once,
    // making two.
    QTest::mouseRelease(&f.knob, Qt::LeftButton);
    QCOMPARE(f.finished.count(), 2);

    // A click without turning completes nothing.
    QTest::mouseClick(&f.knob, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    // Pressing and releasing with no move emits no finish.
    QCOMPARE(f.finished.count(), 2);
}

void TestWidgets::knobWheel() {
    KnobFixture f;
    // One notch moves one wheel step (5.0 + 0.01) and completes at once. Then -240, which is two
    // notches down, gives 5.01 - 0.02 = 4.99.
    f.wheel(120);
    QCOMPARE(f.knob.position(), 5.01);
    QCOMPARE(f.finished.count(), 1);
    f.wheel(-240);
    QCOMPARE(f.knob.position(), 4.99);
    QCOMPARE(f.finished.count(), 2);

    // Fine-resolution wheels: two half notches make one step.
    f.wheel(60);
    // A half notch moves nothing and completes nothing. The second half brings the total to 120,
    // which is one step back to 5.0.
    QCOMPARE(f.knob.position(), 4.99);
    QCOMPARE(f.finished.count(), 2);
    f.wheel(60);
    QCOMPARE(f.knob.position(), 5.0);
    QCOMPARE(f.finished.count(), 3);

    f.knob.setPosition(10.0);
    // At the maximum a notch up moves nothing, so the finish count stays at 3.
    f.wheel(120);
    QCOMPARE(f.knob.position(), 10.0);
    QCOMPARE(f.finished.count(), 3);
}

void TestWidgets::numericFieldRange_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // The rows expect bounds of 0 and 0 to mean no limit at all, while a single zero bound is a
    // real limit. With reversed bounds, 200 comes out as 120.
    QTest::newRow("both 0 takes large values") << 0.0 << 0.0 << 1e6 << 1e6;
    QTest::newRow("both 0 takes negative values") << 0.0 << 0.0 << -250.5 << -250.5;
    QTest::newRow("within range") << 0.0 << 120.0 << 12.3456 << 12.3456;
    QTest::newRow("above maximum") << 0.0 << 120.0 << 200.0 << 120.0;
    QTest::newRow("below minimum") << 0.0 << 120.0 << -1.0 << 0.0;
    QTest::newRow("only the maximum 0") << -5.0 << 0.0 << 3.0 << 0.0;
    QTest::newRow("reversed bounds") << 120.0 << 0.0 << 200.0 << 120.0;
}

void TestWidgets::numericFieldRange() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, value);
    QFETCH(double, expected);
    NumericField field;
    field.setRange(min, max);
    field.setValue(value);
    QCOMPARE(field.value(), expected);
}

void TestWidgets::numericFieldTypedEntry() {
    NumericField field;
    // The C locale fixes "." as the decimal point, so the expected text does not depend on the
    // system locale.
    field.setLocale(QLocale::c());
    field.setUnit(QStringLiteral("V"));
    field.setRange(0.0, 120.0);
    QCOMPARE(field.text(), QStringLiteral("0.0000 V"));
    QSignalSpy spy(&field, &NumericField::valueChanged);

    field.selectAll();
    // Typing alone emits no valueChanged. Only Return commits the typed text, as the spy counts of
    // 0 and then 1 show.
    QTest::keyClicks(&field, QStringLiteral("12.5"));
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.value(), 12.5);
    QCOMPARE(spy.count(), 1);

    // Lowering the maximum brings the value down with it.
    field.setMaximum(10.0);
    // The maximum is checked too, so setMaximum must both store the bound and clamp 12.5 down to
    // 10.
    QCOMPARE(field.value(), 10.0);
    QCOMPARE(field.maximum(), 10.0);
}

void TestWidgets::numericFieldSeparators_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    const QLocale dot = QLocale::c();
    const QLocale comma(QLocale::German, QLocale::Germany);
    // French: "," is the point, the group separator a narrow blank; "." is neither.
    const QLocale french(QLocale::French, QLocale::France);
    // Either key types the point, never a thousands separator that vanishes.
    QTest::newRow("dot locale, dot first") << dot << ".5" << 0.5;
    // In the C locale, "," would be the group separator. The rows expect it to type the point
    // instead, so "1,5" reads as 1.5, not 15.
    QTest::newRow("dot locale, comma first") << dot << ",5" << 0.5;
    QTest::newRow("dot locale, comma") << dot << "1,5" << 1.5;
    QTest::newRow("comma locale, comma first") << comma << ",5" << 0.5;
    QTest::newRow("comma locale, dot first") << comma << ".5" << 0.5;
    QTest::newRow("comma locale, dot first, two digits") << comma << ".50" << 0.5;
    QTest::newRow("comma locale, dot") << comma << "1.5" << 1.5;
    QTest::newRow("french, dot first") << french << ".25" << 0.25;
    // The second separator typed is ignored, so "1.5,5" reads as 1.55.
    QTest::newRow("second point is ignored") << comma << "1.5,5" << 1.55;
}

void TestWidgets::numericFieldSeparators() {
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    NumericField field;
    field.setLocale(locale);
    field.setUnit(QStringLiteral("V"));
    field.setRange(0.0, 120.0);
    // Starting from a value other than the expected ones, with everything selected, lets the typed
    // text replace the whole shown text.
    field.setValue(3.0);
    field.selectAll();
    QTest::keyClicks(&field, typed);
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(field.value(), value);
}

void TestWidgets::switchKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("on");
    // The rows cover both starting states, to show that no key changes the state.
    QTest::newRow("space while off") << int(Qt::Key_Space) << false;
    QTest::newRow("return while on") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad enter while off") << int(Qt::Key_Enter) << false;
}

void TestWidgets::switchKeyboard() {
    QFETCH(int, key);
    QFETCH(bool, on);
    SwitchButton button;
    button.setOn(on);
    QSignalSpy spy(&button, &SwitchButton::pressed);

    // Each key emits pressed with LeftButton, as a left click would. isOn stays as it was, so
    // flipping the switch is left to whatever receives the signal.
    QTest::keyClick(&button, Qt::Key(key));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(button.isOn(), on);

    // Holding the key down does not repeat the press.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    // A press with autoRepeat set must not emit pressed again.
    QApplication::sendEvent(&button, &repeat);
    QCOMPARE(spy.count(), 1);
}

void TestWidgets::switchMouseButtons() {
    SwitchButton button;
    // The button is sized to its hint so that the default click at its centre lands inside it.
    button.resize(button.sizeHint());
    QSignalSpy spy(&button, &SwitchButton::pressed);

    // The right button also emits pressed, and the signal carries which button was used. Neither
    // click turns the switch on.
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy.at(1).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(button.isOn(), false);
}

void TestWidgets::sevenSegmentText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The display has eight digits. It shows four decimals when they fit, drops decimals to fit
    // larger values (123456.70), shows "OL" when the integer part needs more than eight digits,
    // and keeps the sign on "-OL". A tiny negative value rounds to "0.0000" with no sign.
    QTest::newRow("four decimals") << 12.5 << "12.5000";
    QTest::newRow("rounded") << -3.14159 << "-3.1416";
    QTest::newRow("zero") << 0.0 << "0.0000";
    QTest::newRow("no negative zero") << -0.00001 << "0.0000";
    QTest::newRow("eight digits fill") << 1234.56789 << "1234.5679";
    QTest::newRow("decimals give way") << 123456.7 << "123456.70";
    QTest::newRow("integer part too long") << 123456789.0 << "OL";
    QTest::newRow("negative too long") << -12345678.0 << "-OL";
}

void TestWidgets::sevenSegmentText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    SevenSegmentDisplay display;
    display.display(value);
    QCOMPARE(display.text(), text);
    // value() returns the exact number passed in, not the rounded text.
    QCOMPARE(display.value(), value);
    QCOMPARE(display.digitCount(), 8);
}

void TestWidgets::repaintOnlyOnChange() {
    // One window with every live widget, so that a change shows whether it repaints its neighbours.
    QWidget window;
    // The layout and the four widgets are owned by window and are destroyed with it.
    auto* grid = new QGridLayout(&window);
    auto* display = new SevenSegmentDisplay;
    auto* led = new Led;
    auto* knob = new Knob;
    auto* button = new SwitchButton;
    grid->addWidget(display, 0, 0);
    grid->addWidget(led, 0, 1);
    grid->addWidget(knob, 1, 0);
    grid->addWidget(button, 1, 1);
    display->display(12.5);
    knob->setRange(0, 10);
    knob->setPosition(5);
    knob->setUnit(QStringLiteral("V"));
    window.resize(400, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitFrames();
    // The counter starts watching only after the first paints have been waited out, so only the
    // paints caused by each case are counted.
    PaintCounter painted;
    for (QWidget* w : std::initializer_list<QWidget*>{display, led, knob, button})
        painted.watch(w);

    struct Case {
        const char* name;
        std::function<void()> act;
        QWidget* repainted; // nullptr: nothing may repaint
    };
    const Case cases[] = {
        {"display, same value", [&] { display->display(12.5); }, nullptr},
        {"display, same text", [&] { display->display(12.50001); }, nullptr},
        {"display, new text", [&] { display->display(12.5001); }, display},
        {"display, same colour", [&] { display->setColor(display->color()); }, nullptr},
        {"display, new colour", [&] { display->setColor(Qt::cyan); }, display},
        {"lamp, same state", [&] { led->setOn(led->isOn()); }, nullptr},
        {"lamp, switched", [&] { led->setOn(!led->isOn()); }, led},
        {"lamp, same colour", [&] { led->setColor(led->color()); }, nullptr},
        {"knob, same position", [&] { knob->setPosition(5); }, nullptr},
        {"knob, same range, unit and decimals",
         [&] {
             knob->setRange(0, 10);
             knob->setUnit(QStringLiteral("V"));
             knob->setDecimals(knob->decimals());
             knob->setAccentColor(knob->accentColor());
         },
         nullptr},
        {"knob, moved", [&] { knob->setPosition(6); }, knob},
        {"switch, same state and colour",
         [&] {
             button->setOn(button->isOn());
             button->setOnColor(button->onColor());
         },
         nullptr},
        {"switch, flipped", [&] { button->setOn(!button->isOn()); }, button},
    };
    // The cases run in order on the same widgets, so each one starts from the state the previous
    // case left.
    for (const Case& c : cases) {
        painted.clear();
        c.act();
        waitFrames();
        // The widget named by the case must paint exactly once and every other widget not at all,
        // so a repaint that spills onto a neighbour fails the case.
        for (const auto& [widget, count] : painted.counts) {
            const int expected = widget == c.repainted ? 1 : 0;
            QVERIFY2(count == expected,
                     qPrintable(QStringLiteral("%1: %2 painted %3 times")
                                    .arg(QLatin1String(c.name), widget->metaObject()->className())
                                    .arg(count)));
        }
    }
}

void TestWidgets::sevenSegmentShowsLastOfABurst() {
    SevenSegmentDisplay display;
    display.resize(148, 28);
    display.show();
    QVERIFY(QTest::qWaitForWindowExposed(&display));
    waitFrames();
    PaintCounter painted;
    painted.watch(&display);

    // Replies faster than the frame clock: the digits follow the last one, in one paint.
    for (int i = 1; i <= 10; ++i)
        display.display(i * 1.25);
    QCOMPARE(display.text(), QStringLiteral("12.5000"));
    waitFrames();
    QCOMPARE(painted.counts[&display], 1);
    // The cast checks that the QLCDNumber base also holds the last value of the burst.
    QCOMPARE(static_cast<QLCDNumber&>(display).value(), 12.5);
}

void TestWidgets::opaqueOverWhatLiesBeneath() {
    // The read-out and the lamp paint as opaque widgets once they hold what lies beneath them, so
    // that Qt repaints them alone; their transparent parts must still show the parent.
    QWidget parent;
    // The parent is filled with a distinct colour so that pixels taken from it can be told apart
    // from the widgets' own.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    const QColor beneath(200, 30, 40);
    palette.setColor(QPalette::Window, beneath);
    parent.setPalette(palette);
    parent.resize(300, 120);
    auto* display = new SevenSegmentDisplay(&parent);
    display->setGeometry(10, 10, 148, 28);
    auto* led = new Led(&parent);
    led->setGeometry(200, 10, 28, 14);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // QTRY_VERIFY polls, because the opaque attribute is expected to be set only some time after
    // the window is exposed.
    QTRY_VERIFY(display->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(led->testAttribute(Qt::WA_OpaquePaintEvent));

    auto check = [&] {
        const QImage shownDisplay = display->grab().toImage();
        QCOMPARE(shownDisplay.pixelColor(0, 0), beneath); // outside the rounded corner
        // A pixel near the top middle must differ from the parent colour, showing that the display
        // painted its own body there.
        QVERIFY(shownDisplay.pixelColor(shownDisplay.width() / 2, 2) != beneath);
        const QImage shownLed = led->grab().toImage();
        QCOMPARE(shownLed.pixelColor(0, 0), beneath); // beside the round lamp
    };
    check();

    // A move takes a new capture.
    display->move(40, 60);
    // Right after the move the attribute must already be off, and it must return once a new
    // capture is taken.
    QVERIFY(!display->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(display->testAttribute(Qt::WA_OpaquePaintEvent));
    check();
}

void TestWidgets::accessibility() {
    KnobFixture f;
    f.knob.setAccessibleName(QStringLiteral("Voltage"));
    QAccessibleInterface* knob = QAccessible::queryAccessibleInterface(&f.knob);
    QVERIFY(knob);
    // The knob reports itself as a dial, and its accessible value text equals the knob's value
    // text.
    QCOMPARE(knob->role(), QAccessible::Dial);
    QCOMPARE(knob->text(QAccessible::Name), QStringLiteral("Voltage"));
    QCOMPARE(knob->text(QAccessible::Value), QStringLiteral("5.0000 V"));
    QVERIFY(knob->valueInterface());
    QCOMPARE(knob->valueInterface()->maximumValue().toDouble(), 10.0);
    // A value set by assistive technology is a user change and completes it.
    knob->valueInterface()->setCurrentValue(7.25);
    QCOMPARE(f.knob.position(), 7.25);
    QCOMPARE(f.finished.count(), 1);

    SwitchButton button;
    QSignalSpy pressed(&button, &SwitchButton::pressed);
    QAccessibleInterface* sw = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(sw);
    // The switch's accessible checked state follows setOn without any further call.
    QVERIFY(sw->state().checkable);
    QVERIFY(!sw->state().checked);
    button.setOn(true);
    QVERIFY(sw->state().checked);
    QVERIFY(sw->actionInterface());
    sw->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(pressed.count(), 1);
    // The press action emits pressed but does not flip the switch, just as a keyboard press does
    // not.
    QVERIFY(button.isOn());
}

void TestWidgets::destructiveQuestionNeedsYes_data() {
    QTest::addColumn<int>("key"); // pressed where the box has its focus; 0: Yes clicked
    QTest::addColumn<bool>("yes");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
    QTest::newRow("Yes clicked") << 0 << true;
}

void TestWidgets::destructiveQuestionNeedsYes() {
    QFETCH(int, key);
    QFETCH(bool, yes);
    QWidget owner;
    owner.show();
    QString shown;
    bool leftOpen = false;
    // The zero-delay timer fires inside the modal loop of the blocking AskBeforeDestroying call,
    // where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        if (key == 0)
            box->button(QMessageBox::Yes)->click();
        else
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
    });
    // After three seconds, a box still open is closed so the test cannot hang, and leftOpen marks
    // that as a failure.
    QTimer::singleShot(3000, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            leftOpen = true;
            box->done(0);
        }
    });
    QCOMPARE(AskBeforeDestroying(&owner, QStringLiteral("QS500"), QStringLiteral("Delete it?")), yes);
    QVERIFY(!leftOpen);
    QCOMPARE(shown, QStringLiteral("Delete it?"));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
