#pragma once
// A web server on the loopback interface inside the test program: it answers
// each request target with a scripted answer (404 for any other target) and
// keeps the raw bytes of every request. It runs on the test's own event loop,
// so a blocking request of the client under test is served while it waits.

#include <QObject>
#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace tarnix::test {

struct TAnswer {
    std::string StatusLine = "HTTP/1.0 200 OK";
    std::string Body;
    // The body in chunks ("Transfer-Encoding: chunked") instead of up to the
    // connection's end.
    bool Chunked = false;
    // Sent in pieces of this many bytes (0: at once), each after this delay.
    std::size_t PieceBytes = 0;
    int PieceDelayMilliseconds = 0;
};

class TLoopbackServer : public QObject {
public:
    TLoopbackServer();
    ~TLoopbackServer() override;

    // "http://127.0.0.1:<port>"
    std::string BaseAddress() const;
    // The answer to requests for `target` ("/update.asp?get=version").
    void Answer(const std::string& target, TAnswer answer) { answers_[target] = std::move(answer); }

    // Every request's bytes up to and including its blank line, in order.
    const std::vector<std::string>& Requests() const { return requests_; }
    // The targets of the requests, in order.
    std::vector<std::string> Targets() const;

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Send(QTcpSocket* socket, const std::string& target);
    void SendPieces(QTcpSocket* socket, std::vector<std::string> pieces, std::size_t next,
                    int delay);

    QTcpServer* server_;
    std::map<std::string, TAnswer> answers_;
    std::map<QTcpSocket*, std::string> pending_;
    std::vector<std::string> requests_;
};

} // namespace tarnix::test
