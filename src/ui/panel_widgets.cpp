/*
 * Custom-painted Qt widgets: a caption panel, a coloured push button, a two-half spin button, an
 * arrow button showing a picture or a generated glyph, a tab strip and a framed radio group. The
 * setters store a value and schedule a repaint, and paintEvent draws everything from that stored
 * state; the setters that compare first skip the repaint when nothing changed. The mouse handlers
 * accept every event and turn it into the widget's own signals. DisplayPanel and SpinButton report
 * a click only when the release lands inside the widget, while TabStrip reacts on the press. A
 * shared helper shrinks single-line text to fit a width, and the radio group places its own
 * buttons on resize, font change and scale change.
 */
#include "ui/panel_widgets.h"

#include "ui/arrow_glyph.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <cmath>

namespace skyfollow {

namespace {

// Insets the widget rect by half the pen width on every side, so a stroke of that width centred on
// the edge stays inside the widget. With pen 2 on a 100x40 widget, the frame runs from (1,1) to
// (99,39).
QRectF frameRect(const QWidget* w, qreal pen) {
  return QRectF(w->rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
}

// The font, made smaller where a single-line text would not fit the width:
// at small window sizes a caption shrinks instead of losing its ends.
QFont fittedFont(QFont font, const QString& text, int width) {
  // Multi-line text is returned unchanged because horizontalAdvance measures a single line. A
  // width of zero or less would give a size of zero or less.
  if (text.contains(QLatin1Char('\n')) || width <= 0) return font;
  const int needed = QFontMetrics(font).horizontalAdvance(text);
  // A font set in points reports pixelSize -1, so only pixel-sized fonts are shrunk.
  if (needed <= width || font.pixelSize() <= 0) return font;
  // Scales the pixel size by width/needed in integer arithmetic, with a floor of 5 px. For
  // example, 12 px text needing 150 px in 100 px becomes 12*100/150 = 8 px.
  font.setPixelSize(std::max(5, font.pixelSize() * width / needed));
  return font;
}

}  // namespace

// ---------------------------------------------------------------- DisplayPanel

DisplayPanel::DisplayPanel(QWidget* parent) : QWidget(parent) {
  // The panel may paint no fill at all, so the parent's background has to show through.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DisplayPanel::setCaption(const QString& text) {
  // An unchanged caption sends neither a repaint nor an accessibility event.
  if (caption_ == text) return;
  const QString old = caption_;
  caption_ = text;
  update();
  // Screen readers hear the new figure.
  if (QAccessible::isActive()) {
    // Position 0 with the whole old and new strings: the entire caption counts as replaced.
    QAccessibleTextUpdateEvent ev(this, 0, old, text);
    QAccessible::updateAccessibility(&ev);
  }
}

void DisplayPanel::setLook(const PanelLook& look) {
  look_ = look;
  update();
}

void DisplayPanel::setFill(std::optional<QColor> fill) {
  // Optional comparison: clearing a fill that is already empty does nothing.
  if (look_.fill == fill) return;
  look_.fill = fill;
  update();
}

void DisplayPanel::setTextColor(const QColor& color) {
  if (look_.text == color) return;
  look_.text = color;
  update();
}

void DisplayPanel::setStale(bool stale) {
  if (stale_ == stale) return;
  stale_ = stale;
  update();
}

void DisplayPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, look_.radius > 0);
  // The border pen is 1.5 design pixels times the scale, rounded and at least 1. At scale 1 that
  // is round(1.5) = 2; at scale 0.5 it is max(1, round(0.75)) = 1. With no border the width is 0
  // and frameRect makes no inset.
  const qreal pen = look_.border ? std::max(1.0, std::round(1.5 * scale_)) : 0.0;
  const qreal radius = look_.radius * scale_;
  // With neither fill nor border, no frame is drawn and the panel stays transparent.
  if (look_.fill || look_.border) {
    QRectF r = frameRect(this, pen);
    p.setPen(look_.border ? QPen(*look_.border, pen) : Qt::NoPen);
    p.setBrush(look_.fill ? QBrush(*look_.fill) : Qt::NoBrush);
    if (radius > 0)
      p.drawRoundedRect(r, radius, radius);
    else
      p.drawRect(r);
  }
  // The text margin is 4 scaled pixels plus the pen width, so text clears the frame; at scale 1
  // with a border that is 4+2 = 6.
  const int margin = static_cast<int>(std::round(4 * scale_)) + static_cast<int>(pen);
  if (!title_.isEmpty()) {
    QFont tf = font();
    tf.setBold(true);
    // The title font is 11 scaled pixels, never below 7.
    tf.setPixelSize(std::max(7, static_cast<int>(std::round(11 * scale_))));
    p.setFont(tf);
    p.setPen(look_.titleColor);
    // A title sits in the top-left corner of a display, beside the value of a row.
    const bool row = height() < 3 * QFontMetrics(tf).height();
    // In row mode the given title alignment is replaced by left and vertically centred.
    const Qt::Alignment ta = row ? (Qt::AlignLeft | Qt::AlignVCenter) : titleAlign_;
    // The title is indented two extra scaled pixels. In row mode the vertical margins are dropped,
    // so the full height is used for centring.
    p.drawText(rect().adjusted(margin + static_cast<int>(2 * scale_), row ? 0 : margin, -margin, row ? 0 : -margin),
               static_cast<int>(ta), title_);
  }
  if (!caption_.isEmpty()) {
    // Only the horizontal margins are taken; vertical placement is left to align_.
    const QRect area = rect().adjusted(margin, 0, -margin, 0);
    p.setFont(fittedFont(font(), caption_, area.width()));
    // Dimmed: a figure of an earlier cycle, grey whatever its own colour.
    p.setPen(stale_ ? QColor(128, 128, 128) : look_.text);
    p.drawText(area, static_cast<int>(align_), caption_);
  }
}

