// The update window's frame and the check: what it offers for a list and
// the recorded versions, when it runs, and what a failure shows.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include "Gauge.h"
#include "UpdateFixture.h"
#include "Widgets.h"

namespace tarnix::test {

namespace {

using TUpdateCheck = TUpdateFixture;

// Runs the event loop until `done` or the time is up.
template <class TDone> void ProcessEventsUntil(TDone done, int milliseconds) {
    // The clock bounds the wait, so a condition that never comes true ends the loop after
    // `milliseconds` instead of hanging the test.
    QElapsedTimer clock;
    clock.start();
    // Each pass handles pending events for up to 10 ms, so `done` is checked again at least that
    // often while timers and network replies are delivered.
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// A freshly made form is already in its starting state without being shown: the 200 ms close timer
// is running while the 1500 ms update timer waits, and the download button stays hidden until
// something is offered.
TEST_F(TUpdateCheck, IsCreatedHiddenWithItsControls) {
    form = MakeForm();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Program Update");
    EXPECT_EQ(form->size(), QSize(183, 164));
    EXPECT_EQ(form->minimumSize(), QSize(160, 140));
    // Only the window menu's box: no minimise or maximise box.
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->ListBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form->UpdateStatic->text(), "Checking for updates.");
    EXPECT_EQ(form->UpdateStatic->size(), QSize(161, 17));
    EXPECT_EQ(form->ProgressPanel->size(), QSize(165, 19));
    EXPECT_EQ(form->Apply2Panel->size(), QSize(85, 25));
    EXPECT_TRUE(form->DownloadButton->isHidden());
    EXPECT_EQ(form->DownloadButton->text(), "Download");
    EXPECT_EQ(form->Progress->MaxValue(), 100);
    EXPECT_EQ(form->Progress->Progress(), 0);
    EXPECT_TRUE(form->CloseTimer->isActive());
    EXPECT_EQ(form->CloseTimer->interval(), 200);
    EXPECT_FALSE(form->UpdateTimer->isActive());
    EXPECT_EQ(form->UpdateTimer->interval(), 1500);
    // Each control must also carry its object name; the name is streamed into the failure message
    // to show which one is missing.
    for (const char* name : {"ApplyPanel", "ListBox", "UpdateStatic", "ProgressPanel", "Progress",
                             "ApplyBevel", "Apply2Panel", "DownloadButton"})
        EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
}

// The list grows with the window; the gauge and the button keep to the bottom.
TEST_F(TUpdateCheck, ListGrowsWithTheWindow) {
    // The window is shown first so that the children's starting geometry is recorded after the
    // layout has placed them.
    form = MakeForm();
    form->show();
    const QRect list = form->ListBox->geometry();
    const QRect gauge = form->ProgressPanel->geometry();
    // The window grows by 100 in each direction: 183x164 becomes 283x264.
    form->resize(283, 264);
    // The list keeps its top-left corner and takes the whole 100 of extra width and height.
    EXPECT_EQ(form->ListBox->geometry(), list.adjusted(0, 0, 100, 100));
    // The gauge moves down by 100 with its height unchanged and stretches 100 wider.
    EXPECT_EQ(form->ProgressPanel->geometry(), gauge.adjusted(0, 100, 100, 100));
    EXPECT_EQ(form->Apply2Panel->width(), 85);
    // The button panel keeps its width of 85 and stays centred on half of ApplyPanel's width.
    EXPECT_EQ(form->Apply2Panel->geometry().center().x(), form->ApplyPanel->width() / 2);
}

// One parameterised check gives the list the server answers with, the versions recorded before the
// check, and whether a German locale makes the comma the decimal separator. It also gives the item
// texts expected, in list order.
struct TCheckCase {
    const char* Name;
    const char* List;
    std::vector<std::pair<const char*, double>> Installed;
    bool DecimalComma;
    std::vector<std::string> Items; // empty: nothing offered
};

// This lets gtest name a failing case by its Name alone instead of dumping the struct's bytes.
void PrintTo(const TCheckCase& c, std::ostream* out) {
    *out << c.Name;
}

// Each case gets its own fixture, and so its own server, record store and folder.
class TUpdateCheckCases : public TUpdateFixture, public testing::WithParamInterface<TCheckCase> {};

TEST_P(TUpdateCheckCases, OffersWhatIsNewerThanInstalled) {
    const TCheckCase& c = GetParam();
    // The versions are recorded before the form exists, so that the check reads them.
    for (const auto& [section, version] : c.Installed)
        Install(section, version);
    if (c.DecimalComma)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CheckList(c.List);
    // The process-wide default locale goes back to C straight after the check, before any ASSERT
    // can end the test early, so later cases read a dot again.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ItemTexts(), c.Items);
    for (int i = 0; i < form->ListBox->count(); ++i)
        EXPECT_EQ(form->ListBox->item(i)->checkState(), Qt::Checked);
    // The form's own list of updates must match the visible items in count.
    ASSERT_EQ(form->Updates().size(), c.Items.size());
    const bool offered = !c.Items.empty();
    // Offering anything shows the window and swaps the status text for the download button.
    // Offering nothing leaves the window hidden with the "none" text.
    EXPECT_EQ(form->isVisible(), offered);
    EXPECT_EQ(form->UpdateStatic->isHidden(), offered);
    EXPECT_EQ(form->DownloadButton->isHidden(), !offered);
    if (!offered) {
        EXPECT_EQ(form->UpdateStatic->text(), "No updates available.");
    }
    // No case, including the empty and sectionless answers, raises a message box.
    EXPECT_TRUE(boxes.Shown().empty());
}

// This record is shared by the cases that start from an installed 0.59.
const std::vector<std::pair<const char*, double>> kInstalled059{{"tarnix", 0.59}};

// EqualIsNotNewer and NewerIsOffered bracket a strict comparison against 0.59. Under the German
// locale "0.6" reads as 0 and offers nothing, while "0,6" reads as 0.6 and keeps its text as
// written. In InListOrder, W at 0.59 equals its record and drops out, leaving P and L in list
// order. The last lambda turns the case names into test names, so they must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Lists, TUpdateCheckCases,
    testing::Values(TCheckCase{"EqualIsNotNewer",
                               "[tarnix]\nName=Tarnix Patcher\nVersion=0.59\nURL=tarnix\n",
                               kInstalled059,
                               false,
                               {}},
                    TCheckCase{"NewerIsOffered",
                               "[tarnix]\nName=Tarnix Patcher\nVersion=0.6\nURL=tarnix\n",
                               kInstalled059,
                               false,
                               {"Tarnix Patcher 0.6"}},
                    TCheckCase{"NoRecordedVersion",
                               "[extras]\r\nName=Extras\r\nVersion=0.01\r\n",
                               {},
                               false,
                               {"Extras 0.01"}},
                    TCheckCase{"WithoutName", "[extras]\nVersion=2\n", {}, false, {"#ERROR# 2"}},
                    TCheckCase{"EmptyAnswer", "", kInstalled059, false, {}},
                    TCheckCase{"NoSections", "Name=x\nVersion=9\n", {}, false, {}},
                    TCheckCase{"DecimalCommaReadsDotAsZero",
                               "[tarnix]\nName=T\nVersion=0.6\n",
                               kInstalled059,
                               true,
                               {}},
                    TCheckCase{"DecimalCommaReadsComma",
                               "[tarnix]\nName=T\nVersion=0,6\n",
                               kInstalled059,
                               true,
                               {"T 0,6"}},
                    TCheckCase{"InListOrder",
                               "[tarnix]\nName=P\nVersion=1\n[tarnix-langpack]\nName=L\nVersion=2\n"
                               "[tarnix-window]\nName=W\nVersion=0.59\n",
                               {{"tarnix", 0.59}, {"tarnix-window", 0.59}},
                               false,
                               {"P 1", "L 2"}}),
    [](const testing::TestParamInfo<TCheckCase>& c) { return std::string(c.param.Name); });

// The timer starts the check once, whether the window is shown or not.
TEST_F(TUpdateCheck, CloseTimerChecksOncePerRun) {
    // The list is answered before the form is made, because making it starts the close timer whose
    // tick sends the request.
    server.Answer(kVersionRequest, {.Body = "[extras]\nName=E\nVersion=1\n"});
    form = MakeForm();
    // The test first waits, up to 5 s, for the request to arrive.
    ProcessEventsUntil([&] { return !server.Requests().empty(); }, 5000);
    // It then runs the loop a further 600 ms, three times the 200 ms interval, so a repeating
    // timer would have sent more requests.
    ProcessEventsUntil([] { return false; }, 600);
    EXPECT_FALSE(form->CloseTimer->isActive());
    // Exactly one request went out, and it was for the version list.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/update.asp?get=version"});
    EXPECT_EQ(ItemTexts(), std::vector<std::string>{"E 1"});
    // The check itself showed the window because something was offered; the test never called
    // show.
    EXPECT_TRUE(form->isVisible());
}

// A shown window says that there is nothing for a moment, then closes; a
// hidden one stays hidden.
TEST_F(TUpdateCheck, NothingNewShowsItsTextBeforeClosing) {
    // An empty body means a list without sections, so nothing is offered.
    server.Answer(kVersionRequest, {.Body = ""});
    form = MakeForm();
    // Stopping the close timer keeps it from starting a second check while the test drives this
    // one.
    form->CloseTimer->stop();
    form->show();
    // CheckForUpdates returns with its result already in place, as the next lines check.
    form->CheckForUpdates();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->UpdateStatic->text(), "No updates available.");
    // The running update timer holds the text on screen for its 1500 ms before the window closes.
    EXPECT_TRUE(form->UpdateTimer->isActive());
    // The wait of up to 5 s is well over the 1500 ms interval.
    ProcessEventsUntil([&] { return !form->isVisible(); }, 5000);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->UpdateTimer->isActive());
}

