/*
 * Fetches one HTTP or HTTPS document into a caller's string through libcurl's multi interface,
 * which a Qt timer polls inside a nested event loop so that the application keeps running during
 * the download. Get refuses a second request while one is running, creates an easy handle, and
 * lets Configure set the headers and options and point both callbacks at a per-request TTransfer
 * record. ReadHeader keeps the status line, and WriteBody appends body bytes up to MaxBodyBytes
 * and hands each chunk to OnDocData. RunTransfer pumps until libcurl reports completion, and
 * RaiseFailure then turns the outcome into an exception in a fixed order of precedence.
 */
#include "HttpClient.h"

#include <curl/curl.h>

#include <QEventLoop>
#include <QTimer>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>

namespace tarnix {

namespace {

// The multi handle is polled from the event loop at this pace; each tick
// moves the transfer as far as the sockets allow without waiting.
constexpr int kTickMilliseconds = 5;
// Caps the perform calls made per timer tick, so that a fast transfer cannot hold the event loop
// for long.
constexpr int kStepsPerTick = 64;

void InitialiseCurlOnce() {
    // The static local runs curl_global_init only once, and it keeps the outcome: after one
    // failure, every later client construction throws again.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw TPatchError("The network library could not be initialised");
}

// Deleters that let unique_ptr release each libcurl object with its matching cleanup call.
struct TEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct TListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct TMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// Clears the busy flag however the request ends.
class TBusyGuard {
public:
    // The flag is set for the guard's lifetime, and the destructor also runs when an exception
    // leaves Get.
    explicit TBusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
    ~TBusyGuard() { busy_ = false; }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    bool& busy_;
};

// For "HTTP/1.1 404 Not Found", from_chars starts after the first blank and stops at the next one,
// giving 404; when no digits follow, status stays 0.
int StatusOf(std::string_view statusLine) {
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos)
        return 0;
    int status = 0;
    const char* first = statusLine.data() + space + 1;
    std::from_chars(first, statusLine.data() + statusLine.size(), status);
    return status;
}

// Moves the transfer as far as the sockets allow without waiting; its
// result once it has ended.
std::optional<CURLcode> Pump(CURLM* multi) {
    // Starts at 1 so that the loop runs at least once before libcurl reports the true count.
    int running = 1;
    for (int i = 0; i < kStepsPerTick && running > 0; ++i) {
        curl_multi_perform(multi, &running);
        int ready = 0;
        // A zero timeout never blocks; when nothing is ready, the rest waits for the next tick.
        if (curl_multi_poll(multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0)
            break;
    }
    std::optional<CURLcode> result;
    int left = 0;
    // Drains every queued message; because only one handle is added, at most one DONE result is
    // expected.
    while (const CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    return result;
}

} // namespace

// Per-request state that the callbacks reach through the HEADERDATA and WRITEDATA pointer; it
// lives on Get's stack for the whole transfer.
struct THttpClient::TTransfer {
    const THttpClient* Client = nullptr;
    std::string* Received = nullptr;
    std::string StatusLine;
    int Status = 0;
    bool TooLarge = false;
    std::exception_ptr HandlerFailure; // raised by OnDocData, passed on after the transfer
    std::unique_ptr<curl_slist, TListDeleter> Headers;
    // libcurl needs an error buffer of CURL_ERROR_SIZE bytes; zero-filling it lets RaiseFailure
    // tell that no message was written.
    char ErrorText[CURL_ERROR_SIZE] = {};
};

// "HTTP/1.1 404 Not Found\r\n" gives "Not Found"; "HTTP/1.1 200" has no second blank and gives an
// empty string.
std::string ReasonPhraseOf(std::string_view statusLine) {
    while (!statusLine.empty() && (statusLine.back() == '\r' || statusLine.back() == '\n'))
        statusLine.remove_suffix(1);
    // "HTTP/x.y", blank, three digits, blank, reason
    const std::size_t first = statusLine.find(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t second = statusLine.find(' ', first + 1);
    if (second == std::string_view::npos)
        return {};
    return std::string(statusLine.substr(second + 1));
}

THttpClient::THttpClient() {
    InitialiseCurlOnce();
}

THttpClient::~THttpClient() = default;

std::size_t THttpClient::ReadHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<TTransfer*>(self);
    const std::string_view line(data, size * count);
    // A later status line replaces an earlier one, so the last response's status is the one kept.
    if (line.starts_with("HTTP/")) {
        transfer.StatusLine = std::string(line);
        transfer.Status = StatusOf(line);
    }
    // Returning the full length tells libcurl the header was consumed; any other value would abort
    // the transfer.
    return size * count;
}

std::size_t THttpClient::WriteBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<TTransfer*>(self);
    const std::size_t length = size * count;
    // A refused request's body (the server's error page) is nobody's data.
    if (transfer.Status >= 400)
        return length;
    // The limit is checked before appending. Returning 0 differs from length, so libcurl aborts
    // with a write error, and RaiseFailure reports TooLarge instead of that error.
    if (transfer.Received->size() + length > transfer.Client->MaxBodyBytes) {
        transfer.TooLarge = true;
        return 0;
    }
    transfer.Received->append(data, length);
    if (transfer.Client->OnDocData) {
        try {
            transfer.Client->OnDocData(std::string_view(data, length));
        } catch (...) {
            // Never through libcurl's C frames: the transfer stops instead.
            transfer.HandlerFailure = std::current_exception();
            return 0;
        }
    }
    return length;
}

void THttpClient::Configure(void* handle, TTransfer& transfer) const {
    CURL* easy = static_cast<CURL*>(handle);
    curl_slist* headers = nullptr;
    // curl_slist_append copies each string, so the temporaries may die at once.
    headers = curl_slist_append(headers, (std::string("Accept: ") + kHttpAccept).c_str());
    headers = curl_slist_append(headers, (std::string("User-Agent: ") + kHttpUserAgent).c_str());
    // The list must outlive the transfer because libcurl keeps using its pointer; the transfer
    // record owns it.
    transfer.Headers.reset(headers);
    curl_easy_setopt(easy, CURLOPT_URL, URL.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // "" turns proxies off, also those that the environment names.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Only http and https are allowed.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectSeconds);
    // A transfer slower than 1 byte per second for StallSeconds is aborted.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, StallSeconds);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.ErrorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &THttpClient::ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &THttpClient::WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
}

void THttpClient::Get(std::string& received) {
    if (busy_)
        throw TPatchError(kHttpBusyText);
    // The nested event loop can run code that calls Get again, which the busy check above then
    // refuses.
    const TBusyGuard guard(busy_);
    const std::unique_ptr<CURL, TEasyDeleter> easy(curl_easy_init());
    if (!easy)
        throw TPatchError("The network library could not be initialised");
    TTransfer transfer;
    transfer.Client = this;
    transfer.Received = &received;
    Configure(easy.get(), transfer);
    RunTransfer(easy.get(), transfer);
}

// Drives the transfer from a nested event loop, so that the application's
// windows, timers and the data event run while it goes on.
void THttpClient::RunTransfer(void* easy, TTransfer& transfer) {
    const std::unique_ptr<CURLM, TMultiDeleter> multi(curl_multi_init());
    curl_multi_add_handle(multi.get(), static_cast<CURL*>(easy));
    QEventLoop loop;
    std::optional<CURLcode> result;
    // Ticks that arrive after the result is known do nothing.
    const auto step = [&] {
        if (result)
            return;
        result = Pump(multi.get());
        if (result)
            loop.quit();
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, step);
    tick.start(kTickMilliseconds);
    // One step runs before exec, so a transfer that has already finished never enters the loop.
    step();
    if (!result)
        loop.exec();
    curl_multi_remove_handle(multi.get(), static_cast<CURL*>(easy));
    // The status is recorded even when the request is cancelled or fails.
    statusCode_ = transfer.Status;
    // The loop was left from elsewhere before libcurl finished.
    if (!result)
        throw THttpCancelled();
    RaiseFailure(transfer, *result);
}

// Order matters: a handler exception and the size limit both also make libcurl report a write
// error, so they are checked first. An HTTP status of 400 or more counts only when the transfer
// itself succeeded.
void THttpClient::RaiseFailure(const TTransfer& transfer, int curlCode) const {
    if (transfer.HandlerFailure)
        std::rethrow_exception(transfer.HandlerFailure);
    if (transfer.TooLarge)
        throw TPatchError("The answer is larger than " + std::to_string(MaxBodyBytes) + " bytes");
    if (curlCode != CURLE_OK) {
        // libcurl's detailed message is preferred; the generic text for the code is used when the
        // buffer stayed empty.
        const std::string text = transfer.ErrorText[0] != '\0'
                                     ? std::string(transfer.ErrorText)
                                     : curl_easy_strerror(static_cast<CURLcode>(curlCode));
        throw TPatchError(text);
    }
    if (transfer.Status >= 400) {
        const std::string reason = ReasonPhraseOf(transfer.StatusLine);
        throw TPatchError(reason.empty() ? "HTTP status " + std::to_string(transfer.Status)
                                         : reason);
    }
}

} // namespace tarnix
