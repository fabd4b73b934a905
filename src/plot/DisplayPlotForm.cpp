/*
 * Builds the enlarged plot window around one StripChart: the constructor creates every picture
 * button and the Cancel panel and wires each click to the chart or to a slot here. Two-state
 * controls are off/on pairs in one place; a click swaps which one shows and tells the chart the
 * new state. Each resize places the chart and Cancel at fixed fractions of the window and the
 * buttons in one row. File actions run with the optional guard held, reach the plot through
 * ChartData, and report failures through the replaceable reporter.
 */
#include "plot/DisplayPlotForm.h"

#include "plot/PlotFile.h"
#include "plot/PlotTexts.h"
#include "plot/PlotWindowTexts.h"
#include "plot/StripChart.h"
#include "settings/NumberText.h"
#include "widgets/NamedWidget.h"
#include "widgets/PictureButton.h"
#include "widgets/UpdatesFrozen.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace qs {

namespace {

// Pixel sizes for layOutButtons: with a size of 34 and a gap of 4, each place starts 38 pixels
// after the one before, and the first starts at x 20, y 10.
constexpr int ButtonSize = 34;
constexpr int ValueDecimals = 4;
constexpr int ButtonGap = 4;
constexpr int ButtonsLeft = 20;
constexpr int ButtonsTop = 10;
// Qt dialog filters; for images the suffix of the chosen name, not the filter picked, decides the
// format in ImageSaveBMPClick.
const QString ImageFilter = QStringLiteral("PNG (*.png);;BMP (*.bmp);;PDF (*.pdf)");
const QString CsvFilter = QStringLiteral("CSV (*.csv)");

// The plot as the plot files see it.
class ChartData : public PlotData {
public:
    // Holds a reference to the chart, so the chart must outlive the adapter; the file actions
    // build one for a single read or write call.
    explicit ChartData(StripChart& chart) : m_chart(chart) {}
    int channelCount() const override { return StripChart::ChannelCount; }
    int pointCount(int channel) const override { return m_chart.pointCount(channel); }
    PlotPoint point(int channel, int index) const override {
        PlotPoint p;
        p.x = m_chart.pointX(channel, index);
        p.y = m_chart.pointY(channel, index);
        // Maps the chart's point kinds to the file's; for a Value point p.kind is left as the
        // PlotPoint was built.
        switch (m_chart.pointKind(channel, index)) {
        case StripChart::PointKind::Null:
            p.kind = PlotPointKind::Null;
            break;
        case StripChart::PointKind::Empty:
            p.kind = PlotPointKind::Empty;
            break;
        case StripChart::PointKind::Value:
            break;
        }
        return p;
    }
    // Used when a file is loaded: a Value point is added with its X and Y, while Null and Empty
    // points carry only their X.
    void addPoint(int channel, const PlotPoint& p) override {
        switch (p.kind) {
        case PlotPointKind::Null:
            m_chart.addNullPoint(channel, p.x);
            break;
        case PlotPointKind::Empty:
            m_chart.addEmptyPoint(channel, p.x);
            break;
        case PlotPointKind::Value:
            m_chart.addPointAt(channel, p.x, p.y);
            break;
        }
    }

private:
    StripChart& m_chart;
};

} // namespace

