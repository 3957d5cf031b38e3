#include "ui/help_window.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "help/help_log.h"
#include "ui/help_browser.h"
#include "ui/on_screen.h"

namespace skyfollow {
namespace {

// Qt Help's search widgets leave their arrow buttons, query line and hit
// list without names, so a screen reader says no more than "button": each
// gets its hint, its text, or what it is within the part it belongs to.
void nameUnnamedParts(QWidget* part, const QString& partName) {
  for (QWidget* w : part->findChildren<QWidget*>()) {
    if (!w->accessibleName().isEmpty()) continue;
    QString name = w->toolTip();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && name.isEmpty()) {
      name = b->text().remove(u'&');
      if (name.isEmpty() && qobject_cast<QLineEdit*>(w->parentWidget())) name = QStringLiteral("Clear");
      if (name.isEmpty()) name = partName + QStringLiteral(" button");
    }
    if (name.isEmpty() && qobject_cast<QLineEdit*>(w)) name = partName;
    if (name.isEmpty() && qobject_cast<QLabel*>(w)) name = partName + QStringLiteral(" count");
    if (name.isEmpty() && qobject_cast<QTextBrowser*>(w)) name = partName;
    if (!name.isEmpty()) w->setAccessibleName(name);
  }
}

const QString kContextPrefix = QStringLiteral("context-");

QWidget* page(const QString& name, const QString& description) {
  auto* w = new QWidget;
  w->setAccessibleName(name);
  w->setAccessibleDescription(description);
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(2, 2, 2, 2);
  return w;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  new OnScreenKeeper(this);  // opens, title bar included, on a screen
  setWindowTitle(QStringLiteral("LUNAX SkyFollow Help"));
  setAccessibleName(QStringLiteral("SkyFollow help"));
  setAccessibleDescription(QStringLiteral("The operator's manual: contents, index, search and the page"));
  resize(980, 680);

  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("HelpTabs"));
  tabs_->setAccessibleName(QStringLiteral("Help navigation"));
  tabs_->setAccessibleDescription(QStringLiteral("Contents, keyword index and full-text search"));

  indexFilter_ = new QLineEdit;
  indexFilter_->setObjectName(QStringLiteral("IndexFilter"));
  indexFilter_->setPlaceholderText(QStringLiteral("Type a keyword"));
  indexFilter_->setAccessibleName(QStringLiteral("Look for keyword"));
  indexFilter_->setAccessibleDescription(QStringLiteral("The index lists the keywords that start with this text"));
  indexPage_ = page(QStringLiteral("Index"), QStringLiteral("Keywords of the manual"));
  indexPage_->layout()->addWidget(indexFilter_);
  searchPage_ = page(QStringLiteral("Search"), QStringLiteral("Full-text search over every page"));

  browser_ = new HelpBrowser;
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(tabs_);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({260, 720});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  connect(indexFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (engine_) engine_->indexWidget()->filterIndices(text);
  });
  connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
    if (engine_) engine_->indexWidget()->activateCurrentItem();
  });
}

HelpWindow::~HelpWindow() { closeCollection(); }

QUrl HelpWindow::currentPage() const { return browser_->source(); }

void HelpWindow::closeCollection() {
  if (!engine_) return;
  // The engine's widgets live in this window's pages and go first; the
  // engine owns the models they show.
  browser_->setEngine(nullptr);
  browser_->clear();
  tabs_->clear();
  delete engine_->contentWidget();
  delete engine_->indexWidget();
  delete engine_->searchEngine()->queryWidget();
  delete engine_->searchEngine()->resultWidget();
  engine_.reset();
  collection_.clear();
  namespace_.clear();
}

