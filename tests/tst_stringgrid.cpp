// The string grid: fixed columns that stay at the left edge and take no edits, column widths
// that stay as the user drags them, both parts scrolled and navigated as one table.
#include "gridtesting.h"
#include "widgets/StringGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <numeric>

using namespace qs;

namespace {

// The design widths add up to 280 px; columns 0 and 1 are the fixed ones.
const QVector<int> DesignWidths = {30, 70, 60, 60, 60};
constexpr int Fixed = 2;

// A grid of 50 rows, five columns of which two are fixed, cells reading "row,column", first
// shown `firstWidth` wide and then, as a user may make it, `width` wide.
struct GridRig {
    // 50 rows and 5 columns, the first Fixed of them fixed.
    StringGrid grid{50, 5, Fixed};

    // With GridRig(400, 260) the widths are laid out at 400 px and then kept at 260, so the data
    // columns overflow and can scroll sideways. A width of 0 skips the second resize.
    explicit GridRig(int firstWidth, int width = 0) {
        for (int row = 0; row < grid.rowCount(); ++row)
            for (int column = 0; column < grid.columnCount(); ++column)
                grid.setItem(row, column, new QTableWidgetItem(QStringLiteral("%1,%2").arg(row).arg(column)));
        grid.setHorizontalHeaderLabels({"Step", "File", "Volt", "Curr", "Delay"});
        grid.setDesignWidths(DesignWidths);
        grid.resize(firstWidth, 220);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        settle();
        if (width > 0) {
            grid.resize(width, grid.height());
            settle();
        }
    }

    // The fixed part is a separate view that draws columns 0 and 1 over the grid's left edge.
    QTableView& part() { return *grid.fixedPart(); }
    QModelIndex index(int row, int column) { return grid.model()->index(row, column); }
    QVector<int> widths() { return columnWidths(grid); }
    // Where a fixed column is drawn, in the grid's coordinates.
    QPoint fixedColumnAt(int column) {
        // y is 0, so only the x positions are meaningful for comparison.
        return part().viewport()->mapTo(&grid, QPoint(part().columnViewportPosition(column), 0));
    }
    QLineEdit* editor() { return cellEditor(grid); }
    // Three rounds, because handling one batch of posted events (a layout, say) can post more.
    static void settle() {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

// Each slot builds its own grid, and init() runs before each one.
class TestStringGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void designWidthsAtFirstLayout_data();
    void designWidthsAtFirstLayout();
    void userWidthSurvives_data();
    void userWidthSurvives();
    void fixedColumnsStayAtTheLeftEdge_data();
    void fixedColumnsStayAtTheLeftEdge();
    void fixedColumnsTakeNoEdits_data();
    void fixedColumnsTakeNoEdits();
    void partsScrollAsOne_data();
    void partsScrollAsOne();
    void keysCrossTheFixedEdge_data();
    void keysCrossTheFixedEdge();
    void editorTabOpensTheNextDataCell();
    void contextMenuOverFixedCells();
    void fontFitsTheCaptions();
};

void TestStringGrid::init() {
    // Qt warns when the two parts disagree (an editor one part does not own, say).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestStringGrid::designWidthsAtFirstLayout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scaled");
    // The first two widths are scaled to fit the viewport; at 120 px the 280 px of design widths
    // are kept as they are.
    QTest::newRow("wider than the design") << 460 << true;
    QTest::newRow("a little narrower") << 250 << true;
    QTest::newRow("far too narrow") << 120 << false;
}

void TestStringGrid::designWidthsAtFirstLayout() {
    QFETCH(int, width);
    QFETCH(bool, scaled);
    GridRig rig(width);
    const QVector<int> shown = rig.widths();
    if (scaled) {
        // Scaled widths fill the viewport exactly, so there is nothing to scroll sideways.
        QCOMPARE(std::accumulate(shown.begin(), shown.end(), 0), rig.grid.viewport()->width());
        QCOMPARE(rig.grid.horizontalScrollBar()->maximum(), 0);
    } else {
        QCOMPARE(shown, DesignWidths);
    }
    // Later layouts keep the widths: neither a wider nor a narrower grid refits them.
    for (int newWidth : {width + 200, width - 60}) {
        rig.grid.resize(newWidth, rig.grid.height());
        GridRig::settle();
        QCOMPARE(rig.widths(), shown);
    }
}

void TestStringGrid::userWidthSurvives_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("change");
    // A fixed column (1) and a data column (3), each under four changes: eight rows.
    for (int column : {1, 3}) {
        for (const char* change : {"wider grid", "narrower grid", "font", "header texts"}) {
            QTest::addRow("column %d, %s", column, change) << column << QString::fromLatin1(change);
        }
    }
}

void TestStringGrid::userWidthSurvives() {
    QFETCH(int, column);
    QFETCH(QString, change);
    GridRig rig(400);
    // A fixed column's edge is grabbed where the user sees it: in the fixed part's header.
    QHeaderView* header = column < Fixed ? rig.part().horizontalHeader() : rig.grid.horizontalHeader();
    const int before = rig.grid.columnWidth(column);
    // Drags the right edge of the column's header section 25 px to the right.
    dragHeaderEdge(header, column, 25);
    GridRig::settle();
    QCOMPARE(rig.grid.columnWidth(column), before + 25);
    const QVector<int> dragged = rig.widths();

    if (change == QLatin1String("wider grid")) {
        rig.grid.resize(rig.grid.width() + 150, rig.grid.height());
    } else if (change == QLatin1String("narrower grid")) {
        rig.grid.resize(rig.grid.width() - 150, rig.grid.height());
    } else if (change == QLatin1String("font")) {
        QFont font = rig.grid.font();
        font.setPointSize(font.pointSize() + 5);
        rig.grid.setFont(font);
    } else {
        rig.grid.setHorizontalHeaderLabels({"步骤", "文件号", "电压(V)", "电流(A)", "延时(S)"});
    }
    GridRig::settle();
    // Every column keeps its dragged width, not just the dragged one.
    QCOMPARE(rig.widths(), dragged);
    // The fixed part's copy of the widths follows too; for the data column, its column 0 is
    // checked.
    QCOMPARE(rig.part().columnWidth(column < Fixed ? column : 0), dragged[column < Fixed ? column : 0]);
    // The fixed part is exactly as wide as its two columns.
    QCOMPARE(rig.part().width(), dragged[0] + dragged[1]);
}

void TestStringGrid::fixedColumnsStayAtTheLeftEdge_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("scroll bar to its end") << false;
    QTest::newRow("End key") << true;
}

