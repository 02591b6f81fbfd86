// The front end both the console and the window use: reading the command
// line, running an operation into a report, questions, and the options.

#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "CommandLine.h"
#include "FrontEnd.h"
#include "Options.h"
#include "PatchError.h"
#include "RegistryFile.h"
#include "ScriptedReporter.h"
#include "TempDir.h"
#include "Version.h"

namespace tarnix {
namespace {

// One parse case: the arguments and the expected kind and four fields.
struct TParseCase {
    std::vector<std::string> Arguments;
    TCommandKind Kind;
    std::vector<std::string> Fields; // First, Argument1, Argument2, Argument3
};

// Prints the arguments in brackets so that empty strings stay visible in the case name.
void PrintTo(const TParseCase& c, std::ostream* os) {
    for (const std::string& argument : c.Arguments)
        *os << '[' << argument << ']';
}

class ParseCommandLineTest : public testing::TestWithParam<TParseCase> {};

// All four fields are compared as one vector, so a shifted argument shows in a single failure
// message.
TEST_P(ParseCommandLineTest, ReadsKindAndArguments) {
    const TParseCase& c = GetParam();
    const TCommand command = ParseCommandLine(c.Arguments);
    EXPECT_EQ(command.Kind, c.Kind);
    EXPECT_EQ((std::vector<std::string>{command.First, command.Argument1, command.Argument2,
                                        command.Argument3}),
              c.Fields);
}

// An empty first argument gives None even when a command follows it. At most three arguments are
// kept after the command, so the "x" is dropped. Help has three spellings. Upper-case letters and
// a bare file name give Unknown but still fill the fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    testing::Values(
        TParseCase{{}, TCommandKind::None, {"", "", "", ""}},
        TParseCase{{""}, TCommandKind::None, {"", "", "", ""}},
        TParseCase{{"", "-a"}, TCommandKind::None, {"", "", "", ""}},
        TParseCase{{"-a", "t", "p"}, TCommandKind::Apply, {"-a", "t", "p", ""}},
        TParseCase{{"/a", "t"}, TCommandKind::Apply, {"/a", "t", "", ""}},
        // Arguments are counted up to the first empty one.
        TParseCase{{"-a", "", "p"}, TCommandKind::Apply, {"-a", "", "", ""}},
        TParseCase{{"-c", "a", "b", "o", "x"}, TCommandKind::Create, {"-c", "a", "b", "o"}},
        TParseCase{{"/c", "a", "b", "o"}, TCommandKind::Create, {"/c", "a", "b", "o"}},
        TParseCase{{"-l", "x.ips"}, TCommandKind::OpenPatch, {"-l", "x.ips", "", ""}},
        TParseCase{{"/l", "x.ips"}, TCommandKind::OpenPatch, {"/l", "x.ips", "", ""}},
        TParseCase{{"-delete", "/d/upd-t"}, TCommandKind::Delete, {"-delete", "/d/upd-t", "", ""}},
        TParseCase{{"/?"}, TCommandKind::Help, {"/?", "", "", ""}},
        TParseCase{{"-?"}, TCommandKind::Help, {"-?", "", "", ""}},
        TParseCase{{"--help"}, TCommandKind::Help, {"--help", "", "", ""}},
        TParseCase{{"-A", "t", "p"}, TCommandKind::Unknown, {"-A", "t", "p", ""}},
        TParseCase{{"-HELP"}, TCommandKind::Unknown, {"-HELP", "", "", ""}},
        TParseCase{{"x.ips"}, TCommandKind::Unknown, {"x.ips", "", "", ""}}));

// CreateInputsOf takes the format index as its second argument and renames the output with it:
// ".bin" becomes ".ppf" for index 1, and the dot in "v1.2" is kept. RLE is on. Apply from the
// command line always asks for a backup and a log.
TEST(CommandInputs, CreateTakesTheFormatBeforeTheOutputName) {
    const TCommand command = ParseCommandLine({"-c", "a.bin", "b.bin", "/p/v1.2/out.bin"});
    const TCreateInputs inputs = CreateInputsOf(command, 1);
    EXPECT_EQ(inputs.Output, "/p/v1.2/out.ppf");
    EXPECT_EQ(inputs.FormatIndex, 1);
    EXPECT_TRUE(inputs.Rle);
    const TApplyInputs apply = ApplyInputsOf(ParseCommandLine({"-a", "t", "p"}));
    EXPECT_EQ(apply.Target, "t");
    EXPECT_EQ(apply.Patch, "p");
    EXPECT_TRUE(apply.Backup && apply.Log);
}

// The result is 0 when the action returns and 1 when it throws. Each error becomes an error box
// titled with the reporter's title. "Broken", thrown with a code, is shown as "Broken."; "Can't
// locate 'x'", thrown without one, is shown unchanged. std::bad_alloc becomes a fixed
// out-of-memory line.
TEST(RunOperation, SuccessIsZeroAndAnErrorBecomesAReportAndOne) {
    TScriptedReporter reporter("Tarnix v0.59");
    EXPECT_EQ(RunOperation(reporter, [&] { reporter.Information("Done", "Success"); }), 0);
    EXPECT_EQ(RunOperation(reporter, [] { throw TPatchError("Broken", 3); }), 1);
    EXPECT_EQ(RunOperation(reporter, [] { throw TPatchError("Can't locate 'x'"); }), 1);
    EXPECT_EQ(RunOperation(reporter, [] { throw std::bad_alloc(); }), 1);
    EXPECT_EQ(reporter.Shown(),
              (std::vector<TShownBox>{
                  {TBoxIcon::Information, "Done", "Success"},
                  {TBoxIcon::Error, "Broken.", "Tarnix v0.59"},
                  {TBoxIcon::Error, "Can't locate 'x'", "Tarnix v0.59"},
                  {TBoxIcon::Error, "There is not enough memory to finish the operation.",
                   "Tarnix v0.59"},
              }));
}