bool HelpWindow::openCollection(const QString& file) {
  const QString path = QFileInfo(file).absoluteFilePath();
  if (engine_ && collection_ == path) return true;
  closeCollection();
  auto engine = std::make_unique<QHelpEngine>(path);
  engine->setReadOnly(true);
  engine->setUsesFilterEngine(true);
  if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
    qCWarning(lcHelp) << "help file" << path << "cannot be opened:" << engine->error();
    return false;
  }
  engine_ = std::move(engine);
  collection_ = path;
  namespace_ = engine_->registeredDocumentations().first();
  browser_->setEngine(engine_.get());

  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setAccessibleName(QStringLiteral("Contents"));
  contents->setAccessibleDescription(QStringLiteral("Chapters of the manual"));
  tabs_->addTab(contents, QStringLiteral("Contents"));
  QHelpIndexWidget* index = engine_->indexWidget();
  index->setAccessibleName(QStringLiteral("Keyword index"));
  indexPage_->layout()->addWidget(index);
  tabs_->addTab(indexPage_, QStringLiteral("Index"));
  QHelpSearchEngine* search = engine_->searchEngine();
  search->queryWidget()->setAccessibleName(QStringLiteral("Search for"));
  search->resultWidget()->setAccessibleName(QStringLiteral("Search results"));
  searchPage_->layout()->addWidget(search->queryWidget());
  searchPage_->layout()->addWidget(search->resultWidget());
  tabs_->addTab(searchPage_, QStringLiteral("Search"));
  nameUnnamedParts(search->queryWidget(), QStringLiteral("Search for"));
  nameUnnamedParts(search->resultWidget(), QStringLiteral("Search results"));

  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
  // The chapters open with their sections in view.
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, contents, &QTreeView::expandAll);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { showPage(link.url); });
  connect(index, &QHelpIndexWidget::documentsActivated, this,
          [this](const QList<QHelpLink>& links, const QString&) {
            if (!links.isEmpty()) showPage(links.first().url);
          });
  connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
          [this] { this->search(engine_->searchEngine()->queryWidget()->searchInput()); });
  connect(search, &QHelpSearchEngine::searchingFinished, this, [this](int) { showSearchResults(); });
  connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);
  // The full-text index is built in the background the first time.
  search->scheduleIndexDocumentation();
  return true;
}

void HelpWindow::showPage(const QUrl& url) {
  if (!url.isValid()) return;
  browser_->setSource(url);
}

QUrl HelpWindow::pageNamed(const QString& fileName) const {
  if (!engine_) return {};
  const QString wanted = QStringLiteral("/") + fileName;
  for (const QUrl& url : engine_->files(namespace_, QStringList()))
    if (url.path().endsWith(wanted, Qt::CaseInsensitive)) return url;
  return {};
}

QUrl HelpWindow::startPage() const {
  const QUrl index = pageNamed(QStringLiteral("index.htm"));
  if (index.isValid()) return index;
  const QList<QUrl> pages = engine_ ? engine_->files(namespace_, QStringList(), QStringLiteral("htm")) : QList<QUrl>();
  return pages.isEmpty() ? QUrl() : pages.first();
}

void HelpWindow::showKeyword(const QString& keyword) {
  tabs_->setCurrentWidget(indexPage_);
  indexFilter_->setText(keyword);
  QList<QHelpLink> links = engine_->documentsForKeyword(keyword);
  if (links.isEmpty()) {
    // No exact entry: the first keyword that starts with the text, as the
    // index list shows it.
    const QStringList all = engine_->indexModel()->stringList();
    for (const QString& k : all)
      if (k.startsWith(keyword, Qt::CaseInsensitive)) {
        links = engine_->documentsForKeyword(k);
        break;
      }
  }
  if (!links.isEmpty()) showPage(links.first().url);
}

void HelpWindow::search(const QString& words) {
  if (!engine_) return;
  tabs_->setCurrentWidget(searchPage_);
  showFirstHit_ = true;
  engine_->searchEngine()->search(words);
}

void HelpWindow::showSearchResults() {
  if (!showFirstHit_ || !engine_) return;
  showFirstHit_ = false;
  const QList<QHelpSearchResult> hits = engine_->searchEngine()->searchResults(0, 1);
  if (!hits.isEmpty()) showPage(hits.first().url());
}

bool HelpWindow::htmlHelp(const HelpCall& call) {
  if (call.command == HelpCommand::CloseAll) {
    hide();
    return true;
  }
  const qsizetype sep = call.file.indexOf(QStringLiteral("::/"));
  const QString file = sep < 0 ? call.file : call.file.left(sep);
  if (!openCollection(file)) return false;
  switch (call.command) {
    case HelpCommand::DisplayToc:
      tabs_->setCurrentIndex(0);
      if (browser_->source().isEmpty()) showPage(startPage());
      break;
    case HelpCommand::DisplayIndex:
      showKeyword(call.keyword);
      break;
    case HelpCommand::DisplayTopic: {
      const QUrl url = pageNamed(call.file.mid(sep + 3));
      if (!url.isValid()) {
        qCWarning(lcHelp) << "no page" << call.file.mid(sep + 3) << "in" << file;
        return false;
      }
      showPage(url);
      break;
    }
    case HelpCommand::HelpContext: {
      const QList<QHelpLink> links = engine_->documentsForIdentifier(kContextPrefix + QString::number(call.context));
      if (links.isEmpty()) {
        qCWarning(lcHelp) << "no page for context" << call.context << "in" << file;
        return false;
      }
      showPage(links.first().url);
      break;
    }
    case HelpCommand::CloseAll:
      break;
  }
  show();
  raise();
  activateWindow();
  return true;
}

}  // namespace skyfollow
