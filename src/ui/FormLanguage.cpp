// The language pack in the window: the language list, the first-start
// panel and the translation of the captions.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <exception>

#include "ControlTree.h"
#include "FormSettings.h"
#include "Options.h"
#include "SettingsStore.h"
#include "Widgets.h"

namespace tarnix {

namespace {

// The containers whose own controls are translated, in the order visited.
constexpr const char* kTranslatedContainers[] = {
    "ApplyPanel",    "Apply2Panel",   "CreatePanel",    "Create2Panel", "AboutPanel",
    "LanguageFrame", "LanguagePanel", "Language2Panel", "PageControl",  "",
};

QString StoredLanguage(TSettingsStore& settings) {
    try {
        return QString::fromStdString(
            settings.ReadString(TRootKey::LocalMachine, kSettingsKey, kLanguageValue));
    } catch (const std::exception&) {
        return {}; // a value of another type counts as none
    }
}

QStringList SortedLanguages(const std::vector<std::string>& sections) {
    QStringList languages;
    for (const std::string& section : sections)
        if (!section.empty() && section.front() != '_')
            languages << QString::fromStdString(section);
    std::stable_sort(languages.begin(), languages.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return languages;
}

// A longer translation widens the control so that its caption is not cut;
// a shorter one keeps the place of the built-in caption.
void FitCaption(QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label != nullptr && label->wordWrap())
        return; // wraps within its place
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
    // A control on the same row that the wider one now reaches moves right.
    constexpr int kGap = 4;
    for (QObject* object : control->parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (sibling != nullptr && sibling != control && sibling->y() == control->y() &&
            sibling->x() > control->x() && sibling->x() < control->geometry().right() + kGap)
            sibling->move(control->geometry().right() + kGap, sibling->y());
    }
}

void SetCaption(TMainForm& form, const TControlRow& row, const QString& caption) {
    QWidget* control = form.findChild<QWidget*>(row.Name);
    if (control == nullptr)
        return;
    switch (row.Kind) {
    case TControlKind::Label:
    case TControlKind::LinkLabel:
        static_cast<QLabel*>(control)->setText(caption);
        FitCaption(control);
        break;
    case TControlKind::CheckBox:
        static_cast<QCheckBox*>(control)->setText(caption);
        FitCaption(control);
        break;
    case TControlKind::SpeedButton:
    case TControlKind::BrowseButton:
        static_cast<TSpeedButton*>(control)->setText(caption);
        break;
    case TControlKind::GroupBox:
        static_cast<QGroupBox*>(control)->setTitle(caption);
        break;
    case TControlKind::TabSheet:
        form.PageControl->setTabText(form.PageControl->indexOf(control), caption);
        break;
    default:
        break; // other kinds keep their content
    }
}

// A language name wider than the list's place ("English (restart required)"
// in most fonts) widens the list, and its frame with it, so that no name is
// cut; the button stays in the middle and the frame in the window's middle.
void FitLanguageList(TMainForm& form) {
    QComboBox* list = form.LanguageComboBox;
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const int growth = std::max(0, list->sizeHint().width() - list->width());
    if (growth == 0)
        return;
    list->resize(list->width() + growth, list->height());
    form.LanguageBevel->resize(form.LanguageBevel->width() + growth, form.LanguageBevel->height());
    form.Language2Panel->move(form.Language2Panel->x() + growth / 2, form.Language2Panel->y());
    form.LanguageFrame->resize(form.LanguageFrame->width() + growth, form.LanguageFrame->height());
    form.CentreLanguageFrame();
}

} // namespace

void TFormSettings::FillLanguageList() {
    QComboBox* list = form_->LanguageComboBox;
    list->clear();
    list->addItem(kEnglishItem);
    if (languageFile_)
        list->addItems(SortedLanguages(languageFile_->SectionNames()));
    FitLanguageList(*form_);
    const QString stored = StoredLanguage(services_.Settings);
    list->setEditText(stored);
    if (stored.isEmpty() && list->count() > 1) {
        form_->BorderPanel->hide();
        list->setEditText(list->itemText(0));
        list->lineEdit()->setCursorPosition(0); // the name's start in view
    } else {
        TranslateControls(stored);
    }
}

void TFormSettings::TranslateControls(const QString& language) {
    if (!languageFile_ || language.isEmpty())
        return;
    const std::string section = language.toStdString();
    for (const char* container : kTranslatedContainers)
        for (const TControlRow& row : MainFormControls()) {
            if (std::string_view(row.Parent) != container)
                continue;
            const std::string value = languageFile_->ReadString(section, row.Name, kMissingMarker);
            if (value != kMissingMarker)
                SetCaption(*form_, row, QString::fromStdString(value));
        }
}

void TFormSettings::LanguageButtonClick() {
    form_->BorderPanel->show();
    TranslateControls(form_->LanguageComboBox->currentText());
}

} // namespace tarnix
