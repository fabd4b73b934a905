#include "link/LinkTexts.h"

namespace qs {

namespace {
const BilingualText kCommOnline{"通信正常", "Comm Sucessful"};
const BilingualText kCommWaiting{"通信等待...", "Comm Waiting..."};
const BilingualText kCommFailed{"通讯失败，请排除故障后再试！",
                                "Communction failed,please retry it after debugging."};
const BilingualText kBufferError{"初始化缓冲区出错！", "Cannot setup comm buffer!"};
const BilingualText kWorking{"系统正常", "Working Normally"};
} // namespace

QString CommStatusText(bool online, UiLanguage language) {
    return (online ? kCommOnline : kCommWaiting).in(language);
}

QString CommFailedText(UiLanguage language) {
    return kCommFailed.in(language);
}

QString PortOpenErrorText(const QString& portName, UiLanguage language) {
    if (language == ChineseLanguage)
        return QString::fromUtf8("打开串口出错(") + portName +
               QString::fromUtf8(")！\n此串口不存在或被其他程序占用！");
    return QStringLiteral("Error opening serial port(") + portName + QStringLiteral(")!");
}

QString PortBufferErrorText(UiLanguage language) {
    return kBufferError.in(language);
}

QString ModelStatusText(const QString& modelName, UiLanguage language) {
    if (language == ChineseLanguage) {
        const QString prefix = QString::fromUtf8("电源类型: ");
        return modelName.isEmpty() ? prefix : prefix + modelName + QString::fromUtf8("可编程直流电源");
    }
    const QString prefix = QStringLiteral("Model: ");
    return modelName.isEmpty() ? prefix : prefix + modelName + QStringLiteral(" DC Power Supply");
}

QString SystemWorkingText(UiLanguage language) {
    return kWorking.in(language);
}

} // namespace qs