void DisplayPanel::mousePressEvent(QMouseEvent* e) {
  e->accept();
  // Only a left press arms a click, but any button emits mouseDown.
  pressed_ = e->button() == Qt::LeftButton;
  emit mouseDown();
}

void DisplayPanel::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  // A click needs a left press on this panel, a release inside its rect, and a release that does
  // not end a double click.
  const bool click = pressed_ && !inDoubleClick_ && rect().contains(e->position().toPoint());
  pressed_ = false;
  // Both flags are reset on every release, so each press-release pair is judged on its own.
  inDoubleClick_ = false;
  if (click) emit clicked();
}

// Qt delivers a double click as press, release, double-click event, release. The first release may
// already have emitted clicked(); the flag set here keeps the final release from emitting another.
void DisplayPanel::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click: no second click, one double click.
  e->accept();
  inDoubleClick_ = true;
  emit doubleClicked();
}

// ---------------------------------------------------------------- ColorButton

ColorButton::ColorButton(const QColor& base, const QColor& hover, QWidget* parent)
    : QPushButton(parent), base_(base), hover_(hover) {
  // WA_Hover makes the button repaint on enter and leave, so underMouse() switches between the
  // hover and base colours.
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void ColorButton::setBaseColor(const QColor& c) {
  base_ = c;
  update();
}

void ColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal radius = 4 * scale_;
  // Precedence: disabled grey overrides everything, and a pressed button darkens whichever of
  // hover or base applies.
  QColor fill = underMouse() ? hover_ : base_;
  if (isDown()) fill = fill.darker(130);
  if (!isEnabled()) fill = QColor(70, 70, 70);
  p.setPen(QPen(fill.darker(160), 1));
  // A vertical gradient runs from 15% lighter at the top to 10% darker at the bottom of the chosen
  // colour.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, fill.lighter(115));
  g.setColorAt(1, fill.darker(110));
  p.setBrush(g);
  // The half-pixel inset keeps the 1 px outline on pixel centres.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  // The label may shrink to the width less 4 scaled pixels.
  p.setFont(fittedFont(font(), text(), width() - static_cast<int>(std::lround(4 * scale_))));
  // Black text goes on fills with lightness above 140 (of 255) and white on darker ones, for
  // contrast.
  p.setPen(fill.lightness() > 140 ? Qt::black : Qt::white);
  p.drawText(rect(), Qt::AlignCenter, text());
}

// ---------------------------------------------------------------- SpinButton

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void SpinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The upper half gets height/2 rows and the lower half the rest, so an odd height gives the
  // extra row to the down half: a height of 21 splits into 10 and 11.
  const int h2 = height() / 2;
  const QRect halves[2] = {QRect(0, 0, width(), h2), QRect(0, h2, width(), height() - h2)};
  for (int i = 0; i < 2; ++i) {
    const QRect r = halves[i].adjusted(0, 0, -1, -1);
    p.setPen(QColor(90, 96, 110));
    p.setBrush(pressedHalf_ == i ? QColor(90, 110, 150) : QColor(44, 48, 58));
    p.drawRect(r);
    const qreal cx = r.center().x() + 0.5, cy = r.center().y() + 0.5;
    // The triangle's half-size is 28% of the half's shorter side, at least 2 px.
    const qreal a = std::max(2.0, std::min(r.width(), r.height()) * 0.28);
    QPolygonF tri;
    // The up triangle has its apex above the centre; the down triangle mirrors it.
    if (i == 0)
      tri << QPointF(cx - a, cy + a * 0.55) << QPointF(cx + a, cy + a * 0.55) << QPointF(cx, cy - a * 0.6);
    else
      tri << QPointF(cx - a, cy - a * 0.55) << QPointF(cx + a, cy - a * 0.55) << QPointF(cx, cy + a * 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 225, 225));
    p.drawPolygon(tri);
  }
}

