#include "Operations.h"

#include <filesystem>

#include "Files.h"
#include "TextCase.h"
#include "unitIPS.h"
#include "unitNinja.h"
#include "unitPPF.h"

namespace tarnix {

namespace {

template <class TFormat>
void LoadAndApply(const std::string& patch, const std::string& target,
                  const std::filesystem::path& log, const TProgress& progress) {
    TFormat format;
    format.LoadFromFile(patch);
    format.ApplyTo(target, log, progress);
}

} // namespace

std::size_t ExtensionStart(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash)
               ? dot
               : std::string::npos;
}

std::optional<TPatchFormat> FormatOfPatchName(const std::string& patchName) {
    const std::size_t dot = ExtensionStart(patchName);
    const std::string extension =
        dot == std::string::npos ? std::string() : AsciiLowerCase(patchName.substr(dot));
    if (extension == ".rup")
        return TPatchFormat::Ninja;
    if (extension == ".ppf")
        return TPatchFormat::Ppf;
    if (extension == ".ips")
        return TPatchFormat::Ips;
    return std::nullopt;
}

void ApplyPatch(const TApplyInputs& inputs, TReporter& reporter) {
    if (!FileExists(inputs.Target))
        RaiseMessage(PatchMessage(6, {inputs.Target}));
    if (!FileExists(inputs.Patch))
        RaiseMessage(PatchMessage(7, {inputs.Patch}));
    // Going on without the backup the user asked for could lose the only
    // unpatched copy, so a failed backup stops the operation.
    if (inputs.Backup && !BackupFile(inputs.Target))
        throw TPatchError("Cannot make a backup copy of \"" + inputs.Target +
                          "\"; the file was not patched.");
    const std::filesystem::path log =
        inputs.Log ? LogFileName(inputs.Target) : std::filesystem::path();
    const std::optional<TPatchFormat> format = FormatOfPatchName(inputs.Patch);
    if (!format)
        RaisePatchMessage(11);
    switch (*format) {
    case TPatchFormat::Ninja:
        LoadAndApply<TNinja>(inputs.Patch, inputs.Target, log, inputs.Progress);
        break;
    case TPatchFormat::Ppf:
        LoadAndApply<TPpf>(inputs.Patch, inputs.Target, log, inputs.Progress);
        break;
    case TPatchFormat::Ips:
        LoadAndApply<TIps>(inputs.Patch, inputs.Target, log, inputs.Progress);
        break;
    }
    InformationBox(reporter, PatchMessage(16), "Success");
}

} // namespace tarnix
