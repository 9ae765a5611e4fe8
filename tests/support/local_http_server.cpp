/*
 * Runs a loopback HTTP server on its own thread. The constructor moves a context object to that
 * thread and builds the QTcpServer there, blocking until its port is known. Each socket gathers
 * its bytes in a property until ParseRequest finds a whole request. Answer then records the
 * request and writes the reply registered by Serve, or a 404. The reply and request maps are
 * shared between the test thread and the server thread under mutex_.
 */
#include "support/local_http_server.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace {

constexpr char kBufferProperty[] = "requestBuffer";

// The request in `buffer` once it is whole (headers and the body its Content-Length announces).
std::optional<ReceivedHttpRequest> ParseRequest(const QByteArray& buffer) {
  const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) return std::nullopt;
  // Splitting on '\n' and trimming each line also handles CRLF endings.
  const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
  ReceivedHttpRequest request;
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  request.method = requestLine.value(0);
  request.path = requestLine.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0) continue;
    request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  // Looking the header up with [] adds an empty entry when it is absent, and that converts to 0,
  // so such a request has an empty body.
  const qsizetype length = request.headers["content-length"].toLongLong();
  // For example, with headers ending at offset 100 and Content-Length 5, the request is whole once
  // the buffer holds 109 bytes.
  if (buffer.size() < headerEnd + 4 + length) return std::nullopt;
  request.body = buffer.mid(headerEnd + 4, length);
  return request;
}

QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      // Any other status gets a generic reason phrase.
      return "Status";
  }
}

}  // namespace

HttpReply HttpReply::Body(const QByteArray& body, int status) {
  HttpReply reply;
  reply.status = status;
  reply.body = body;
  return reply;
}

HttpReply HttpReply::RedirectTo(const QByteArray& location) {
  HttpReply reply = Body({}, 302);
  reply.headers.push_back("Location: " + location);
  return reply;
}

HttpReply HttpReply::Truncated(const QByteArray& start) {
  HttpReply reply = Body(start);
  reply.truncate = true;
  return reply;
}

HttpReply HttpReply::Stalling(const QByteArray& start) {
  HttpReply reply = Body(start);
  reply.stall = true;
  return reply;
}

HttpReply HttpReply::Trickling(const QByteArray& body, int intervalMs) {
  HttpReply reply = Body(body);
  reply.trickleIntervalMs = intervalMs;
  return reply;
}

LocalHttpServer::LocalHttpServer() {
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.start();
  // The blocking call returns only after the lambda has run in the thread, so port_ is set when
  // the constructor returns; port 0 lets the system pick a free one.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        server_ = new QTcpServer(context_);
        // With server_ as the context, the slot runs in the server's thread.
        QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
          while (QTcpSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { Read(socket); });
          }
        });
        server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
      },
      Qt::BlockingQueuedConnection);
}

LocalHttpServer::~LocalHttpServer() {
  // The server and its sockets live in the thread; they are deleted there.
  QMetaObject::invokeMethod(
      context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void LocalHttpServer::Serve(const QByteArray& path, const HttpReply& reply) {
  QMutexLocker lock(&mutex_);
  // A later reply for the same path replaces the earlier one, and this may be called while the
  // server runs.
  replies_[path] = reply;
}

QString LocalHttpServer::Url(const QByteArray& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromUtf8(path));
}

std::vector<ReceivedHttpRequest> LocalHttpServer::requests() const {
  QMutexLocker lock(&mutex_);
  return requests_;
}

void LocalHttpServer::Read(QTcpSocket* socket) {
  // Bytes from earlier readyRead calls wait in the socket's property until a whole request has
  // arrived.
  QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
  socket->setProperty(kBufferProperty, buffer);
  if (const auto request = ParseRequest(buffer)) {
    socket->setProperty(kBufferProperty, QByteArray());
    Answer(socket, *request);
  }
}

void LocalHttpServer::Answer(QTcpSocket* socket, const ReceivedHttpRequest& request) {
  // A request is recorded even when no reply is registered for its path.
  HttpReply reply = HttpReply::Body("not found", 404);
  {
    QMutexLocker lock(&mutex_);
    requests_.push_back(request);
    if (auto found = replies_.find(request.path); found != replies_.end()) reply = found->second;
  }
  // A truncated or stalling reply announces 1000 bytes more than it has, so a body "abc" is
  // announced as 1003.
  const qsizetype announced = reply.body.size() + (reply.truncate || reply.stall ? 1000 : 0);
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonPhrase(reply.status) +
      "\r\nContent-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n";
  for (const QByteArray& header : reply.headers) head += header + "\r\n";
  if (reply.trickleIntervalMs > 0) {
    socket->write(head + "\r\n");
    Trickle(socket, reply.body, reply.trickleIntervalMs);
    return;
  }
  socket->write(head + "\r\n" + reply.body);
  socket->flush();
  // A stalling reply keeps the connection open, while a truncated one closes it short of the
  // announced length.
  if (!reply.stall) socket->disconnectFromHost();
}

void LocalHttpServer::Trickle(QTcpSocket* socket, const QByteArray& rest, int intervalMs) {
  // Stops once every byte is sent or the client has gone.
  if (rest.isEmpty() || socket->state() != QAbstractSocket::ConnectedState) {
    socket->disconnectFromHost();
    return;
  }
  socket->write(rest.left(1));
  socket->flush();
  // With the socket as context, the timer is dropped if the socket is deleted; each step carries
  // the rest by value, one byte shorter.
  QTimer::singleShot(intervalMs, socket, [this, socket, rest, intervalMs] {
    Trickle(socket, rest.mid(1), intervalMs);
  });
}
