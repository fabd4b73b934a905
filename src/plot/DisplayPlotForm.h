#pragma once

#include "settings/UiLanguage.h"
#include "widgets/FileChooser.h"

#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QPushButton;

namespace qs {

class PictureButton;
class StripChart;

// The enlarged plot window: created once at start, shown modally and hidden again with Cancel,
// so its traces, zoom, cursors and modes survive. It receives every point of the live plot
// whether it is shown or not. Across its top a row of picture buttons: the three markers, the
// two axis modes, zoom, zoom box, auto scale, resume tracking, clear, print, image, and the plot
// files. Two-state buttons are pairs of an "off" and an "on" button in the same place, only one
// of them visible.
class DisplayPlotForm : public QWidget {
    Q_OBJECT
public:
    explicit DisplayPlotForm(QWidget* owner = nullptr);
    ~DisplayPlotForm() override;

    StripChart* plot() const { return m_plot; }
    void ChangeLanguage(UiLanguage language, bool dvmShown);
    // Shows the window modally over its owner.
    void showModal();

    PictureButton* ImageCursorY;
    PictureButton* ImageCursorYON;
    PictureButton* ImageCursorX;
    PictureButton* ImageCursorXON;
    PictureButton* ImageCursorXY;
    PictureButton* ImageCursorXYON;
    PictureButton* ImageipamScroll;
    PictureButton* ImageipamScrollON;
    PictureButton* ImageipamZoom;
    PictureButton* ImageipamZoomON;
    PictureButton* ImageZoomIn;
    PictureButton* ImageZoomOut;
    PictureButton* ImageZoomBox;
    PictureButton* ImageZoomBoxON;
    PictureButton* ImageZoomToFit;
    PictureButton* ImageResume;
    PictureButton* ImageClear;
    PictureButton* ImagePrint;
    PictureButton* ImageSaveBMP;
    PictureButton* ImageOpen;
    PictureButton* ImageSave;
    PictureButton* ImageSaveCSV;
    QFrame* TePanelCancel;
    QPushButton* ButtonCancel;

    void ImageipamZoomClick();
    void ImageipamScrollClick();
    void ImageZoomBoxClick();
    void ImagePrintClick();
    void ImageSaveBMPClick();
    void ImageOpenClick();
    void ImageSaveClick();
    void ImageSaveCSVClick();
    void iPlotPowerClickChannel(int channel);

    // How the file dialogs ask; the file dialogs unless replaced.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Held while a file dialog is open and while a plot file is read or written (the live plot
    // marks no gap meanwhile); none by default.
    using DialogGuard = std::function<std::shared_ptr<void>()>;
    void setDialogGuard(DialogGuard guard) { m_dialogGuard = std::move(guard); }
    // Whether the DVM is tracked now, which decides whether a saved file holds its channel; the
    // last ChangeLanguage's word unless given.
    void setDvmTracked(std::function<bool()> tracked) { m_dvmTracked = std::move(tracked); }
    // The system's decimal separator, for the numbers of plot files.
    void setDecimalSeparator(const QString& separator) { m_separator = separator; }
    // Where the file dialogs start.
    void setProgramFolder(const QString& folder) { m_folder = folder; }
    // Tells an error ("Error Loading Data - ..."); an error box unless replaced.
    void setErrorReporter(std::function<void(const QString&)> report) { m_reportError = std::move(report); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A pair of buttons in one place: clicking the off one engages, the on one releases.
    void makePair(PictureButton* off, PictureButton* on, const std::function<void(bool)>& engage);
    void layOutButtons();
    // Call with the guard held: it covers the dialog and the work on the chosen file.
    QString choose(bool save, const QString& title, const QString& filter);
    std::shared_ptr<void> holdGuard() const;
    // Titles of the channels a saved file holds: the DVM only when it is tracked.
    QStringList savedTitles() const;

    StripChart* m_plot;
    UiLanguage m_language = ChineseLanguage;
    bool m_dvmShown = false;
    bool m_placed = false;
    FileChooser m_chooseFile;
    DialogGuard m_dialogGuard;
    std::function<bool()> m_dvmTracked;
    QString m_folder;
    QString m_separator = QStringLiteral(".");
    std::function<void(const QString&)> m_reportError;
};

} // namespace qs
