#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/oscillator/mod_trace.h"
#include "editor/oscillator/osc_links.h"
#include "editor/oscillator/wave_surface.h"
#include "editor/passes/gl_waterfall.h"
#include "editor/passes/gl_wave_line.h"
#include "editor/widgets/widget.h"
#include "model/grain_display.h"
#include "plugin/wavetables/osc_tables.h"

class OscSampleSet;

namespace editor {

/// The frame, 1..count, that a table position of 0..1 falls on.
int FrameNumberAt(int count, double position);

/// The frames of a wave as the displays draw them: whole cycles of `kSize` samples, back to back.
struct WaveFrames {
  static constexpr int kSize = 512;
  std::vector<float> samples;
  int Count() const { return static_cast<int>(samples.size() / kSize); }
  /// Frame `frame` read at a phase of 0..1, linearly.
  float At(int frame, float phase) const;
};

/// One oscillator's wave display: the cycle that the oscillator plays at its current (modulated) table position,
/// with its phase offset and its shaper; the wave's name, arrows that step through the library, the power button
/// and the button that opens the wavetable editor; a click anywhere else opens the wave browser. In the 3D view a drag
/// turns the frames, the wheel zooms and a double click puts the view back. A wavetable or audio file dropped on it
/// becomes the oscillator's table; one that cannot be read changes nothing and says why.
class OscWaveDisplay : public Widget {
 public:
  static constexpr int kPoints = GLWaveLine::kSamples;

  OscWaveDisplay(EditorContext& context, int osc);

