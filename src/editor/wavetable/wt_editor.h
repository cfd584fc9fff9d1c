#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "editor/keys/key_chain.h"
#include "editor/wavetable/wt_pages.h"
#include "editor/wavetable/wt_views.h"
#include "editor/widgets/widget.h"
#include "model/wavetable/wt_mesh.h"
#include "plugin/wavetables/wt_edit_session.h"

class OscTables;

namespace editor {

/// The full-screen wavetable editor below the header: a header row, the views of the edited table, a frame strip and
/// a panel of tool pages. The documents are the plug-in's; this control holds the editing state of one window, its
/// history among it. It starts hidden; the oscillator panels, the main menu or a test open it.
class KVWtEditor final : public Widget {
 public:
  static constexpr ui::Rect kBounds{0, 64, 1590, 906};

  KVWtEditor(EditorContext& context, OscTables* tables);
  ~KVWtEditor() override;

  void Open(int osc);
  void Close();
  bool IsOpen() const { return open_; }
  /// Tells the window's overlay count when the editor opens or closes.
  std::function<void(bool open)> onOpenChanged;

  /// Null without an instrument.
  WtEditSession* Session() { return session_.get(); }
  WtEditorSettings& Settings() { return settings_; }
  /// The plug-in replaced documents: they are read again and their history goes.
  void ReloadDocuments();
  /// A wavetable or audio file into the edited oscillator, or an image onto the IMAGE page.
  void ImportFile(const std::string& path);

  // What the pages ask of the editor.
  void SelectFrame(int frame);
  void SetPage(WtEditorPage page);
  void AskLoadFromOsc();
  void PromptLoadWavetable();
  void PromptSaveWavetable();
  void ShowLayerMenu(ui::Point at);
  /// Types a new name into the layer's row in the window's line editor, as every name of the editor is typed: it keeps
  /// at most 28 bytes of whole characters, Enter or a click elsewhere keeps the name, Escape drops it.
  void BeginRename(int layer);
  void OpenBlendList(const ui::Rect& anchor);
  void ShowRangeModeList(const ui::Rect& anchor);
  /// A list of choices under a field; `choose` gets the row picked.
  void ShowChoiceList(const ui::Rect& anchor, std::vector<std::string> labels, int current,
                      std::function<void(int)> choose);
  void ApplyGenerator();
  /// Blends the HARMONICS page's spectrum into the frames in scope.
  void ApplyHarmonics();
  void PromptLoadImage();
  /// Blends the edited oscillator's picture into the frames in scope, as the IMAGE page's settings read it.
  void ApplyImage();
  /// The picture as a layer on the IMAGE page, else a layer of the carrier shape.
  void AddLayerButton();
  // The 3D Mesh generator's meshes: built on first use, and the one OBJ file loaded.
  std::string MeshLabel() const;
  void ShowMeshList(const ui::Rect& anchor);
  /// The list of built-in meshes for mesh B.
  void ShowMorphList(const ui::Rect& anchor);
  /// The loaded OBJ mesh's triangle count while it is used, else what the built-in mesh is.
  std::string MeshInfo() const;
  void PromptLoadObj();
  void RandomizeGenerator();

  /// Every region of the shown page, the header and the panel, topmost last.
  WtRegions Regions();
  /// What the header's status line says: the layer a stroke edits, a layer notice, or why the edited table is not
  /// heard.
  std::string StatusText() const;

  void Draw(ui::Canvas& canvas) const override;
  ui::Rect OpaqueArea() const override;
  bool IsHit(ui::Point pos) const override { return open_ && Bounds().Contains(pos); }
  bool HandlesRightClick() const override { return true; }
  void Tick() override;
  void OnMouseDown(const ui::MouseEvent& event) override;
  void OnDoubleClick(const ui::MouseEvent& event) override;
  void OnMouseDrag(const ui::MouseEvent& event) override;
  void OnMouseUp(const ui::MouseEvent& event) override;
  void OnMouseOver(const ui::MouseEvent& event) override;
  void OnMouseOut() override;
  void OnDrop(std::span<const std::string> paths, ui::Point pos) override;
  bool OnWheel(const ui::WheelEvent& event) override;

