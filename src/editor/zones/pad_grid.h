#pragma once

#include <array>
#include <functional>
#include <string>

#include "editor/widgets/widget.h"
#include "editor/zones/pad_settings.h"
#include "plugin/midi/key_state.h"

class Preferences;
class SamplerEditing;
struct EditorSettings;
struct MidiMessage;

namespace editor {

/// What the pads reach of the instrument.
struct PadLinks {
  /// The zones the pads play, their pieces and their exports.
  SamplerEditing& sampler;
  /// The "pads" preference.
  Preferences& preferences;
  /// The pads' notes, as if the host played them.
  std::function<void(const MidiMessage&)> sendMidi;
  /// The keys that sound, lit on their pads.
  std::function<KeySet()> shownKeys;
  /// Whether the user lets the on-screen keys play.
  const EditorSettings& editorState;
};

/// What a pad shows of the zone on its note: the peaks of a piece that sits alone on that key.
struct PadSummary {
  static constexpr int kPeaks = 48;
  bool hasSlice = false;
  int sliceIndex = -1;  ///< Among the sampler's pieces; -1 when it is none of them.
  std::array<float, kPeaks> peaks{};
};

/// Drum pads in place of the keys at the foot of the editor: 16 or 32 at a time in banks of the 128 pad slots. A
/// click plays the pad's note with a velocity from the height of the click, and selects the zone that it plays; a drag
/// off the pad takes its sound out of the window as a WAV file; a right click opens the menu of pad counts, notes and
/// exports. Its settings are the "pads" preference.
class PadGrid final : public Widget {
 public:
  /// `showKeyboard` puts the keys back in the pads' place.
  PadGrid(EditorContext& context, const ui::Rect& bounds, PadLinks links, std::function<void()> showKeyboard);

  const PadSettings& Settings() const { return settings_; }
  /// Keeps the bank within the new count, and stores the settings when their text changed.
  void SetSettings(const PadSettings& settings);
  int Bank() const { return bank_; }
  /// Lets go of the held pad first.
  void SetBank(int bank);
  void ReleaseAllHeld();
  PadGeometry Geometry() const { return {Bounds(), settings_.padsPerBank}; }
  int SlotOf(int pad) const { return bank_ * settings_.padsPerBank + pad; }
  /// The note that the pad of the bank plays.
  int NoteOf(int pad) const { return settings_.notes[static_cast<size_t>(SlotOf(pad))]; }
  int HeldNote() const { return heldNote_; }
  /// The pads take the place of `keys` wherever it is put, as the simple view moves it.
  void Follow(const ui::Control* keys) { twin_ = keys; }

  void Draw(ui::Canvas& canvas) const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override { OnMouseDown(event); }
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  void OnDetached() override { ReleaseAllHeld(); }
  void OnVisibilityChanged(bool visible) override;

 private:
  void Play(int pad, float y);
  void SelectZoneForPad(int note, int velocity);
  void StartDragOut();
  void ShowBankMenu(ui::Point at);
  void ShowPadMenu(int pad, ui::Point at);
  void ExportPadWav(int zone, const std::string& padName);
  void ExportAllPads();
  void RefreshSummaries();
  void DrawBankColumn(ui::Canvas& canvas) const;
  void DrawPad(ui::Canvas& canvas, int pad) const;

  PadLinks links_;
  std::function<void()> showKeyboard_;
  const ui::Control* twin_ = nullptr;
  PadSettings settings_;
  int bank_ = 0;
  // The pad that the mouse holds. The window is given one pointer, which touches drive as well, so one pad is held at
  // a time and the next press lets go of it.
  int heldNote_ = -1, heldVelocity_ = 100, heldPad_ = -1;
  float pressY_ = 0;
  bool draggedOut_ = false;
  int hoverPad_ = -1;
  KeySet shownActive_;
  int summariesVersion_ = -1;
  std::array<PadSummary, 128> summaries_{};
};

/// Shows the pads or the keys in the strip at the foot of the editor, and stores the choice with the pad settings.
/// Whichever goes lets go of what it held.
void ShowPadsOrKeys(ui::Control& root, bool showPads);

}  // namespace editor
