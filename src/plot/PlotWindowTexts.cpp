/*
 * Holds the bilingual strings of the plot window and the popup menu. The lists pair object names
 * with texts for lookup by name and are static locals, built on first call and returned by
 * reference. The single texts are returned by value.
 */
#include "plot/PlotWindowTexts.h"

namespace qs {

const QVector<NamedText>& PlotWindowHints() {
    // A name with the "ON" suffix and the same name without it carry the same text, so either name
    // gets the same hint.
    static const QVector<NamedText> hints = {
        {"ImageCursorY", {"纵轴标记", "Vertical Marker"}},
        {"ImageCursorYON", {"纵轴标记", "Vertical Marker"}},
        {"ImageCursorX", {"横轴标记", "Horizontal Marker"}},
        {"ImageCursorXON", {"横轴标记", "Horizontal Marker"}},
        {"ImageCursorXY", {"XY值标记", "XY Value Marker"}},
        {"ImageCursorXYON", {"XY值标记", "XY Value Marker"}},
        {"ImageipamScroll", {"卷动坐标模式", "Scroll Axis Mode"}},
        {"ImageipamScrollON", {"卷动坐标模式", "Scroll Axis Mode"}},
        {"ImageipamZoom", {"缩放坐标模式", "Zoom Axis Mode"}},
        {"ImageipamZoomON", {"缩放坐标模式", "Zoom Axis Mode"}},
        {"ImageZoomIn", {"放大", "Zoom In"}},
        {"ImageZoomOut", {"缩小", "Zoom Out"}},
        {"ImageZoomBox", {"缩放范围", "Zoom the selected area"}},
        {"ImageZoomBoxON", {"缩放范围", "Zoom the selected area"}},
        {"ImageZoomToFit", {"自动刻度", "Auto Scale"}},
        {"ImageResume", {"自动跟踪", "Resume Tracking"}},
        {"ImageClear", {"清除所有数据", "Clear all data"}},
        {"ImagePrint", {"打印图表", "Print Plot"}},
        {"ImageSaveBMP", {"保存图表为BMP图像", "Save plot as a bmp format file"}},
        {"ImageOpen", {"从文件装载图表", "Load plot from file"}},
        {"ImageSave", {"保存图表到文件", "Save plot to file"}},
        {"ImageSaveCSV", {"保存图表为CSV文件", "Save plot as a CSV file"}},
    };
    return hints;
}

BilingualText PlotWindowCancelText() {
    return {"取消", "Cancel"};
}

BilingualText PlotWindowCaption() {
    return {"图表", "Plot"};
}

BilingualText EnlargedPlotName() {
    return {"放大曲线图", "Enlarged plot"};
}

QStringList PlotLegendCaptions(UiLanguage language) {
    // Only ChineseLanguage gets the Chinese captions; any other value falls through to English.
    // Both languages keep the ten leading blanks on the last four captions.
    if (language == ChineseLanguage)
        return {QString::fromUtf8("标题"), QString::fromUtf8("          测量值"),
                QString::fromUtf8("          最大值"), QString::fromUtf8("          最小值"),
                QString::fromUtf8("          平均值")};
    return {QStringLiteral("Title"), QStringLiteral("          Value"), QStringLiteral("          Max"),
            QStringLiteral("          Min"), QStringLiteral("          Mean")};
}

BilingualText OpenPlotFileTitle() {
    return {"打开图表文件", "Open Plot File"};
}

BilingualText SavePlotFileTitle() {
    return {"保存图表到文件", "Save Plot File As"};
}

BilingualText SaveImageTitle() {
    return {"保存图表图像", "Save Plot Image"};
}

BilingualText SaveCsvTitle() {
    return {"保存图表为CSV文件", "Save Plot as CSV"};
}

// The same filter string serves both languages.
QString PlotFileFilter() {
    return QStringLiteral("plot files (*.plt)");
}

// These prefixes are English in every language; the caller appends the cause.
QString LoadErrorPrefix() {
    return QStringLiteral("Error Loading Data - ");
}

QString SaveErrorPrefix() {
    return QStringLiteral("Error Saving Data - ");
}

// These names must match the object names that PlotPopupMenu gives its actions, because
// ChangeLanguage finds each action by name. The letter after "&" is the mnemonic and is the same
// in both languages.
const QVector<NamedText>& PlotPopupCaptions() {
    static const QVector<NamedText> captions = {
        {"PopupMenuPlotPowerResume", {"自动跟踪(&R)", "Resume Tracking(&R)"}},
        {"PopupMenuPlotPowerZoomToFit", {"自动刻度(&S)", "Auto Scale(&S)"}},
        {"PopupMenuPlotPowerScrollMode", {"卷动模式(&L)", "Scroll Mode(&L)"}},
        {"PopupMenuPlotPowerZoomMode", {"缩放模式(&Z)", "Zoom Mode(&Z)"}},
        {"PopupMenuPlotPowerZoomIn", {"放大曲线(&I)", "Zoom In(&I)"}},
        {"PopupMenuPlotPowerZoomOut", {"缩小曲线(&O)", "Zoom Out(&O)"}},
        {"PopupMenuPlotPowerClearData", {"清除数据(&C)", "Clear Data(&C)"}},
        {"PopupMenuPlotPowerDisplayPlot", {"放大图表(&P)", "Display Plot(&P)"}},
    };
    return captions;
}

} // namespace qs