  void Tick() override;
  void OnVisibilityChanged(bool visible) override;
  void Draw(ui::Canvas& canvas) const override;
  /// Makes the flat view's wave picture ahead of the frame, as a newly laid-out view asks of its displays.
  bool Prepare(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  bool OnWheel(const ui::WheelEvent& event) override;
  /// Only the title lights under the pointer: the display is drawn again as the pointer reaches the title or leaves
  /// it, not as it comes onto or off the rest of the display.
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool HandlesRightClick() const override { return !pendingAudio_.empty(); }
  void OnDrop(std::span<const std::string> paths, ui::Point pos) override;

  /// The places of its buttons, for the layout's own checks and for tests.
  ui::Rect PowerButton() const;
  ui::Rect PreviousArrow() const;
  ui::Rect NextArrow() const;
  ui::Rect EditButton() const;
  /// The wave's name; a click opens the wave browser.
  ui::Rect TitleBox() const;
  /// Oscillator 1's button that opens the drawn-wave pop-up; empty for the others.
  ui::Rect DrawButton() const;
  ui::Rect Body() const;
  GLWaveLine::Inputs WaveLineInputs() const;
  /// Turns the frames of the table one behind the other on and off.
  ui::Rect ViewButton() const;
  bool Shows3D() const;
  /// The table's frames differ, or a sample source holds several samples: there is something to stand one behind the
  /// other, and the table position has something to choose.
  bool HasDistinctFrames() const { return distinctFrames_; }
  /// The 3D view's rows, through the spectral morph and the shaper.
  const WaveSurface& Surface() const { return surface_; }
  /// How the 3D view is turned and zoomed: added to its resting angles, and 0.4..4.
  struct View3D {
    float yaw = 0, pitch = 0, zoom = 1;
  };
  const View3D& ViewOf3D() const { return view3D_; }
  /// The grains that it draws over the sound, as glowing dots.
  const GrainDots& Grains() const { return grains_; }
  /// While it plays a sample or grains the display shows the whole sound, its start and end markers and how far it is
  /// zoomed.
  bool InSampleView() const { return sampleView_; }
  struct SampleZoom {
    float zoom = 1, scroll = 0;  ///< 1..16, and the left edge as a share of the sample
  };
  const SampleZoom& SampleViewZoom() const { return sampleZoom_; }
  /// Where sample position `u` (0..1) lies across the display, and the position under `x`.
  float XOfSample(double u) const;
  /// The part of the sound that plays, from its start and end markers: 0..1 without an instrument.
  std::pair<double, double> SampleRange() const;
  float SampleAtX(float x) const;

  /// What it shows: the curve of `kPoints` values of -1..1, the title, the table position.
  const std::array<float, kPoints>& Curve() const { return curve_; }
  const std::string& Title() const { return title_; }
  double Position() const { return position_; }
  int FrameCount() const { return frames_.Count(); }
  /// "FM>2", "RMx3", "SYNC": how it feeds the others; empty when it feeds none.
  const std::string& Badge() const { return badge_; }
  /// Whether anything hears it: on and audible, or modulating one that is.
  bool IsUsed() const { return links_.used[static_cast<std::size_t>(osc_)]; }
  int Oscillator() const { return osc_; }
  /// "Frm 9-24" while the position sweeps only part of the table; empty otherwise.
  const std::string& RangeText() const { return rangeText_; }
  /// One audio file dropped on its own waits for the next press to say how it is taken: the rows "WAVETABLE", "VOCODE"
  /// and "PITCH SPLICE" turn it into a table, "NORMAL" or a press outside them plays it as the sample; the right button
  /// lets it go.
  bool ChoosingImport() const { return !pendingAudio_.empty(); }
  /// Whether a dropped table or sound becomes the oscillator's, and the hint says so. The simple view's displays
  /// import nothing: a preset or a tuning dropped on them still opens.
  void SetImportsFiles(bool imports);
  bool ImportsFiles() const { return importsFiles_; }
  /// The row of the import choice at `y`, 0..3, or -1 outside the display.
  int ChoiceRowAt(float y) const;
  /// "Loading sample…" while a dropped sample loads, else the last file drop's failure until the next press or drop;
  /// empty after a drop that worked.
  const std::string& Notice() const { return notice_; }
  /// The live trace of the modulation that moves the oscillator the most, drawn over the curve.
  const ModTrace& Trace() const { return trace_; }

  /// Moves the oscillator's wave to the next (+1) or previous (-1) entry of the library that has a table.
  void StepWave(int direction);
  /// A table or shape may have changed under it: it reads its frames again.
  void ShapesChanged();
  /// Opens the window's wave browser for this oscillator, below the display. Every window has the browser, the simple
  /// view's displays too, so there is no list of built-in waves to fall back on.
  void OpenBrowser();
  /// Told of every press on it with its oscillator, so that the page can show that oscillator's controls.
  std::function<void(int osc)> onSelectOsc;
  /// Told whenever the table position stops or starts having anything to choose.
  std::function<void(bool disabled)> setPosDisabled;

 private:
  /// With `samplesIfRefused`, a file that is refused as a table is loaded as a sample.
  bool ImportWavetable(const std::string& path, bool keepFollow, bool samplesIfRefused = false);
  bool ConvertAudio(const std::string& path, int row);
  /// Reads the file at once, or in the background when it is large; false when it was read at once and refused.
  bool ReadTable(const std::string& path, std::optional<WavetableConversion> conversion, bool keepFollow,
                 bool samplesIfRefused);
  /// Installs what a read made, or says why it made nothing; false for a refused file that stays refused.
  bool FinishRead(const OscTables::ReadTable& read, bool converted, bool keepFollow, bool samplesIfRefused);
  void FollowTableRead();
  bool TakeTable(bool keepFollow);
  void DrawImportChoice(ui::Canvas& canvas) const;
  void DrawNotice(ui::Canvas& canvas) const;
  void ImportSamples(std::vector<std::string> paths);
  void ShowNotice(std::string text);
  void DismissNotice();
  void FollowSampleLoad();
  int Wave() const;
  bool IsOn() const;
  void LoadFrames(int wave);
  void Refresh();
  /// The wave, its table and its sample, without the modulation trace and the grains, which follow at their own pace.
  void FollowSound();

  int osc_;
  WaveFrames frames_;
  int framesWave_ = -1;
  std::size_t framesVersion_ = 0;
  std::array<float, kPoints> curve_{};
  /// The cycle after the spectral morph, while one is chosen.
  std::vector<float> spectralCycle_;
  WaveSurface surface_;
  bool distinctFrames_ = false;
  int posDisabled_ = -1;  ///< as last told to `setPosDisabled`, -1 before
  bool FindDistinctFrames(const OscSampleSet* samples) const;
  void ReadCycle(const OscSampleSet* samples, double position, std::span<float> out) const;
  GLWaveLine waveLine_;
  GLWaterfall waterfall_;
  std::string title_;
  std::string notice_;
  std::string rangeText_;
  OscLinks links_;
  std::string badge_;
  struct AwaitedSamples {
    bool waiting = false;
    const void* before = nullptr;  ///< the samples that played when the load began
  } awaitedSamples_;
  /// A table read in the background, and what follows when it is in.
  struct AwaitedTable {
    bool waiting = false, converted = false, keepFollow = false, samplesIfRefused = false;
  } awaitedTable_;
  double position_ = 0;
  uint64_t hash_ = 0;
  View3D view3D_;
  bool sampleView_ = false;
  bool sampleSource_ = false;  ///< loaded or not; the arrows step tables through the library, not samples
  /// The grains last drawn, and the count that told them apart from the ones before.
  GrainDots grains_;
  std::uint32_t grainsVersion_ = 0;
  void FollowGrains();
  void DrawGrains(ui::Canvas& canvas) const;
  SampleZoom sampleZoom_;
  int markerDrag_ = 0;  ///< 1 the start marker, 2 the end
  bool panning_ = false, markerGesture_ = false;
  ui::Rect HintBox() const;
  void ClampSampleView();
  void DrawSampleMarkers(ui::Canvas& canvas) const;
  std::string pendingAudio_;
  bool importsFiles_ = true;
  int choiceHover_ = 1;
  bool titleLit_ = false;
  bool orbiting_ = false;
  /// Its table, or that of an oscillator that modulates it, is still being read: no curve is drawn.
  bool tableAwaited_ = false;
  ModTrace trace_;
};

}  // namespace editor
