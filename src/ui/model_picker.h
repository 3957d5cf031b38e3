#pragma once
// ModelPicker: a long list of Hamlib models (hundreds of rotators or radios)
// with a search field above it. Typing part of the maker, the model or its
// number keeps only the matching lines, and a visible one stays selected.
// The rotator choice and the radio set-up use it.

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;

namespace skyfollow {

struct ModelPickerNames {
  QString searchObject, listObject;  // object names of the two controls
  QString listName, listHint;        // the list's accessible name and hint
  QString placeholder;               // the search field's example text
};

class ModelPicker : public QWidget {
  Q_OBJECT
 public:
  ModelPicker(const ModelPickerNames& names, QWidget* parent = nullptr);

  // A line "number  text", kept with its number.
  void addModel(int number, const QString& text);
  // Selects the model with that number (nothing when it is not listed).
  void setCurrentModel(int number);
  // The selected model's number, `fallback` when none is selected.
  int currentModel(int fallback) const;

  // Shows only the models whose line contains `text` (any case).
  void filter(const QString& text);

  QLineEdit* searchField() const { return search_; }
  QListWidget* list() const { return models_; }

 private:
  QLineEdit* search_;
  QListWidget* models_;
};

}  // namespace skyfollow
