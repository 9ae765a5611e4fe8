#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <map>
#include <vector>

class QTcpServer;
class QTcpSocket;

// What the server answers on one path.
struct HttpReply {
  int status = 200;
  QByteArray body;
  // Further response headers, each "Name: value" (for example a Location of a redirect).
  std::vector<QByteArray> headers;
  // Announces a longer body than is sent and closes the connection: a truncated transfer.
  bool truncate = false;
  // Sends the headers and the body, then keeps the connection open without another byte.
  bool stall = false;
  // Sends the body one byte at a time, this many milliseconds apart (0: all at once).
  int trickleIntervalMs = 0;

  static HttpReply Body(const QByteArray& body, int status = 200);
  static HttpReply RedirectTo(const QByteArray& location);
  static HttpReply Truncated(const QByteArray& start);
  static HttpReply Stalling(const QByteArray& start);
  static HttpReply Trickling(const QByteArray& body, int intervalMs);
};

struct ReceivedHttpRequest {
  QByteArray method;
  QByteArray path;
  // Header names in lower case.
  std::map<QByteArray, QByteArray> headers;
  QByteArray body;
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) that runs in its own thread, so it answers
// while the test waits in any way it likes. Unknown paths get 404.
class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void Serve(const QByteArray& path, const HttpReply& reply);
  QString Url(const QByteArray& path) const;
  std::vector<ReceivedHttpRequest> requests() const;

 private:
  void Answer(QTcpSocket* socket, const ReceivedHttpRequest& request);
  void Read(QTcpSocket* socket);
  void Trickle(QTcpSocket* socket, const QByteArray& rest, int intervalMs);

  QThread thread_;
  // Lives in thread_, so that work handed to it runs there.
  QObject* context_ = nullptr;
  QTcpServer* server_ = nullptr;
  quint16 port_ = 0;
  mutable QMutex mutex_;
  std::map<QByteArray, HttpReply> replies_;
  std::vector<ReceivedHttpRequest> requests_;
};