DisplayPlotForm::DisplayPlotForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_plot(new StripChart(this)) {
    setObjectName(QStringLiteral("TDisplayPlotForm"));
    m_plot->setObjectName(QStringLiteral("iPlotPower"));
    using Kind = PictureButton::Kind;
    auto button = [this](const char* name, Kind kind) { return named<PictureButton>(this, name, kind); };
    ImageCursorY = button("ImageCursorY", Kind::CursorY);
    ImageCursorYON = button("ImageCursorYON", Kind::CursorY);
    ImageCursorX = button("ImageCursorX", Kind::CursorX);
    ImageCursorXON = button("ImageCursorXON", Kind::CursorX);
    ImageCursorXY = button("ImageCursorXY", Kind::CursorXY);
    ImageCursorXYON = button("ImageCursorXYON", Kind::CursorXY);
    ImageipamScroll = button("ImageipamScroll", Kind::ScrollMode);
    ImageipamScrollON = button("ImageipamScrollON", Kind::ScrollMode);
    ImageipamZoom = button("ImageipamZoom", Kind::ZoomMode);
    ImageipamZoomON = button("ImageipamZoomON", Kind::ZoomMode);
    ImageZoomIn = button("ImageZoomIn", Kind::ZoomIn);
    ImageZoomOut = button("ImageZoomOut", Kind::ZoomOut);
    ImageZoomBox = button("ImageZoomBox", Kind::ZoomBox);
    ImageZoomBoxON = button("ImageZoomBoxON", Kind::ZoomBox);
    ImageZoomToFit = button("ImageZoomToFit", Kind::ZoomToFit);
    ImageResume = button("ImageResume", Kind::Resume);
    ImageClear = button("ImageClear", Kind::Clear);
    ImagePrint = button("ImagePrint", Kind::Print);
    ImageSaveBMP = button("ImageSaveBMP", Kind::SaveImage);
    ImageOpen = button("ImageOpen", Kind::Open);
    ImageSave = button("ImageSave", Kind::Save);
    ImageSaveCSV = button("ImageSaveCSV", Kind::SaveTable);
    TePanelCancel = named<QFrame>(this, "TePanelCancel");
    ButtonCancel = named<QPushButton>(TePanelCancel, "ButtonCancel");

    // The on twins take their engaged look once; which button of a pair is visible is set pair by
    // pair below.
    for (PictureButton* on : {ImageCursorYON, ImageCursorXON, ImageCursorXYON, ImageipamScrollON,
                              ImageipamZoomON, ImageZoomBoxON})
        on->setEngaged(true);
    // Cursors 0, 1 and 2 belong to the Y, X and XY pairs, and each pair's engage call shows or
    // hides its own cursor.
    const int cursors[3] = {0, 1, 2};
    PictureButton* cursorOff[3] = {ImageCursorY, ImageCursorX, ImageCursorXY};
    PictureButton* cursorOn[3] = {ImageCursorYON, ImageCursorXON, ImageCursorXYON};
    for (int i = 0; i < 3; ++i) {
        const int cursor = cursors[i];
        makePair(cursorOff[i], cursorOn[i],
                 [this, cursor](bool on) { m_plot->setCursorVisible(cursor, on); });
    }
    // The axes start in scroll mode; the "on" twins of the modes do nothing themselves.
    ImageipamScroll->hide();
    ImageipamZoomON->hide();
    // Only the off buttons of the two mode pairs are connected; each slot shows and hides all four
    // buttons itself.
    connect(ImageipamZoom, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageipamZoomClick);
    connect(ImageipamScroll, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageipamScrollClick);
    ImageZoomBoxON->hide();
    // Both zoom box buttons reach one toggle slot, which reads the mode back from the chart, so
    // either button works.
    connect(ImageZoomBox, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageZoomBoxClick);
    connect(ImageZoomBoxON, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageZoomBoxClick);
    connect(ImageZoomIn, &QAbstractButton::clicked, m_plot, &StripChart::zoomIn);
    connect(ImageZoomOut, &QAbstractButton::clicked, m_plot, &StripChart::zoomOut);
    connect(ImageZoomToFit, &QAbstractButton::clicked, m_plot, &StripChart::zoomToFit);
    // Resuming tracking also puts the zoom box pair back to its off look.
    connect(ImageResume, &QAbstractButton::clicked, this, [this] {
        m_plot->resumeTracking();
        ImageZoomBox->show();
        ImageZoomBoxON->hide();
    });
    connect(ImageClear, &QAbstractButton::clicked, m_plot, &StripChart::clearAll);
    connect(ImagePrint, &QAbstractButton::clicked, this, &DisplayPlotForm::ImagePrintClick);
    connect(ImageSaveBMP, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageSaveBMPClick);
    connect(ImageOpen, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageOpenClick);
    connect(ImageSave, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageSaveClick);
    connect(ImageSaveCSV, &QAbstractButton::clicked, this, &DisplayPlotForm::ImageSaveCSVClick);
    // Cancel only hides the window; the window and its plot stay for the next showModal.
    connect(ButtonCancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_plot, &StripChart::channelClicked, this, &DisplayPlotForm::iPlotPowerClickChannel);

    // Cursor and legend values with the decimals of the main window's read-outs, so that a
    // quantity reads the same wherever it is shown.
    for (int axis = 0; axis < StripChart::ValueAxisCount; ++axis)
        m_plot->setValueDecimals(axis, ValueDecimals);
    // Default file dialogs and error box; setFileChooser and setErrorReporter can replace them at
    // any time after construction.
    m_chooseFile = DialogFileChooser(this);
    m_reportError = [this](const QString& text) {
        QMessageBox::critical(this, QStringLiteral("Error"), text, QMessageBox::Ok);
    };
    // The design size; showModal shrinks it on the first show when the screen's free area is
    // smaller.
    resize(1014, 702);
}

