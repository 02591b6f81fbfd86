// The HTTP client against a server inside the test: the exact request, the
// errors it raises, the data event, and the events that keep running while it
// waits.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <map>
#include <sstream>

#include "HttpClient.h"
#include "LoopbackServer.h"
#include "TestSupport.h"

namespace tarnix::test {

namespace {

// Both the server's script and the client's URL use this one string, so the request line can be
// compared exactly.
const std::string kTarget = "/update.asp?get=version";

// The request's lines without their CR LF, the blank line at its end dropped.
std::vector<std::string> LinesOf(const std::string& request) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits at each CR LF; end > at skips empty segments, so "GET / HTTP/1.0\r\nHost: h\r\n\r\n"
    // gives two lines, and any text after the last CR LF is dropped.
    for (std::size_t end; (end = request.find("\r\n", at)) != std::string::npos; at = end + 2)
        if (end > at)
            lines.push_back(request.substr(at, end - at));
    return lines;
}

class THttp : public testing::Test {
protected:
    // Each test starts aimed at its own server, which took a free loopback port.
    THttp() { http.URL = server.BaseAddress() + kTarget; }
    std::string Fetch() {
        std::string received;
        http.Get(received);
        return received;
    }

    TLoopbackServer server;
    THttpClient http;
};

// Sets an environment variable for one test and restores it.
class TEnvironmentVariable {
public:
    // Saves the current value only when the variable is set; an empty saved value makes the
    // destructor unset the variable.
    TEnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~TEnvironmentVariable() {
        if (old_.empty())
            ::unsetenv(name_);
        else
            ::setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

} // namespace

TEST_F(THttp, SendsAnHttp10GetWithHostAcceptAndUserAgentOnly) {
    server.Answer(kTarget, {.Body = "[tarnix]"});
    // A proxy named by the environment is not used.
    const TEnvironmentVariable proxy("http_proxy", "http://127.0.0.1:9");
    EXPECT_EQ(Fetch(), "[tarnix]");
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::vector<std::string> lines = LinesOf(server.Requests()[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET " + kTarget + " HTTP/1.0");
    std::map<std::string, std::string> headers;
    // Every line after the request line must contain ": "; the part before it becomes the key, the
    // rest after those two characters the value.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t colon = lines[i].find(": ");
        ASSERT_NE(colon, std::string::npos) << lines[i];
        headers[lines[i].substr(0, colon)] = lines[i].substr(colon + 2);
    }
    const std::string host = server.BaseAddress().substr(std::string("http://").size());
    const std::map<std::string, std::string> expected{
        {"Host", host},
        {"Accept", "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"},
        {"User-Agent", "Mozilla/3.0 (compatible)"}};
    EXPECT_EQ(headers, expected);
    // Four lines means the request line and exactly the three headers, so a repeated header, which
    // the map would fold into one entry, also fails here.
    EXPECT_EQ(lines.size(), 4u);
}

struct TStatusCase {
    const char* Name;
    const char* StatusLine;
    const char* Error; // "" when the GET returns normally
};

void PrintTo(const TStatusCase& c, std::ostream* out) {
    *out << c.Name;
}

class THttpStatus : public THttp, public testing::WithParamInterface<TStatusCase> {};

TEST_P(THttpStatus, RaisesTheReasonPhraseFrom400On) {
    server.Answer(kTarget, {.StatusLine = GetParam().StatusLine, .Body = "page"});
    // Counts the bytes handed to the data event; on an error status it must stay 0.
    std::size_t delivered = 0;
    http.OnDocData = [&](std::string_view piece) { delivered += piece.size(); };
    std::string received;
    // An empty Error means the call must return normally with the body.
    if (*GetParam().Error == '\0') {
        http.Get(received);
        EXPECT_EQ(received, "page");
        EXPECT_EQ(delivered, 4u);
        return;
    }
    EXPECT_EQ(ErrorText([&] { http.Get(received); }), GetParam().Error);
    // The server's error page is nobody's data.
    EXPECT_EQ(received, "");
    EXPECT_EQ(delivered, 0u);
}

// Codes up to 399 return the body, 302 included, so no redirect is followed; from 400 on the
// reason phrase becomes the error text, and "HTTP/1.0 404" with no phrase gives "HTTP status 404".
INSTANTIATE_TEST_SUITE_P(
    Statuses, THttpStatus,
    testing::Values(TStatusCase{"Ok", "HTTP/1.0 200 OK", ""},
                    TStatusCase{"Moved", "HTTP/1.0 302 Found", ""},
                    TStatusCase{"Below400", "HTTP/1.1 399 Odd", ""},
                    TStatusCase{"NotFound", "HTTP/1.0 404 Not Found", "Not Found"},
                    TStatusCase{"Exactly400", "HTTP/1.1 400 Bad Request", "Bad Request"},
                    TStatusCase{"ServerError", "HTTP/1.0 500 Internal Server Error",
                                "Internal Server Error"},
                    TStatusCase{"OwnReason", "HTTP/1.0 403 Go away, please", "Go away, please"},
                    TStatusCase{"NoReason", "HTTP/1.0 404", "HTTP status 404"}),
    [](const testing::TestParamInfo<TStatusCase>& c) { return std::string(c.param.Name); });

TEST_F(THttp, AFailedConnectionRaisesTheClientsReason) {
    // A port that was just free: nothing listens there.
    std::string address;
    {
        // The server closes at the end of this block and gives up its port, so the address names a
        // port where nothing listens.
        TLoopbackServer closed;
        address = closed.BaseAddress();
    }
    http.URL = address + kTarget;
    const std::string text = ErrorText([&] { Fetch(); });
    EXPECT_NE(text.find("Failed to connect to 127.0.0.1"), std::string::npos) << text;
}

TEST_F(THttp, AFailedLookupRaisesTheClientsReason) {
    // The .invalid domain never resolves, so the lookup fails without depending on the network.
    http.URL = "http://no-such-host.invalid/update.asp?get=version";
    const std::string text = ErrorText([&] { Fetch(); });
    EXPECT_NE(text.find("no-such-host.invalid"), std::string::npos) << text;
}

TEST_F(THttp, EveryPieceOfBodyDataReachesTheDataEvent) {
    const std::string body(100000, 'x');
    // 100000 bytes in pieces of 7000 with 1 ms between them makes 15 writes, so more than one data
    // event is expected, and together they must add up to the body.
    server.Answer(kTarget, {.Body = body, .PieceBytes = 7000, .PieceDelayMilliseconds = 1});
    std::string seen;
    int events = 0;
    http.OnDocData = [&](std::string_view piece) {
        seen += piece;
        ++events;
    };
    EXPECT_EQ(Fetch(), body);
    EXPECT_EQ(seen, body);
    EXPECT_GT(events, 1);
}

// A slow answer and a chunked one: the application's timers run while the
// client waits, and the body arrives whole.
TEST_F(THttp, TimersKeepRunningDuringSlowAndChunkedAnswers) {
    for (const bool chunked : {false, true}) {
        server.Answer(kTarget, {.Body = std::string(12, 'c'),
                                .Chunked = chunked,
                                .PieceBytes = 3,
                                .PieceDelayMilliseconds = 80});
        // 12 bytes in pieces of 3 make 4 writes with three 80 ms waits, about 240 ms, in which a
        // 10 ms timer fires at least 3 times only if the client keeps the event loop running.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(10);
        EXPECT_EQ(Fetch(), std::string(12, 'c')) << "chunked " << chunked;
        EXPECT_GE(ticks, 3) << "chunked " << chunked;
    }
}

TEST_F(THttp, ASecondRequestWhileOneRunsIsRefused) {
    server.Answer(kTarget, {.Body = "abcdef", .PieceBytes = 2, .PieceDelayMilliseconds = 30});
    std::string secondError;
    bool busyDuring = false;
    // The nested request is made only from the first data event, because secondError is set after
    // it. It must be refused while the first runs, and the server must see only one request, so it
    // is refused before connecting.
    http.OnDocData = [&](std::string_view) {
        if (!secondError.empty())
            return;
        busyDuring = http.Busy();
        secondError = ErrorText([&] { Fetch(); });
    };
    EXPECT_EQ(Fetch(), "abcdef");
    EXPECT_TRUE(busyDuring);
    EXPECT_EQ(secondError, kHttpBusyText);
    EXPECT_FALSE(http.Busy());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(THttp, AnAnswerLargerThanTheLimitIsRefused) {
    server.Answer(kTarget, {.Body = std::string(5000, 'b')});
    // The 5000-byte body exceeds 4096, and the limit appears in the error text.
    http.MaxBodyBytes = 4096;
    EXPECT_EQ(ErrorText([&] { Fetch(); }), "The answer is larger than 4096 bytes");
    EXPECT_FALSE(http.Busy());
}

TEST_F(THttp, AStalledAnswerFails) {
    // One byte, then a 4000 ms pause, longer than the 1 s stall limit, so the client must fail
    // before the second byte arrives.
    server.Answer(kTarget, {.Body = "ab", .PieceBytes = 1, .PieceDelayMilliseconds = 4000});
    http.StallSeconds = 1;
    const std::string text = ErrorText([&] { Fetch(); });
    EXPECT_NE(text.find("Operation too slow"), std::string::npos) << text;
}

TEST_F(THttp, AnErrorOfTheDataEventEndsTheRequestWithIt) {
    server.Answer(kTarget, {.Body = "abc"});
    // The error thrown inside the data event must come out of Get unchanged, and the client must
    // not stay busy.
    http.OnDocData = [](std::string_view) { throw TPatchError("gauge broke"); };
    EXPECT_EQ(ErrorText([&] { Fetch(); }), "gauge broke");
    EXPECT_FALSE(http.Busy());
}

// Quitting the application ends its event loops, the client's too: the
// request ends as cancelled.
TEST_F(THttp, ARequestEndsCancelledWhenTheApplicationQuits) {
    server.Answer(kTarget, {.Body = "abcd", .PieceBytes = 1, .PieceDelayMilliseconds = 200});
    // Fires 50 ms in, while the client waits between one-byte pieces sent 200 ms apart.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    EXPECT_THROW(Fetch(), THttpCancelled);
    // The quit request stays with the thread until an application loop runs.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // exec returns once the exit posted just above runs, so the request below runs as usual and
    // must succeed.
    QCoreApplication::exec();
    server.Answer(kTarget, {.Body = "ok"});
    EXPECT_EQ(Fetch(), "ok");
}

struct TReasonCase {
    const char* Name;
    const char* StatusLine;
    const char* Reason;
};

void PrintTo(const TReasonCase& c, std::ostream* out) {
    *out << c.Name;
}

class TReasonPhrase : public testing::TestWithParam<TReasonCase> {};

TEST_P(TReasonPhrase, IsTheTextAfterTheStatusCode) {
    EXPECT_EQ(ReasonPhraseOf(GetParam().StatusLine), GetParam().Reason);
}

// The phrase is everything after the code up to the line end, inner blanks kept; a trailing blank,
// no phrase, or a line that is not a status line gives "".
INSTANTIATE_TEST_SUITE_P(
    Lines, TReasonPhrase,
    testing::Values(TReasonCase{"WithLineEnd", "HTTP/1.1 404 Not Found\r\n", "Not Found"},
                    TReasonCase{"InnerBlanksKept", "HTTP/1.0 503 Service  Busy", "Service  Busy"},
                    TReasonCase{"EmptyReason", "HTTP/1.0 404 \r\n", ""},
                    TReasonCase{"NoReason", "HTTP/1.0 404\r\n", ""},
                    TReasonCase{"NoStatusLine", "garbage", ""}),
    [](const testing::TestParamInfo<TReasonCase>& c) { return std::string(c.param.Name); });

} // namespace tarnix::test
