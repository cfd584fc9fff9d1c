#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "editor/widgets/widget.h"
#include "model/params/param_ids.h"

namespace editor {

class Knob;
class ParamEdits;

/// How the small panels of this family are numbered as `DisplayKind::SamplerMiniPanel`.
struct SamplerMiniPanels {
  /// Oscillator n's key range: its lowest key at 2n, its highest at 2n + 1.
  static constexpr int KeyRangeBox(int osc, bool top) { return 2 * osc + (top ? 1 : 0); }
  static constexpr int kKeyRangeBoxes = 6;
  /// The SAMPLER page's TWEAK pop-up.
  static constexpr int kTweakPortal = 6;
  /// The name of what the sampler plays, a menu of the file's instruments when it holds several.
  static constexpr int kNameLabel = 7;
};

struct PageLinks;

/// The name of what the sampler plays: with an orchestral library, the file of the chosen section's articulation
/// without its folder and extension, else the section's name; otherwise the file's name, or for zones that came as
/// files of their own (dropped on keys, a list of files) the first zone's file; empty for nothing.
std::string PlayingInstrumentName(const PageLinks& links);

/// The name of what the sampler plays (see PlayingInstrumentName). When the file holds several instruments, as a
/// SoundFont's presets, it shows a chevron, and a click lists them to load another.
class SamplerNameLabel final : public Widget {
 public:
  static constexpr float kChevronWidth = 13;

  explicit SamplerNameLabel(EditorContext& context);

  std::string Name() const;
  int InstrumentCount() const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnMouseDown(const ui::MouseEvent& event) override;

 private:
  std::string shownName_;
  int shownCount_ = -1;
};

/// One end of an oscillator's key range: its lowest or highest key, never past the other end. Dragged up or down,
/// stepped with the wheel, or picked from a menu of octaves at a click or a right click.
class KeyRangeBox final : public Widget {
 public:
  static constexpr float kCaptionHeight = 13;

  KeyRangeBox(EditorContext& context, int osc, bool top);

  int Key() const;
  /// Within the allowed range: up from the partner's key for the top, up to it for the bottom.
  void SetKey(int key);
  ParamId Partner() const { return partner_; }

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  void OnAttached() override { shownKey_ = Key(); }
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }

 private:
  int KeyOf(ParamId id) const;
  void ShowKeyMenu(ui::Point at);
  void Send(int key, bool inGesture);

  ParamEdits* params_;
  const ParamId own_, partner_;
  const bool top_;
  bool dragged_ = false, gesture_ = false;
  float dragAccum_ = 0;  ///< Eighteenths of a key since the press.
  float dragDistance_ = 0;
  int keyAtPress_ = 0;
  int shownKey_ = -1;  ///< as last ticked
};

/// Whether the TWEAK pop-up is open and where it lies, kept by the window so that a rebuild brings it back so.
struct TweakPlace {
  bool open = false, centred = false;
  float x = 0, y = 0;
};

/// The TWEAK pop-up of the SAMPLER page: 28 knobs that are twins of the VOICE page's, for the oscillator the sampler
/// feeds as granular, the one it feeds as unison, the bound filters and the master effects' mixes. It is dragged by
/// its title bar and never leaves its area.
class TweakPortal final : public Widget {
 public:
  static constexpr int kRows = 4, kColumns = 7;
  static constexpr float kHeight = 418, kTitleBar = 20;
  static constexpr float kCornerRadius = 8, kShadowBlur = 14;

  explicit TweakPortal(EditorContext& context);

  bool IsOpen() const { return open_; }
  void Toggle();
  /// Where it may go: the page gives it its area, and it places itself inside.
  void SetArea(const ui::Rect& area);
  float Width() const;
  ui::Point Position() const { return {x_, y_}; }
  const std::string& RowTitle(int row) const { return titles_[static_cast<size_t>(row)]; }
  ParamId KnobParam(int index) const;

  void Tick() override;
  void Draw(ui::Canvas& canvas) const override;
  /// Inside the corners of its ground; none when a colour of the ground's gradient is translucent.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent&) override { dragging_ = false; }

 private:
  /// The colours of its ground's gradient, top and bottom.
  std::pair<ui::Color, ui::Color> Ground() const;
  void Rebind();
  /// Where it first opens: the middle of its area.
  void Centre();
  void Place();
  void Remember();

  ParamEdits* params_;
  std::vector<Knob*> knobs_;
  std::array<std::string, kRows> titles_;
  ui::Rect area_;
  float x_ = 0, y_ = 0;
  bool open_ = false, centred_ = false, dragging_ = false;
  bool raised_ = false;  ///< Brought above the page's controls since it was made.
  ui::Point grab_;
  int granularBind_ = -1, unisonBind_ = -1;
};

}  // namespace editor