DisplayPlotForm::~DisplayPlotForm() = default;

// Each click hides the clicked button, shows its twin, moves focus to the twin so keyboard use can
// go on, and calls engage with the new state. engage is copied into both lambdas, so the caller's
// function object need not outlive this call.
void DisplayPlotForm::makePair(PictureButton* off, PictureButton* on,
                               const std::function<void(bool)>& engage) {
    on->hide();
    connect(off, &QAbstractButton::clicked, this, [off, on, engage] {
        off->hide();
        on->show();
        on->setFocus();
        engage(true);
    });
    connect(on, &QAbstractButton::clicked, this, [off, on, engage] {
        on->hide();
        off->show();
        off->setFocus();
        engage(false);
    });
}

// Updates stay frozen for the whole change so the window repaints once. The language is kept for
// dialog titles, and the DVM flag as the fallback of savedTitles.
void DisplayPlotForm::ChangeLanguage(UiLanguage language, bool dvmShown) {
    const UpdatesFrozen frozen(this);
    m_language = language;
    m_dvmShown = dvmShown;
    ApplyPlotTexts(m_plot, language, dvmShown, true);
    m_plot->setStatisticsLegend(PlotLegendCaptions(language));
    setWindowTitle(PlotWindowCaption().in(language));
    m_plot->setAccessibleName(EnlargedPlotName().in(language));
    // A picture button's accessible name is its hint.
    for (QWidget* control : ApplyAccessibleNames(this, PlotWindowHints(), language))
        control->setToolTip(control->accessibleName());
    ButtonCancel->setText(PlotWindowCancelText().in(language));
}

void DisplayPlotForm::showModal() {
    // ApplicationModal blocks input to every other window of the program until this one is hidden.
    setWindowModality(Qt::ApplicationModal);
    // Centred on the main window the first time; later where the user left it.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        // On a screen smaller than the design size the whole window stays in view.
        const QScreen* screen = parentWidget()->screen();
        // Without a screen the rect is invalid, and both the fitting and the clamping below are
        // skipped.
        const QRect room = screen ? screen->availableGeometry() : QRect();
        // Not shown yet, it has no frame: the main window's tells how large one is.
        const QSize frame = parentWidget()->frameGeometry().size() - parentWidget()->size();
        if (room.isValid())
            resize(size().boundedTo(room.size() - frame));
        // Centres this window's client rectangle on the main window's frame.
        QPoint at = parentWidget()->frameGeometry().center() - QPoint(width() / 2, height() / 2);
        if (room.isValid()) {
            // Clamped so the window's frame ends inside the room; std::max keeps the upper bound
            // at or above the lower one, so std::clamp gets a valid range even when the window is
            // wider or taller than the room.
            at.setX(std::clamp(at.x(), room.left(),
                               std::max(room.left(), room.right() + 1 - width() - frame.width())));
            at.setY(std::clamp(at.y(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - height() - frame.height())));
        }
        move(at);
    }
    show();
    raise();
    activateWindow();
}