TEST_F(TUpdateCheck, AFailedListRequestShowsTheReasonAndKeepsTheWindow) {
    form = MakeForm();
    form->show();
    form->CloseTimerTimer(); // the server has no list: 404
    // The HTTP status text of the failed request becomes exactly one error box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Icon, TBoxIcon::Error);
    EXPECT_EQ(boxes.Shown()[0].Text, "Not Found.");
    EXPECT_TRUE(form->isVisible());
    // The status keeps its starting text and the list stays empty, so the failure shows only in
    // the box.
    EXPECT_EQ(form->UpdateStatic->text(), "Checking for updates.");
    EXPECT_EQ(form->ListBox->count(), 0);
    // The close timer is not left running, so the timer does not retry the failed check.
    EXPECT_FALSE(form->CloseTimer->isActive());
}

TEST_F(TUpdateCheck, ARecordThatIsNoDoubleStopsTheCheck) {
    // The version is recorded as the string "0.59" rather than a float, so reading that record
    // fails with a type error.
    store.WriteString(TRootKey::LocalMachine, kVersionKey, "tarnix", "0.59");
    server.Answer(kVersionRequest, {.Body = "[tarnix]\nName=P\nVersion=1\n"});
    form = MakeForm();
    form->CloseTimerTimer();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Text, "Invalid data type for 'tarnix'");
    // The failed read ends the check before anything is offered, so the window stays hidden.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TUpdateCheck, TheListsBytesMoveTheGaugeUpToItsMaximum) {
    // A 300-byte comment line ahead of the section makes the list longer than the gauge's maximum
    // of 100. The maximum stays 100 and the progress stops there.
    CheckList("; " + std::string(300, 'x') + "\n[extras]\nName=E\nVersion=1\n");
    EXPECT_EQ(form->Progress->MaxValue(), 100);
    EXPECT_EQ(form->Progress->Progress(), 100);
    EXPECT_EQ(form->Progress->PercentDone(), 100);
}

TEST_F(TUpdateCheck, TimersRunWhileASlowListArrives) {
    // The 26-byte body comes in six chunked pieces of 5 bytes, 40 ms apart, so its delivery takes
    // at least 200 ms.
    server.Answer(kVersionRequest, {.Body = "[extras]\nName=E\nVersion=1\n",
                                    .Chunked = true,
                                    .PieceBytes = 5,
                                    .PieceDelayMilliseconds = 40});
    form = MakeForm();
    form->CloseTimer->stop();
    int ticks = 0;
    // A separate 10 ms timer counts ticks, and it can only fire if CheckForUpdates keeps
    // processing events while it waits.
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(10);
    form->CheckForUpdates();
    EXPECT_EQ(ItemTexts(), std::vector<std::string>{"E 1"});
    // At least three ticks shows the event loop ran during the wait, not only once at its end.
    EXPECT_GE(ticks, 3);
}

} // namespace tarnix::test
