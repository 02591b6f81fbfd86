// The window against its control tree: every control exists under its name,
// of its kind, in its parent, with its caption and place.

#include <QComboBox>
#include <QGridLayout>
#include <QLocale>
#include <QTabWidget>
#include <set>

#include "ControlFactory.h"
#include "FormFixture.h"
#include "Widgets.h"

namespace tarnix::test {
namespace {

// Fixture from FormFixture; tests that need the window call Create() themselves.
class ControlTreeTest : public TFormFixture {};

QRect Rect(const TControlRow& row) {
    return {row.Left, row.Top, row.Width, row.Height};
}

// Checks the rows whose control is laid out: visible, or never shown.
void CheckRows(TMainForm& form, std::set<std::string>& checked) {
    // Only controls laid out on the current tab are checked, because hidden controls have no
    // settled geometry; the caller visits every tab and collects the names checked.
    for (const TControlRow& row : MainFormControls()) {
        SCOPED_TRACE(row.Name);
        auto* control = form.findChild<QWidget*>(row.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), row.Name);
        EXPECT_TRUE(IsOfKind(control, row.Kind));
        QWidget* parent = TreeParentOf(control);
        // The memo is never shown, so it counts as checked while hidden; other hidden controls
        // wait for their own tab.
        if (!control->isVisible() && row.Kind != TControlKind::Memo)
            continue;
        checked.insert(row.Name);
        // An empty parent in the table stands for the window itself.
        EXPECT_EQ(parent->objectName(), *row.Parent == '\0' ? "MainForm" : row.Parent);
        if (row.Kind != TControlKind::CreditsLabel) {
            EXPECT_EQ(CaptionOf(control).toStdString(), row.Caption);
        }
        switch (row.Place) {
        case TPlace::Fixed:
            // The credits frame reaches down to the panel's bottom edge.
            if (std::string(row.Name) == "AboutScroll1Panel") {
                EXPECT_EQ(control->geometry().topLeft(), Rect(row).topLeft());
            } else {
                EXPECT_EQ(control->geometry(), Rect(row));
            }
            break;
        case TPlace::AutoSize:
            // The credits move up and down in their view.
            if (row.Kind == TControlKind::CreditsLabel) {
                EXPECT_EQ(control->x(), row.Left);
            } else {
                EXPECT_EQ(control->pos(), QPoint(row.Left, row.Top));
            }
            EXPECT_GT(control->width(), 0);
            break;
        case TPlace::Centred:
            EXPECT_EQ(control->size(), QSize(row.Width, row.Height));
            // Centred controls share the horizontal middle of their parent.
            EXPECT_EQ(control->geometry().center().x(), parent->rect().center().x());
            break;
        case TPlace::Fill: {
            const auto* panel = dynamic_cast<const TBevelPanel*>(parent);
            // Fill controls are inset by the parent's bevel on every side: with a bevel of 2 and a
            // parent of 100 x 50, the expected rectangle is (2, 2) with size 96 x 46.
            const int m = panel != nullptr ? panel->BevelWidth() : 0;
            // Tab sheets are placed by the tab widget, so their geometry is not compared.
            if (row.Kind != TControlKind::TabSheet) {
                EXPECT_EQ(control->geometry(), parent->rect().adjusted(m, m, -m, -m));
            }
            break;
        }
        }
    }
}

TEST_F(ControlTreeTest, EveryRowIsANamedMemberOfItsKindInItsParent) {
    Create();
    form->show();
    std::set<std::string> checked;
    for (TMainTab tab : {TMainTab::Apply, TMainTab::Create, TMainTab::About}) {
        SelectTab(tab);
        CheckRows(*form, checked);
    }
    // Every row in the table was seen laid out on at least one tab.
    EXPECT_EQ(checked.size(), MainFormControls().size());
}

TEST_F(ControlTreeTest, CreationDefaults) {
    for (QCheckBox* box :
         {form->ApplyBackupCheckBox, form->ApplyLogCheckBox, form->CreateRleCheckBox})
        EXPECT_TRUE(box->isChecked());
    for (QLineEdit* edit : {form->ApplyFileEdit, form->ApplyPatchEdit, form->CreateOriginalEdit,
                            form->CreatePatchedEdit, form->CreateOutputEdit})
        EXPECT_TRUE(edit->isReadOnly());
    // -1 means no format is selected until the user picks one.
    EXPECT_EQ(form->CreateFormatComboBox->currentIndex(), -1);
    QStringList formats;
    for (int i = 0; i < form->CreateFormatComboBox->count(); ++i)
        formats << form->CreateFormatComboBox->itemText(i);
    EXPECT_EQ(formats, (QStringList{"IPS", "PPF", "Ninja - Binary", "Ninja - Binary (GZip)",
                                    "Ninja - Text", "Ninja - Text (GZip)"}));
    EXPECT_TRUE(form->LanguageComboBox->isEditable());
    EXPECT_FALSE(form->CreateFormatComboBox->isEditable());
    EXPECT_FALSE(form->AboutScrollMemo->isVisibleTo(form.get()));
    EXPECT_EQ(form->AboutTimer->interval(), 25);
    EXPECT_FALSE(form->AboutTimer->isActive());
    EXPECT_EQ(form->About5Label->Tag, 1);
    EXPECT_EQ(form->About7Label->Tag, 2);
    EXPECT_EQ(form->About8Label->Tag, 3);
    EXPECT_EQ(form->windowTitle(), "Tarnix");
    EXPECT_EQ(form->ApplyLabel1->buddy(), static_cast<QWidget*>(form->ApplyFileEdit));
    EXPECT_EQ(form->CreateLabel4->buddy(), static_cast<QWidget*>(form->CreateFormatComboBox));
    // "&Options:" moves to the first option, so its "&" marks a letter.
    EXPECT_EQ(form->ApplyLabel3->buddy(), static_cast<QWidget*>(form->ApplyBackupCheckBox));
    // Each of the three tabs carries an icon.
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_FALSE(form->PageControl->tabIcon(tab).isNull()) << tab;
}

TEST_F(ControlTreeTest, FirstShowSetsCaptionTitleTabAndSize) {
    Create();
    SelectTab(TMainTab::About);
    // The About tab is chosen before the first show, yet showing resets to the first tab and the
    // Apply size.
    form->show();
    EXPECT_EQ(form->windowTitle(), "Tarnix Patcher v0.59");
    EXPECT_EQ(title.Text, "Tarnix v0.59");
    EXPECT_EQ(form->PageControl->currentIndex(), 0);
    EXPECT_EQ(form->size(), QSize(286, 200));
    // Equal minimum and maximum sizes make the window fixed in size for that tab.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(updateWindowShown, 1);
}

TEST(VersionText, TakesTheLocalesDecimalSeparator) {
    EXPECT_EQ(VersionTextFor(QLocale::c()), "0.59");
    // The decimal separator comes from the locale passed in, which is why the test main fixes the
    // default to C for the caption checks.
    EXPECT_EQ(VersionTextFor(QLocale(QLocale::German, QLocale::Germany)), "0,59");
    EXPECT_EQ(VersionTextFor(QLocale(QLocale::English, QLocale::UnitedStates)), "0.59");
}

TEST_F(ControlTreeTest, CreditsTakeTheMemosTextInTheirOwnFont) {
    Create();
    EXPECT_EQ(form->CreditsLabel->text().toStdString(), CreditsText());
    EXPECT_EQ(form->AboutScrollMemo->toPlainText().toStdString(), CreditsText());
    EXPECT_EQ(form->CreditsLabel->font().pixelSize(), 11);
    const QFontMetrics credits(form->CreditsLabel->font());
    // Equal widths for a narrow and a wide letter show the credits font is fixed-pitch.
    EXPECT_EQ(credits.horizontalAdvance('i'), credits.horizontalAdvance('W'));
    EXPECT_EQ(form->font().pixelSize(), 11);
    // The label keeps the height of all 18 lines.
    EXPECT_GE(form->CreditsLabel->height(),
              18 * QFontMetrics(form->CreditsLabel->font()).lineSpacing());
}

} // namespace
} // namespace tarnix::test
