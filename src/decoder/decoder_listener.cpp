/*
 * Owns the UDP socket the decoder sends to. start binds it, either to the listen address or to a
 * multicast group joined on the interface that owns that address. drain reads datagrams in bounded
 * batches and hands each one to the datagram callback, and reply answers the latest sender through
 * the same socket. readyRead starts a drain only when no delayed batch is pending. A drain that
 * leaves datagrams queued arms the single-shot next_ timer, which drains again kBatchGapMs later.
 */
#include "decoder/decoder_listener.h"

#include <QNetworkDatagram>
#include <algorithm>
#include <QNetworkInterface>
#include <QVariant>

#include "decoder/decoder_log.h"
#include "decoder/decoder_message.h"

namespace skyfollow {

namespace {

// The interface that owns `address`; an invalid one when none does.
QNetworkInterface interfaceOf(const QHostAddress& address) {
  // Addresses are compared with tolerant conversion, so an IPv4 address also matches its
  // IPv4-mapped IPv6 form.
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : i.addressEntries())
      if (e.ip().isEqual(address, QHostAddress::TolerantConversion)) return i;
  return {};
}

}  // namespace

DecoderListener::DecoderListener(QObject* parent) : QObject(parent) {
  next_.setSingleShot(true);
  next_.setInterval(kBatchGapMs);
  connect(&next_, &QTimer::timeout, this, [this] { drain(); });
  connect(&socket_, &QUdpSocket::readyRead, this, [this] {
    // While next_ is running a drain is already scheduled; draining here as well would skip the
    // gap between batches.
    if (!next_.isActive()) drain();
  });
}

bool DecoderListener::start(const DecoderSettings& s, QString* error) {
  // Starting again closes any earlier bind and cancels a pending batch before the new bind.
  stop();
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    socket_.close();
    return false;
  };
  const QHostAddress local(s.address);
  if (local.isNull()) return fail(QStringLiteral("%1 is no address").arg(s.address));
  const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
  if (s.multicastGroup.isEmpty()) {
    if (!socket_.bind(local, s.port, mode)) return fail(socket_.errorString());
  } else {
    const QHostAddress group(s.multicastGroup);
    if (group.isNull() || !group.isMulticast())
      return fail(QStringLiteral("%1 is no multicast group").arg(s.multicastGroup));
    // Bound to the group itself only that group's datagrams come in; where
    // the system cannot bind a group address, the wildcard of its family.
    if (!socket_.bind(group, s.port, mode) &&
        !socket_.bind(group.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                         : QHostAddress::AnyIPv4,
                      s.port, mode))
      return fail(socket_.errorString());
    const QNetworkInterface iface = interfaceOf(local);
    // When no interface owns the configured address, the join is left to the system's choice of
    // interface.
    const bool joined = iface.isValid() ? socket_.joinMulticastGroup(group, iface) : socket_.joinMulticastGroup(group);
    if (!joined) return fail(QStringLiteral("cannot join %1: %2").arg(s.multicastGroup, socket_.errorString()));
    // Loopback: the decoder on the same computer sends through it.
    socket_.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
  }
  qCInfo(lcDecoder).noquote() << QStringLiteral("listening on %1:%2%3")
                                     .arg(s.address)
                                     .arg(socket_.localPort())
                                     .arg(s.multicastGroup.isEmpty() ? QString()
                                                                     : QStringLiteral(", group ") + s.multicastGroup);
  return true;
}

void DecoderListener::stop() {
  next_.stop();
  if (socket_.state() != QAbstractSocket::UnconnectedState) socket_.close();
}

bool DecoderListener::reply(const QByteArray& message) {
  // senderPort_ stays 0 until a datagram has been read, so no reply goes out before a decoder has
  // been heard.
  if (senderPort_ == 0 || !isListening()) return false;
  return socket_.writeDatagram(message, sender_, senderPort_) == message.size();
}

void DecoderListener::drain() {
  for (int n = 0; n < kPerBatch && socket_.hasPendingDatagrams(); ++n) {
    const qint64 size = socket_.pendingDatagramSize();
    // Larger than any message: read into a bounded buffer (truncated), so it
    // leaves the queue and is refused by the parser.
    buffer_.resize(static_cast<qsizetype>(std::clamp<qint64>(size, 0, kDecoderMaxDatagram + 1)));
    const qint64 got = socket_.readDatagram(buffer_.data(), buffer_.size(), &sender_, &senderPort_);
    // A read error ends this batch; datagrams still waiting re-arm the timer below.
    if (got < 0) break;
    if (datagram) datagram(QByteArrayView(buffer_.constData(), static_cast<qsizetype>(got)));
  }
  // Only a backlog schedules another pass; otherwise the next readyRead starts one.
  if (socket_.hasPendingDatagrams()) next_.start();
}

}  // namespace skyfollow