// Each queued answer is used once; after that the answer is false. Every question is still
// recorded as a shown box.
TEST(Question, ScriptedAnswersInOrderThenNo) {
    TScriptedReporter reporter;
    reporter.SetNextAnswer(true);
    EXPECT_TRUE(reporter.Question("Sure?", "Uninstall Tarnix"));
    EXPECT_FALSE(reporter.Question("Sure?", "Uninstall Tarnix"));
    EXPECT_EQ(reporter.Shown().back(),
              (TShownBox{TBoxIcon::Question, "Sure?", "Uninstall Tarnix"}));
}

// The console reporter asks on the error stream, turns "\r\n" into "\n" and adds " [y/N] ". It
// takes "y" or "yes" as yes; an empty line or the end of input is no. Without an input stream, it
// answers no.
TEST(Question, ConsoleAsksOnTheErrorStreamAndDefaultsToNo) {
    struct TCase {
        const char* Input;
        bool Yes;
    };
    for (const TCase c : {TCase{"y\n", true}, TCase{"yes\n", true}, TCase{"n\n", false},
                          TCase{"\n", false}, TCase{"", false}}) {
        std::ostringstream out, err;
        std::istringstream in(c.Input);
        TConsoleReporter reporter(out, err, &in);
        EXPECT_EQ(reporter.Question("Remove?\r\n\r\nReally?", "Uninstall Tarnix"), c.Yes)
            << c.Input;
        EXPECT_EQ(err.str().rfind("Remove?\n\nReally? [y/N] ", 0), 0u);
        EXPECT_EQ(out.str(), "");
    }
    std::ostringstream out, err;
    TConsoleReporter noTerminal(out, err);
    EXPECT_FALSE(noTerminal.Question("Remove?", "Uninstall Tarnix"));
}

// Both the text and the number must match the project version.
TEST(Version, ComesFromTheProjectVersion) {
    EXPECT_EQ(std::string(kProgramVersionText), "0.59");
    EXPECT_DOUBLE_EQ(kProgramVersion, 0.59);
}

// Whether each stream is a terminal, whether a display exists, the command kind, and the expected
// front end.
struct TFrontEndCase {
    bool InputTerminal;
    bool ErrorTerminal;
    bool Display;
    TCommandKind Kind;
    TFrontEnd Expected;
};

void PrintTo(const TFrontEndCase& c, std::ostream* os) {
    *os << "in " << c.InputTerminal << " err " << c.ErrorTerminal << " display " << c.Display
        << " kind " << static_cast<int>(c.Kind);
}

class ChooseFrontEndTest : public testing::TestWithParam<TFrontEndCase> {};

// The three flags are passed as one braced value in the order input terminal, error terminal,
// display.
TEST_P(ChooseFrontEndTest, ConsoleOrWindow) {
    const TFrontEndCase& c = GetParam();
    EXPECT_EQ(ChooseFrontEnd({c.InputTerminal, c.ErrorTerminal, c.Display}, c.Kind), c.Expected);
}

// Short names keep each case on one line.
constexpr auto kConsole = TFrontEnd::Console;
constexpr auto kWindow = TFrontEnd::Window;
using K = TCommandKind;

// With no display, every kind goes to the console. With a display and either stream a terminal,
// Apply, Create and Help stay on the console while the other kinds open the window. With a display
// and no terminal, every kind goes to the window.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseFrontEndTest,
                         testing::Values(
                             // No display: everything on the console, whatever the terminal.
                             TFrontEndCase{false, false, false, K::None, kConsole},
                             TFrontEndCase{false, false, false, K::OpenPatch, kConsole},
                             TFrontEndCase{true, true, false, K::Apply, kConsole},
                             TFrontEndCase{false, false, false, K::Unknown, kConsole},
                             // Typed in a terminal on a desktop: the reporting commands stay on
                             // the console; either stream being a terminal counts.
                             TFrontEndCase{true, true, true, K::Apply, kConsole},
                             TFrontEndCase{true, false, true, K::Create, kConsole},
                             TFrontEndCase{false, true, true, K::Help, kConsole},
                             // ... and the window opens for the others.
                             TFrontEndCase{true, true, true, K::None, kWindow},
                             TFrontEndCase{true, true, true, K::OpenPatch, kWindow},
                             TFrontEndCase{true, true, true, K::Unknown, kWindow},
                             TFrontEndCase{true, true, true, K::Delete, kWindow},
                             // From a launcher or file manager: boxes and the window for all.
                             TFrontEndCase{false, false, true, K::Apply, kWindow},
                             TFrontEndCase{false, false, true, K::Create, kWindow},
                             TFrontEndCase{false, false, true, K::Help, kWindow},
                             TFrontEndCase{false, false, true, K::None, kWindow}));

} // namespace
} // namespace tarnix
