#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/passes/gl_spectrum.h"
#include "editor/sampler/output_spectrum.h"
#include "editor/sampler/sample_actions.h"
#include "editor/sampler/sample_zoom.h"
#include "editor/sampler/shown_zone.h"
#include "editor/widgets/widget.h"
#include "model/grain_display.h"
#include "model/params/param_ids.h"
#include "model/sampler/sampler_readouts.h"
#include "plugin/sampler_edit/sample_edit.h"
#include "ui/layer.h"

class InstrumentFiles;
class SamplerEditing;

namespace kvnode {
struct ZoneSet;
}

namespace ui {
struct Menu;
}

namespace editor {

class ParamEdits;

/// The outline of a sample at a fixed resolution: the lowest and highest value of each bucket of frames, both
/// channels together. A view of any width draws from it without touching the frames again.
struct SampleOutline {
  static constexpr int kBuckets = 4096;

  std::vector<float> low, high;
  std::int64_t frames = 0;

  static SampleOutline Of(const EditedSample& sample);
  bool Empty() const { return frames <= 0 || low.empty(); }
  /// The largest finite magnitude.
  float Peak() const;
  /// The extremes of the buckets that cover `from`..`to` (0..1 of the sample).
  std::pair<float, float> Range(double from, double to) const;
};

/// Where the sample view `view` tells the user a message of `length` characters: a box centred at its bottom, just
/// above the status line, as wide as the text and never narrower than 140 px, nor wider than the view less 20 px.
ui::Rect MessageBox(const ui::Rect& view, std::size_t length);
inline constexpr float kMessageLeastWidth = 140, kMessageCharWidth = 6.2f, kMessageHeight = 18;
/// From the view's bottom to the box's: the view's inset of 4 px, the status line and a gap of 2 px.
inline constexpr float kMessageAbove = 22;

/// How the window's sample view was last zoomed, so that a rebuild of the page (a theme, a skin) shows the same part
/// of the sample. A new window starts at the whole sample.
struct SampleViewPlace {
  bool kept = false;
  SampleZoom zoom;
  bool snap = false, spectrum = false;
};

/// The markers of the sample view, in the order of their parameters.
enum class SampleMarker { Start, End, LoopStart, LoopEnd, None };

/// The SAMPLER page's large waveform: the sample of the sampler with its start, end and loop markers, which the
/// pointer drags. The wheel zooms about the pointer (with Ctrl it snaps the markers to zero crossings or lets them go),
/// the bar at the bottom and Shift-drags scroll. While the sample is sliced and "Samp Slice Mode" is on it shows the
/// pieces: a click plays one, a drag moves an edge or carries the piece onto a key of the keys or the zone matrix. A
/// right click opens the menu of edits, slicing and mapping; during live chop, the menu that ends it. Files dropped on
/// it are loaded into the sampler; what it reports shows on its own status line for a while. It reads the sample again
/// only when told that the zones changed.
class SampleView : public Widget {
 public:
  static constexpr float kGrabDistance = 8, kEdgeDistance = 8, kScrollBarHeight = 7;
  static constexpr std::int64_t kMessageMs = 2600;
  static constexpr int kPlayheadMs = 33, kQuietTicks = 30, kLoadingMs = 200;
  /// A streamed zone's outline is looked for this often, and eagerly for this long.
  static constexpr int kOverviewPollMs = 100, kOverviewWaitMs = 10000;
  /// The loading bar's running segment: its share of the bar and the time of one round.
  static constexpr float kLoadingSegment = 0.28f, kLoadingRoundMs = 14400;
  /// What a dropped file says while it loads; it goes when the load ends, as does that of a list of files.
  static constexpr std::string_view kLoadingNotice = "Loading...";

  SampleView(EditorContext& context, ParamEdits* params, SamplerEditing* editing, InstrumentFiles* instruments);

  /// Reads the sample again, after a load or an edit.
  void ZonesChanged();
  /// The name of what the sampler plays, shown at the view's top right.
  void SetName(std::string name);
  const std::string& Name() const { return name_; }
  /// Redraws for a marker that moved.
  void ParamChanged(ParamId id);
  /// A status line, shown for `kMessageMs`. One `told` by the plug-in of what it did in the background goes with the
  /// next load that lands, if it has not gone before.
  void ShowMessage(std::string text, bool told = false);
  /// A status line told by the plug-in that stays until the user's next press, key or drop; one `told` goes sooner
  /// with the next load that lands.
  void ShowLastingMessage(std::string text, bool told = true);
  /// A load landed: a line told before it is over.
  void EndToldMessage();
  /// The line shown tells of the zones as they stand now: it goes once they change, as an undo changes them back.
  void TieMessageToZones();
  const std::string& Message() const { return message_; }
  const SampleOutline& Outline() const { return outline_; }
  std::int64_t Playhead() const { return playhead_; }
  /// The zone whose sample is shown; -1 while the view shows a sliced sample, or nothing.
  int ShownZoneIndex() const { return shownZone_; }
  /// The shown zone plays from disk: the view shows all of it, from an outline that the streaming thread works out.
  bool ShowsStreamedZone() const { return streamed_; }
  /// Where a sampler voice plays, as a fraction of the shown sample; negative while none sounds.
  double VoicePlayhead() const { return voicePlayhead_; }
  /// The grains drawn over the sample while "Samp Granular OSC" binds an oscillator: the sampler's own, or else that
  /// oscillator's (then `GrainsOfOscillator` is 1..3).
  const GrainDots& Grains() const { return grains_; }
  int GrainsOfOscillator() const { return grainsOsc_; }
  /// Shows where the preview or live chop plays, until it stops. Only the editor starts them, so nothing is asked of
  /// the plug-in while none plays.
  void FollowPlayhead() { followPlayhead_ = true; }
  SampleActions& Actions() { return actions_; }