void SpinButton::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  // The half is chosen by comparing y with the integer height/2, which matches the painted split.
  pressedHalf_ = e->position().y() < height() / 2 ? 0 : 1;
  update();
}

void SpinButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  const int half = pressedHalf_;
  pressedHalf_ = -1;
  update();
  // A release emits only if a left press set a half and the release is anywhere inside the widget.
  // Releasing over the other half still fires the half that was pressed.
  if (half < 0 || !rect().contains(e->position().toPoint())) return;
  if (half == 0)
    emit upClicked();
  else
    emit downClicked();
}

// ---------------------------------------------------------------- ArrowButton

ArrowButton::ArrowButton(Direction d, QWidget* parent) : QAbstractButton(parent), dir_(d) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void ArrowButton::setPicture(const QString& picture, const QPixmap& pixmap) {
  pixmap_ = pixmap;
  // "Arrow1UOn.bmp" (or its built-in stand-in) shows a running motor.
  lit_ = picture.contains(QLatin1String("On."), Qt::CaseInsensitive);
  update();
}

void ArrowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  // The corner radius is 12% of the width.
  const qreal radius = r.width() * 0.12;
  QPainterPath face;
  face.addRoundedRect(r, radius, radius);
  p.save();
  // Clipping to the rounded face keeps the picture and the pressed shade inside the corners.
  p.setClipPath(face);
  if (!pixmap_.isNull()) {
    p.drawPixmap(r.toRect(), pixmap_);
  } else {
    // The built-in picture: the same drawing as the shipped picture files.
    const int side = std::max(8, static_cast<int>(std::min(r.width(), r.height())));
    // The cached glyph is rebuilt only when it is missing, its size changed or the lit state
    // changed; the direction is fixed from construction.
    if (glyph_.isNull() || glyph_.width() != side || glyphLit_ != lit_) {
      // The cast maps Direction to ArrowDirection by value, so the two enums must list their
      // directions in the same order.
      glyph_ = QPixmap::fromImage(drawArrowGlyph(static_cast<ArrowDirection>(dir_), lit_, side));
      glyphLit_ = lit_;
    }
    p.drawPixmap(r.toRect(), glyph_);
  }
  // The pressed state lays black at 70/255 alpha over the face, inside the clip.
  if (isDown()) p.fillRect(r, QColor(0, 0, 0, 70));
  p.restore();
  p.setPen(QPen(QColor(90, 100, 120), 1.2));
  p.setBrush(Qt::NoBrush);
  // The outline is drawn after restore(), so it is not clipped by the face path.
  p.drawPath(face);
}

// ---------------------------------------------------------------- TabStrip

TabStrip::TabStrip(const QStringList& tabs, QWidget* parent) : QWidget(parent), tabs_(tabs) {
  setCursor(Qt::PointingHandCursor);
}

void TabStrip::setIndex(int i) {
  if (index_ == i) return;
  index_ = i;
  update();
}

QRect TabStrip::tabRect(int i) const {
  const int n = static_cast<int>(tabs_.size());
  // Tab edges come from integer division of the width, so the tabs cover it without gaps: a width
  // of 100 with 3 tabs gives 0–33, 33–66 and 66–100.
  const int x0 = width() * i / n, x1 = width() * (i + 1) / n;
  return QRect(x0, 0, x1 - x0, height());
}

void TabStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The corner radius is 22% of the strip height.
  const qreal radius = height() * 0.22;
  for (int i = 0; i < tabs_.size(); ++i) {
    // Sides and top are inset by 1 px; the bottom stays flush.
    const QRectF r = QRectF(tabRect(i)).adjusted(1, 1, -1, 0);
    QPainterPath path;
    // The path is open along the bottom, so that edge is not stroked, although the brush still
    // fills the shape.
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.bottomRight());
    const bool sel = i == index_;
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, sel ? QColor(60, 150, 230) : QColor(70, 74, 86));
    g.setColorAt(1, sel ? QColor(20, 90, 170) : QColor(36, 38, 46));
    p.setPen(QPen(QColor(110, 116, 130), 1));
    p.setBrush(g);
    p.drawPath(path);
    // The last tab's text gets a reddish colour; the others are near-white.
    p.setPen(i == tabs_.size() - 1 ? QColor(255, 170, 150) : QColor(235, 235, 235));
    p.setFont(fittedFont(font(), tabs_[i], static_cast<int>(r.width()) - 2));
    p.drawText(r, Qt::AlignCenter, tabs_[i]);
  }
}

void TabStrip::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() != Qt::LeftButton) return;
  for (int i = 0; i < tabs_.size(); ++i)
    if (tabRect(i).contains(e->position().toPoint())) {
      // The first tab whose rect contains the press wins; a press outside every tab emits nothing.
      emit tabClicked(i);
      return;
    }
}

