/*
 * Supplies every text of the line analytics window as a BilingualText pair of Chinese and English,
 * from which a caller takes one language. The caption and accessible-name lists are keyed by the
 * object name of the control they belong to, so they can be applied by name to the window's
 * controls. Texts marked with %1 are templates that the caller fills with QString::arg before
 * showing them.
 */
#include "autotest/LineAnalyticsTexts.h"

namespace qs {

BilingualText LineAnalyticsCaption() {
    return {"生产线分析", "Line analytics"};
}

const QVector<NamedText>& LineAnalyticsCaptions() {
    // A function-local static is built once, on the first call, and every later call returns a
    // reference to that same list, so callers must not expect a fresh copy.
    static const QVector<NamedText> texts = {
        {"LabelAnalyticsBegin", {"起始", "Begin"}},
        {"LabelAnalyticsEnd", {"截止", "End"}},
        {"LabelAnalyticsScheme", {"测试方案", "Scheme"}},
        {"LabelAnalyticsStation", {"工位", "Station"}},
        {"LabelAnalyticsOperator", {"操作员", "Operator"}},
        {"ButtonAnalyse", {"分析", "Analyse"}},
        {"ButtonAnalyticsXlsx", {"导出到Excel", "Save To Excel"}},
        {"ButtonAnalyticsPdf", {"导出PDF", "Save To PDF"}},
        {"ButtonAnalyticsClose", {"关闭", "Close"}},
    };
    // The list stays alive until the program ends, so the reference may be kept.
    return texts;
}

const QVector<NamedText>& LineAnalyticsAccessibleNames() {
    static const QVector<NamedText> names = {
        {"GridAnalyticsYield", {"合格率", "Yields"}},
        {"GridAnalyticsSteps", {"测试步骤统计", "Step figures"}},
        {"PlotAnalyticsHistogram", {"所选步骤的直方图", "Histogram of the selected step"}},
        {"PlotAnalyticsPareto", {"失败步骤柏拉图", "Pareto of failing steps"}},
    };
    return names;
}

QVector<BilingualText> LineYieldHeaders() {
    // The order is the yield table's column order, left to right; the step headers below follow
    // the same rule for the step table.
    return {{"类别", "Kind"}, {"分组", "Group"}, {"产品数", "Units"}, {"通过", "Passed"}, {"合格率", "Yield"}};
}

QVector<BilingualText> LineStepHeaders() {
    return {{"步骤", "Step"},   {"数量", "Count"},  {"未计入", "Left out"}, {"失败", "Failures"},
            {"平均值", "Mean"}, {"σ", "σ"},         {"最小值", "Min"},      {"最大值", "Max"},
            {"Cp", "Cp"},       {"Cpk", "Cpk"}};
}

BilingualText LineYieldGroup(int kind) {
    switch (kind) {
    case 0:
        return {"一次通过率", "First pass"};
    case 1:
        return {"最终合格率", "Final"};
    case 2:
        return {"按日期", "By day"};
    case 3:
        return {"按工位", "By station"};
    // Every kind other than 0 to 3, whether 4, a negative number or a larger one, falls to this
    // operator text.
    default:
        return {"按操作员", "By operator"};
    }
}

BilingualText LineAllChoice() {
    return {"(全部)", "(all)"};
}

BilingualText LineLeftOutText() {
    return {"%1 个实际值为空或不是数字，未计入统计（计为失败）。",
            "%1 left out of the statistics: empty or not a number (counted as failures)."};
}

BilingualText LineBusyText() {
    return {"正在分析…", "Analysing…"};
}

BilingualText LineFailedText() {
    return {"无法分析：%1", "Could not analyse: %1"};
}

BilingualText LineSourceText(bool shared) {
    // The shared flag only chooses the wording; both forms expect the server or file name in %1.
    return shared ? BilingualText{"数据来源：结果数据库服务器 %1", "Source: the result server %1"}
                  : BilingualText{"数据来源：数据库文件 %1", "Source: the database file %1"};
}

BilingualText LineHistogramTitle() {
    return {"直方图：%1", "Histogram: %1"};
}

BilingualText LineParetoTitle() {
    return {"失败步骤柏拉图", "Pareto of failing steps"};
}

BilingualText LineCumulativeText() {
    return {"累计 %", "Cumulative %"};
}

BilingualText LineExportTitle() {
    return {"生产线分析", "Line analytics"};
}

BilingualText LineExportFailed() {
    return {"无法写入文件 %1。", "The file %1 could not be written."};
}

} // namespace qs
