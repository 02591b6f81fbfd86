#pragma once
// The update service's HTTP client: one blocking GET at a time, which keeps
// the application's events running while it waits (the one nested event loop
// of the update window). Requests are HTTP/1.0 and carry Host, Accept and
// User-Agent and nothing else; no proxy, no compression, no cache control.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "PatchError.h"

namespace tarnix {

inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible)";
inline constexpr const char* kHttpAccept =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
inline constexpr const char* kHttpBusyText = "The update client is busy with another request";

// Raised by a request that ended unfinished because the application is
// ending (its event loops were told to quit).
class THttpCancelled : public TPatchError {
public:
    THttpCancelled() : TPatchError("The request was cancelled") {}
};

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // The request address: "http://host[:port]/path?query".
    std::string URL;
    // Called for every piece of body data as it arrives.
    std::function<void(std::string_view piece)> OnDocData;
    // A connection that isn't made within ConnectSeconds, or an answer that
    // stalls (no byte for StallSeconds), fails; so does a body larger than
    // MaxBodyBytes, which would have to be held in memory whole.
    long ConnectSeconds = 30;
    long StallSeconds = 60;
    std::size_t MaxBodyBytes = std::size_t{256} << 20;

    // Fetches URL and appends the body to `received`. Returns when the
    // transfer has ended; meanwhile the application's events are processed.
    // Raises a TPatchError with the server's reason phrase for a status of 400
    // or above, with the client's reason text when the host can't be found or
    // reached or the transfer breaks off, and kHttpBusyText while another
    // request of this client runs. Bodies of refused requests reach neither
    // `received` nor OnDocData.
    void Get(std::string& received);

    bool Busy() const { return busy_; }
    // The status of the last answer, 0 before the first.
    int StatusCode() const { return statusCode_; }

private:
    struct TTransfer;
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* self);
    void Configure(void* easy, TTransfer& transfer) const;
    void RunTransfer(void* easy, TTransfer& transfer);
    void RaiseFailure(const TTransfer& transfer, int curlCode) const;

    bool busy_ = false;
    int statusCode_ = 0;
};

// The reason phrase of an HTTP status line ("HTTP/1.1 404 Not Found" gives
// "Not Found"); empty when the line has none.
std::string ReasonPhraseOf(std::string_view statusLine);

} // namespace tarnix