 private:
  /// A picture that cannot be read changes nothing and says why.
  void ShowImageRefusal(const std::string& path, const Error& error);
  /// A file that gives no table changes nothing; the message names the cause, or what is read when there is none.
  void ShowLoadRefusal(const Error& error);
  /// Reads a table file, or converts an audio file, on the window's thread or in the background.
  void ReadTableFile(int osc, const std::string& path, std::optional<WavetableConversion> conversion,
                     bool inBackground);
  /// Installs the table that a read made, or says why it made none.
  void InstallReadTable(const OscTables::ReadTable& read);
  void FollowSession();
  std::string LibraryFolder() const;
  void SetSliderFromX(int slider, const ui::Rect& rect, float x);
  void PressViews(const ui::MouseEvent& event);
  /// The table point under the pointer in the perspective view (0) or the top view (1).
  std::optional<WtPerspective::Hit> TablePointAt(int view, ui::Point pos) const;
  void StartStroke(int view, ui::Point pos, bool invert);
  void DabAt(ui::Point pos, bool invert);
  void ScrubTo(ui::Point pos);
  void SetFrameMode(WtFrameMode mode);
  void ClearWavePoints();
  void PressWavePoints(const ui::MouseEvent& event);
  void GrabOrAddPoint(int index, int sample);
  void MovePoint(float y);
  void BeginDrawStroke(ui::Point pos, bool straight);
  void DrawStrokeTo(ui::Point pos);
  void AnnounceWhileDrawing();
  void SetHarmonicBar(ui::Point pos);
  void HarmonicSegment(ui::Point from, ui::Point to);
  void StartSlider(int slider, const ui::Rect& rect, float x);
  void DrawHeader(ui::Canvas& canvas, const WtRegions& regions) const;
  void DrawBrushCursor(ui::Canvas& canvas) const;

  std::unique_ptr<WtEditSession> session_;
  OscTables* tables_;
  WtEditorSettings settings_;
  WtViews views_;
  bool open_ = false;
  int seenCounter_ = -1;
  ui::Point hover_{-1, -1}, shownHover_{-1, -1};
  int tooltipRegion_ = -1;
  // A drag that a press started.
  int slider_ = -1;
  ui::Rect sliderRect_;
  bool drawingBars_ = false, rotating_ = false, erasing_ = false, wavePan_ = false;
  /// A drag that chooses the frame, in the view where it began.
  enum class Scrub { None, Perspective, Top, Overview } scrub_ = Scrub::None;
  int strokeView_ = -1;  ///< The view of a running brush stroke.
  ui::Point lastHarmonic_{-1, -1};
  // A freehand line in the frame view: Shift at its start draws it straight from where it began.
  bool drawing_ = false, drawStraight_ = false;
  ui::Point drawStart_, drawLast_;
  /// The edit count after the last edit made through the points; another change of the table drops them.
  int pointsCounter_ = -1;
  std::unique_ptr<WtEditSession::InstallHold> dragHold_;
  std::unique_ptr<WtEditSession::Stroke> stroke_;
  int64_t lastLiveMs_ = 0;
  KeyChain::Hold undoHold_;
  std::array<MeshRec, kBuiltinMeshes + 1> meshes_;
  std::string objName_;
};

/// Lies over the header and swallows its clicks while the wavetable editor covers the window, so that the sound cannot
/// be changed under it.
class KVHeaderGuard final : public ui::Control {
 public:
  KVHeaderGuard(const ui::Rect& bounds, const KVWtEditor& editor) : Control(bounds), editor_(editor) {}
  bool IsHit(ui::Point pos) const override { return editor_.IsOpen() && Bounds().Contains(pos); }

 private:
  const KVWtEditor& editor_;
};

}  // namespace editor
