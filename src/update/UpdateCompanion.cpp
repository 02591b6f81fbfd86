/*
 * Builds the factory that the window program calls to make its update companion. The factory reads
 * the server address when it is called and, when one is set, wraps an update form wired to
 * quitting the Qt application, the release-signature check and program start.
 */
#include "UpdateCompanion.h"

#include <QCoreApplication>

#include "Process.h"
#include "ReleaseSignature.h"
#include "UpdateServer.h"
#include "formUpdate.h"

namespace tarnix {

namespace {

class TUpdateCompanion : public TCompanionWindow {
public:
    explicit TUpdateCompanion(TUpdateFormServices services) : form_(std::move(services)) {}
    void ShowWithMainWindow() override { form_.show(); }

private:
    TUpdateForm form_;
};

} // namespace

// buildDefault is captured by value, so the factory stays usable after the caller's string is
// gone. The address is read anew on every call of the returned lambda.
TCompanionFactory UpdateCompanion(const std::string& buildDefault) {
    return [buildDefault](TSettingsStore& settings,
                          TReporter& reporter) -> std::unique_ptr<TCompanionWindow> {
        std::string server = UpdateServerAddress(settings, buildDefault);
        // An empty address means the service is off, so the factory yields no companion at all.
        if (server.empty())
            return nullptr;
        return std::make_unique<TUpdateCompanion>(TUpdateFormServices{
            reporter, settings, std::move(server), [] { QCoreApplication::quit(); },
            [](const std::filesystem::path& file) { return IsSignedRelease(file); },
            [](const std::string& program) { StartProgram(program); }});
    };
}

} // namespace tarnix
