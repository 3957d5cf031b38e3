#pragma once
// RotatorSelector: the rotator back-end in use, as one RotatorBackend for the
// rest of the program: the interface controller's link or a Hamlib rotator.
// Switching closes the back-end left behind; the chosen one is opened by the
// next open() or restart(), as the program's start-up, Reset and the port
// set-up do.

#include "rotator/rotator_backend.h"
#include "rotator/rotator_choice_file.h"

namespace skyfollow {

class RotatorSelector : public RotatorBackend {
 public:
  // Either back-end's (re)opening is announced through this one's `opened`.
  RotatorSelector(RotatorBackend& interfaceLink, RotatorBackend& hamlib)
      : interface_(interfaceLink), hamlib_(hamlib) {
    interface_.opened = hamlib_.opened = [this] {
      if (opened) opened();
    };
  }

  void select(RotatorKind kind) {
    if (kind == kind_) return;
    active().close();
    kind_ = kind;
  }
  RotatorKind kind() const { return kind_; }
  RotatorBackend& active() { return kind_ == RotatorKind::Hamlib ? hamlib_ : interface_; }
  const RotatorBackend& active() const { return kind_ == RotatorKind::Hamlib ? hamlib_ : interface_; }

  bool isOpen() const override { return active().isOpen(); }
  void open() override { active().open(); }
  void close() override { active().close(); }
  void restart() override { active().restart(); }
  bool release() override { return active().release(); }

 private:
  RotatorBackend& interface_;
  RotatorBackend& hamlib_;
  RotatorKind kind_ = RotatorKind::Interface;
};

}  // namespace skyfollow
