/*
 * Checks the inputs of a patch creation and hands them to CompareAndSave. A format index is looked
 * up with FormatAt, where nullptr marks an index with no format.
 */
#include "Files.h"
#include "Operations.h"

namespace tarnix {

bool IsCreateFormat(int formatIndex) {
    return FormatAt(formatIndex) != nullptr;
}

std::string OutputNameForFormat(const std::string& output, int formatIndex) {
    const TPatchFormatInfo* format = FormatAt(formatIndex);
    if (output.empty() || format == nullptr)
        return output;
    // The name's stem from StemOf, with the format's Extension in place of the name's own
    // extension.
    return StemOf(output) + format->Extension;
}

void CreatePatch(const TCreateInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Unpatched))
        RaisePatchMessage(4, inputs.Unpatched);
    if (!FileExists(inputs.Patched))
        RaisePatchMessage(5, inputs.Patched);
    // Replacing one of the two inputs with the patch would lose that file.
    if (IsSameFile(inputs.Output, inputs.Unpatched) || IsSameFile(inputs.Output, inputs.Patched))
        throw TPatchError("The patch file \"" + inputs.Output +
                          "\" would replace one of the files being compared; choose another name.");
    // The format is checked only after the files, so a missing file is reported first; every check
    // raises before CompareAndSave writes anything.
    const TPatchFormatInfo* format = FormatAt(inputs.FormatIndex);
    if (format == nullptr)
        throw TPatchError("Unknown patch format " + std::to_string(inputs.FormatIndex));
    CompareAndSave(*format, inputs.Unpatched, inputs.Patched, inputs.Output, inputs.Rle,
                   inputs.Progress);
    InformationBox(reporter, PatchMessage(17), "Success");
}

} // namespace tarnix
