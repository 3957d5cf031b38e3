#pragma once
// TForm1: the main window. It builds its widgets from the design table,
// renders the main form's display model (only what changes), scales its
// layout and fonts with the window size, and forwards component events,
// keys and mouse presses to the main form's logic.

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/window_position.h"
#include "core/display_model.h"
#include "ui/main_window_layout.h"

namespace skyfollow {

class MainForm;

// Windows virtual-key code of a Qt key (arrows 37..40, F1.. 112.., letters and
// digits as their upper-case character); 0 when the key has none.
int windowsVirtualKey(int qtKey);

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(MainForm& form, QWidget* parent = nullptr);
  ~TForm1() override;

  // The widget of a component, nullptr for an unknown name.
  QWidget* component(const QString& name) const;
  // Present scale of the design (the smaller of width and height ratios).
  double layoutScale() const { return scale_; }
  // Caption text of a component as shown (panels, buttons, edits).
  QString shownCaption(const QString& name) const;

  // Start-up as the program runs it: the saved position and the start-up
  // initialisation (FormShow) before the window is shown, so the window
  // manager places its frame where it was; then the window shown and the
  // first activation's work, whether or not the platform activates it.
  void start();
  // Where the window stands now, as the window-position file keeps it.
  WindowGeometry placement() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Item {
    QWidget* widget = nullptr;
    const ComponentDesign* design = nullptr;
    QRect designRect;  // absolute design rectangle
  };

  void build();
  void createComponent(const ComponentDesign& d);
  void connectEvents(const ComponentDesign& d, QWidget* w);
  void seedModel();
  void renderAll();
  void render(const QString& name, DisplayModel::Property what);
  void applyScale();
  QPixmap loadPicture(const QString& picture);
  void keyPressed(QChar c);
  void keyReleased(int virtualKey, bool inTextBox);

  MainForm& form_;
  QHash<QString, Item> items_;
  std::vector<QString> order_;
  QHash<QString, QPixmap> pictures_;
  double scale_ = 1.0;
  bool backgroundPressed_ = false;
  bool initialRender_ = false;
  bool activateFailed_ = false;
  // Where the window stood when it was closed (a hidden window's frame is
  // no longer the window manager's).
  std::optional<WindowGeometry> closedAt_;
  struct LastKey {
    const QEvent* event = nullptr;
    QPointer<QWidget> target;
    int type = 0;
    quint64 timestamp = 0;
  } lastKey_;
};

}  // namespace skyfollow
