#include "core/display_model.h"

namespace skyfollow {

namespace {
const DisplayField kEmptyField{};
}

void DisplayModel::setCaption(const QString& name, const QString& text) {
  DisplayField& f = field(name);
  if (f.caption == text) return;
  f.caption = text;
  notify(name, Property::Caption);
}

void DisplayModel::setVisible(const QString& name, bool visible) {
  DisplayField& f = field(name);
  if (f.visible == visible) return;
  f.visible = visible;
  notify(name, Property::Visible);
}

void DisplayModel::setColor(const QString& name, Rgb color) {
  DisplayField& f = field(name);
  if (f.color == color) return;
  f.color = color;
  notify(name, Property::Color);
}

void DisplayModel::setFontColor(const QString& name, Rgb color) {
  DisplayField& f = field(name);
  if (f.fontColor == color) return;
  f.fontColor = color;
  notify(name, Property::FontColor);
}

void DisplayModel::setPicture(const QString& name, const QString& file) {
  DisplayField& f = field(name);
  if (f.picture == file) return;
  f.picture = file;
  notify(name, Property::Picture);
}

void DisplayModel::setItemIndex(const QString& name, int index) {
  DisplayField& f = field(name);
  if (f.itemIndex == index) return;
  f.itemIndex = index;
  notify(name, Property::ItemIndex);
}

void DisplayModel::setEnabled(const QString& name, bool enabled) {
  DisplayField& f = field(name);
  if (f.enabled == enabled) return;
  f.enabled = enabled;
  notify(name, Property::Enabled);
}

void DisplayModel::setStale(const QString& name, bool stale) {
  DisplayField& f = field(name);
  if (f.stale == stale) return;
  f.stale = stale;
  notify(name, Property::Stale);
}

void DisplayModel::setDescription(const QString& name, const QString& text) {
  DisplayField& f = field(name);
  if (f.description == text) return;
  f.description = text;
  notify(name, Property::Description);
}

const DisplayField* DisplayModel::find(const QString& name) const {
  auto it = fields_.constFind(name);
  return it == fields_.constEnd() ? nullptr : &*it;
}

QString DisplayModel::caption(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->caption : QString();
}
bool DisplayModel::visible(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->visible : kEmptyField.visible;
}
std::optional<Rgb> DisplayModel::color(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->color : std::nullopt;
}
std::optional<Rgb> DisplayModel::fontColor(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->fontColor : std::nullopt;
}
QString DisplayModel::picture(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->picture : QString();
}
int DisplayModel::itemIndex(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->itemIndex : -1;
}
bool DisplayModel::enabled(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->enabled : true;
}
bool DisplayModel::stale(const QString& name) const {
  const DisplayField* f = find(name);
  return f && f->stale;
}
QString DisplayModel::description(const QString& name) const {
  const DisplayField* f = find(name);
  return f ? f->description : QString();
}

}  // namespace skyfollow
