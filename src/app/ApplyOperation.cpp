#include "Operations.h"

#include <filesystem>

#include "Files.h"

namespace tarnix {

namespace {

// The backup's name as the user would write it. Going on without the backup
// the user asked for could lose the only unpatched copy, so a failed backup
// stops the operation.
std::string BackUp(const std::string& target) {
    try {
        return MakeBackup(target).string();
    } catch (const TPatchError& error) {
        throw TPatchError("Cannot make a backup copy of \"" + target +
                          "\"; the file was not patched. " + error.what());
    }
}

} // namespace

void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Target))
        RaisePatchMessage(6, inputs.Target);
    if (!FileExists(inputs.Patch))
        RaisePatchMessage(7, inputs.Patch);
    // Writing into the patch while it is read would destroy it, and the
    // items read from it would no longer be what it says.
    if (IsSameFile(inputs.Target, inputs.Patch))
        throw TPatchError("The file to patch \"" + inputs.Target +
                          "\" is the patch file itself; nothing was changed.");
    const std::string backup = inputs.Backup ? BackUp(inputs.Target) : std::string();
    const std::filesystem::path log =
        inputs.Log ? LogFileName(inputs.Target) : std::filesystem::path();
    const std::optional<TPatchKind> kind = FormatOfPatchName(inputs.Patch);
    if (!kind)
        RaisePatchMessage(11);
    try {
        LoadAndApply(*kind, inputs.Patch, inputs.Target, log, inputs.Progress);
    } catch (const TPartlyPatchedError& error) {
        if (backup.empty())
            throw;
        throw TPatchError(PartlyPatchedText(error.Reason(), backup));
    }
    InformationBox(reporter, PatchMessage(16), "Success");
}

} // namespace tarnix
