#include <filesystem>

#include "Files.h"
#include "Operations.h"
#include "unitIPS.h"
#include "unitNinja.h"
#include "unitPPF.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kIpsLimit = 0xFFFFFF;

template <class TFormat> void CompareAndSave(const TCreateInputs& inputs, bool rle) {
    TFormat format;
    format.Compare(inputs.Unpatched, inputs.Patched, rle);
    if (format.Count() == 0)
        RaisePatchMessage(14);
    format.SaveToFile(inputs.Output);
}

// NINJA patches carry the unpatched file's digests and never hold runs.
void CompareAndSaveNinja(const TCreateInputs& inputs) {
    TNinja ninja;
    ninja.SetDigests(GetFileDigests(inputs.Unpatched));
    ninja.Compare(inputs.Unpatched, inputs.Patched, false);
    if (ninja.Count() == 0)
        RaisePatchMessage(14);
    ninja.SaveToFile(inputs.Output, inputs.FormatIndex);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

} // namespace

bool IsCreateFormat(int formatIndex) {
    return formatIndex >= 0 && formatIndex < kCreateFormatCount;
}

std::string OutputNameForFormat(const std::string& output, int formatIndex) {
    if (output.empty() || !IsCreateFormat(formatIndex))
        return output;
    const std::size_t slash = output.find_last_of('/');
    const std::size_t dot = output.find_last_of('.');
    const bool dotInName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (dotInName ? output.substr(0, dot) : output) + kCreateFormats[formatIndex].Extension;
}

void CreatePatch(const TCreateInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Unpatched))
        RaiseMessage(PatchMessage(4, {inputs.Unpatched}));
    if (!FileExists(inputs.Patched))
        RaiseMessage(PatchMessage(5, {inputs.Patched}));
    // Replacing one of the two inputs with the patch would lose that file.
    if (SameFile(inputs.Output, inputs.Unpatched) || SameFile(inputs.Output, inputs.Patched))
        throw TPatchError("The patch file \"" + inputs.Output +
                          "\" would replace one of the files being compared; choose another name.");
    switch (inputs.FormatIndex) {
    case 0:
        if (FileSizeOf(inputs.Unpatched) > kIpsLimit)
            RaiseMessage(PatchMessage(12, {inputs.Unpatched}));
        CompareAndSave<TIps>(inputs, inputs.Rle);
        break;
    case 1:
        CompareAndSave<TPpf>(inputs, inputs.Rle);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        CompareAndSaveNinja(inputs);
        break;
    default:
        throw TPatchError("Unknown patch format " + std::to_string(inputs.FormatIndex));
    }
    InformationBox(reporter, PatchMessage(17), "Success");
}

} // namespace tarnix