  SampleZoom& Zoom() { return zoom_; }
  /// Zooms about the middle; 0 or less shows the whole sample.
  void ZoomBy(double factor);
  bool SnapsToZeroCrossings() const { return snap_; }
  /// The "FFT" box at the bottom left turns the overlay of the output's spectrum on and off.
  bool ShowsSpectrum() const { return spectrumOn_; }
  /// The overlay's levels; null until it was first shown.
  const OutputSpectrum* Spectrum() const { return spectrum_.get(); }
  ui::Rect SpectrumBox() const;

  /// Where a marker is drawn (outside the view when it is scrolled away), and which of them a press at `x` takes.
  float MarkerX(SampleMarker marker) const;
  SampleMarker MarkerAt(float x) const;
  SampleMarker Grabbed() const { return grabbed_; }
  /// Where a marker's name is drawn, beside its line at the top of the view.
  ui::Rect MarkerTag(SampleMarker marker) const;
  /// Where the zoom ("ZC " and "%.1fx") is told, at the top right below the markers' tags.
  ui::Rect ZoomLabel() const;
  /// Where the view's gain is told while it lifts a quiet sample; empty while it does not.
  ui::Rect ViewGainLabel() const;
  /// The loop markers show while the zone loops as it plays now; they take the pointer only when the loop is the
  /// sampler's own, not one that the zone brings from its file.
  bool ShowsLoop() const;
  /// The vertical gain of the waveform, which lifts a quiet sample to fill the view.
  float ViewGain() const { return viewGain_; }
  const ShownZone& Shown() const { return shown_; }
  /// The pieces view: the sample is sliced and "Samp Slice Mode" is on. A click plays the piece under it.
  bool ShowsPieces() const;
  /// The piece at `x`, -1 for none; the one last clicked (or playing).
  int PieceAt(float x) const;
  int SelectedPiece() const { return selectedPiece_; }
  void SelectPiece(int piece);
  /// The pieces' first and last frames.
  const std::vector<std::pair<int, int>>& Pieces() const { return pieces_; }
  /// The piece edge within reach of `x`: the piece, and whether the edge is its end; -1 for none.
  std::pair<int, bool> EdgeAt(float x) const;
  /// Where frame `frame` is drawn.
  float FrameX(double frame) const;
  /// A load is replacing the zones: the view shows its bar, and offers nothing to edit.
  bool ShowsLoading() const { return loading_; }
  /// Whether a pressed piece is being dragged towards a key.
  bool DraggingPiece() const { return pieceDragging_; }
  /// Loads one file, or makes a multisample of several audio files.
  void OpenDroppedFiles(std::span<const std::string> paths);
  /// The menu that a right click at `x` opens; empty when it offers nothing.
  ui::Menu ContextMenu(float x);
  /// Chops to bars or note values at the sample's tempo or the host's; `owner` answers the chop's questions.
  /// `beforeChop`, when set, runs before each chop (not before the host-tempo switch).
  ui::Menu TempoGridMenu(ui::Control& owner, std::function<void()> beforeChop = {});

  void Draw(ui::Canvas& canvas) const override;
  /// Its opaque ground, which hides what lies beneath it.
  ui::Rect OpaqueArea() const override;
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  bool OnWheel(const ui::WheelEvent& event) override;
  bool HandlesRightClick() const override { return true; }
  void OnDrop(std::span<const std::string> paths, ui::Point) override;
  ui::Cursor CursorAt(ui::Point pos) const override;

 private:
  /// What a press holds until its release.
  enum class Gesture { None, Marker, Edge, Scroll, Pan, Piece };
  static constexpr float kPieceDragDistance = 5;

