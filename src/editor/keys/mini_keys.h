#pragma once

#include <optional>

#include "editor/keys/key_layout.h"
#include "editor/widgets/widget.h"
#include "plugin/midi/key_state.h"

class Ostralune;

/// The on-screen keyboard at the foot of the editor. It shows the keys that the synthesizer holds, from whatever
/// source, and plays a note for each click while the playable keyboard is switched on. While the sampler holds zones it
/// shades the keys that none of them plays now, and a right click erases the zones that play a key. A sample piece
/// carried over the keys marks the key it would land on.
class MiniKeys final : public editor::Widget {
 public:
  static constexpr int kVelocity = 100;

  MiniKeys(editor::EditorContext& context, const ui::Rect& bounds, Ostralune& plugin);

  /// Keeps 13 to 97 keys within the full range. A change first lets go of the key that the mouse holds.
  void SetKeyRange(int first, int end);
  KeyRange Range() const { return range_; }
  /// Ends the note that the mouse holds.
  void ReleaseAll();
  int KeyAt(ui::Point pos) const;
  /// While the zone matrix shows and is zoomed in, the keys are drawn side by side to match it.
  bool InStripMode() const;
  /// The key that a sample piece carried over the keys would land on, which they mark; -1 for none.
  int CarriedOntoKey() const;

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnDetached() override { ReleaseAll(); }
  bool HandlesRightClick() const override { return true; }

 private:
  std::vector<PianoKey> Keys() const;
  void DrawKey(ui::Canvas& canvas, const PianoKey& key, bool strip) const;
  void MarkKeysChanged(const KeySet& changed);
  bool IsUnmapped(int note) const { return mapped_ && !mapped_->test(static_cast<size_t>(note)); }
  /// As one step of the history.
  void EraseZonesOf(int note);

  Ostralune& plugin_;
  KeyRange range_;
  KeySet shownHeld_;
  /// Nothing while the sampler is empty or busy, when no key is shaded.
  std::optional<KeySet> mapped_;
  /// The one key that the mouse holds: the window's input has a single pointer and no touches, so one note at a time.
  int mouseNote_ = -1;
  /// What the zone matrix showed when the keys were last drawn.
  float shownStart_ = 12, shownWidth_ = 96;
  bool shownStrip_ = false;
  /// The keys marked when they were last looked at: the chosen zone's root, and where a carried piece would land.
  int shownHighlight_ = -1;
  int shownCarried_ = -1;
};
