#pragma once
// TForm7: the tracking-objects window ("LUNAX Tracking Objects"). It lays out
// the object grid, the two date lines, the label and the three buttons,
// renders the objects form's display model and grid (only what changes:
// one cell, one label), and forwards clicks, typed keys, activation and the
// close button to the objects form's logic. The window is created hidden and
// is hidden, never destroyed, when it closes.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/display_model.h"

class QLabel;
class QTableView;

namespace skyfollow {

class ObjectsForm;
class ObjectsTableModel;

class TForm7 : public QWidget {
  Q_OBJECT
 public:
  // `run` carries out an action of the logic (a failing one ends in an
  // error box); `mainWindow` gives the place the window opens at.
  TForm7(ObjectsForm& form, std::function<void(const std::function<void()>&)> run,
         QWidget* mainWindow = nullptr);
  ~TForm7() override;

  QWidget* component(const QString& name) const { return widgets_.value(name); }
  QTableView* grid() const { return view_; }

  // Client size of the design.
  static constexpr int kWidth = 572;
  static constexpr int kHeight = 451;

 protected:
  // FormShow: the window opens with its frame at the main window's left
  // and top, on a screen.
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void render(const QString& name, DisplayModel::Property what);
  void gridChanged(int col, int row);
  void cellClicked(int col, int row);
  void fire(const QString& component);

  ObjectsForm& form_;
  std::function<void(const std::function<void()>&)> run_;
  QPointer<QWidget> mainWindow_;
  ObjectsTableModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QHash<QString, QWidget*> widgets_;
};

}  // namespace skyfollow
