#pragma once
// FigureLabel: a label that shows a changing figure ("-30.95 dB", "G/T 7.90
// dB/K") under a fixed accessible name ("Noise level", "G over T"). A plain
// QLabel with an accessible name hides its text from screen readers (the
// name replaces it); this one reads its name as the name and its text as the
// value and as read-only text, and announces each change of the figure.

#include <QLabel>

namespace skyfollow {

class FigureLabel : public QLabel {
  Q_OBJECT
 public:
  FigureLabel(const QString& name, const QString& hint, QWidget* parent = nullptr);
  // Shows a new figure and tells accessibility clients when it changed.
  void setFigure(const QString& text);
};

// Installs the accessible interface of FigureLabel (once per process).
void installFigureLabelAccessibility();

}  // namespace skyfollow
