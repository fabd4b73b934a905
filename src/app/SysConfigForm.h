#pragma once

#include "settings/UiLanguage.h"
#include "widgets/NamedControls.h"
#include "widgets/SkinnedDialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace qs {

class NumericField;
class SystemSettings;
struct ResultStoreSettings;
struct AutomationSettings;

// The system configuration dialog (`TSysConfigForm`): serial settings, language, plot tracking,
// knob steps and the voltage limit on one page, where the results go on the next, the scripts'
// socket on the last. OK checks the form, stores it in the records and writes the system
// parameters, the result store and the scripts' socket; the caller then applies them. Cancel
// changes nothing. The caller sets the caption and shows it modally.
class SysConfigForm : public SkinnedDialog {
    Q_OBJECT
public:
    // The port list's entries (name + kind suffix); a test gives its own.
    using PortLister = std::function<QStringList()>;

    SysConfigForm(SystemSettings& settings, UiLanguage language, QWidget* parent, PortLister listPorts = {});

    static QString Caption(UiLanguage language);
    // The captions and accessible names the dialog applies by objectName.
    static NamedTexts Captions();
    static NamedTexts AccessibleNames();
    void ChangeLanguage(UiLanguage language);

    // After OK: the voltage limit differs from the stored one, so the next start-up sends it.
    bool CvMaxChanged() const { return m_cvMaxChanged; }

    void TimerEnumComPortsTimer();
    void RadioLanguageOptionSet1Click();
    void RadioLanguageOptionSet2Click();
    void RadioResultStoreKindClick();
    void CheckBoxAutomationEnabledClick();
    // Opens the store the form describes now (not the stored one) and says how that went.
    void ButtonTestConnectionClick();
    // Tells what keeps the port in the field from opening and how to mend it; reads only.
    void ButtonCheckPortClick();
    void ButtonOkClick() override;

private:
    QWidget* createSystemPage();
    QWidget* createResultStorePage();
    QWidget* createAutomationPage();
    void showAutomationHelp();
    void FormCreate(UiLanguage language);
    NumericField* addField(QWidget* parent, const char* name, const char* unit, int decimals);
    // The result store as the form holds it; false when the port is no whole number in range.
    bool resultStoreFromForm(ResultStoreSettings* store) const;
    AutomationSettings automationFromForm() const;
    // The port in the field without the kind the list adds to it.
    QString PortInForm() const;

    SystemSettings& m_settings;
    PortLister m_listPorts;
    UiLanguage m_language = ChineseLanguage;
    bool m_cvMaxChanged = false;

    QComboBox* m_port;
    QComboBox* m_baud;
    QComboBox* m_parity;
    QPushButton* m_checkPort;
    QRadioButton* m_autoLanguage;
    QRadioButton* m_manualLanguage;
    QRadioButton* m_chinese;
    QRadioButton* m_english;
    QCheckBox* m_trackDvm;
    NumericField* m_trackRate;
    NumericField* m_cvDirectKey;
    NumericField* m_cvPageUpDown;
    NumericField* m_cvMouseScroll;
    NumericField* m_cvMax;
    NumericField* m_ccDirectKey;
    NumericField* m_ccPageUpDown;
    NumericField* m_ccMouseScroll;
    NumericField* m_ccMax;
    QTimer* m_enumTimer;

    QTabWidget* m_pages;
    QWidget* m_resultStorePage;
    QRadioButton* m_storeLocal;
    QRadioButton* m_storeShared;
    QLineEdit* m_storeHost;
    QLineEdit* m_storePort;
    QLineEdit* m_storeDatabase;
    QLineEdit* m_storeUser;
    QLineEdit* m_storeStation;
    QComboBox* m_storeSslMode;
    QPushButton* m_testConnection;
    QLabel* m_testResult;
    QFrame* m_serverFrame; // usable only with the shared store

    QCheckBox* m_automationEnabled;
    QSpinBox* m_automationPort;
    QCheckBox* m_automationUnixSocket;
    QLabel* m_automationHelp;
    QFrame* m_listenersFrame; // usable only while scripts are accepted
};

} // namespace qs