// ---------------------------------------------------------------- RadioGroupBox

RadioGroupBox::RadioGroupBox(const QString& caption, const QStringList& items, int columns,
                             QWidget* parent)
    : QWidget(parent), caption_(caption), columns_(std::max(1, columns)), group_(new QButtonGroup(this)) {
  group_->setExclusive(true);
  // A click on the frame stays with the group: it is no click on the panel
  // behind it (a click on the set-up panel's background closes that panel).
  setAttribute(Qt::WA_NoMousePropagation);
  for (int i = 0; i < items.size(); ++i) {
    // Text before the first "~" is the full label. Everything after it becomes the short form, so
    // "A~B~C" gives the short form "B~C"; with no "~" the short form equals the full label.
    const QString full = items[i].section(QLatin1Char('~'), 0, 0);
    shortTexts_ << (items[i].contains(QLatin1Char('~')) ? items[i].section(QLatin1Char('~'), 1) : full);
    auto* b = new QRadioButton(full, this);
    // The accessible name keeps the full text, and fitText reads it back because the visible text
    // may have been shortened.
    b->setAccessibleName(full);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // Each button's id is its index, so checkedId() and idClicked report item indices.
    group_->addButton(b, i);
    buttons_ << b;
  }
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroupBox::itemClicked);
}

QRadioButton* RadioGroupBox::item(int i) const {
  return i >= 0 && i < buttons_.size() ? buttons_[i] : nullptr;
}

// Any index outside the items, such as -1, clears the selection.
void RadioGroupBox::setIndex(int i) {
  if (QRadioButton* b = item(i)) {
    b->setChecked(true);
    return;
  }
  // No selection: an exclusive group cannot uncheck its last button directly.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

// Returns -1 when no button is checked.
int RadioGroupBox::index() const { return group_->checkedId(); }

void RadioGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics fm(font());
  // The frame starts half a text line down, so the caption sits centred on its top edge.
  const qreal top = fm.height() / 2.0;
  p.setPen(QPen(QColor(96, 106, 130), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, top, width() - 1.0, height() - top - 0.5), 4 * scale_, 4 * scale_);
  const QString text = caption_;
  const int tw = fm.horizontalAdvance(text);
  const QRect tr(static_cast<int>(8 * scale_), 0, tw + 6, fm.height());
  // The caption's background is filled with the window colour so that the frame line is hidden
  // behind the text.
  p.fillRect(tr, palette().window());
  p.setFont(font());
  p.setPen(QColor(255, 200, 90));
  p.drawText(tr, Qt::AlignCenter, text);
}

void RadioGroupBox::resizeEvent(QResizeEvent*) { relayout(); }

void RadioGroupBox::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) relayout();
  QWidget::changeEvent(e);
}

void RadioGroupBox::relayout() {
  // With no buttons there is nothing to place, and the row count would be 0.
  if (buttons_.isEmpty()) return;
  const QFontMetrics fm(font());
  const int top = fm.height();
  const int pad = static_cast<int>(std::round(4 * scale_));
  // The row count is rounded up: 5 items in 2 columns give 3 rows.
  const int rows = (static_cast<int>(buttons_.size()) + columns_ - 1) / columns_;
  const int w = width() - 2 * pad, h = height() - top - pad;
  for (int i = 0; i < buttons_.size(); ++i) {
    const int col = i % columns_, row = i / columns_;
    // Cells split the padded width and the height below the caption by integer division. With w =
    // 200 and 2 columns, the cells span pad to pad+100 and pad+100 to pad+200.
    const int x0 = pad + w * col / columns_, x1 = pad + w * (col + 1) / columns_;
    const int y0 = top + h * row / rows, y1 = top + h * (row + 1) / rows;
    buttons_[i]->setGeometry(x0, y0, x1 - x0, y1 - y0);
    fitText(i, x1 - x0);
  }
}

void RadioGroupBox::fitText(int i, int cellWidth) {
  QRadioButton* b = buttons_[i];
  const QString full = b->accessibleName();
  const QStyle* st = b->style();
  // The room for the label is the cell width minus the style's indicator width and label spacing,
  // less 2.
  const int room = cellWidth - st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) -
                   st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b) - 2;
  const QFontMetrics fm(b->font());
  QString text = full;
  // The short form is used only when the full text overflows, and it is elided with "…" if it is
  // still too wide. A negative room counts as 0.
  if (fm.horizontalAdvance(full) > room) text = fm.elidedText(shortTexts_[i], Qt::ElideRight, std::max(0, room));
  b->setText(text);
  // The tooltip shows the full text only when the visible text differs from it.
  b->setToolTip(text == full ? QString() : full);
}

}  // namespace skyfollow