// Fixed fractions of the window: at 1014×702 (H taken as 703) the chart goes to 20,56 with size
// 973×591, and the Cancel panel to 892,664 with size 101×28.
void DisplayPlotForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double W = width();
    const double H = height() + 1;
    m_plot->setGeometry(RoundHalfToEven(0.02 * W), RoundHalfToEven(0.08 * H), RoundHalfToEven(0.96 * W),
                        RoundHalfToEven(0.84 * H));
    TePanelCancel->setGeometry(RoundHalfToEven(0.88 * W), RoundHalfToEven(0.945 * H),
                               RoundHalfToEven(0.1 * W), RoundHalfToEven(0.04 * H));
    // The button overhangs its panel by 2 pixels on every side, so its outer edges fall outside
    // the panel and are clipped away.
    ButtonCancel->setGeometry(-2, -2, TePanelCancel->width() + 4, TePanelCancel->height() + 4);
    layOutButtons();
}

// Sixteen places 38 pixels apart from x 20, so the last place starts at 20 + 15×38 = 590 and ends
// at 624; the row does not depend on the window width.
void DisplayPlotForm::layOutButtons() {
    // Left to right along the top edge; an "on" twin lies exactly over its "off" button.
    const QList<QList<PictureButton*>> places = {{ImageCursorY, ImageCursorYON},
                                                 {ImageCursorX, ImageCursorXON},
                                                 {ImageCursorXY, ImageCursorXYON},
                                                 {ImageipamScroll, ImageipamScrollON},
                                                 {ImageipamZoom, ImageipamZoomON},
                                                 {ImageZoomIn},
                                                 {ImageZoomOut},
                                                 {ImageZoomBox, ImageZoomBoxON},
                                                 {ImageZoomToFit},
                                                 {ImageResume},
                                                 {ImageClear},
                                                 {ImagePrint},
                                                 {ImageSaveBMP},
                                                 {ImageOpen},
                                                 {ImageSave},
                                                 {ImageSaveCSV}};
    int x = ButtonsLeft;
    for (const QList<PictureButton*>& place : places) {
        for (PictureButton* button : place)
            button->setGeometry(x, ButtonsTop, ButtonSize, ButtonSize);
        x += ButtonSize + ButtonGap;
    }
}

// Sets the chart's mode first, then swaps both mode pairs so exactly one mode shows as on.
void DisplayPlotForm::ImageipamZoomClick() {
    m_plot->setAxisMode(StripChart::AxisMode::Zoom);
    ImageipamZoomON->show();
    ImageipamScroll->show();
    ImageipamZoom->hide();
    ImageipamScrollON->hide();
}

void DisplayPlotForm::ImageipamScrollClick() {
    m_plot->setAxisMode(StripChart::AxisMode::Scroll);
    ImageipamScrollON->show();
    ImageipamZoom->show();
    ImageipamScroll->hide();
    ImageipamZoomON->hide();
}

void DisplayPlotForm::ImageZoomBoxClick() {
    // Toggles from the chart's current mode, and each button's visibility is read back from the
    // chart, so the pair always matches it.
    m_plot->setZoomBoxMode(!m_plot->isZoomBoxMode());
    ImageZoomBox->setVisible(!m_plot->isZoomBoxMode());
    ImageZoomBoxON->setVisible(m_plot->isZoomBoxMode());
}

void DisplayPlotForm::iPlotPowerClickChannel(int channel) {
    // Channels 0 to 2 become cursor 2's channel as they are; any other value, negative or above 2,
    // becomes 3.
    m_plot->setCursorChannel(2, channel >= 0 && channel < 3 ? channel : 3);
}

QString DisplayPlotForm::choose(bool save, const QString& title, const QString& filter) {
    // Starts in the program folder; every caller treats an empty path as nothing chosen and stops.
    return m_chooseFile(save, title, m_folder, filter);
}

std::shared_ptr<void> DisplayPlotForm::holdGuard() const {
    // Null when no guard is set, so callers hold the result either way; whatever the guard returns
    // is released when the last copy goes at the end of the caller.
    return m_dialogGuard ? m_dialogGuard() : nullptr;
}

