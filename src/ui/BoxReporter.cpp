/*
 * Shows each kind of report as a modal Qt message box through one helper, and each kind sets its
 * own icon, buttons and default button.
 */
#include "BoxReporter.h"

#include <QLabel>
#include <QMessageBox>

namespace tarnix {

namespace {

QMessageBox::StandardButton ShowBox(QWidget* owner, QMessageBox::Icon icon, const std::string& text,
                                    const std::string& caption,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    bool keepLines = false) {
    QMessageBox box(icon, QString::fromStdString(caption),
                    QString::fromStdString(WithoutCarriageReturns(text)), buttons, owner);
    // Plain text, so characters that look like markup show as written.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    // The usage text is laid out in lines and columns of its own.
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label"); label != nullptr && keepLines)
        label->setWordWrap(false);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void TBoxReporter::Information(const std::string& text, const std::string& caption) {
    ShowBox(nullptr, QMessageBox::Information, text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

void TBoxReporter::Error(const std::string& text) {
    // The caption is read from the shared title on each call, so it follows later changes to the
    // title.
    ShowBox(nullptr, QMessageBox::Critical, WithFullStop(text), title_.Text, QMessageBox::Ok,
            QMessageBox::Ok);
}

void TBoxReporter::Usage(const std::string& text, const std::string& caption) {
    ShowBox(nullptr, QMessageBox::Warning, text, caption, QMessageBox::Ok, QMessageBox::Ok, true);
}

bool TBoxReporter::Question(const std::string& text, const std::string& caption) {
    // No is the default button, so only choosing Yes returns true.
    return ShowBox(owner_, QMessageBox::Question, text, caption, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
}

} // namespace tarnix
