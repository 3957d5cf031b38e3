#pragma once
// HelpWindow: the program's help window, showing the compiled manual (a Qt
// help collection) with its contents, keyword index and full-text search
// beside the page. It carries out the help viewer's calls (HelpDisplay):
// contents, keyword, topic, context number, and close all.
//
// A help file that Qt Help cannot open shows nothing and is logged. The
// window opens a collection read-only; the full-text index is kept in a
// folder beside it (made on first use), so search needs that folder writable.

#include <QUrl>
#include <QWidget>
#include <memory>

#include "help/help_display.h"

class QHelpEngine;
class QLineEdit;
class QTabWidget;

namespace skyfollow {

class HelpBrowser;

class HelpWindow : public QWidget, public HelpDisplay {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  ~HelpWindow() override;

  bool htmlHelp(const HelpCall& call) override;

  // What the window shows, for tests and assistive technology.
  QUrl currentPage() const;
  QString collectionFile() const { return collection_; }
  QHelpEngine* engine() const { return engine_.get(); }
  QTabWidget* sideTabs() const { return tabs_; }
  // Full-text search as typed into the Search page; the first hit is shown.
  void search(const QString& words);

 private:
  bool openCollection(const QString& file);
  void closeCollection();
  void showPage(const QUrl& url);
  QUrl startPage() const;
  QUrl pageNamed(const QString& fileName) const;
  void showKeyword(const QString& keyword);
  void showSearchResults();

  std::unique_ptr<QHelpEngine> engine_;
  QString collection_;
  QString namespace_;
  QTabWidget* tabs_;
  QLineEdit* indexFilter_;
  QWidget* indexPage_;
  QWidget* searchPage_;
  HelpBrowser* browser_;
  bool showFirstHit_ = false;
};

}  // namespace skyfollow
