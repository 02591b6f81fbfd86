/*
 * Drives the benchmark: at each size it writes the file triple, measures creating patches from the
 * few-stretch and many-stretch copies, then applying those patches, each group as one TRounds, and
 * turns medians, ratios and peaks into rows of Table. The create groups leave behind the patch
 * files and the item count in Items that MeasureApply needs, so MeasureScale's call order matters.
 * Children read their settings from a config folder under Folder, where StoreFormat writes the
 * format before each create. Case names double as row keys.
 */
#include "BenchSuite.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "BenchData.h"
#include "unitFormats.h"

namespace tarnix::bench {

namespace {

namespace fs = std::filesystem;

// Stretch count of c.bin, set against the scale's count in b.bin.
constexpr std::uint64_t kFewStretches = 10;
// Sizes above this get the sampled-digest note in MeasureDigests.
constexpr std::uint64_t kDigestWhole = kDigestWholeLimit;

// Stored as TRow::Group; kApply is 1 and the rest follow in this order.
enum TGroup {
    kApply = 1,
    kCreateMany,
    kCreateFew,
    kItemCost,
    kCreateNinja,
    kPeer,
    kConsole,
    kDigests
};

// What one item may cost beyond its data bytes at the peak of a create, and
// the items it takes to tell.
constexpr double kItemPeakAim = 48;
// Below this many items, AddItemCostRows leaves the peak row's AimMet unset.
constexpr std::uint64_t kFewestItemsForPeak = 10000;
// How much longer a create with many stretches may take than with few.
constexpr double kItemTimeAim = 1.3;
// How much longer than cp an apply with backup and log may take: with few
// records, and with many.
constexpr double kApplyFewAim = 1.3;
constexpr double kApplyManyAim = 2;

// Rows of the engine's format table, by the create operation's format index.
constexpr int kIps = 0, kPpf = 1, kNinjaFirst = 2, kNinjaLast = kFormatCount - 1, kNinjaPeer = 3;
// These asserts tie the indices above to the format table, so reordering the table fails the build
// instead of mislabeling rows.
static_assert(kFormats[kIps].Kind == TPatchKind::Ips && kFormats[kPpf].Kind == TPatchKind::Ppf);
static_assert(kFormats[kNinjaFirst].Kind == TPatchKind::Ninja &&
              kFormats[kNinjaLast].Kind == TPatchKind::Ninja &&
              kFormats[kNinjaPeer].Encoding == TNinjaEncoding::BinaryZlib);

// TRounds looks samples up by these names and takes the first match, so names within one set of
// cases must differ.
const std::string kCmp = "cmp -l";
const std::string kCompare = "TPatch::Compare";
const std::string kCp = "cp";
const std::string kApplyTo = "TIps::ApplyTo (log on)";
const std::string kEncode = "xdelta3 -e";
const std::string kDecode = "xdelta3 -d";
const std::string kTools = "md5sum, then sha1sum";
const std::string kDigestCall = "GetFileDigests";
const std::string kPeerGroup = "Peer: xdelta3";
const std::string kConsoleGroup = "Console start (vs the console-only build)";
const std::string kConsoleCreate = "console-only -c IPS";
const std::string kConsoleApply = "console-only -a IPS";

std::string CreateName(int format) {
    return std::string("tarnix -c ") + kFormats[format].Text;
}

std::string ApplyName(int format) {
    return std::string("tarnix -a ") + kFormats[format].Text;
}

std::string FewName(const std::string& name) {
    return name + ", " + std::to_string(kFewStretches) + " stretches";
}

// The create operation gives the output name the format's extension.
std::string PatchName(const std::string& prefix, int format) {
    // For example, prefix "patch-" and format 1 give "patch-1" followed by the PPF extension; the
    // create command itself is given the name without it.
    return prefix + std::to_string(format) + kFormats[format].Extension;
}

void Progress(const std::string& text) {
    // std::endl flushes, so each stage's line shows as the stage starts.
    std::cerr << "tarnix_bench: " << text << std::endl;
}

} // namespace

TSuite::TSuite(std::string tarnix, std::string helper, std::string console, fs::path folder)
    : Tarnix(std::move(tarnix)), Helper(std::move(helper)), Console(std::move(console)),
      Folder(std::move(folder)) {
    // Makes the folder for the settings file before any child runs.
    fs::create_directories(Folder / "config" / "tarnix");
    // The children read their settings from here, never the user's own.
    ::setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
    // Every run reports on the console, as when typed in a terminal, even
    // when the suite runs without one on a desktop.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
}

void TSuite::StoreFormat(int format) const {
    // Written where the constructor pointed XDG_CONFIG_HOME; the one digit after seven zeros
    // completes an eight-digit hex dword only for format indices 0 to 9.
    std::ofstream(Folder / "config" / "tarnix" / "registry.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnix]\n"
        << "\"Format\"=dword:0000000" << format << "\n";
}

// Every apply starts from the unpatched file, without the backup and log of
// the run before (which would change the backup's name).
void TSuite::RestoreTarget() const {
    // fs::remove of an absent file returns false rather than throwing, so the first run needs no
    // special case.
    fs::copy_file(File("a.bin"), File("target.bin"), fs::copy_options::overwrite_existing);
    for (const char* name : {"target.bak", "target.log", "copy.bin", "result.bin"})
        fs::remove(Folder / name);
}

TCase TSuite::CreateCase(int format, const std::string& patched, const std::string& prefix,
                         const std::string& what, const std::string& program) const {
    // The output argument has no extension because the create adds the format's own, which is why
    // the file to delete is built by PatchName.
    const std::vector<std::string> argv = {program.empty() ? Tarnix : program, "-c", File("a.bin"),
                                           patched, File(prefix + std::to_string(format))};
    const std::string output = File(PatchName(prefix, format));
    // Every create starts without the patch of the run before. Replacing it
    // would add the freeing of its blocks, which is the file system's cost of
    // the old patch rather than of this create, and on a file system that
    // discards freed blocks at once, a wait that grows with the old patch.
    return {what.empty() ? CreateName(format) : what,
            [this, format, output] {
                // Rewritten before every run, since other cases in the same round store other
                // formats.
                StoreFormat(format);
                fs::remove(output);
            },
            [argv] { return RunProcess({argv}); }, nullptr};
}

TCase TSuite::ApplyCase(int format, bool manyStretches, const std::string& program,
                        const std::string& what) const {
    // The patch comes from a create group, so this case needs MeasureCreate to have run first with
    // the matching prefix.
    const std::vector<std::string> argv = {
        program.empty() ? Tarnix : program, "-a", File("target.bin"),
        File(PatchName(manyStretches ? "patch-" : "few-", format))};
    const std::string expected = File(manyStretches ? "b.bin" : "c.bin");
    const std::string name = !what.empty()   ? what
                             : manyStretches ? ApplyName(format)
                                             : FewName(ApplyName(format));
    // Every run starts from a restored target.bin, and the warm-up check compares it with b.bin or
    // c.bin, the file the patch was made from.
    return {name, [this] { RestoreTarget(); }, [argv] { return RunProcess({argv}); },
            [this, expected] { return SameContent(File("target.bin"), expected); }};
}

TCase TSuite::HelperCase(const std::string& what, std::vector<std::string> arguments,
                         std::string* details) const {
    // All helper cases share helper.out; `details` is overwritten on each run, so it ends with the
    // last run's line.
    arguments.insert(arguments.begin(), Helper);
    const std::string output = File("helper.out");
    return {what, nullptr,
            [arguments, output, details] { return RunHelper(arguments, output, details); },
            nullptr};
}

void TSuite::MeasureCreate(const TScale& scale, bool manyStretches) {
    const std::string patched = File(manyStretches ? "b.bin" : "c.bin");
    const std::string prefix = manyStretches ? "patch-" : "few-";
    std::string items;
    std::vector<TCase> cases;
    const std::vector<std::string> cmp = {"cmp", "-l", File("a.bin"), patched};
    // GNU cmp stops at the first difference when its output is /dev/null.
    cases.push_back({kCmp, nullptr,
                     [cmp, this] {
                         // Exit 1 means the files differ and counts as success; the listing goes
                         // to cmp.out so that its size can be reported.
                         return RunProcess({cmp, File("cmp.out"), {0, 1}});
                     },
                     nullptr});
    // `items` receives the rest of the helper's line, parsed below as the item count and the data
    // bytes.
    cases.push_back(HelperCase(kCompare, {"compare", File("a.bin"), patched}, &items));
    // IPS joins only when the size fits its limit; the few-stretch group stops at PPF, the
    // many-stretch one goes on through every NINJA encoding.
    for (int format = IpsFits ? kIps : kPpf; format <= (manyStretches ? kNinjaLast : kPpf);
         ++format)
        cases.push_back(CreateCase(format, patched, prefix));
    if (manyStretches && IpsFits)
        cases.push_back(CreateCase(kIps, patched, "ref-", kConsoleCreate, Console));
    if (manyStretches) {
        // The few-stretch creates again, in the same rounds, for the cost of the items.
        for (int format = IpsFits ? kIps : kPpf; format <= kPpf; ++format)
            cases.push_back(CreateCase(format, File("c.bin"), "few-", FewName(CreateName(format))));
        const std::vector<std::string> xdelta = {
            "xdelta3", "-e", "-f", "-s", File("a.bin"), patched, File("patch.vcdiff")};
        cases.push_back({kEncode, nullptr, [xdelta] { return RunProcess({xdelta}); }, nullptr});
    }
    // Construction runs the warm-up and all rounds; everything below only reads its samples.
    const TRounds rounds(std::move(cases), scale.Runs);

    const int group = manyStretches ? kCreateMany : kCreateFew;
    const std::string groupName =
        manyStretches ? "Create (20,000 stretches per 16 MiB)" : "Create (10 stretches)";
    const std::string stretches =
        CountText(manyStretches ? scale.Stretches : kFewStretches) + " stretches";
    auto patchSize = [&](const std::string& name) {
        return "patch " + BytesText(fs::file_size(Folder / name));
    };
    // An empty reference makes cmp the group's reference row; cmp.out holds the last round's
    // listing.
    AddRow(group, groupName, rounds, kCmp, "",
           stretches + ", output " + BytesText(fs::file_size(File("cmp.out"))));
    std::istringstream itemFigures(items);
    std::uint64_t itemTotal = 0, dataBytes = 0;
    // If the helper's line lacks these figures, both stay 0.
    itemFigures >> itemTotal >> dataBytes;
    const std::string itemCount = CountText(itemTotal) + " items";
    // Aim 1 is parity with cmp; flatPeak is set only for the few-stretch group.
    AddRow(group, groupName, rounds, kCompare, kCmp, itemCount, 1, !manyStretches);
    if (IpsFits)
        AddRow(group, groupName, rounds, CreateName(kIps), kCmp, patchSize(PatchName(prefix, kIps)),
               0, !manyStretches);
    else
        AddUnavailable(group, groupName, CreateName(kIps), kCmp, "IPS reaches 16 MiB - 1");
    AddRow(group, groupName, rounds, CreateName(kPpf), kCmp, patchSize(PatchName(prefix, kPpf)), 0,
           !manyStretches);
    // The rest needs cases that run only in the many-stretch rounds.
    if (!manyStretches)
        return;
    // Kept for the apply rows' notes, since the apply group runs no comparer.
    Items = itemCount;
    AddItemCostRows(rounds, itemTotal, dataBytes);

    // cmp repeated as the reference row of the NINJA group.
    AddRow(kCreateNinja, "Create NINJA", rounds, kCmp, "", stretches);
    for (int format = kNinjaFirst; format <= kNinjaLast; ++format) {
        std::string notes;
        if (IpsFits) {
            char ratio[32];
            // A median of per-round ratios of 1.5 prints as "1.50x".
            std::snprintf(ratio, sizeof ratio, "%.2fx",
                          rounds.MedianRatio(CreateName(format), CreateName(kIps)));
            notes = ratio + std::string(" of tarnix -c IPS, ");
        }
        AddRow(kCreateNinja, "Create NINJA", rounds, CreateName(format), kCmp,
               notes + patchSize(PatchName(prefix, format)));
    }
    AddRow(kPeer, kPeerGroup, rounds, kEncode, "", patchSize("patch.vcdiff"));
    if (IpsFits) {
        AddRow(kConsole, kConsoleGroup, rounds, kConsoleCreate, "", "");
        // Aim 1.1 for the full program against the console-only build.
        AddRow(kConsole, kConsoleGroup, rounds, CreateName(kIps), kConsoleCreate, "", 1.1);
    }
    // PPF and the zlib binary NINJA encoding are the ones set against xdelta3.
    for (int format : {kPpf, kNinjaPeer})
        AddRow(kPeer, kPeerGroup, rounds, CreateName(format), kEncode,
               patchSize(PatchName(prefix, format)));
}

void TSuite::AddItemCostRows(const TRounds& rounds, std::uint64_t items, std::uint64_t dataBytes) {
    const std::string group = "Create: cost of the items";
    // Mean data bytes per item, subtracted below so the figure counts only each item's own
    // overhead.
    const double dataPerItem = static_cast<double>(dataBytes) / static_cast<double>(items);
    for (int format = IpsFits ? kIps : kPpf; format <= kPpf; ++format) {
        const std::string many = CreateName(format), few = FewName(many);
        // Median of many-stretch over few-stretch create time, with kItemTimeAim as its aim.
        AddRow(kItemCost, group, rounds, many, few, "time with many stretches against 10",
               kItemTimeAim);
        const long extraKiB = rounds.PeakKiB(many) - rounds.PeakKiB(few);
        // For example, 2,000 KiB more peak over 20,000 items is 102.4 B/item; less 30 data bytes
        // per item this gives 72.4, above the aim of 48.
        const double perItem =
            static_cast<double>(extraKiB) * 1024 / static_cast<double>(items) - dataPerItem;
        char figure[32], notes[160];
        std::snprintf(figure, sizeof figure, "%.1f B/item", perItem);
        std::snprintf(notes, sizeof notes,
                      "peak %+ld KiB over the 10-stretch create, for %s items of %.1f data "
                      "bytes on average",
                      extraKiB, CountText(items).c_str(), dataPerItem);
        TRow row;
        row.Group = kItemCost;
        row.SizeBytes = Size;
        row.GroupName = group;
        row.What = many + ": peak per item";
        row.Figure = figure;
        row.AimLabel =
            "<= " + std::to_string(static_cast<int>(kItemPeakAim)) + " B/item beyond data";
        // With fewer items, the allocator's own slack outweighs theirs.
        if (items >= kFewestItemsForPeak)
            row.AimMet = perItem <= kItemPeakAim;
        // Each case's peak is its largest over the rounds.
        row.PeakKiB = rounds.PeakKiB(many);
        row.Notes = notes;
        Table.push_back(std::move(row));
    }
}

// Applies the patches that the create groups left behind.
void TSuite::MeasureApply(const TScale& scale) {
    std::vector<TCase> cases;
    const std::vector<std::string> cp = {"cp", File("target.bin"), File("copy.bin")};
    // cp's Prepare also restores the target, so each round copies the same file to a removed
    // copy.bin.
    cases.push_back({kCp, [this] { RestoreTarget(); }, [cp] { return RunProcess({cp}); }, nullptr});
    if (IpsFits) {
        cases.push_back(ApplyCase(kIps, true));
        cases.push_back(ApplyCase(kIps, true, Console, kConsoleApply));
        // The helper's apply, given the target, the IPS patch and a log path; HelperCase leaves
        // Prepare and Check empty, so both are set here.
        TCase applyTo = HelperCase(
            kApplyTo,
            {"apply", File("target.bin"), File(PatchName("patch-", kIps)), File("target.log")},
            nullptr);
        applyTo.Prepare = [this] { RestoreTarget(); };
        applyTo.Check = [this] { return SameContent(File("target.bin"), File("b.bin")); };
        cases.push_back(applyTo);
    }
    for (int format = kPpf; format <= kNinjaLast; ++format)
        cases.push_back(ApplyCase(format, true));
    // Applies the few- patches; each is checked against c.bin.
    for (int format = IpsFits ? kIps : kPpf; format <= kPpf; ++format)
        cases.push_back(ApplyCase(format, false));
    const std::vector<std::string> xdelta = {
        "xdelta3", "-d", "-f", "-s", File("a.bin"), File("patch.vcdiff"), File("result.bin")};
    // xdelta3 writes result.bin instead of patching in place; RestoreTarget deletes it before each
    // run.
    cases.push_back({kDecode, [this] { RestoreTarget(); },
                     [xdelta] { return RunProcess({xdelta}); },
                     [this] { return SameContent(File("result.bin"), File("b.bin")); }});
    const TRounds rounds(std::move(cases), scale.Runs);

    const std::string group = "Apply (20,000 records per 16 MiB)";
    AddRow(kApply, group, rounds, kCp, "", "copy of the target");
    auto patchSize = [&](int format) {
        return "patch " + BytesText(fs::file_size(File(PatchName("patch-", format))));
    };
    if (IpsFits) {
        // Items was set by the many-stretch create group.
        AddRow(kApply, group, rounds, ApplyName(kIps), kCp, Items + ", " + patchSize(kIps),
               kApplyManyAim);
        AddRow(kApply, group, rounds, kApplyTo, kCp, "in place, with its log", 2);
        AddRow(kConsole, kConsoleGroup, rounds, kConsoleApply, "", "");
        AddRow(kConsole, kConsoleGroup, rounds, ApplyName(kIps), kConsoleApply, "", 1.1);
    } else {
        AddUnavailable(kApply, group, ApplyName(kIps), kCp, "IPS reaches 16 MiB - 1",
                       kApplyManyAim);
        AddUnavailable(kApply, group, kApplyTo, kCp, "IPS reaches 16 MiB - 1", 2);
    }
    for (int format = kPpf; format <= kNinjaLast; ++format)
        AddRow(kApply, group, rounds, ApplyName(format), kCp, patchSize(format),
               format == kPpf ? kApplyManyAim : 0);
    for (int format = IpsFits ? kIps : kPpf; format <= kPpf; ++format)
        AddRow(kApply, group, rounds, FewName(ApplyName(format)), kCp,
               "patch " + BytesText(fs::file_size(File(PatchName("few-", format)))), kApplyFewAim);
    AddRow(kPeer, kPeerGroup, rounds, kDecode, "", "writes a new file; no backup, no log");
    for (int format : {kPpf, kNinjaPeer})
        AddRow(kPeer, kPeerGroup, rounds, ApplyName(format), kDecode,
               "in place, with backup and log");
}

void TSuite::MeasureScale(const TScale& scale) {
    Size = scale.Size;
    // Decides for every group at this size whether IPS cases run or get unavailable rows.
    IpsFits = Size <= kFormats[kIps].SizeLimit;
    Progress("writing the " + SizeName(Size) + " files");
    // WritePair seeds its noise from the size, so a given size gets the same files on every run.
    WritePair(Folder / "a.bin", Folder / "b.bin", Folder / "c.bin", Size, scale.Stretches,
              kFewStretches);
    Progress("create at " + SizeName(Size));
    // Both create groups leave patches that the apply group applies, and the many-stretch one sets
    // Items.
    MeasureCreate(scale, false);
    MeasureCreate(scale, true);
    Progress("apply at " + SizeName(Size));
    MeasureApply(scale);
    // Clears the generated files but keeps the config folder made by the constructor.
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
        if (entry.path().filename() != "config")
            fs::remove(entry.path());
}

void TSuite::MeasureDigests(std::uint64_t size, int runs) {
    Size = size;
    Progress("digests at " + SizeName(Size));
    const std::string file = File("noise.bin");
    // A fixed seed, so the noise is the same from run to run.
    WriteNoiseFile(file, size, 99);
    std::vector<TCase> cases;
    cases.push_back(
        {kTools, nullptr,
         [file] {
             const TSample md5 = RunProcess({{"md5sum", file}});
             const TSample sha1 = RunProcess({{"sha1sum", file}});
             // The two tools each read the file once; their times add up and the larger peak
             // counts.
             return TSample{md5.Seconds + sha1.Seconds, std::max(md5.PeakKiB, sha1.PeakKiB)};
         },
         nullptr});
    cases.push_back(HelperCase(kDigestCall, {"digests", file}, nullptr));
    const TRounds rounds(std::move(cases), runs);
    AddRow(kDigests, "Digests", rounds, kTools, "", "");
    AddRow(kDigests, "Digests", rounds, kDigestCall, kTools,
           size > kDigestWhole ? "through the 30 MiB sample" : "whole file", 0.6);
    fs::remove(file);
}

} // namespace tarnix::bench
