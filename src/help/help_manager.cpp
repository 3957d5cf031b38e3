/*
 * Keeps the registered viewers in registration order and routes each help command to them.
 * Contents and keyword requests gather every viewer that can answer and let the selector choose
 * when there is more than one. Context and topic requests go to the first viewer that accepts.
 * Numbers come from a counter that only grows.
 */
#include "help/help_manager.h"

#include <QStringList>
#include <algorithm>

#include "help/chm_help_viewer.h"

namespace skyfollow {

int HelpManager::registerViewer(ChmHelpViewer* viewer) {
  const int id = nextId_++;
  viewers_.push_back({id, viewer});
  viewer->notifyId(id);
  return id;
}

void HelpManager::releaseViewer(int viewerId) {
  // An unknown number, or one already released, is ignored, so releasing twice has no effect.
  const auto it = std::find_if(viewers_.begin(), viewers_.end(), [&](const Entry& e) { return e.id == viewerId; });
  if (it == viewers_.end()) return;
  // The selector is cleared with its viewer, so a released viewer is not asked to choose.
  if (selector_ == it->viewer) selector_ = nullptr;
  viewers_.erase(it);
}

bool HelpManager::helpCommand(HelpManagerCommand command, int data) {
  switch (command) {
    case HelpManagerCommand::Contents:
      return showContents();
    case HelpManagerCommand::Context:
      return showContext(data);
  }
  return false;
}

bool HelpManager::showContents() {
  std::vector<ChmHelpViewer*> able;
  QStringList names;
  for (const Entry& e : viewers_)
    if (e.viewer->canShowTableOfContents()) {
      able.push_back(e.viewer);
      names << e.viewer->viewerName();
    }
  if (able.empty()) return false;
  int choice = 0;
  if (able.size() > 1 && selector_) choice = selector_->tableOfContents(names);
  // An answer out of range, such as -1 from a selector whose name is not in the list, falls back
  // to the first able viewer.
  if (choice < 0 || choice >= static_cast<int>(able.size())) choice = 0;
  able[static_cast<std::size_t>(choice)]->showTableOfContents();
  return true;
}

bool HelpManager::showContext(int context) {
  for (const Entry& e : viewers_)
    if (e.viewer->understandsContext(context)) {
      e.viewer->displayHelpByContext(context);
      return true;
    }
  return false;
}

bool HelpManager::helpKeyword(const QString& keyword) {
  QStringList strings;
  std::vector<ChmHelpViewer*> owners;
  for (const Entry& e : viewers_) {
    if (e.viewer->understandsKeyword(keyword) <= 0) continue;
    for (const QString& s : e.viewer->helpStrings(keyword)) {
      strings << s;
      // owners grows in step with strings, one entry per help string, so the chosen index finds
      // the viewer that made that string.
      owners.push_back(e.viewer);
    }
  }
  if (strings.isEmpty()) return false;
  int choice = 0;
  if (strings.size() > 1 && selector_) choice = selector_->selectKeyword(strings);
  if (choice < 0 || choice >= strings.size()) choice = 0;
  owners[static_cast<std::size_t>(choice)]->showHelp(strings[choice]);
  return true;
}

bool HelpManager::helpJump(const QString& topic) {
  for (const Entry& e : viewers_)
    if (e.viewer->understandsTopic(topic)) {
      e.viewer->displayTopic(topic);
      return true;
    }
  return false;
}

void HelpManager::shutDown() {
  // The loop works on a copy because releaseViewer erases from viewers_ while it runs.
  const std::vector<Entry> all = viewers_;
  for (const Entry& e : all) {
    e.viewer->shutDown();
    releaseViewer(e.id);
  }
}

}  // namespace skyfollow