  ui::Rect WaveArea() const;
  ui::Rect ScrollBar() const;
  void RememberPlace();
  void ReturnTo(const SampleViewPlace& place);
  /// Ends a line tied to zones that are no longer those played.
  void EndMessageOfOtherZones();
  /// A status line that tells of the load just started: it says no more than the loading bar.
  void ShowLoadNotice(std::string text);
  void ReadPieces();
  /// The sample of the zone shown when the sampler plays an instrument rather than a sample of its own: the zone chosen
  /// in the zone matrix, else the one that middle C plays at a firm touch.
  std::optional<EditedSample> ShownZoneSample();
  void DrawWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const;
  void DrawWaveDirectly(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const;
  void DrawCloseWave(ui::Canvas& canvas, const ui::Rect& area, double start, double end) const;
  void DrawPieces(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawMarkers(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawLiveChop(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawScrollBar(ui::Canvas& canvas) const;
  void DrawLoading(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawSpectrum(ui::Canvas& canvas) const;
  void DrawVoicePlayhead(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawGrains(ui::Canvas& canvas, const ui::Rect& area) const;
  /// Shows the zone that the sampler last started, unless the user chose one or holds a marker.
  void FollowPlayedZone();
  void FollowKeySwitch();
  void FollowVoices(bool frameDue);
  void FollowGrains(bool audible, bool frameDue);
  /// Takes the streamed zone's outline once the streaming thread has it.
  void ReadStreamOutline();
  /// The frames that play between the start and end markers.
  std::pair<double, double> PlayedFrames() const;
  int LoopMode() const;
  void DrawLoop(ui::Canvas& canvas, const ui::Rect& area) const;
  void DrawViewGain(ui::Canvas& canvas) const;
  std::string ViewGainText() const;
  /// The fraction of the sample under `x`, snapped to a zero crossing when asked.
  double FractionAt(float x, bool snap = false) const;
  std::int64_t FrameAt(float x) const;
  bool LiveChopOn() const;
  void PressLiveChop(const ui::MouseEvent& event);
  void DragMarker(const ui::MouseEvent& event);
  /// The key of the on-screen keys or of the zone matrix under `pos`; -1 for none.
  int KeyUnderPointer(ui::Point pos) const;
  void DropPiece(ui::Point pos);
  /// Shows on the zone matrix where the carried piece would land; `pos` is nothing once it is put down.
  void MarkCarriedPiece(std::optional<ui::Point> pos);

  ParamEdits* params_;
  SamplerEditing* editing_;
  InstrumentFiles* instruments_;
  SampleActions actions_;
  SampleOutline outline_;
  std::vector<float> frames_;     ///< The left channel, for close views and zero crossings.
  std::uint64_t waveSerial_ = 0;  ///< Rises whenever the outline or the frames change.
  ui::KeptPixels keptWave_;
  std::vector<std::pair<int, int>> pieces_;
  SampleZoom zoom_;
  SampleViewPlace& place_;
  bool snap_ = false;
  int selectedPiece_ = -1;
  bool pieceDragging_ = false;      ///< A pressed piece is carried towards a key.
  bool loading_ = false;            ///< The sampler's zones are being replaced: the view shows that instead.
  std::pair<int, int> loadCounts_;  ///< Samples read while `loading_`, and of how many (0 when not known).
  bool spectrumOn_ = false;
  std::unique_ptr<OutputSpectrum> spectrum_;  ///< Made when the overlay is first turned on.
  GLSpectrum spectrumPass_;
  bool spectrumUnshown_ = false;  // bands taken since the view last marked itself for them
  Gesture gesture_ = Gesture::None;
  SampleMarker grabbed_ = SampleMarker::None;
  std::pair<int, bool> edge_{-1, false};  ///< Dragged, or under the pointer.
  /// The frame that the preview or live chop plays, as last drawn; -1 none.
  std::int64_t playhead_ = -1;
  bool followPlayhead_ = false;
  int quietTicks_ = 0;  ///< Since the playhead was last seen; a preview takes a few frames to start.
  std::int64_t chopSignature_ = -1;
  /// The zone matrix's choice (zone, list version) that the shown zone last followed.
  std::pair<int, int> seenSelection_{-1, 0};
  int shownZone_ = -1;
  ShownZone shown_;
  float viewGain_ = 1;
  /// The zone that the sampler last started, as last seen, and the one the view followed.
  kvnode::SamplerReadouts::ZoneStamp seenStarted_, followed_;
  int seenKeySwitch_ = -1;
  bool streamed_ = false;
  std::int64_t overviewSince_ = -1, nextOverviewPoll_ = 0;  ///< -1: not waiting for an outline.
  double voicePlayhead_ = -1;
  bool voicesForward_ = true;
  GrainDots grains_;
  int grainsOsc_ = 0;
  std::string message_;
  std::string name_;
  std::int64_t messageUntil_ = 0;
  std::optional<std::uint64_t> messageActions_;  ///< For a lasting line, the user's actions when it came.
  bool messageTold_ = false;                     ///< Told by the plug-in: ends when a later load lands.
  bool messageGoesWithLoad_ = false;             ///< Tells of a load under way: ends when the load does.
  bool messageTiedToZones_ = false;              ///< Tells of the zones in `messageZones_`: ends when they change.
  std::weak_ptr<const kvnode::ZoneSet> messageZones_;
};

}  // namespace editor
