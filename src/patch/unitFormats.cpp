/*
 * Routes each apply and each create to the IPS, PPF or NINJA class that the patch kind or format
 * row names. Applying goes through LoadAndApplyAs, which loads the patch file and then applies it.
 * Creating goes through each class's SaveComparison, or, for NINJA, through CompareAndSaveNinja,
 * which sets the unpatched file's digests before comparing and saving.
 */
#include "unitFormats.h"

#include <new>

#include "unitIPS.h"
#include "unitPPF.h"

namespace tarnix {

namespace {

namespace fs = std::filesystem;

// The order in which FormatOfPatchName tests extensions.
constexpr TPatchKind kApplyOrder[] = {TPatchKind::Ninja, TPatchKind::Ppf, TPatchKind::Ips};

template <class TFormat>
void LoadAndApplyAs(const fs::path& patchName, const fs::path& target, const fs::path& logName,
                    const TProgress& progress) {
    TFormat patch;
    patch.LoadFromFile(patchName);
    patch.ApplyTo(target, logName, progress);
}

template <class TFormat>
void CompareAs(TFormat& patch, const fs::path& unpatched, const fs::path& patched, bool rle,
               const TProgress& progress) {
    patch.Compare(unpatched, patched, rle, progress);
    // A comparison that yields no items means the files match, so message 14 is raised before
    // SaveToFile writes anything.
    if (patch.Count() == 0)
        RaisePatchMessage(14);
}

// NINJA patches carry the unpatched file's digests and never hold runs.
void CompareAndSaveNinja(TNinjaEncoding encoding, const fs::path& unpatched,
                         const fs::path& patched, const fs::path& output,
                         const TProgress& progress) {
    TNinja patch;
    // The digests are taken before the comparison, so `progress` runs through the digests first
    // and then through the comparison.
    patch.SetDigests(GetFileDigests(unpatched, progress));
    CompareAs(patch, unpatched, patched, false, progress);
    patch.SaveToFile(output, encoding);
}

} // namespace

const TPatchFormatInfo* FormatAt(int index) {
    return index >= 0 && index < kFormatCount ? &kFormats[index] : nullptr;
}

const char* ExtensionOfKind(TPatchKind kind) {
    // The first matching row wins; the four NINJA rows all give ".rup".
    for (const TPatchFormatInfo& format : kFormats)
        if (format.Kind == kind)
            return format.Extension;
    return "";
}

std::optional<TPatchKind> FormatOfPatchName(const fs::path& patchName) {
    const std::string extension = ExtensionOf(patchName.string());
    for (const TPatchKind kind : kApplyOrder)
        if (SameTextIgnoringCase(extension, ExtensionOfKind(kind)))
            return kind;
    return std::nullopt;
}

void LoadAndApply(TPatchKind kind, const fs::path& patchName, const fs::path& target,
                  const fs::path& logName, const TProgress& progress) {
    try {
        switch (kind) {
        case TPatchKind::Ips:
            return LoadAndApplyAs<TIps>(patchName, target, logName, progress);
        case TPatchKind::Ppf:
            return LoadAndApplyAs<TPpf>(patchName, target, logName, progress);
        case TPatchKind::Ninja:
            return LoadAndApplyAs<TNinja>(patchName, target, logName, progress);
        }
    } catch (const std::bad_alloc&) {
        throw TPatchError("There is not enough memory to apply the patch file \"" +
                          FullFileName(patchName) + "\".");
    }
}

void CompareAndSave(const TPatchFormatInfo& format, const fs::path& unpatched,
                    const fs::path& patched, const fs::path& output, bool rle,
                    const TProgress& progress) {
    // A limit of kMaxFileSize skips the size check, since FileSizeOf itself refuses larger files.
    // For IPS, whose limit is 0xFFFFFF (16777215), a 16777216-byte file raises message 12.
    if (format.SizeLimit < kMaxFileSize && FileSizeOf(unpatched) > format.SizeLimit)
        RaisePatchMessage(12, unpatched.string());
    // Run items are used only when the user allows them and the format has them, so NINJA rows
    // never get them.
    const bool runs = rle && format.HasRuns;
    switch (format.Kind) {
    case TPatchKind::Ips:
        return TIps::SaveComparison(unpatched, patched, output, runs, progress);
    case TPatchKind::Ppf:
        return TPpf::SaveComparison(unpatched, patched, output, runs, progress);
    case TPatchKind::Ninja:
        return CompareAndSaveNinja(format.Encoding, unpatched, patched, output, progress);
    }
}

} // namespace tarnix