void TestStringGrid::fixedColumnsStayAtTheLeftEdge() {
    QFETCH(bool, byKey);
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    QScrollBar* bar = grid.horizontalScrollBar();
    // The grid must really scroll sideways, or the test proves nothing.
    QVERIFY(bar->maximum() > 0);
    // The fixed part starts at the viewport's left edge and reaches up over the header row.
    QCOMPARE(rig.part().geometry().topLeft(),
             QPoint(grid.viewport()->x(), grid.viewport()->y() - grid.horizontalHeader()->height()));
    const QPoint step = rig.fixedColumnAt(0);
    const QPoint file = rig.fixedColumnAt(1);
    const int volt = grid.columnViewportPosition(2);

    if (byKey) {
        grid.setFocus();
        grid.setCurrentCell(3, 2);
        QTest::keyClick(&grid, Qt::Key_End);
        // End moves from column 2 to the last column, 4, which scrolls to the far right.
        QCOMPARE(grid.currentColumn(), 4);
    } else {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    }
    GridRig::settle();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(rig.fixedColumnAt(0), step);
    QCOMPARE(rig.fixedColumnAt(1), file);
    // The data columns moved left while the fixed columns stayed put.
    QVERIFY(grid.columnViewportPosition(2) < volt);
    // The last column is whole in view, and what shows at the left edge is the fixed part.
    const QRect last = grid.visualRect(rig.index(3, 4));
    // The last column is whole in view and right of the fixed part, not under it.
    QVERIFY(last.left() >= grid.fixedWidth());
    QVERIFY(last.right() < grid.viewport()->width());
    const QPoint stepCell = step + QPoint(grid.columnWidth(0) / 2, rig.part().rowHeight(0) / 2);
    // The point over the step cell belongs to the fixed part's viewport, so the part, not a
    // scrolled data column, is what shows there.
    QCOMPARE(grid.childAt(stepCell), rig.part().viewport());
    QCOMPARE(rig.part().indexAt(rig.part().viewport()->mapFrom(&grid, stepCell)),
             rig.index(rig.part().rowAt(0), 0));
}

