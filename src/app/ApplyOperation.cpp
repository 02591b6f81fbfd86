#include "Operations.h"

#include <filesystem>

#include "Files.h"

namespace tarnix {

void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Target))
        RaisePatchMessage(6, inputs.Target);
    if (!FileExists(inputs.Patch))
        RaisePatchMessage(7, inputs.Patch);
    // Going on without the backup the user asked for could lose the only
    // unpatched copy, so a failed backup stops the operation.
    if (inputs.Backup && !BackupFile(inputs.Target))
        throw TPatchError("Cannot make a backup copy of \"" + inputs.Target +
                          "\"; the file was not patched.");
    const std::filesystem::path log =
        inputs.Log ? LogFileName(inputs.Target) : std::filesystem::path();
    const std::optional<TPatchKind> kind = FormatOfPatchName(inputs.Patch);
    if (!kind)
        RaisePatchMessage(11);
    LoadAndApply(*kind, inputs.Patch, inputs.Target, log, inputs.Progress);
    InformationBox(reporter, PatchMessage(16), "Success");
}

} // namespace tarnix
