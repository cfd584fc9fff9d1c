#include "editor/keys/mini_keys.h"

#include <string>
#include <utility>

#include "editor/zones/zone_selection.h"
#include "plugin/ostralune.h"
#include "ui/canvas.h"

namespace {

struct KeyColors {
  ui::Color top, bottom;
};
using editor::SkinRole;

constexpr KeyColors kWhiteKey = {ui::Argb(255, 245, 250, 255), ui::Argb(255, 195, 210, 230)};
constexpr KeyColors kBlackKey = {ui::Argb(255, 28, 32, 46), ui::Argb(255, 8, 10, 18)};
constexpr KeyColors kHeldWhiteKey = {ui::Argb(255, 235, 200, 255), ui::Argb(255, 165, 30, 255)};
constexpr KeyColors kHeldBlackKey = {ui::Argb(255, 215, 175, 255), ui::Argb(255, 140, 20, 255)};
constexpr ui::Color kUnmappedWhiteKey = ui::Argb(255, 96, 82, 80), kUnmappedBlackKey = ui::Argb(255, 52, 34, 32);
constexpr ui::Color kUnmappedOutline = ui::Argb(210, 190, 120, 80);
constexpr ui::Color kKeyOutline = ui::Argb(200, 55, 80, 120);
constexpr ui::Color kGlow = ui::Argb(255, 180, 60, 255);
constexpr ui::Color kInnerGlow = ui::Argb(230, 240, 215, 255);
constexpr ui::Color kOctaveLabel = ui::Argb(200, 80, 40, 60);
constexpr float kKeyRadius = 2;
constexpr float kLabelHeight = 10, kLabelSize = 8;
/// In strip mode a C key carries its label only when it is wider than this.
constexpr float kStripLabelWidth = 14;
/// The zone matrix shows fewer keys than this only when it is zoomed in.
constexpr float kZoomedKeys = 95.5f;
constexpr ui::Color kHighlightFill = ui::Argb(255, 150, 120, 240), kHighlightRing = ui::Argb(255, 255, 180, 255);
/// The same green as the zone matrix's mark for where a carried piece lands.
constexpr ui::Color kCarriedMark = ui::Rgb(120, 230, 180);

// Rings around a held key, from the outermost in: how far outside it, how wide, its corner and its alpha.
struct GlowRing {
  float outside, width, radius;
  int alpha;
};
constexpr GlowRing kGlowRings[] = {{4, 3.4f, 6, 55}, {2, 2.4f, 4, 130}, {0.3f, 1.5f, 3, 245}};
// How far a key's drawing may reach outside it: the outer ring's outer edge and a pixel of its soft edge, with room.
constexpr float kKeyReach = 8;

MidiMessage Key(MidiStatus kind, int note, int velocity) { return MidiMessage::Make(kind, 0, note, velocity); }

/// The keys that a mapping shades: none without one.
KeySet Greyed(const std::optional<KeySet>& mapped) { return mapped ? ~*mapped : KeySet{}; }

/// The keys that a mark moved between, from the key `was` to the key `now` (-1 for none): none when it stayed.
KeySet MarkMoved(int was, int now) {
  KeySet keys;
  if (was == now) return keys;
  for (const int key : {was, now})
    if (key >= 0 && key < static_cast<int>(keys.size())) keys.set(static_cast<size_t>(key));
  return keys;
}

}  // namespace

MiniKeys::MiniKeys(editor::EditorContext& context, const ui::Rect& bounds, Ostralune& plugin)
    : Widget(context, bounds), plugin_(plugin) {}

void MiniKeys::SetKeyRange(int first, int end) {
  const KeyRange range = LimitKeyRange(first, end);
  if (range == range_) return;
  ReleaseAll();
  range_ = range;
  SetDirty();
}

void MiniKeys::ReleaseAll() {
  if (mouseNote_ < 0) return;
  plugin_.SendMidiFromEditor(Key(MidiStatus::NoteOff, std::exchange(mouseNote_, -1), 0));
  SetDirty();
}

bool MiniKeys::InStripMode() const {
  const editor::ZoneMatrixView& view = Context().State<editor::ZoneMatrixView>();
  return view.shown && view.visibleKeys >= 1 && view.visibleKeys <= kZoomedKeys && Bounds().Width() > Bounds().Height();
}

std::vector<PianoKey> MiniKeys::Keys() const {
  if (!InStripMode()) return LayOutKeys(Bounds(), range_.first, range_.end);
  const editor::ZoneMatrixView& view = Context().State<editor::ZoneMatrixView>();
  return LayOutStripKeys(Bounds(), view.firstKey, view.visibleKeys);
}

int MiniKeys::KeyAt(ui::Point pos) const {
  if (!InStripMode()) return KeyAtPoint(LayOutKeys(Bounds(), range_.first, range_.end), pos);
  const editor::ZoneMatrixView& view = Context().State<editor::ZoneMatrixView>();
  return StripKeyAt(Bounds(), view.firstKey, view.visibleKeys, pos);
}

int MiniKeys::CarriedOntoKey() const {
  const editor::BrowserDrag& carried = Context().State<editor::BrowserDrag>();
  if (!carried.active || !carried.landsOnKeys || IsHidden() || !Bounds().Contains(carried.pos)) return -1;
  return KeyAt(carried.pos);
}

