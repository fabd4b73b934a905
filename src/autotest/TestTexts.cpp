#include "autotest/TestTexts.h"

#include "autotest/TestSteps.h"
#include "settings/SharedTexts.h"

namespace qs {

QString TestMessageText(TestMessage message, UiLanguage language) {
    switch (message) {
    case TestMessage::SaveFailed:
        return FileSaveFailedText(language);
    case TestMessage::Passed:
        return BilingualText{"测试通过！", "Pass the test!"}.in(language);
    case TestMessage::Failed:
        break;
    }
    return BilingualText{"测试失败！", "Fail the test!"}.in(language);
}

BilingualText TestGridHeader(int column) {
    static const BilingualText headers[TestColumnCount] = {
        {"步骤", "Step"},         {"设置电压", "Volt. Set"},  {"设置电流", "Curr. Set"},
        {"测量项", "Meas. Item"}, {"实际值", "Actual Value"}, {"最大值", "Max Value"},
        {"最小值", "Min Value"},  {"延时(S)", "Delay(S)"},    {"通过", "Pass"},
    };
    return column >= 0 && column < TestColumnCount ? headers[column] : BilingualText{"", ""};
}

QVector<int> TestGridWidths(UiLanguage language) {
    if (language == ChineseLanguage)
        return {30, 56, 56, 50, 56, 56, 56, 53, 53};
    return {30, 56, 56, 65, 73, 60, 60, 53, 53};
}

BilingualText TestAddRowText() {
    return {"增加行(&X)", "Add Row(&X)"};
}

BilingualText TestInsertRowText() {
    return {"插入行(&Y)", "Insert Row(&Y)"};
}

BilingualText TestDeleteRowText() {
    return {"删除行(&Z)", "Delete Row(&Z)"};
}

BilingualText SaveSchemeTitle() {
    return {"自动测试方案另存为", "Save Auto Test Scheme As"};
}

BilingualText OpenSchemeTitle() {
    return {"打开自动测试方案文件", "Open Auto Test Scheme File"};
}

QString SchemeFileFilter() {
    return QStringLiteral("Param files (*.Gng)");
}

} // namespace qs