void TestStringGrid::fixedColumnsTakeNoEdits_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("edits");
    // The fixed columns refuse every way of starting an edit; data columns accept the same ways.
    QTest::newRow("step, double-click") << 0 << "double-click" << false;
    QTest::newRow("file, double-click") << 1 << "double-click" << false;
    QTest::newRow("file, F2") << 1 << "F2" << false;
    QTest::newRow("step, typing") << 0 << "typing" << false;
    QTest::newRow("file, editItem") << 1 << "editItem" << false;
    QTest::newRow("volt, double-click") << 2 << "double-click" << true;
    QTest::newRow("curr, typing") << 3 << "typing" << true;
}

void TestStringGrid::fixedColumnsTakeNoEdits() {
    QFETCH(int, column);
    QFETCH(QString, how);
    QFETCH(bool, edits);
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    const QModelIndex cell = rig.index(4, column);
    // Items of the fixed columns are editable as far as their flags go: the grid says no.
    QVERIFY(grid.item(4, column)->flags() & Qt::ItemIsEditable);
    grid.setFocus();
    grid.setCurrentCell(4, column);
    if (how == QLatin1String("double-click")) {
        // The double-click goes to whichever view draws the cell: the fixed part for columns 0 and
        // 1.
        QAbstractItemView& view = column < Fixed ? rig.part() : static_cast<QAbstractItemView&>(grid);
        const QPoint at = view.visualRect(cell).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    } else if (how == QLatin1String("F2")) {
        QTest::keyClick(&grid, Qt::Key_F2);
    } else if (how == QLatin1String("typing")) {
        QTest::keyClick(&grid, Qt::Key_7);
    } else {
        // Refusing editItem makes Qt's item view warn; that warning is expected here, and any
        // other still fails the test.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        grid.editItem(grid.item(4, column));
    }
    GridRig::settle();
    QCOMPARE(rig.editor() != nullptr, edits);
    if (edits) {
        QTest::keyClick(rig.editor(), Qt::Key_Return);
        GridRig::settle();
    }
    // Only typing changes the text: "7" replaces the cell, while a double-click opens the old text
    // and Return commits it unchanged.
    QCOMPARE(grid.item(4, column)->text() != QStringLiteral("4,%1").arg(column),
             edits && how == QLatin1String("typing"));
}

void TestStringGrid::partsScrollAsOne_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("movesCurrent");
    QTest::newRow("scroll bar") << "scroll bar" << false;
    QTest::newRow("wheel over the fixed part") << "wheel" << false;
    QTest::newRow("keys in a data column") << "keys" << true;
    QTest::newRow("click in the fixed part, then keys") << "click" << true;
    QTest::newRow("taller rows") << "taller rows" << false;
}

