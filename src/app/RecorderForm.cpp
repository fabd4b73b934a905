/*
 * A dialog that edits the recorder's folder and rotation size. The constructor creates named
 * controls and lays them out in a two-row form, then applies captions and accessible names.
 * Settings copies the settings it was given and replaces only the folder and rotation size from
 * the controls, so other fields come back unchanged. The browse button fills the folder field from
 * a directory chooser.
 */
#include "app/RecorderForm.h"

#include "app/MainFormTexts.h"
#include "widgets/NamedControls.h"
#include "widgets/NamedWidget.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace qs {

RecorderForm::RecorderForm(const RecorderSettings& settings, const QString& defaultFolder,
                           UiLanguage language, QWidget* parent)
    : SkinnedDialog(parent, QStringLiteral("RecorderForm")), m_settings(settings),
      m_defaultFolder(defaultFolder), m_language(language) {
    setWindowTitle(RecorderFormTitle(language));
    okButton()->setObjectName(QStringLiteral("ButtonRecordOK"));
    cancelButton()->setObjectName(QStringLiteral("ButtonRecordCancel"));

    EditRecordFolder = named<QLineEdit>(this, "EditRecordFolder");
    EditRecordFolder->setText(settings.Folder);
    // An empty field means the default folder: the field shows which one.
    EditRecordFolder->setPlaceholderText(defaultFolder);
    // The field is at least 40 'x' widths wide, so ordinary paths fit without scrolling.
    EditRecordFolder->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    auto* browse = named<QPushButton>(this, "ButtonRecordFolderBrowse");
    connect(browse, &QPushButton::clicked, this, &RecorderForm::ButtonRecordFolderBrowseClick);
    SpinRecordRotateSize = named<QSpinBox>(this, "SpinRecordRotateSize");
    // QSpinBox clamps setValue to this range, so a stored size outside it shows, and comes back
    // from Settings, clamped.
    SpinRecordRotateSize->setRange(RecorderSettings::MinRotateSizeMB, RecorderSettings::MaxRotateSizeMB);
    SpinRecordRotateSize->setSuffix(QStringLiteral(" MB"));
    SpinRecordRotateSize->setValue(settings.RotateSizeMB);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(EditRecordFolder, 1);
    folderRow->addWidget(browse);
    auto* folderLabel = named<QLabel>(this, "LabelRecordFolder");
    folderLabel->setBuddy(EditRecordFolder);
    auto* sizeLabel = named<QLabel>(this, "LabelRecordRotateSize");
    sizeLabel->setBuddy(SpinRecordRotateSize);
    auto* form = new QFormLayout;
    form->addRow(folderLabel, folderRow);
    form->addRow(sizeLabel, SpinRecordRotateSize);
    // The form gets 16 px margins on each side and 14 as the last argument.
    setBody(form, QMargins(16, 16, 16, 16), 14);

    ApplyCaptions(this, RecorderFormCaptions(), language);
    ApplyAccessibleNames(this, RecorderFormAccessibleNames(), language);
}

void RecorderForm::ButtonOkClick() {
    // No check is done here; the caller reads the values through Settings after exec returns.
    accept();
}

RecorderSettings RecorderForm::Settings() const {
    RecorderSettings s = m_settings;
    // Trimming turns a field of spaces into an empty folder, which stands for the default folder.
    s.Folder = EditRecordFolder->text().trimmed();
    s.RotateSizeMB = SpinRecordRotateSize->value();
    return s;
}

void RecorderForm::ButtonRecordFolderBrowseClick() {
    const QString current = EditRecordFolder->text().trimmed();
    const QString folder = QFileDialog::getExistingDirectory(this, RecordFolderDialogTitle(m_language),
                                                             current.isEmpty() ? m_defaultFolder : current);
    if (!folder.isEmpty())
        EditRecordFolder->setText(folder);
}

} // namespace qs
