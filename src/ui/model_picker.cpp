#include "ui/model_picker.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace skyfollow {

ModelPicker::ModelPicker(const ModelPickerNames& n, QWidget* parent) : QWidget(parent) {
  search_ = new QLineEdit(this);
  search_->setObjectName(n.searchObject);
  search_->setAccessibleName(tr("Search models"));
  const QString searchHint = tr("Type part of the maker, the model or its number");
  search_->setAccessibleDescription(searchHint);
  search_->setToolTip(searchHint);
  search_->setPlaceholderText(n.placeholder);
  search_->setClearButtonEnabled(true);
  // The line edit's own clear button is a control of its own for a screen reader.
  for (QToolButton* clear : search_->findChildren<QToolButton*>()) {
    clear->setAccessibleName(tr("Clear search"));
    clear->setAccessibleDescription(tr("Empty the search field and show every model"));
  }
  models_ = new QListWidget(this);
  models_->setObjectName(n.listObject);
  models_->setAccessibleName(n.listName);
  models_->setAccessibleDescription(n.listHint);
  models_->setToolTip(n.listHint);
  models_->setMinimumHeight(140);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(search_);
  layout->addWidget(models_);
  connect(search_, &QLineEdit::textChanged, this, &ModelPicker::filter);
}

void ModelPicker::addModel(int number, const QString& text) {
  auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(number).arg(text), models_);
  item->setData(Qt::UserRole, number);
}

void ModelPicker::setCurrentModel(int number) {
  for (int i = 0; i < models_->count(); ++i)
    if (models_->item(i)->data(Qt::UserRole).toInt() == number) {
      models_->setCurrentRow(i);
      return;
    }
}

int ModelPicker::currentModel(int fallback) const {
  const QListWidgetItem* item = models_->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : fallback;
}

void ModelPicker::filter(const QString& text) {
  const QString t = text.trimmed();
  for (int i = 0; i < models_->count(); ++i) {
    QListWidgetItem* item = models_->item(i);
    item->setHidden(!t.isEmpty() && !item->text().contains(t, Qt::CaseInsensitive));
  }
  // Keep a visible choice selected.
  QListWidgetItem* current = models_->currentItem();
  if (current && !current->isHidden()) return;
  for (int i = 0; i < models_->count(); ++i)
    if (!models_->item(i)->isHidden()) {
      models_->setCurrentRow(i);
      return;
    }
}

}  // namespace skyfollow
