/*
 * Builds the window's controls from rows that give each control's kind, name, caption and
 * placement, and answers questions about built controls in the same terms. CreateControl picks the
 * class in NewControl, sets the caption and the kind's settings, and then places the control by
 * geometry, by its own size, in a filling grid, or as a tab page. IsOfKind, CaptionOf and
 * TreeParentOf read the built widgets back, and they pass over a page control's inner stack so
 * that a tab sheet's parent is the page control.
 */
#include "ControlFactory.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "Widgets.h"

namespace tarnix {

namespace {

using K = TControlKind;

QWidget* NewControl(TControlKind kind, QWidget* parent) {
    switch (kind) {
    case K::Panel:
        return new TBevelPanel(TBevel::Lowered, TBevel::Raised, parent);
    case K::LoweredPanel:
        return new TBevelPanel(TBevel::Lowered, TBevel::None, parent);
    case K::PlainPanel:
        return new TBevelPanel(TBevel::None, TBevel::None, parent);
    case K::GroupBox:
        return new QGroupBox(parent);
    case K::BevelLine:
        return new TBevelLine(parent);
    case K::Label:
        return new QLabel(parent);
    case K::LinkLabel:
        return new TLinkLabel(parent);
    case K::SpeedButton:
    // Both button kinds build the same class, as do both combo kinds; only SetUp tells the
    // editable combo apart.
    case K::BrowseButton:
        return new TSpeedButton(parent);
    case K::Edit:
        return new QLineEdit(parent);
    case K::CheckBox:
        return new QCheckBox(parent);
    case K::ComboBox:
    case K::EditComboBox:
        return new QComboBox(parent);
    case K::PageControl:
        return new QTabWidget(parent);
    case K::TabSheet:
        return new QWidget(parent);
    case K::Memo:
        return new QPlainTextEdit(parent);
    case K::CreditsLabel:
        return new TCreditsLabel(parent);
    }
    // Reached only for a value outside the enumerators; it gives a plain widget.
    return new QWidget(parent);
}

void SetCaption(QWidget* control, const QString& caption) {
    // Edits, memos, panels and page controls take no caption here; a tab sheet's caption becomes
    // its tab text in CreateControl.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(caption);
}

// The kind's settings at creation: read-only edits, checked boxes, hidden memo.
void SetUp(QWidget* control, TControlKind kind) {
    // The static casts depend on NewControl having made the matching class for each kind.
    if (kind == K::Edit)
        static_cast<QLineEdit*>(control)->setReadOnly(true);
    else if (kind == K::CheckBox)
        static_cast<QCheckBox*>(control)->setChecked(true);
    else if (kind == K::EditComboBox)
        static_cast<QComboBox*>(control)->setEditable(true);
    else if (kind == K::Memo)
        control->hide();
}

// Children that fill a parent share one grid cell inside its bevels; the one
// made last lies on top.
void Fill(QWidget* control, QWidget* parent) {
    auto* grid = qobject_cast<QGridLayout*>(parent->layout());
    // The first filling child makes the grid and later ones join the same cell. The margins equal
    // a bevel panel's bevel width so that children leave its bevels visible; other parents get no
    // margin.
    if (grid == nullptr) {
        grid = new QGridLayout(parent);
        const auto* panel = dynamic_cast<const TBevelPanel*>(parent);
        const int margin = panel != nullptr ? panel->BevelWidth() : 0;
        grid->setContentsMargins(margin, margin, margin, margin);
        grid->setSpacing(0);
    }
    // With the Ignored size policy, filling children take the cell's size and never make the
    // parent larger.
    control->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(control, 0, 0);
}

void Place(QWidget* control, const TControlRow& row, QWidget* parent) {
    switch (row.Place) {
    case TPlace::Fixed:
        control->setGeometry(row.Left, row.Top, row.Width, row.Height);
        break;
    case TPlace::AutoSize:
        // AutoSize keeps the given position but takes the size the content asks for, not Width and
        // Height.
        control->adjustSize();
        control->move(row.Left, row.Top);
        break;
    case TPlace::Fill:
        Fill(control, parent);
        break;
    case TPlace::Centred:
        // Only the size is set here; the position is not.
        control->resize(row.Width, row.Height);
        break;
    }
}

} // namespace

QWidget* CreateControl(const TControlRow& row, QWidget* parent) {
    auto* pages = qobject_cast<QTabWidget*>(parent);
    // A tab sheet is made without a parent. addTab reparents it into the page control and uses the
    // caption as its tab text, so Place is skipped for it.
    QWidget* control = NewControl(row.Kind, pages != nullptr ? nullptr : parent);
    control->setObjectName(row.Name);
    SetCaption(control, row.Caption);
    SetUp(control, row.Kind);
    if (pages != nullptr)
        pages->addTab(control, row.Caption);
    else
        Place(control, row, parent);
    return control;
}

bool IsOfKind(const QWidget* control, TControlKind kind) {
    switch (kind) {
    case K::Panel:
    case K::LoweredPanel:
    case K::PlainPanel:
        // The three panel kinds share one class, so any bevel panel matches each of them.
        return dynamic_cast<const TBevelPanel*>(control) != nullptr;
    case K::GroupBox:
        return qobject_cast<const QGroupBox*>(control) != nullptr;
    case K::BevelLine:
        return dynamic_cast<const TBevelLine*>(control) != nullptr;
    case K::Label:
        return qobject_cast<const QLabel*>(control) != nullptr;
    case K::LinkLabel:
        return dynamic_cast<const TLinkLabel*>(control) != nullptr;
    case K::SpeedButton:
    case K::BrowseButton:
        return dynamic_cast<const TSpeedButton*>(control) != nullptr;
    case K::Edit:
        return qobject_cast<const QLineEdit*>(control) != nullptr;
    case K::CheckBox:
        return qobject_cast<const QCheckBox*>(control) != nullptr;
    case K::ComboBox:
    case K::EditComboBox:
        return qobject_cast<const QComboBox*>(control) != nullptr;
    case K::PageControl:
        return qobject_cast<const QTabWidget*>(control) != nullptr;
    case K::TabSheet:
        // A tab sheet is a plain widget, told apart only by having a page control as its tree
        // parent.
        return TreeParentOf(control) != nullptr &&
               qobject_cast<const QTabWidget*>(TreeParentOf(control)) != nullptr;
    case K::Memo:
        return qobject_cast<const QPlainTextEdit*>(control) != nullptr;
    case K::CreditsLabel:
        return dynamic_cast<const TCreditsLabel*>(control) != nullptr;
    }
    return false;
}

QString CaptionOf(const QWidget* control) {
    // A tab sheet's caption is its tab text, so it is checked first; the const_cast is there
    // because indexOf takes a non-const pointer.
    if (auto* pages = qobject_cast<QTabWidget*>(TreeParentOf(control)))
        return pages->tabText(pages->indexOf(const_cast<QWidget*>(control)));
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    // Controls without a caption give an empty string.
    return {};
}

QWidget* TreeParentOf(const QWidget* control) {
    QWidget* parent = control->parentWidget();
    // A tab sheet lies in the page control's inner stack.
    if (parent != nullptr && parent->parentWidget() != nullptr &&
        qobject_cast<QTabWidget*>(parent->parentWidget()) != nullptr &&
        parent->objectName() == "qt_tabwidget_stackedwidget")
        return parent->parentWidget();
    return parent;
}

} // namespace tarnix
