#pragma once
// HelpBrowser: the page view of the help window. Pages, style sheets and
// pictures of the manual are read from the help engine ("qthelp:" addresses),
// so relative links between pages work as in a web browser.

#include <QTextBrowser>

class QHelpEngineCore;

namespace skyfollow {

class HelpBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  // The engine whose documents are shown; null shows nothing.
  void setEngine(QHelpEngineCore* engine) { engine_ = engine; }

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  QHelpEngineCore* engine_ = nullptr;
};

}  // namespace skyfollow
