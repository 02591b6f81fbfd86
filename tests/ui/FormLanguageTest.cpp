/*
 * Tests of the language pack: how its sections become the language list, how the selection panel
 * and the tabs take turns, and how captions are translated by control name. Each test writes a
 * pack and optionally a stored language through the settings fixture, then calls Start and
 * inspects widgets found by object name. Captions are read through the generic "text" property, so
 * labels, buttons and edits are checked the same way.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "SettingsFixture.h"
#include "Widgets.h"

namespace tarnix::test {
namespace {

// Sections whose names do not start with an underscore are languages, and their keys are object
// names. The Deutsch values cover the cases tested below: "#MISSING#" keeps the current caption,
// an edit's entry is ignored, an empty value empties the caption, and two long captions check that
// controls grow.
constexpr const char* kPack =
    "[_info]\nver=1\n"
    "[Polski]\nCreateButton=Utw\xC3\xB3rz\n"
    "[Deutsch]\nApplyTab=Patch anwenden\nApplyButton=Anwenden\n"
    "CreateButton=#MISSING#\nCreatePanel=X\nCreateOriginalEdit=X\n"
    "About5Label=Netz\nApplyLabel3=\nLanguageFrame=Sprache\n"
    "ApplyLabel1=&Zu patchende Datei mit langem Namen:\nApplyBackupCheckBox=&Sicherung anlegen\n";

class TLanguage : public TSettingsFixture {
protected:
    // The named widget must exist, because the result of findChild is dereferenced without a
    // check.
    QString Caption(const char* name) const {
        return form->findChild<QWidget*>(name)->property("text").toString();
    }
    // Returns the list's item texts in their displayed order.
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < form->LanguageComboBox->count(); ++i)
            items << form->LanguageComboBox->itemText(i);
        return items;
    }
    // Must be called before Start, since the stored language is read during creation.
    void StoreLanguage(const char* name) {
        store.WriteString(kMachine, kSettingsKey, kLanguageValue, name);
    }
};

// The English item comes first, whatever the pack holds; sections starting with an underscore
// ([_info], [_x]) are left out.
TEST_F(TLanguage, ListHasEnglishThenSectionsSortedWithoutHiddenOnes) {
    WriteLanguageFile("[_info]\nver=1\n[polski]\n[Deutsch]\n[_x]\n[Espa\xC3\xB1ol]\n");
    Start();
    EXPECT_EQ(Items(),
              (QStringList{kEnglishItem, "Deutsch", QString::fromUtf8("Español"), "polski"}));
}

// With a pack and no stored language, the tabs stay hidden behind the language panel until the
// button is clicked with English chosen, which leaves the captions untranslated.
TEST_F(TLanguage, FirstStartShowsThePanelAndSelectShowsTabsUntranslated) {
    WriteLanguageFile(kPack);
    Start();
    EXPECT_TRUE(form->BorderPanel->isHidden());
    EXPECT_EQ(form->LanguageComboBox->currentText(), kEnglishItem);
    form->LanguageButton->click();
    EXPECT_FALSE(form->BorderPanel->isHidden());
    EXPECT_EQ(form->PageControl->tabText(0), "Apply Patch");
    EXPECT_EQ(Caption("ApplyButton"), "Apply");
}

// The list is as wide as its longest name, inside its frame, with the
// button in the middle and the frame in the middle of the window.
TEST_F(TLanguage, ListFitsItsLongestNameInsideItsFrame) {
    WriteLanguageFile(kPack);
    Start();
    const QRect list = form->LanguageComboBox->geometry();
    // The list must be at least as wide as the English item's text, and its right margin inside
    // the frame may not exceed its left offset.
    EXPECT_GE(list.width(), form->LanguageComboBox->fontMetrics().horizontalAdvance(kEnglishItem));
    EXPECT_LE(list.right(), form->LanguageFrame->width() - list.x());
    EXPECT_EQ(form->Language2Panel->geometry().center().x(), list.center().x());
    EXPECT_EQ(form->LanguageFrame->geometry().center().x(), form->LanguagePanel->width() / 2);
}

// Without a pack there is nothing to choose, so the tabs are shown at once.
TEST_F(TLanguage, FirstStartWithoutLanguageFileShowsTheTabs) {
    Start();
    EXPECT_FALSE(form->BorderPanel->isHidden());
    EXPECT_EQ(Items(), QStringList{kEnglishItem});
}

TEST_F(TLanguage, StoredLanguageTranslatesOnlyTheListedControls) {
    WriteLanguageFile(kPack);
    // Case is ignored when the stored name is matched, so "deutsch" selects [Deutsch].
    StoreLanguage("deutsch"); // other letter case
    Start();
    EXPECT_FALSE(form->BorderPanel->isHidden());
    EXPECT_EQ(form->PageControl->tabText(0), "Patch anwenden");
    EXPECT_EQ(Caption("ApplyButton"), "Anwenden");
    EXPECT_EQ(Caption("CreateButton"), "Create");           // "#MISSING#"
    EXPECT_EQ(Caption("CreateLabel1"), "&Unpatched file:"); // key missing
    EXPECT_EQ(Caption("CreateOriginalEdit"), "");           // an edit keeps its content
    EXPECT_EQ(Caption("ApplyLabel3"), "");                  // an empty value empties
    EXPECT_EQ(form->LanguageFrame->title(), "Sprache");
    // A link label is translated like any other caption, and translating it is expected to leave
    // its Tag at 1.
    auto* link = form->findChild<TLinkLabel*>("About5Label");
    EXPECT_EQ(link->text(), "Netz");
    EXPECT_EQ(link->Tag, 1);
}

// Translation is applied on top of the current captions: Polski sets CreateButton, Deutsch skips
// it as "#MISSING#", and choosing English restores nothing.
TEST_F(TLanguage, TranslationLiesOverTheCurrentCaptions) {
    WriteLanguageFile(kPack);
    StoreLanguage("Polski");
    Start();
    EXPECT_EQ(Caption("CreateButton"), QString::fromUtf8("Utwórz"));
    // Ctrl+L brings the language panel back and hides the tabs.
    form->FormKeyDown(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(form->BorderPanel->isHidden());
    form->LanguageComboBox->setEditText("Deutsch");
    form->LanguageButton->click();
    EXPECT_FALSE(form->BorderPanel->isHidden());
    EXPECT_EQ(Caption("CreateButton"), QString::fromUtf8("Utwórz"));
    EXPECT_EQ(Caption("ApplyButton"), "Anwenden");
    form->LanguageComboBox->setEditText(kEnglishItem);
    form->LanguageButton->click();
    EXPECT_EQ(Caption("ApplyButton"), "Anwenden");
}

// An unknown stored name and an empty language name both leave the English captions untouched.
TEST_F(TLanguage, UnknownOrEmptyLanguageChangesNothing) {
    WriteLanguageFile(kPack);
    StoreLanguage("Klingon");
    Start();
    EXPECT_EQ(Caption("ApplyButton"), "Apply");
    part->TranslateControls("");
    EXPECT_EQ(form->PageControl->tabText(0), "Apply Patch");
}

TEST_F(TLanguage, LongerCaptionsAreNotCut) {
    WriteLanguageFile(kPack);
    StoreLanguage("Deutsch");
    Start();
    // Captions longer than the English ones must widen their controls to at least their size hint.
    for (const char* name : {"ApplyLabel1", "ApplyBackupCheckBox"}) {
        const QWidget* control = form->findChild<QWidget*>(name);
        EXPECT_GE(control->width(), control->sizeHint().width()) << name;
    }
    // The widened backup check box must still end before the log check box starts.
    EXPECT_LT(form->ApplyBackupCheckBox->geometry().right(), form->ApplyLogCheckBox->x());
}

} // namespace
} // namespace tarnix::test
