#pragma once
// The update window: once per run it asks the update server for its list of
// components, offers those newer than what is installed, downloads them into
// the current folder with a gauge, records their versions, and starts a
// downloaded program, which then installs itself at its start.

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpClient.h"
#include "UpdateList.h"

class QLabel;
class QListWidget;
class QTimer;

namespace tarnix {

class TBevelLine;
class TBevelPanel;
class TGauge;
class TReporter;
class TSettingsStore;
class TSpeedButton;

inline constexpr const char* kCheckingText = "Checking for updates.";
inline constexpr const char* kNoUpdatesText = "No updates available.";
inline constexpr const char* kVersionRequest = "/update.asp?get=version";
inline constexpr const char* kFileRequest = "/update.asp?file=";
inline constexpr int kCloseTimerInterval = 200;
inline constexpr int kUpdateTimerInterval = 1500;

struct TUpdateFormServices {
    TReporter& Reporter; // the error box
    TSettingsStore& Settings;
    std::string ServerAddress; // base address, without a trailing "/"
    // Asks the program to end (after a downloaded program was started).
    std::function<void()> EndProgram;
    // Whether a downloaded file carries the release signature.
    std::function<bool(const std::filesystem::path&)> IsAuthentic;
    // Starts a downloaded program (a full path) without arguments.
    std::function<void(const std::string& program)> StartProgram;
};

class TUpdateForm : public QWidget {
public:
    // Created hidden; CloseTimer runs from here.
    explicit TUpdateForm(TUpdateFormServices services);
    ~TUpdateForm() override;

    // Asks the server, lists what is newer and shows the window with the
    // offer, or says that there is nothing and closes. Raises what the
    // request or the version records raise.
    void CheckForUpdates();
    // Fetches `url` into `fileName` in the current folder; false on any
    // failure, and then no file of that name was created or changed.
    bool DownloadFile(const std::string& url, const std::string& fileName);

    // Handlers, named after their control and event.
    void CloseTimerTimer();
    void UpdateTimerTimer();
    void DownloadButtonClick();
    void HttpDocData(std::string_view piece);

    const std::vector<TUpdate>& Updates() const { return updates_; }
    bool CloseDisabled() const { return closeDisabled_; }

    THttpClient Http;
    TBevelPanel* ApplyPanel = nullptr;
    QListWidget* ListBox = nullptr;
    QLabel* UpdateStatic = nullptr;
    TBevelPanel* ProgressPanel = nullptr;
    TGauge* Progress = nullptr;
    TBevelLine* ApplyBevel = nullptr;
    TBevelPanel* Apply2Panel = nullptr;
    TSpeedButton* DownloadButton = nullptr;
    QTimer* CloseTimer = nullptr;
    QTimer* UpdateTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildFrame();
    void BuildList();
    void BuildProgress();
    void BuildButton();
    void BuildTimers();
    void PlaceControls();
    void ListNewer(const std::vector<TListedUpdate>& list);
    void ShowOutcome();
    void DisableClose();
    bool DownloadComponent(const TUpdate& update, const std::string& target);
    void RecordVersion(const TUpdate& update);
    void StartDownloadedProgram(const std::string& program);

    TUpdateFormServices services_;
    std::vector<TUpdate> updates_;
    bool closeDisabled_ = false;
    bool closingItself_ = false;
    std::string recordFailure_; // the first failure to record a version
};

} // namespace tarnix
