#pragma once
// RigctldPeer: Debian's rigctld with Hamlib's dummy radio (model 1), started
// by the test on a free loopback port and ended with it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QThread>

#include "radio/hamlib_rig.h"

namespace skyfollow::test {

// A port the system has just given out and taken back: free for a moment.
inline int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

inline bool acceptsConnections(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

class RigctldPeer {
 public:
  RigctldPeer() : port_(freeLoopbackPort()) {}
  ~RigctldPeer() { stop(); }

  // Starts rigctld and waits (at most 5 s) until a Hamlib client can open
  // it (it may listen a moment before it serves).
  bool start() {
    process_.start(QStringLiteral("rigctld"),
                   {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-P"), QStringLiteral("RIG"),
                    QStringLiteral("-T"), QStringLiteral("127.0.0.1"), QStringLiteral("-t"),
                    QString::number(port_)});
    if (!process_.waitForStarted(5000)) return false;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
      if (acceptsConnections(port_) && serves()) return true;
      QThread::msleep(20);
    }
    return false;
  }
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  bool serves() const {
    RadioSettings s;
    s.model = kRigModelNetwork;
    s.port = address();
    HamlibRig client(s);
    QString error;
    return client.open(error);
  }

  int port() const { return port_; }
  QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

 private:
  int port_;
  QProcess process_;
};

}  // namespace skyfollow::test
