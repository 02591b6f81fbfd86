/*
 * Serves scripted HTTP answers from a QTcpServer on the loopback interface. Each accepted socket
 * adds its bytes to a buffer in pending_ until a blank line ends the head. The head is then stored
 * in requests_, and its target picks an answer from answers_. Send writes the head, then
 * SendPieces writes the body piece by piece, either at once or from timers owned by the socket,
 * and closes the connection after the last piece.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

namespace tarnix::test {

namespace {

const char* const kEndOfHead = "\r\n\r\n";

std::string TargetOf(const std::string& request) {
    // "GET /a?b=c HTTP/1.0" yields "/a?b=c"; a line with fewer than two spaces yields "".
    const std::size_t first = request.find(' ');
    const std::size_t second = request.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return {};
    return request.substr(first + 1, second - first - 1);
}

std::string ChunkOf(const std::string& bytes) {
    char size[32];
    // The chunk size is written in hex: a 7000-byte piece is framed as "1b58\r\n", its bytes, then
    // "\r\n".
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + bytes + "\r\n";
}

// The body cut into the answer's pieces, chunk framing included.
std::vector<std::string> BodyPieces(const TAnswer& answer) {
    std::vector<std::string> pieces;
    // PieceBytes 0 means a single piece. An empty body gives no pieces at all, so a chunked answer
    // then sends only the closing "0\r\n\r\n".
    const std::size_t step = answer.PieceBytes == 0 ? answer.Body.size() : answer.PieceBytes;
    for (std::size_t at = 0; at < answer.Body.size(); at += step) {
        const std::string piece = answer.Body.substr(at, step);
        pieces.push_back(answer.Chunked ? ChunkOf(piece) : piece);
    }
    if (answer.Chunked)
        pieces.push_back("0\r\n\r\n");
    return pieces;
}

} // namespace

TLoopbackServer::TLoopbackServer() : server_(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which BaseAddress reads back.
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test server cannot listen on the loopback interface");
    connect(server_, &QTcpServer::newConnection, this, [this] { Accept(); });
}

TLoopbackServer::~TLoopbackServer() = default;

std::string TLoopbackServer::BaseAddress() const {
    return "http://127.0.0.1:" + std::to_string(server_->serverPort());
}

std::vector<std::string> TLoopbackServer::Targets() const {
    std::vector<std::string> targets;
    for (const std::string& request : requests_)
        targets.push_back(TargetOf(request));
    return targets;
}

void TLoopbackServer::Accept() {
    // Takes every waiting connection, since one signal can stand for several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Buffers are keyed by socket pointer, so erasing the entry on destruction gives a later
        // socket at the same address an empty buffer.
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.erase(socket); });
    }
}

void TLoopbackServer::Read(QTcpSocket* socket) {
    std::string& pending = pending_[socket];
    pending += socket->readAll().toStdString();
    const std::size_t end = pending.find(kEndOfHead);
    if (end == std::string::npos)
        return;
    // The kept request ends with its blank line (end + 4 for the four-byte marker); any bytes
    // after it are dropped with the buffer.
    const std::string request = pending.substr(0, end + 4);
    pending.clear();
    requests_.push_back(request);
    Send(socket, TargetOf(request));
}

void TLoopbackServer::Send(QTcpSocket* socket, const std::string& target) {
    const auto found = answers_.find(target);
    const TAnswer answer =
        found != answers_.end() ? found->second : TAnswer{"HTTP/1.0 404 Not Found", "no such file"};
    std::string head = answer.StatusLine + "\r\nContent-Type: application/octet-stream\r\n";
    if (answer.Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (answer.PieceBytes == 0)
        head += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\n";
    socket->write(QByteArray::fromStdString(head + "\r\n"));
    SendPieces(socket, BodyPieces(answer), 0, answer.PieceDelayMilliseconds);
}

// The connection's end marks the body's end when there is no length.
void TLoopbackServer::SendPieces(QTcpSocket* socket, std::vector<std::string> pieces,
                                 std::size_t next, int delay) {
    if (next == pieces.size()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(QByteArray::fromStdString(pieces[next]));
    socket->flush();
    if (delay == 0) {
        // Without a delay, recursion writes every piece at once.
        SendPieces(socket, std::move(pieces), next + 1, delay);
        return;
    }
    // The timer's context is the socket, so if the socket is deleted after its peer disconnects,
    // the remaining pieces are not sent.
    QTimer::singleShot(delay, socket, [this, socket, pieces = std::move(pieces), next, delay] {
        SendPieces(socket, pieces, next + 1, delay);
    });
}

} // namespace tarnix::test
