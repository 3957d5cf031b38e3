/*
 * Serializes a reader result and its sheet into a byte reply, and parses such a reply back under
 * the sheet limits. A reply starts with kMagic. After it comes either 'E' with one length-prefixed
 * UTF-8 message, or 'K' with the column, row and cell counts as little-endian 32-bit values,
 * followed by the cells. Each cell is its column, row and a type byte, then either 'N' with the 8
 * bytes of a double or 'T' with a length-prefixed text. Decoding reads through Cursor, whose reads
 * fail rather than run past the end, and writes out only for a reply consumed exactly, with every
 * cell inside the stated size and none given twice.
 */
#include "workbook/biff_reply.h"

#include <QtEndian>
#include <cstring>

namespace skyfollow {

namespace {

constexpr QByteArrayView kMagic("SFXLS1\n");

// Writes v as 4 little-endian bytes, whatever the host's byte order.
void putU32(QByteArray& out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void putText(QByteArray& out, const QString& text, quint32 maxBytes) {
  QByteArray utf8 = text.toUtf8();
  // Longer text is cut to maxBytes bytes, the same maximum the decoder accepts for that field.
  if (quint32(utf8.size()) > maxBytes) utf8.truncate(maxBytes);
  putU32(out, quint32(utf8.size()));
  out.append(utf8);
}

// Reads the reply front to back; every read is checked against what is left.
class Cursor {
 public:
  explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}
  bool u8(quint8& v) {
    if (left() < 1) return false;
    v = quint8(m_bytes[m_pos++]);
    return true;
  }
  bool u32(quint32& v) {
    if (left() < 4) return false;
    v = qFromLittleEndian<quint32>(m_bytes.data() + m_pos);
    m_pos += 4;
    return true;
  }
  bool f64(double& v) {
    if (left() < 8) return false;
    const quint64 bits = qFromLittleEndian<quint64>(m_bytes.data() + m_pos);
    // The bits are copied, so the double keeps its exact bit pattern, NaN and signed zero
    // included.
    std::memcpy(&v, &bits, 8);
    m_pos += 8;
    return true;
  }
  bool text(quint32 maxBytes, QString& v) {
    quint32 n = 0;
    // The length must fit both the field's maximum and the bytes left, so a stated length cannot
    // lead reading past the end.
    if (!u32(n) || n > maxBytes || n > quint64(left())) return false;
    v = QString::fromUtf8(m_bytes.data() + m_pos, qsizetype(n));
    m_pos += n;
    return true;
  }
  bool skip(QByteArrayView expected) {
    // Compares expected with the bytes at the current position. Nothing is consumed on a mismatch.
    if (!m_bytes.sliced(m_pos).startsWith(expected)) return false;
    m_pos += expected.size();
    return true;
  }
  qsizetype left() const { return m_bytes.size() - m_pos; }

 private:
  QByteArrayView m_bytes;
  qsizetype m_pos = 0;
};

}  // namespace

QByteArray encodeBiffReply(const GridResult& result, const WorkbookSheet& sheet) {
  QByteArray out(kMagic.data(), kMagic.size());
  if (!result) {
    out.append('E');
    putText(out, result.error, kBiffReplyMaxMessage);
    return out;
  }
  out.append('K');
  putU32(out, quint32(sheet.cols));
  putU32(out, quint32(sheet.rows));
  putU32(out, quint32(sheet.cells.size()));
  for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
    putU32(out, quint32(GridTable::keyCol(it.key())));
    putU32(out, quint32(GridTable::keyRow(it.key())));
    if (it->type == CellType::Number) {
      out.append('N');
      char b[8];
      quint64 bits = 0;
      // The double's raw bits go out little-endian, and Cursor::f64 reverses this on decoding.
      std::memcpy(&bits, &it->number, 8);
      qToLittleEndian(bits, b);
      out.append(b, 8);
    } else {
      out.append('T');
      putText(out, it->text, kBiffReplyMaxText);
    }
  }
  return out;
}

GridResult decodeBiffReply(QByteArrayView reply, const WorkbookLimits& lim, WorkbookSheet& out) {
  const auto nonsense = [](const char* why) {
    return GridResult::failure(QStringLiteral("the binary workbook reader gave an answer that makes no sense (%1)")
                                   .arg(QLatin1String(why)));
  };
  Cursor in(reply);
  if (reply.isEmpty()) return nonsense("no answer");
  if (!in.skip(kMagic)) return nonsense("no answer of its kind");
  quint8 status = 0;
  if (!in.u8(status)) return nonsense("cut short");
  if (status == 'E') {
    QString message;
    // A refusal must end exactly at the end of its message.
    if (!in.text(kBiffReplyMaxMessage, message) || in.left() != 0) return nonsense("a damaged refusal");
    if (message.isEmpty()) return nonsense("an empty refusal");
    return GridResult::failure(message);
  }
  if (status != 'K') return nonsense("an unknown status");
  quint32 cols = 0, rows = 0, count = 0;
  if (!in.u32(cols) || !in.u32(rows) || !in.u32(count)) return nonsense("cut short");
  if (cols > quint32(lim.maxCols) || rows > quint32(lim.maxRows)) return nonsense("a sheet beyond the limits");
  if (count > quint64(lim.maxCells)) return nonsense("more cells than the limits allow");
  // Each cell takes at least 13 bytes: a count the reply cannot hold is a lie.
  if (quint64(count) * 13 > quint64(in.left())) return nonsense("cut short");
  WorkbookSheet sheet;
  sheet.cols = int(cols);
  sheet.rows = int(rows);
  // reserve runs only after count has passed both the limit and the length check, so the amount
  // reserved is bounded.
  sheet.cells.reserve(qsizetype(count));
  for (quint32 i = 0; i < count; ++i) {
    quint32 col = 0, row = 0;
    quint8 type = 0;
    if (!in.u32(col) || !in.u32(row) || !in.u8(type)) return nonsense("cut short");
    // Positions count from zero and must lie below the stated column and row counts.
    if (col >= cols || row >= rows) return nonsense("a cell outside its sheet");
    GridCell cell;
    if (type == 'N') {
      double v = 0;
      if (!in.f64(v)) return nonsense("cut short");
      cell = GridCell::makeNumber(v);
    } else if (type == 'T') {
      QString text;
      if (!in.text(kBiffReplyMaxText, text)) return nonsense("a damaged text");
      cell = GridCell::makeText(text);
    } else {
      return nonsense("an unknown cell type");
    }
    const quint64 key = GridTable::cellKey(int(col), int(row));
    // Insert would silently replace a cell given twice, so a duplicate is rejected here instead.
    if (sheet.cells.contains(key)) return nonsense("a cell given twice");
    sheet.cells.insert(key, cell);
  }
  // Bytes left over mean the count did not describe the reply, so the whole reply is rejected.
  if (in.left() != 0) return nonsense("bytes after the last cell");
  out = std::move(sheet);
  return GridResult::success();
}

}  // namespace skyfollow
