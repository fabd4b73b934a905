/*
 * Builds the texts the link shows, each picked by UiLanguage: Chinese when the language is
 * ChineseLanguage, English otherwise. Fixed messages are BilingualText pairs chosen with in(); the
 * others are composed from the port name, device path, failure kind or model name passed in.
 */
#include "link/LinkTexts.h"

namespace qs {

namespace {
const BilingualText kCommOnline{"通信正常", "Comm Successful"};
const BilingualText kCommWaiting{"通信等待...", "Comm Waiting..."};
const BilingualText kCommFailed{"通讯失败，请排除故障后再试！",
                                "Communication failed. Please clear the fault and try again."};
const BilingualText kBufferError{"初始化缓冲区出错！", "Cannot set up the comm buffer!"};
const BilingualText kWorking{"系统正常", "Working Normally"};
} // namespace

QString CommStatusText(bool online, UiLanguage language) {
    // Online gives the success text, anything else the waiting text.
    return (online ? kCommOnline : kCommWaiting).in(language);
}

QString CommFailedText(UiLanguage language) {
    return kCommFailed.in(language);
}

QString PortOpenErrorText(const QString& portName, UiLanguage language) {
    // The Chinese text adds a second line saying the port is missing or held by another program;
    // the English text is one line.
    if (language == ChineseLanguage)
        return QString::fromUtf8("打开串口出错(") + portName +
               QString::fromUtf8(")！\n此串口不存在或被其他程序占用！");
    return QStringLiteral("Error opening serial port(") + portName + QStringLiteral(")!");
}

QString PortOpenHintText(PortOpenFailure failure, const QString& portName, const QString& devicePath,
                         const QString& systemText, UiLanguage language) {
    const bool chinese = language == ChineseLanguage;
    // Example: path "/dev/ttyUSB0" and name "ttyUSB0" give "/dev/ttyUSB0 (ttyUSB0)"; when both are
    // the same text, the path stands alone.
    const QString device =
        devicePath == portName ? devicePath : devicePath + QStringLiteral(" (") + portName + QLatin1Char(')');
    switch (failure) {
    case PortOpenFailure::NoDevice:
        return chinese ? QString::fromUtf8("设备 %1 不存在：请检查电缆和适配器，或选择其他串口。").arg(device)
                       : QStringLiteral("There is no device %1: check the cable and the adapter, or choose "
                                        "another port.")
                             .arg(device);
    case PortOpenFailure::NoPermission:
        return chinese ? QString::fromUtf8("当前用户无权打开 %1：请将用户加入 dialout 组（sudo adduser $USER "
                                           "dialout），然后重新登录。")
                             .arg(device)
                       : QStringLiteral("This user may not open %1: add the user to the dialout group (sudo "
                                        "adduser $USER dialout), then log in again.")
                             .arg(device);
    case PortOpenFailure::Busy:
        return chinese
                   ? QString::fromUtf8(
                         "%1 正被其他程序占用：请关闭该程序（例如终端程序或 ModemManager）后重试。")
                         .arg(device)
                   : QStringLiteral("Another program holds %1: close it (a terminal program, ModemManager) "
                                    "and try again.")
                         .arg(device);
    // Other falls through to the generic line carrying the system's own words.
    case PortOpenFailure::Other:
        break;
    }
    // The two-argument arg fills %1 and %2 in one pass, so a % sign inside the system's text is
    // not substituted again.
    return chinese ? QString::fromUtf8("系统提示（%1）：%2").arg(device, systemText)
                   : QStringLiteral("The system said (%1): %2").arg(device, systemText);
}

QString PortBufferErrorText(UiLanguage language) {
    return kBufferError.in(language);
}

QString ModelStatusText(const QString& modelName, UiLanguage language) {
    if (language == ChineseLanguage) {
        const QString prefix = QString::fromUtf8("电源类型: ");
        // An empty model name leaves only the prefix, e.g. "Model: "; otherwise "Model: QS501 DC
        // Power Supply".
        return modelName.isEmpty() ? prefix : prefix + modelName + QString::fromUtf8("可编程直流电源");
    }
    const QString prefix = QStringLiteral("Model: ");
    return modelName.isEmpty() ? prefix : prefix + modelName + QStringLiteral(" DC Power Supply");
}

QString SystemWorkingText(UiLanguage language) {
    return kWorking.in(language);
}

QString AutomationListenErrorText(const QString& where, const QString& why, UiLanguage language) {
    // Filled in one pass, as above, so a % sign in the reason stays as written.
    return BilingualText{"脚本接口无法监听 %1：%2", "The automation socket cannot listen on %1: %2"}
        .in(language)
        .arg(where, why);
}

} // namespace qs
