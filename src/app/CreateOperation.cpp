#include "Files.h"
#include "Operations.h"
#include "unitIPS.h"
#include "unitNinja.h"
#include "unitPPF.h"

namespace tarnix {

namespace {

constexpr std::uint32_t kIpsLimit = 0xFFFFFF;

template <class TFormat> void CompareAndSave(const TCreateInputs& inputs) {
    TFormat format;
    format.Compare(inputs.Unpatched, inputs.Patched, inputs.Rle, inputs.Progress);
    if (format.Count() == 0)
        RaisePatchMessage(14);
    format.SaveToFile(inputs.Output);
}

// NINJA patches carry the unpatched file's digests and never hold runs.
void CompareAndSaveNinja(const TCreateInputs& inputs) {
    TNinja ninja;
    ninja.SetDigests(GetFileDigests(inputs.Unpatched, inputs.Progress));
    ninja.Compare(inputs.Unpatched, inputs.Patched, false, inputs.Progress);
    if (ninja.Count() == 0)
        RaisePatchMessage(14);
    ninja.SaveToFile(inputs.Output, inputs.FormatIndex);
}

} // namespace

bool IsCreateFormat(int formatIndex) {
    return formatIndex >= 0 && formatIndex < kCreateFormatCount;
}

std::string OutputNameForFormat(const std::string& output, int formatIndex) {
    if (output.empty() || !IsCreateFormat(formatIndex))
        return output;
    return output.substr(0, ExtensionStart(output)) + kCreateFormats[formatIndex].Extension;
}

void CreatePatch(const TCreateInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Unpatched))
        RaiseMessage(PatchMessage(4, {inputs.Unpatched}));
    if (!FileExists(inputs.Patched))
        RaiseMessage(PatchMessage(5, {inputs.Patched}));
    // Replacing one of the two inputs with the patch would lose that file.
    if (IsSameFile(inputs.Output, inputs.Unpatched) || IsSameFile(inputs.Output, inputs.Patched))
        throw TPatchError("The patch file \"" + inputs.Output +
                          "\" would replace one of the files being compared; choose another name.");
    switch (inputs.FormatIndex) {
    case 0:
        if (FileSizeOf(inputs.Unpatched) > kIpsLimit)
            RaiseMessage(PatchMessage(12, {inputs.Unpatched}));
        CompareAndSave<TIps>(inputs);
        break;
    case 1:
        CompareAndSave<TPpf>(inputs);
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
