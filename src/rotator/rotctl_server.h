#pragma once
// RotctlServer: serves the antenna to other programs over the rotctld
// protocol (rotator/rotctl_command.h) on a TCP port, by default 127.0.0.1:4533.
//
// Load limits: at most kMaxClients connections (a further one is closed at
// once); each line at most RotctlSession::kMaxLineBytes. Writes never block:
// a client that stops reading while more than kMaxPendingBytes of replies
// wait for it is dropped.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "rotator/rotctl_session.h"

class QTcpServer;
class QTcpSocket;

namespace skyfollow {

// Where the server listens: "[ADDR:]PORT", e.g. "4533", "0.0.0.0:4533",
// "[::1]:4533". False for text that names no address and port.
struct RotctlEndpoint {
  QHostAddress address{QHostAddress::LocalHost};
  quint16 port = 4533;
  static bool parse(const QString& text, RotctlEndpoint& out);
  QString toString() const;
};

class RotctlServer : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxClients = 4;
  static constexpr qint64 kMaxPendingBytes = 64 * 1024;

  explicit RotctlServer(RotctlHandler handler, QObject* parent = nullptr);
  ~RotctlServer() override;

  // Replaces what remote commands do; connected clients use the new hooks.
  void setHandler(RotctlHandler handler) { handler_ = std::move(handler); }

  // Starts listening; false with errorString() when the port is taken.
  bool listen(const RotctlEndpoint& endpoint);
  void close();  // stops listening and drops every client
  bool isListening() const;
  quint16 port() const;  // the port bound (useful after listening on port 0)
  QString errorString() const;
  int clientCount() const { return static_cast<int>(clients_.size()); }

  // Called whenever a client connects or leaves, with the number connected.
  std::function<void(int)> clientsChanged;

 private:
  struct Client;
  void accept();
  void readFrom(Client* c);
  void drop(QTcpSocket* socket);

  RotctlHandler handler_;
  std::unique_ptr<QTcpServer> server_;
  std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace skyfollow