void DisplayPlotForm::ImageOpenClick() {
    // A large file takes a while: the replies held up meanwhile are no outage, nor is the time
    // its error box stays open.
    const std::shared_ptr<void> held = holdGuard();
    const QString path = choose(false, OpenPlotFileTitle().in(m_language), PlotFileFilter());
    if (path.isEmpty())
        return;
    // Points are added to the live chart as they are read, so a read that fails partway reports
    // the error but keeps the points added before the bad line.
    ChartData data(*m_plot);
    QString error;
    if (!ReadPlotFile(path, data, &error))
        m_reportError(LoadErrorPrefix() + error);
}

QStringList DisplayPlotForm::savedTitles() const {
    // The DVM channel only when it is tracked now: a configuration opened since the last language
    // switch may have turned it on or off.
    const int channels = (m_dvmTracked ? m_dvmTracked() : m_dvmShown) ? 4 : 3;
    QStringList titles;
    for (int ch = 0; ch < channels; ++ch)
        titles << m_plot->channelTitle(ch);
    return titles;
}

void DisplayPlotForm::ImageSaveClick() {
    const std::shared_ptr<void> held = holdGuard();
    QString path = choose(true, SavePlotFileTitle().in(m_language), PlotFileFilter());
    if (path.isEmpty())
        return;
    // A name without a suffix gets .plt; a name with any suffix keeps it as given.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".plt");
    const QStringList titles = savedTitles();
    QString error;
    // m_separator becomes the decimal separator of every number in the file.
    if (!WritePlotFile(path, ChartData(*m_plot), titles.size(), titles, m_separator, &error))
        m_reportError(SaveErrorPrefix() + error);
}

void DisplayPlotForm::ImageSaveCSVClick() {
    const std::shared_ptr<void> held = holdGuard();
    QString path = choose(true, SaveCsvTitle().in(m_language), CsvFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    const QStringList titles = savedTitles();
    QString error;
    if (!WritePlotCsv(path, ChartData(*m_plot), titles.size(), titles, &error))
        m_reportError(SaveErrorPrefix() + error);
}

void DisplayPlotForm::ImageSaveBMPClick() {
    const std::shared_ptr<void> held = holdGuard();
    QString path = choose(true, SaveImageTitle().in(m_language), ImageFilter);
    if (path.isEmpty())
        return;
    // Compared without case: any other suffix gets .png appended, so chart.jpg is saved as
    // chart.jpg.png.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("pdf") && suffix != QLatin1String("png")) {
        path += QStringLiteral(".png");
        suffix = QStringLiteral("png");
    }
    bool saved = false;
    if (suffix == QLatin1String("pdf"))
        saved = m_plot->savePdf(path);
    else if (suffix == QLatin1String("bmp"))
        saved = m_plot->saveBmp(path);
    else
        saved = m_plot->savePng(path);
    // The save calls give only success or failure, so the message names the path alone.
    if (!saved)
        m_reportError(SaveErrorPrefix() + QDir::toNativeSeparators(path));
}

void DisplayPlotForm::ImagePrintClick() {
    // Drawing a million points a channel for the printer holds up the replies as well.
    const std::shared_ptr<void> held = holdGuard();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // Without a printer the dialog still offers a PDF file.
    QPrintDialog dialog(&printer, this);
    // Anything but Accepted, such as closing the dialog, prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QCPPainter painter;
    // The error shows the output file name, which is empty when printing to a printer rather than
    // to a file.
    if (!painter.begin(&printer)) {
        m_reportError(SaveErrorPrefix() + printer.outputFileName());
        return;
    }
    // Scaled uniformly to fit the page's paintable area: a 973×591 chart on a 9000×6000 pixel page
    // takes min(9.25, 10.15) = 9.25, leaving space below.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale =
        qMin(page.width() / double(m_plot->width()), page.height() / double(m_plot->height()));
    // Each setMode call switches one mode on, so both modes are in force for the printer.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.scale(scale, scale);
    // Drawn at the chart's own widget size; the scale set above maps that onto the page.
    m_plot->toPainter(&painter, m_plot->width(), m_plot->height());
    painter.end();
}

} // namespace qs
