// The About tab: contact links and the scrolling credits.

#include <QLayout>
#include <QMouseEvent>
#include <QTimer>

#include "ControlTree.h"
#include "Seams.h"
#include "Widgets.h"
#include "formMain.h"

namespace tarnix {

namespace {

// The credits frame keeps this distance from the panel's bottom edge.
constexpr int kCreditsBottomMargin = 8;

// True only when the left button alone is held and no modifier key is down; Ctrl with left, or
// left with right, gives false.
bool LeftButtonOnly(const QMouseEvent* event) {
    return event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
}

// The pointer's height in the event's widget coordinates, truncated to whole pixels.
int PointerY(const QMouseEvent* event) {
    return static_cast<int>(event->position().y());
}

} // namespace

void TMainForm::LinkOpen(int tag) {
    services_.Urls.Open(LinkAddressOfTag(tag));
}

void TMainForm::AboutPanelResize() {
    // With a panel 300 high and the frame at y 200, the frame gets 300 - 200 - 8 = 92; it never
    // shrinks below 4.
    const int height = AboutPanel->height() - AboutScroll1Panel->y() - kCreditsBottomMargin;
    AboutScroll1Panel->resize(AboutScroll1Panel->width(), std::max(height, 4));
    // Applies the frame's layout at once rather than on a later event pass.
    AboutScroll1Panel->layout()->activate();
    // The visible area lies inside a bevel on each side: a width of 200 with bevel 2 gives 196.
    const int viewWidth = AboutScroll1Panel->width() - 2 * AboutScroll1Panel->BevelWidth();
    const int viewHeight = AboutScroll1Panel->height() - 2 * AboutScroll1Panel->BevelWidth();
    CreditsLabel->resize(viewWidth, CreditsLabel->height());
    credits_.SetSizes(viewHeight, CreditsLabel->height());
}

void TMainForm::AboutTimerTimer() {
    credits_.Tick();
    SyncCredits();
}

void TMainForm::CreditsLabelMouseDown(QMouseEvent* event) {
    credits_.Press(LeftButtonOnly(event), PointerY(event));
    SyncCredits();
}

void TMainForm::CreditsLabelMouseMove(QMouseEvent* event) {
    credits_.Move(LeftButtonOnly(event), PointerY(event));
    SyncCredits();
}

void TMainForm::CreditsLabelMouseUp(QMouseEvent*) {
    credits_.Release();
    SyncCredits();
}

// Every credits handler ends here so that the label's position and the timer follow credits_. The
// timer is started only when inactive, because QTimer::start on a running timer restarts its
// interval.
void TMainForm::SyncCredits() {
    CreditsLabel->move(0, credits_.Top());
    if (credits_.Running() && !AboutTimer->isActive())
        AboutTimer->start();
    else if (!credits_.Running())
        AboutTimer->stop();
}

} // namespace tarnix
