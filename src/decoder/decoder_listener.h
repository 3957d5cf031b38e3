#pragma once
// DecoderListener: the UDP socket the decoder program sends to.
//
// Bound with address reuse (ShareAddress | ReuseAddressHint), so that
// SkyFollow shares the port with loggers listening to the same messages.
// Without a multicast group it listens on the configured interface address
// only (loopback by default); with a group it receives that group's
// datagrams, joined on the interface that owns the configured address.
//
// Datagrams are read on the GUI thread in batches of at most kPerBatch; what
// a flood leaves waiting is read kBatchGapMs later, so that the event loop
// keeps running and the kernel drops what does not fit its buffer.

#include <QByteArrayView>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>
#include <functional>

#include "decoder/decoder_settings.h"

namespace skyfollow {

class DecoderListener : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPerBatch = 64;
  static constexpr int kBatchGapMs = 5;

  explicit DecoderListener(QObject* parent = nullptr);

  // Closes any socket and binds as `settings` say; false with the reason
  // when the address cannot be bound or the group joined.
  bool start(const DecoderSettings& settings, QString* error = nullptr);
  void stop();
  bool isListening() const { return socket_.state() == QAbstractSocket::BoundState; }
  quint16 localPort() const { return socket_.localPort(); }

  // Every datagram read, in order.
  std::function<void(QByteArrayView)> datagram;

  // Sends a request to the decoder that sent the latest datagram, from this
  // socket (the decoder accepts requests where it sends to). False when none
  // has been heard or the send failed.
  bool reply(const QByteArray& message);

 private:
  void drain();

  QUdpSocket socket_;
  QTimer next_;
  QByteArray buffer_;
  QHostAddress sender_;
  quint16 senderPort_ = 0;
};

}  // namespace skyfollow