void TestStringGrid::partsScrollAsOne() {
    QFETCH(QString, how);
    QFETCH(bool, movesCurrent);
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    QTableView& part = rig.part();
    grid.setFocus();
    if (how == QLatin1String("scroll bar")) {
        for (int page = 0; page < 3; ++page)
            grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (how == QLatin1String("wheel")) {
        const QPoint at = part.visualRect(rig.index(2, 1)).center();
        // An angle delta of -360 is three wheel notches of 120 downwards, sent over the fixed part
        // to show that it scrolls the whole grid.
        QWheelEvent wheel(at, part.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(part.viewport(), &wheel);
    } else if (how == QLatin1String("keys")) {
        grid.setCurrentCell(0, 3);
        for (int key = 0; key < 20; ++key)
            QTest::keyClick(&grid, Qt::Key_Down);
        // Twenty presses of Down from row 0 end on row 20.
        QCOMPARE(grid.currentRow(), 20);
    } else if (how == QLatin1String("click")) {
        QSignalSpy clicked(&grid, &QTableWidget::cellClicked);
        // Clicking in the fixed part makes that cell the grid's current one, emits the grid's
        // cellClicked once and leaves focus on the grid.
        QTest::mouseClick(part.viewport(), Qt::LeftButton, {}, part.visualRect(rig.index(1, 0)).center());
        QCOMPARE(grid.currentIndex(), rig.index(1, 0));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(grid.hasFocus());
        QTest::keyClick(&grid, Qt::Key_PageDown);
        QTest::keyClick(&grid, Qt::Key_PageDown);
        // Page Down keeps the column.
        QCOMPARE(grid.currentColumn(), 0);
    } else {
        // Rows 9 px taller, so both parts must follow a change of row height as well as of
        // position.
        grid.verticalHeader()->setDefaultSectionSize(grid.rowHeight(0) + 9);
        GridRig::settle();
        grid.scrollToBottom();
    }
    GridRig::settle();
    const int top = grid.rowAt(0);
    // The top row must have moved, or the alignment checks below would pass without scrolling.
    QVERIFY(top > 0);
    QCOMPARE(part.rowAt(0), top);
    const int bottom = grid.rowAt(grid.viewport()->height() - 1);
    for (int row : {top, bottom}) {
        // The top and bottom visible rows have the same height and position in both parts.
        QCOMPARE(part.rowHeight(row), grid.rowHeight(row));
        QCOMPARE(part.rowViewportPosition(row), grid.rowViewportPosition(row));
    }
    if (movesCurrent)
        QVERIFY(grid.currentRow() >= top && grid.currentRow() <= bottom);
}

void TestStringGrid::keysCrossTheFixedEdge_data() {
    // The points hold (column, row), so x is the column.
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("Left into the fixed part") << QPoint(2, 5) << int(Qt::Key_Left) << QPoint(1, 5);
    QTest::newRow("Left from under the fixed part") << QPoint(3, 5) << int(Qt::Key_Left) << QPoint(2, 5);
    QTest::newRow("Right out of the fixed part") << QPoint(1, 5) << int(Qt::Key_Right) << QPoint(2, 5);
    QTest::newRow("Down in the fixed part") << QPoint(0, 5) << int(Qt::Key_Down) << QPoint(0, 6);
    // Tab skips the fixed columns: from column 0 to 2, and from the last column to column 2 of the
    // next row. Backtab wraps back to column 4 of the row above.
    QTest::newRow("Tab from the fixed part") << QPoint(0, 5) << int(Qt::Key_Tab) << QPoint(2, 5);
    QTest::newRow("Tab wraps past the fixed part") << QPoint(4, 5) << int(Qt::Key_Tab) << QPoint(2, 6);
    QTest::newRow("Backtab wraps past the fixed part")
        << QPoint(2, 6) << int(Qt::Key_Backtab) << QPoint(4, 5);
}

void TestStringGrid::keysCrossTheFixedEdge() {
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(QPoint, to);
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    grid.setFocus();
    grid.setCurrentCell(from.y(), from.x());
    // The user has scrolled to the far right: column 2 lies under the fixed part.
    QScrollBar* bar = grid.horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // After scrolling right, column 2 lies partly under the fixed part.
    QVERIFY(grid.visualRect(rig.index(0, 2)).left() < grid.fixedWidth());
    QTest::keyClick(&grid, Qt::Key(key));
    GridRig::settle();
    const QModelIndex current = rig.index(to.y(), to.x());
    QCOMPARE(grid.currentIndex(), current);
    // Both views agree on the current cell.
    QCOMPARE(rig.part().currentIndex(), current);
    if (to.x() < Fixed) {
        // Shown by the fixed part, where it is; the data columns stay scrolled.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(rig.part().viewport()->rect().contains(rig.part().visualRect(current)));
    } else {
        const QRect cell = grid.visualRect(current);
        // A data column that becomes current is scrolled fully clear of the fixed part.
        QVERIFY(cell.left() >= grid.fixedWidth());
        QVERIFY(cell.right() < grid.viewport()->width());
    }
    QCOMPARE(rig.part().rowAt(0), grid.rowAt(0));
}

void TestStringGrid::editorTabOpensTheNextDataCell() {
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    grid.setFocus();
    grid.setCurrentCell(4, 4);
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = rig.editor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("x"));
    // Tab commits "x" and moves on.
    QTest::keyClick(editor, Qt::Key_Tab);
    GridRig::settle();
    QCOMPARE(grid.item(4, 4)->text(), QStringLiteral("x"));
    // One step, past the fixed columns, into a new editor.
    QCOMPARE(grid.currentIndex(), rig.index(5, 2));
    QVERIFY(rig.editor());
    // The new editor sits over that cell in the grid's viewport.
    QCOMPARE(grid.indexAt(rig.editor()->geometry().center()), rig.index(5, 2));
    QVERIFY(grid.visualRect(rig.index(5, 2)).left() >= grid.fixedWidth());
}

void TestStringGrid::contextMenuOverFixedCells() {
    GridRig rig(400, 260);
    StringGrid& grid = rig.grid;
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(&grid, &QWidget::customContextMenuRequested);
    QTableView& part = rig.part();
    const QPoint at = part.visualRect(rig.index(3, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, part.viewport()->mapToGlobal(at));
    // The event goes to the fixed part's viewport, but the grid must report it.
    QCoreApplication::sendEvent(part.viewport(), &event);
    QCOMPARE(requested.count(), 1);
    // In the grid's viewport coordinates, as for any other cell.
    QCOMPARE(requested.at(0).at(0).toPoint(),
             grid.viewport()->mapFromGlobal(part.viewport()->mapToGlobal(at)));
}

// A grid told the largest font it may use picks the largest at which its captions fit the
// columns as first laid out, and rows to match, on both parts.
void TestStringGrid::fontFitsTheCaptions() {
    const QStringList captions = {"Step", "File No.", "Volt.(V)", "Curr.(A)", "Delay(S)"};
    int narrowSize = 0;
    // narrowSize starts at 0, so the first width always passes the "larger" check, and the 600 px
    // grid must pick a larger font than the 250 px one.
    for (int width : {250, 600}) {
        StringGrid grid(20, 5, Fixed);
        grid.setHorizontalHeaderLabels(captions);
        grid.setDesignWidths(DesignWidths);
        // 40 is the largest size allowed; the font is chosen when the grid is laid out.
        grid.fitFontToColumns(40);
        grid.resize(width, 220);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        GridRig::settle();
        const QHeaderView* header = grid.horizontalHeader();
        // A header margin on each side of the caption.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int size = grid.font().pixelSize();
        // Sizes stay from 8 up to, but not including, the 40 allowed.
        QVERIFY(size >= 8 && size < 40);
        for (int column = 0; column < captions.size(); ++column)
            QVERIFY2(header->fontMetrics().horizontalAdvance(captions[column]) + margins <=
                         grid.columnWidth(column),
                     qPrintable(captions[column]));
        QCOMPARE(grid.fixedPart()->font().pixelSize(), size);
        // Rows are the font's height plus 4 px, in both parts.
        QCOMPARE(grid.rowHeight(0), grid.fontMetrics().height() + 4);
        QCOMPARE(grid.fixedPart()->rowHeight(0), grid.rowHeight(0));
        // More room, a larger font.
        QVERIFY(size > narrowSize);
        narrowSize = size;
        // Longer captions, as another language brings, get a font they fit in.
        grid.setHorizontalHeaderLabels({"Step", "File Number", "Voltage (V)", "Current (A)", "Delay (S)"});
        // Longer captions force a smaller font, down to a floor of 8 px, where the text need not
        // fit.
        QVERIFY(grid.font().pixelSize() < size);
        QVERIFY(grid.font().pixelSize() == 8 ||
                header->fontMetrics().horizontalAdvance(QStringLiteral("Voltage (V)")) + margins <=
                    grid.columnWidth(2));
    }
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