void MiniKeys::Tick() {
  const KeySet held = plugin_.KeysToShow();
  std::optional<KeySet> mapped = plugin_.Editing().Zones().MappedKeys();
  const editor::ZoneMatrixView& view = Context().State<editor::ZoneMatrixView>();
  const bool strip = InStripMode();
  const bool viewChanged =
      strip != shownStrip_ || (strip && (view.firstKey != shownStart_ || view.visibleKeys != shownWidth_));
  const int carried = CarriedOntoKey();
  // A chord, a new mapping, a carried piece or the chosen zone's root on another key: only the keys it lights, greys
  // or brings back are drawn again.
  const KeySet changed = (shownHeld_ ^ held) | (Greyed(mapped_) ^ Greyed(mapped)) | MarkMoved(shownCarried_, carried) |
                         MarkMoved(shownHighlight_, view.highlightedKey);
  shownHeld_ = held;
  mapped_ = std::move(mapped);
  shownCarried_ = carried;
  shownHighlight_ = view.highlightedKey;
  if (!viewChanged) {
    if (changed.any()) MarkKeysChanged(changed);
    return;
  }
  shownStrip_ = strip, shownStart_ = view.firstKey, shownWidth_ = view.visibleKeys;
  SetDirty();
}

// A chord lights a few keys of many, a mapping greys some, and a carried piece or the chosen zone lights one: each is
// drawn again with its glow, and the keys its glow reaches with it.
void MiniKeys::MarkKeysChanged(const KeySet& changed) {
  for (const PianoKey& key : Keys())
    if (changed.test(static_cast<size_t>(key.note))) SetAreaDirty(key.rect.Inset(-kKeyReach));
}

void MiniKeys::OnMouseDown(const ui::MouseEvent& event) {
  const int note = KeyAt(event.pos);
  if (note < 0) return;
  if (event.IsRight()) return EraseZonesOf(note);
  if (!event.IsLeft() || !plugin_.EditorState().playableKeyboard) return;
  ReleaseAll();
  mouseNote_ = note;
  plugin_.SendMidiFromEditor(Key(MidiStatus::NoteOn, note, kVelocity));
}

void MiniKeys::OnMouseUp(const ui::MouseEvent&) { ReleaseAll(); }

// What shows the zones follows them at its tick, these keys' greys with it.
void MiniKeys::EraseZonesOf(int note) {
  if (plugin_.Editing().Zones().EraseMatchingZones(note) > 0) plugin_.History().PushMatrixUndoStep();
}

void MiniKeys::Draw(ui::Canvas& canvas) const {
  const bool strip = InStripMode();
  // A repaint of part of the window meets a few keys: those whose drawing, the outer glow ring and its soft edge with
  // it, stays clear of the clip would draw nothing there.
  const ui::Rect reach = canvas.ClipRect().Inset(-kKeyReach);
  for (const PianoKey& key : Keys())
    if (key.rect.Intersects(reach)) DrawKey(canvas, key, strip);
}

void MiniKeys::DrawKey(ui::Canvas& canvas, const PianoKey& key, bool strip) const {
  const bool unmapped = IsUnmapped(key.note);
  const bool held = shownHeld_.test(static_cast<size_t>(key.note)) && !unmapped;
  const SkinRole role = held ? SkinRole::PressedKeys : key.black ? SkinRole::BlackKeys : SkinRole::WhiteKeys;
  const KeyColors colors = held ? (key.black ? kHeldBlackKey : kHeldWhiteKey) : (key.black ? kBlackKey : kWhiteKey);
  if (unmapped)
    canvas.FillRoundRect(key.rect, kKeyRadius, key.black ? kUnmappedBlackKey : kUnmappedWhiteKey);
  else
    canvas.FillRoundRect(key.rect, kKeyRadius,
                         ui::Paint::Vertical(key.rect, Skin(role, colors.top), Skin(role, colors.bottom)));
  canvas.StrokeRoundRect(key.rect, kKeyRadius, kKeyOutline, 0.8f);
  if (unmapped) canvas.StrokeRoundRect(key.rect.Inset(0.6f), kKeyRadius, kUnmappedOutline, 1.2f);
  if (held) {
    for (const GlowRing& ring : kGlowRings)
      canvas.StrokeRoundRect(key.rect.Inset(-ring.outside), ring.radius,
                             Skin(SkinRole::PressedKeys, kGlow).WithAlpha(ring.alpha), ring.width);
    canvas.StrokeRoundRect(key.rect.Inset(1.2f), kKeyRadius, kInnerGlow, 1);
  }
  if (key.note == shownHighlight_) {
    canvas.FillRoundRect(key.rect, kKeyRadius, kHighlightFill);
    canvas.StrokeRoundRect(key.rect.Inset(-2.1f), 3, kHighlightRing, 2.2f);
  }
  if (key.note == shownCarried_) {
    canvas.FillRoundRect(key.rect, kKeyRadius, kCarriedMark);
    canvas.StrokeRoundRect(key.rect.Inset(-2.1f), 3, kCarriedMark, 2.2f);
  }
  if (!key.black && key.note % 12 == 0 && (!strip || key.rect.Width() > kStripLabelWidth)) {
    const ui::Rect label(key.rect.left, key.rect.bottom - kLabelHeight, key.rect.right, key.rect.bottom);
    canvas.Text("C" + std::to_string(key.note / 12 - 1), label, {kLabelSize, kOctaveLabel});
  }
}
