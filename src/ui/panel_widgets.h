#pragma once
// The small widgets the main window is built from. Each paints itself and
// reports the mouse as plain signals; the window turns those into component
// events. Painting is custom (no style sheets) so that a caption or colour
// change costs one repaint of one widget.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QRadioButton;

namespace skyfollow {

// Colours and frame of a panel; the display model's colour and font colour
// override `fill` and `text`.
struct PanelLook {
  std::optional<QColor> fill;    // background, none = transparent
  QColor text = Qt::white;
  std::optional<QColor> border;  // frame, none = no frame
  int radius = 0;                // corner radius in design pixels
  QColor titleColor = QColor(150, 150, 150);
};

// A panel or label: a caption drawn with the widget's font and alignment, an
// optional small title in the top-left corner, and mouse signals.
class DisplayPanel : public QWidget {
  Q_OBJECT
 public:
  explicit DisplayPanel(QWidget* parent = nullptr);

  void setCaption(const QString& text);
  const QString& caption() const { return caption_; }
  const QString& title() const { return title_; }
  void setLook(const PanelLook& look);
  void setFill(std::optional<QColor> fill);
  void setTextColor(const QColor& color);
  QColor textColor() const { return look_.text; }
  // A figure nothing computes now: its text is drawn dimmed.
  void setStale(bool stale);
  bool stale() const { return stale_; }
  std::optional<QColor> fill() const { return look_.fill; }
  void setAlignment(Qt::Alignment a) { align_ = a; update(); }
  void setTitle(const QString& title, Qt::Alignment a = Qt::AlignHCenter | Qt::AlignTop) {
    title_ = title;
    titleAlign_ = a;
    update();
  }
  // Scale of the design (frame width, corner radius, margins, title font).
  void setScale(double s) { scale_ = s; update(); }

 signals:
  void mouseDown();
  void clicked();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QString caption_;
  QString title_;
  PanelLook look_;
  Qt::Alignment align_ = Qt::AlignCenter;
  Qt::Alignment titleAlign_ = Qt::AlignHCenter | Qt::AlignTop;
  double scale_ = 1.0;
  bool pressed_ = false;
  bool stale_ = false;
  bool inDoubleClick_ = false;
};

// A push button with a base colour and a hover colour.
class ColorButton : public QPushButton {
  Q_OBJECT
 public:
  ColorButton(const QColor& base, const QColor& hover, QWidget* parent = nullptr);
  void setBaseColor(const QColor& c);
  void setScale(double s) { scale_ = s; update(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor base_, hover_;
  double scale_ = 1.0;
};

// A spin button: an up half above a down half.
class SpinButton : public QWidget {
  Q_OBJECT
 public:
  explicit SpinButton(QWidget* parent = nullptr);

 signals:
  void upClicked();
  void downClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  int pressedHalf_ = -1;  // 0 up, 1 down
};

// A motor arrow: shows the picture file named by the display model, or a drawn
// arrow (lit for an "On" picture) when the file cannot be loaded.
class ArrowButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Direction { Up, Down, Right, Left };  // in the order of ArrowDirection
  ArrowButton(Direction d, QWidget* parent = nullptr);
  // `picture` is the model's picture name; `pixmap` the loaded file, if any.
  void setPicture(const QString& picture, const QPixmap& pixmap);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Direction dir_;
  QPixmap pixmap_;
  bool lit_ = false;
  QPixmap glyph_;  // the built-in picture at the present size
  bool glyphLit_ = false;
};

// The tab bar: tabs that act as buttons; the selected tab (or none) is set
// from outside.
class TabStrip : public QWidget {
  Q_OBJECT
 public:
  TabStrip(const QStringList& tabs, QWidget* parent = nullptr);
  void setIndex(int i);
  int index() const { return index_; }
  const QStringList& tabs() const { return tabs_; }
  QRect tabRect(int i) const;

 signals:
  void tabClicked(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QStringList tabs_;
  int index_ = -1;
};

// A framed radio group with its caption and items in a grid of `columns`.
// An item may carry a short form after a "~" ("Own echo~Own"): where the
// full text does not fit its cell the short one is shown (cut with "…" if
// even that is too long), the full text staying the button's accessible
// name and tooltip.
class RadioGroupBox : public QWidget {
  Q_OBJECT
 public:
  RadioGroupBox(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);
  void setCaption(const QString& text) { caption_ = text; update(); }
  void setIndex(int i);
  int index() const;
  QRadioButton* item(int i) const;
  void setScale(double s) { scale_ = s; relayout(); update(); }

 signals:
  void itemClicked(int index);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void relayout();
  void fitText(int i, int cellWidth);
  QString caption_;
  int columns_;
  QButtonGroup* group_;
  QList<QRadioButton*> buttons_;
  QStringList shortTexts_;
  double scale_ = 1.0;
};

}  // namespace skyfollow
