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
#include <QVBoxLayout>

namespace qs {

RecorderForm::RecorderForm(const RecorderSettings& settings, const QString& defaultFolder,
                           UiLanguage language, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_defaultFolder(defaultFolder), m_language(language) {
    setObjectName(QStringLiteral("RecorderForm"));
    setWindowTitle(RecorderFormTitle(language));

    EditRecordFolder = named<QLineEdit>(this, "EditRecordFolder");
    EditRecordFolder->setText(settings.Folder);
    // An empty field means the default folder: the field shows which one.
    EditRecordFolder->setPlaceholderText(defaultFolder);
    EditRecordFolder->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    auto* browse = named<QPushButton>(this, "ButtonRecordFolderBrowse");
    connect(browse, &QPushButton::clicked, this, &RecorderForm::ButtonRecordFolderBrowseClick);
    SpinRecordRotateSize = named<QSpinBox>(this, "SpinRecordRotateSize");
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

    auto* ok = named<QPushButton>(this, "ButtonRecordOK");
    ok->setDefault(true);
    auto* cancel = named<QPushButton>(this, "ButtonRecordCancel");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    ApplyCaptions(this, RecorderFormCaptions(), language);
    ApplyAccessibleNames(this, RecorderFormAccessibleNames(), language);
}

RecorderSettings RecorderForm::Settings() const {
    RecorderSettings s = m_settings;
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
