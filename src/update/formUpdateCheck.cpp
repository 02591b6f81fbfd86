#include "formUpdate.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTimer>
#include <exception>
#include <system_error>

#include "FileStream.h"
#include "Files.h"
#include "Gauge.h"
#include "Options.h"
#include "Reporter.h"
#include "SettingsStore.h"
#include "Widgets.h"

namespace tarnix {

namespace fs = std::filesystem;

namespace {

constexpr TRootKey kRoot = TRootKey::LocalMachine;

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode())
                                                          : '.';
}

// The file layer puts the new file in place only when it is whole, so a
// failed write leaves no cut file under the target's name.
bool WriteDownload(const std::string& fileName, std::string_view bytes) {
    try {
        WriteWholeFile(fileName, bytes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void TUpdateForm::CheckForUpdates() {
    Http.URL = services_.ServerAddress + kVersionRequest;
    std::string received;
    Http.Get(received);
    const std::vector<TListedUpdate> list = ParseUpdateList(received, LocaleDecimalSeparator());
    services_.Settings.CreateKey(kRoot, kVersionKey);
    updates_.clear();
    ListBox->clear();
    ListNewer(list);
    ShowOutcome();
}

void TUpdateForm::ListNewer(const std::vector<TListedUpdate>& list) {
    auto& settings = services_.Settings;
    const auto installed = [&settings](const std::string& section) -> std::optional<double> {
        if (!settings.ValueExists(kRoot, kVersionKey, section))
            return std::nullopt;
        return settings.ReadFloat(kRoot, kVersionKey, section);
    };
    for (const TListedUpdate& offered : NewerThanInstalled(list, installed)) {
        updates_.push_back(offered.Update);
        auto* item = new QListWidgetItem(QString::fromStdString(offered.ItemText), ListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// With nothing to offer, a visible window says so for a moment before it
// closes; a hidden one stays hidden.
void TUpdateForm::ShowOutcome() {
    if (ListBox->count() > 0) {
        UpdateStatic->hide();
        DownloadButton->show();
        show();
        return;
    }
    UpdateStatic->setText(kNoUpdatesText);
    if (isVisible())
        UpdateTimer->start();
    else
        close();
}

// Every listed component is fetched, ticked or not. A failed one is skipped
// silently and its version is not recorded, so it is offered again.
void TUpdateForm::DownloadButtonClick() {
    Apply2Panel->setEnabled(false);
    DisableClose();
    recordFailure_.clear();
    bool programListed = false;
    std::string programFile; // stays empty when its name is not a plain file name
    for (const TUpdate& update : updates_) {
        Progress->SetProgress(0);
        Progress->SetMaxValue(update.Size);
        const std::string target = DownloadNameOf(update);
        if (update.Section == kProgramSection) {
            programListed = true;
            programFile = IsPlainFileName(update.URL) ? target : std::string();
        }
        if (DownloadComponent(update, target))
            RecordVersion(update);
    }
    closingItself_ = true;
    close();
    closingItself_ = false;
    if (!recordFailure_.empty())
        services_.Reporter.Error(recordFailure_);
    if (programListed) {
        if (!programFile.empty())
            StartDownloadedProgram(programFile);
        if (services_.EndProgram)
            services_.EndProgram();
    }
}

bool TUpdateForm::DownloadComponent(const TUpdate& update, const std::string& target) {
    if (!IsPlainFileName(update.URL))
        return false;
    if (!DownloadFile(services_.ServerAddress + kFileRequest + update.Section, target))
        return false;
    // A module that the program would load must come from the maker.
    if (update.Section == kWindowModuleSection && !services_.IsAuthentic(target)) {
        DeleteFileAt(target);
        return false;
    }
    return true;
}

bool TUpdateForm::DownloadFile(const std::string& url, const std::string& fileName) {
    Http.URL = url;
    std::string received;
    try {
        Http.Get(received);
    } catch (const std::exception&) {
        return false;
    }
    return WriteDownload(fileName, received);
}

// The versions are recorded one by one, so that a failure to record one
// neither stops the downloads nor hides the others; it is told once.
void TUpdateForm::RecordVersion(const TUpdate& update) {
    try {
        services_.Settings.WriteFloat(kRoot, kVersionKey, update.Section, update.Version);
    } catch (const std::exception& error) {
        if (recordFailure_.empty())
            recordFailure_ = error.what();
    }
}

void TUpdateForm::StartDownloadedProgram(const std::string& program) {
    std::error_code ec;
    if (!fs::is_regular_file(program, ec) || !services_.IsAuthentic(program))
        return;
    fs::permissions(program, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    services_.StartProgram(fs::absolute(program, ec).string());
}

} // namespace tarnix
