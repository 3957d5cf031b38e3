/*
 * Runs the TCP side of the rotctld service. accept takes pending connections, refuses those beyond
 * kMaxClients, and gives each a Client holding its socket and a RotctlSession. readFrom pushes
 * each received chunk through that session and writes the replies. drop and close remove clients,
 * abort their sockets and report the new count through clientsChanged. RotctlEndpoint parses and
 * prints the listening address.
 */
#include "rotator/rotctl_server.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "rotator/rotator_log.h"

namespace skyfollow {

struct RotctlServer::Client {
  // The session keeps a reference to the server's handler_, so setHandler reaches clients already
  // connected.
  Client(QTcpSocket* s, const RotctlHandler& h) : socket(s), session(h) {}
  QTcpSocket* socket;
  RotctlSession session;
};

// ---- the endpoint ---------------------------------------------------------------

bool RotctlEndpoint::parse(const QString& text, RotctlEndpoint& out) {
  const QString t = text.trimmed();
  QString host, portText = t;
  // The last colon splits host from port, so "[::1]:4533" gives host "[::1]" and port "4533"; a
  // bare "4533" keeps the default address.
  const qsizetype colon = t.lastIndexOf(u':');
  if (colon >= 0) {
    host = t.left(colon);
    portText = t.mid(colon + 1);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
  }
  bool ok = false;
  const uint port = portText.toUInt(&ok);
  // An empty or non-numeric port fails; 0 is accepted and lets the system pick one.
  if (!ok || port > 65535) return false;
  RotctlEndpoint e;
  e.port = static_cast<quint16>(port);
  if (colon >= 0) {
    // QHostAddress::setAddress takes only numeric addresses, so this one name is translated by
    // hand.
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) host = QStringLiteral("127.0.0.1");
    if (!e.address.setAddress(host)) return false;
  }
  out = e;
  return true;
}

QString RotctlEndpoint::toString() const {
  // IPv6 addresses are bracketed so the text parses back through parse.
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                           ? QStringLiteral("[%1]").arg(address.toString())
                           : address.toString();
  return QStringLiteral("%1:%2").arg(host).arg(port);
}

// ---- the server ------------------------------------------------------------------

RotctlServer::RotctlServer(RotctlHandler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(std::make_unique<QTcpServer>()) {
  server_->setMaxPendingConnections(kMaxClients);
  connect(server_.get(), &QTcpServer::newConnection, this, &RotctlServer::accept);
}

RotctlServer::~RotctlServer() {
  // Cleared first so that close, run during destruction, calls out to nothing.
  clientsChanged = nullptr;
  close();
}

bool RotctlServer::listen(const RotctlEndpoint& endpoint) {
  close();
  if (!server_->listen(endpoint.address, endpoint.port)) {
    qCWarning(lcRotator) << "rotctld server cannot listen on" << endpoint.toString() << server_->errorString();
    return false;
  }
  qCInfo(lcRotator) << "rotctld server listening on" << endpoint.address.toString() << server_->serverPort();
  return true;
}

void RotctlServer::close() {
  server_->close();
  const bool had = !clients_.empty();
  for (auto& c : clients_) {
    // Signals are cut before abort so the abort's disconnected and error signals do not re-enter
    // drop while clients_ is being walked.
    c->socket->disconnect(this);
    c->socket->abort();
    // deleteLater rather than delete, since this may run inside one of the socket's own signals.
    c->socket->deleteLater();
  }
  clients_.clear();
  if (had && clientsChanged) clientsChanged(0);
}

bool RotctlServer::isListening() const { return server_->isListening(); }
quint16 RotctlServer::port() const { return server_->serverPort(); }
QString RotctlServer::errorString() const { return server_->errorString(); }

void RotctlServer::accept() {
  // Drains every pending connection, as one newConnection signal may stand for several.
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    if (clientCount() >= kMaxClients) {
      qCInfo(lcRotator) << "rotctld server: client refused, already" << kMaxClients;
      socket->abort();
      socket->deleteLater();
      continue;
    }
    clients_.push_back(std::make_unique<Client>(socket, handler_));
    Client* c = clients_.back().get();
    // c stays valid: the unique_ptr keeps its address across vector growth, and drop cuts this
    // connection before erasing it.
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { readFrom(c); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { drop(socket); });
    if (clientsChanged) clientsChanged(clientCount());
  }
}

void RotctlServer::readFrom(Client* c) {
  QTcpSocket* socket = c->socket;
  const QByteArray bytes = socket->readAll();
  qCDebug(lcRotator) << "rotctld <" << bytes;
  const RotctlSession::Output out = c->session.feed(bytes);
  if (!out.reply.isEmpty()) socket->write(out.reply);
  if (out.close) {
    // No further reads are handled here; the session has already marked itself closed.
    socket->disconnectFromHost();  // sends what is queued, then closes
    return;
  }
  // Checked after writing, so one large reply can push past the limit and drop the client.
  if (socket->bytesToWrite() > kMaxPendingBytes) {
    qCInfo(lcRotator) << "rotctld server: client dropped, it does not read its replies";
    drop(socket);
  }
}

void RotctlServer::drop(QTcpSocket* socket) {
  const auto it = std::find_if(clients_.begin(), clients_.end(),
                               [socket](const auto& c) { return c->socket == socket; });
  // A socket already removed, such as after both errorOccurred and disconnected, is ignored.
  if (it == clients_.end()) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  clients_.erase(it);
  if (clientsChanged) clientsChanged(clientCount());
}

}  // namespace skyfollow
