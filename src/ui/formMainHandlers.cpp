// The handlers of the Apply and Create tabs, the file fields, drops and keys.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

#include "ControlTree.h"
#include "Files.h"
#include "Seams.h"
#include "Widgets.h"
#include "formMain.h"

namespace tarnix {

namespace {

// The field's text converted to a UTF-8 std::string.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

// The last member, the progress, stays empty here; RunApply fills it in.
TApplyInputs TMainForm::ApplyInputsFromTab() const {
    return {Text(ApplyFileEdit),
            Text(ApplyPatchEdit),
            ApplyBackupCheckBox->isChecked(),
            ApplyLogCheckBox->isChecked(),
            {}};
}

TCreateInputs TMainForm::CreateInputsFromTab() const {
    TCreateInputs inputs;
    inputs.Unpatched = Text(CreateOriginalEdit);
    inputs.Patched = Text(CreatePatchedEdit);
    inputs.Output = Text(CreateOutputEdit);
    inputs.FormatIndex = CreateFormatComboBox->currentIndex();
    inputs.Rle = CreateRleCheckBox->isChecked();
    return inputs;
}

// The fields are read when the run starts, so edits made later do not affect it.
void TMainForm::RunApply(TReporter& reporter, const TProgress& progress) const {
    TApplyInputs inputs = ApplyInputsFromTab();
    inputs.Progress = progress;
    ApplyPatch(inputs, reporter);
}

void TMainForm::RunCreate(TReporter& reporter, const TProgress& progress) const {
    TCreateInputs inputs = CreateInputsFromTab();
    inputs.Progress = progress;
    CreatePatch(inputs, reporter);
}

// RunBusy supplies the reporter and progress that the run receives.
void TMainForm::ApplyButtonClick() {
    RunBusy([this](TReporter& r, const TProgress& p) { RunApply(r, p); });
}

void TMainForm::CreateButtonClick() {
    RunBusy([this](TReporter& r, const TProgress& p) { RunCreate(r, p); });
}

// The run option only for the formats that have runs, the format list as
// wide as the output field where the option is hidden, and the output name
// with the format's extension.
void TMainForm::CreateFormatComboBoxChange() {
    const int index = CreateFormatComboBox->currentIndex();
    // The array is indexed only after IsCreateFormat accepts the index, so no array access happens
    // for -1.
    const bool runs = IsCreateFormat(index) && kCreateFormats[index].HasRuns;
    CreateRleCheckBox->setVisible(runs);
    CreateFormatComboBox->resize(runs ? kFormatListNarrowWidth : CreateOutputEdit->width(),
                                 CreateFormatComboBox->height());
    const std::string output = Text(CreateOutputEdit);
    // An empty output name stays empty and gets no extension.
    if (output.empty())
        return;
    const QString named = QString::fromStdString(OutputNameForFormat(output, index));
    // Setting the same text again raises no change, so the rule settles.
    if (named != CreateOutputEdit->text())
        CreateOutputEdit->setText(named);
}

// setText in the format rule fires this again; the comparison there ends the repeat on the second
// pass.
void TMainForm::CreateOutputEditChange() {
    CreateFormatComboBoxChange();
}

void TMainForm::EditFileExists(QLineEdit* edit) {
    const std::string text = Text(edit);
    // A field counts as existing only when its text is non-empty and names an existing file.
    const TFieldColour colour = FieldColourFor(text, !text.empty() && FileExists(text));
    QPalette palette = edit->palette();
    // The normal base colour for TFieldColour::Window; the tooltip base colour for any other
    // value.
    palette.setColor(QPalette::Base, QApplication::palette().color(colour == TFieldColour::Window
                                                                       ? QPalette::Base
                                                                       : QPalette::ToolTipBase));
    edit->setPalette(palette);
}

void TMainForm::Browse(const TFileDialogSpec& wanted, QLineEdit* edit) {
    // The reference points into the map, so the assignment below updates the stored name; the
    // first use of a dialog adds an empty entry.
    std::string& last = lastNames_[wanted.Name];
    const std::optional<std::string> chosen = services_.Dialogs.Choose(this, wanted, last);
    // A cancelled dialog leaves both the field and the remembered name unchanged.
    if (!chosen)
        return;
    last = *chosen;
    edit->setText(QString::fromStdString(*chosen));
}

void TMainForm::DropFiles(const QStringList& names) {
    if (names.isEmpty())
        return;
    // Only the first dropped name is used; DropFieldFor chooses the field from that name and the
    // current tab.
    const std::u16string first = DroppedName(names.front().toStdU16String());
    const QString name = QString::fromStdU16String(first);
    switch (DropFieldFor(name.toStdString(), SelectedTab())) {
    case TDropField::ApplyPatch:
        ApplyPatchEdit->setText(name);
        break;
    case TDropField::ApplyFile:
        ApplyFileEdit->setText(name);
        break;
    case TDropField::None:
        break;
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList names;
    // Non-local URLs are skipped; when none are local, DropFiles gets an empty list and does
    // nothing.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names << url.toLocalFile();
    DropFiles(names);
    event->acceptProposedAction();
}

// Returns true when the key was handled. The language shortcut hides BorderPanel. The menu key, or
// Shift+F10, opens the window menu at the window's top-left corner.
bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsLanguageShortcut(key, modifiers.testFlag(Qt::ControlModifier),
                           modifiers.testFlag(Qt::ShiftModifier),
                           modifiers.testFlag(Qt::AltModifier))) {
        BorderPanel->hide();
        return true;
    }
    // Modifiers are compared exactly, so Ctrl+Menu or Ctrl+Shift+F10 does not open the menu.
    const bool menuKey = key == Qt::Key_Menu && modifiers == Qt::NoModifier;
    const bool shiftF10 = key == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if ((menuKey || shiftF10) && windowMenu_ != nullptr) {
        windowMenu_->popup(mapToGlobal(QPoint(0, 0)));
        return true;
    }
    return false;
}

} // namespace tarnix
