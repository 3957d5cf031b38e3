#include "core/form_core.h"

#include "core/user_error.h"

namespace skyfollow {

bool FormCore::run(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const UserError& e) {
    svc.boxes.error(e.text());
  } catch (const std::exception& e) {
    svc.boxes.error(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

bool FormCore::fire(const QString& component, UiEvent event) {
  bool handled = false;
  run([&] { handled = router.fire(component, event); });
  return handled;
}

}  // namespace skyfollow
