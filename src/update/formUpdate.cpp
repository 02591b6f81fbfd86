#include "formUpdate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

#include "Fonts.h"
#include "Gauge.h"
#include "Reporter.h"
#include "Widgets.h"

namespace tarnix {

namespace {

constexpr int kClientWidth = 183;
constexpr int kClientHeight = 164;
constexpr int kMinimumWidth = 160;
constexpr int kMinimumHeight = 140;
constexpr int kBorderWidth = 1;
constexpr int kMargin = 8; // between the panel's edge and the list, gauge and rule
constexpr int kGap = 4;    // between the list, the gauge and the button
constexpr int kStaticWidth = 161;
constexpr int kStaticHeight = 17;
constexpr int kGaugeHeight = 19;
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 25;

template <class TControl> TControl* Named(TControl* control, const char* name) {
    control->setObjectName(name);
    return control;
}

void FillWith(TBevelPanel* panel, QWidget* control) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(panel->BevelWidth(), panel->BevelWidth(), panel->BevelWidth(),
                             panel->BevelWidth());
    grid->setSpacing(0);
    grid->addWidget(control, 0, 0);
}

} // namespace

TUpdateForm::TUpdateForm(TUpdateFormServices services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
    BuildFrame();
    BuildList();
    BuildProgress();
    BuildButton();
    BuildTimers();
    PlaceControls();
    Http.OnDocData = [this](std::string_view piece) { HttpDocData(piece); };
}

TUpdateForm::~TUpdateForm() = default;

void TUpdateForm::BuildFrame() {
    setObjectName("UpdateForm");
    setWindowTitle("Program Update");
    setFont(WindowFont());
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kClientWidth, kClientHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ApplyPanel = Named(new TBevelPanel(TBevel::Lowered, TBevel::Raised, this), "ApplyPanel");
}

void TUpdateForm::BuildList() {
    ListBox = Named(new QListWidget(ApplyPanel), "ListBox");
    ListBox->setFrameShape(QFrame::NoFrame);
    // A long name is cut at the edge, as in a plain check list.
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UpdateStatic = Named(new QLabel(kCheckingText, ApplyPanel), "UpdateStatic");
    UpdateStatic->setAlignment(Qt::AlignCenter);
    UpdateStatic->setAutoFillBackground(true);
    UpdateStatic->setBackgroundRole(QPalette::Window);
}

void TUpdateForm::BuildProgress() {
    ProgressPanel =
        Named(new TBevelPanel(TBevel::Lowered, TBevel::Raised, ApplyPanel), "ProgressPanel");
    Progress = new TGauge(ProgressPanel);
    FillWith(ProgressPanel, Progress);
}

// The rule comes first, so that the button's panel lies on it.
void TUpdateForm::BuildButton() {
    ApplyBevel = Named(new TBevelLine(ApplyPanel), "ApplyBevel");
    Apply2Panel = Named(new TBevelPanel(TBevel::Lowered, TBevel::None, ApplyPanel), "Apply2Panel");
    DownloadButton = Named(new TSpeedButton(Apply2Panel), "DownloadButton");
    DownloadButton->setText("Download");
    DownloadButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    FillWith(Apply2Panel, DownloadButton);
    DownloadButton->hide();
    connect(DownloadButton, &QToolButton::clicked, this, [this] { DownloadButtonClick(); });
}

void TUpdateForm::BuildTimers() {
    CloseTimer = Named(new QTimer(this), "CloseTimer");
    CloseTimer->setInterval(kCloseTimerInterval);
    connect(CloseTimer, &QTimer::timeout, this, [this] { CloseTimerTimer(); });
    CloseTimer->start();
    UpdateTimer = Named(new QTimer(this), "UpdateTimer");
    UpdateTimer->setInterval(kUpdateTimerInterval);
    connect(UpdateTimer, &QTimer::timeout, this, [this] { UpdateTimerTimer(); });
}

// The list grows with the window; the gauge, the rule and the button keep to
// the bottom, the gauge and the rule to both sides.
void TUpdateForm::PlaceControls() {
    ApplyPanel->setGeometry(
        rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth));
    const int width = ApplyPanel->width();
    const int height = ApplyPanel->height();
    const int buttonTop = height - kMargin - kButtonHeight;
    Apply2Panel->setGeometry((width - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
    ApplyBevel->setGeometry(kMargin, buttonTop + kButtonHeight / 2 - 1, width - 2 * kMargin, 2);
    const int gaugeTop = buttonTop - kGap - kGaugeHeight;
    ProgressPanel->setGeometry(kMargin, gaugeTop, width - 2 * kMargin, kGaugeHeight);
    ListBox->setGeometry(kMargin, kMargin, width - 2 * kMargin, gaugeTop - kGap - kMargin);
    const QRect list = ListBox->geometry();
    UpdateStatic->setGeometry(list.center().x() - kStaticWidth / 2 + 1,
                              list.center().y() - kStaticHeight / 2, kStaticWidth, kStaticHeight);
}

void TUpdateForm::resizeEvent(QResizeEvent*) {
    PlaceControls();
}

// With the close box disabled, neither the box nor the window menu nor a key
// closes the window; the program ends it.
void TUpdateForm::closeEvent(QCloseEvent* event) {
    if (closeDisabled_ && !closingItself_)
        event->ignore();
    else
        event->accept();
}

void TUpdateForm::DisableClose() {
    closeDisabled_ = true;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // Changing the frame's flags hides a window; it stays where it was.
    if (visible)
        show();
}

void TUpdateForm::CloseTimerTimer() {
    CloseTimer->stop();
    try {
        CheckForUpdates();
    } catch (const THttpCancelled&) {
        // The program is ending; nobody waits for the answer.
    } catch (const std::exception& error) {
        services_.Reporter.Error(error.what());
    }
}

void TUpdateForm::UpdateTimerTimer() {
    UpdateTimer->stop();
    close();
}

void TUpdateForm::HttpDocData(std::string_view piece) {
    Progress->AddProgress(static_cast<std::int64_t>(piece.size()));
}

} // namespace tarnix
