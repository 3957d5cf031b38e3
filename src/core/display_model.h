#pragma once
// DisplayModel: what the main window shows, keyed by component name
// ("Panel7", "AzDisplay", "SpeedButton2", ...). The cycle, the decisions and
// the handlers write captions, visibility, colours, pictures and selections
// here; the window renders each change as it is reported to the observer.
// Nothing here knows about widgets, so every behaviour is testable headless.

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace skyfollow {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  // A colour number as the windows' colour properties store it: 0x00BBGGRR.
  static constexpr Rgb fromColorRef(std::uint32_t v) {
    return Rgb{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
               static_cast<std::uint8_t>((v >> 16) & 0xFF)};
  }
};

namespace colors {
inline constexpr Rgb Blue{11, 157, 244};  // idle or off
inline constexpr Rgb Red{255, 0, 0};      // active
inline constexpr Rgb Green{0, 128, 0};    // arrived, on target
inline constexpr Rgb Teal{0, 128, 128};   // stopped by STOP or a key
inline constexpr Rgb Yellow{255, 255, 0}; // Auto Track refused below the horizon
inline constexpr Rgb Purple{128, 0, 160}; // Auto Track on, its target below the horizon
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
}  // namespace colors

struct DisplayField {
  QString caption;              // text of a panel or label, text of an edit box
  bool visible = true;
  std::optional<Rgb> color;     // background colour
  std::optional<Rgb> fontColor; // text colour
  QString picture;              // picture file name (arrow buttons)
  int itemIndex = -1;           // selected item of a radio group or tab bar, -1 none
  bool enabled = true;
  bool stale = false;           // a figure nothing computes now: shown dimmed, read as not current
  QString description;          // what the control's state means, beyond its hint; empty: the hint alone
};

class DisplayModel {
 public:
  enum class Property { Caption, Visible, Color, FontColor, Picture, ItemIndex, Enabled, Stale, Description };
  using Observer = std::function<void(const QString& name, Property what)>;

  void setCaption(const QString& name, const QString& text);
  void setVisible(const QString& name, bool visible);
  void setColor(const QString& name, Rgb color);
  void setFontColor(const QString& name, Rgb color);
  void setPicture(const QString& name, const QString& file);
  void setItemIndex(const QString& name, int index);
  void setEnabled(const QString& name, bool enabled);
  void setStale(const QString& name, bool stale);
  void setDescription(const QString& name, const QString& text);

  // Unknown names read as an empty, visible field.
  QString caption(const QString& name) const;
  bool visible(const QString& name) const;
  std::optional<Rgb> color(const QString& name) const;
  std::optional<Rgb> fontColor(const QString& name) const;
  QString picture(const QString& name) const;
  int itemIndex(const QString& name) const;
  bool enabled(const QString& name) const;
  bool stale(const QString& name) const;
  QString description(const QString& name) const;
  const DisplayField* find(const QString& name) const;

  // The observer hears every change that alters a value (setting the same
  // value again is not reported).
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  DisplayField& field(const QString& name) { return fields_[name]; }
  void notify(const QString& name, Property what) {
    if (observer_) observer_(name, what);
  }

  QHash<QString, DisplayField> fields_;
  Observer observer_;
};

}  // namespace skyfollow
