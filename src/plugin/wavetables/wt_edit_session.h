#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/wavetable/wt_brush.h"
#include "model/wavetable/wt_harmonics.h"
#include "model/wavetable/wt_table_tools.h"
#include "plugin/wavetables/osc_tables.h"
#include "plugin/wavetables/wt_edit_history.h"

/// The table tools of the wavetable editor. The baking ones work on what a layer finally adds, gain and carrier
/// included.
enum class WtTool {
  Interpolate,
  SpectralMorph,
  Normalize,
  SmoothFrames,
  ReverseFrames,
  Mirror,
  Invert,
  LoopBlend,
  PhaseAlign,
  SeamBlend,
  Clear,
};

/// Why a layer operation was refused, shown until the next click in the editor.
enum class WtNotice {
  None,
  LayerLocked,
  LayerHidden,
  LayerLimit,
  MergeDownHidden,
  MergeLocked,
  MergeVisibleTooFew,
  MaskNeedsRange,
  NothingToPaste,
};

/// What the wavetable editor does to the documents, without a window: edits in one bracket, so that each is one undo
/// step; the layer stack; the table tools, on the table or on the selected layer; undo and redo; loading from the
/// oscillator. One per editor window; the documents themselves are the plug-in's. Main thread.
class WtEditSession {
 public:
  static constexpr float kTargetPeak = 0.95f;
  static constexpr int kOscs = OscTables::kOscs;

  explicit WtEditSession(OscTables& tables);

  /// The editor opens on an oscillator: a table that the oscillator no longer plays is read from it again.
  void Open(int osc);
  int EditOsc() const { return editOsc_; }
  /// Closes an open edit first.
  void SetEditOsc(int osc);
  FrameScope& Scope() { return scope_; }
  const FrameScope& Scope() const { return scope_; }
  /// Rises with every change of what the views show.
  int EditCounter() const { return editCounter_; }

  // The document of the edited oscillator.
  void EnsureOscTable();
  std::vector<float> Table() const;
  const std::vector<WtLayer>& Layers() const;
  int SelectedLayer() const;
  const WtLayer* Selected() const;
  int CountVisibleLayers() const;
  /// Selects a layer (or -1, the table); no undo step.
  void SelectLayer(int index);

  // The edit bracket: every change opens an edit before it and closes it after; a closed edit that changed the
  // document is one undo step.
  void BeginEdit();
  void EndEdit();
  /// Installs the edit table into the oscillator and closes the edit.
  void MarkTableChanged();
  /// Composites the layers into the edit table and installs it, unless a drag or stroke holds the install back.
  void RenderLayersToOsc();
  /// Installs without closing the edit: the live sound during a stroke.
  void AnnounceLive();
  /// While held, installs wait; releasing the last hold installs what they held back and closes the edit.
  class InstallHold {
   public:
    explicit InstallHold(WtEditSession& session);
    ~InstallHold();
    InstallHold(const InstallHold&) = delete;
    InstallHold& operator=(const InstallHold&) = delete;

   private:
    WtEditSession& session_;
  };

  /// A brush stroke from press to release: one undo step, installed when it ends. With layers it paints the selected
  /// layer, through the layer's transform; a locked or hidden layer refuses the stroke with a notice. A stroke on a
  /// layer is its own step too, as one on the table is, so that Undo takes back the last stroke and not every stroke
  /// made on the layer since another edit.
  class Stroke {
   public:
    explicit Stroke(WtEditSession& session);
    bool Active() const { return active_; }
    /// The stroke paints the selected layer rather than the table.
    bool OnLayer() const { return active_ && onLayer_; }
    void Dab(int frame, int sample, const BrushSettings& brush);
    /// Sets harmonic levels on the selected frame and, fading over the brush's frame radius, its neighbours.
    void Harmonics(const HarmonicStrokeLevels& levels, float brushSize);
    /// Runs an edit of frames `first`..`last` of the table as it sounds; on a layer, what the edit changes there is
    /// carried back into the layer through the layer's transform.
    void EditFrames(int first, int last, const std::function<void(std::span<float> table)>& edit);
    /// Keeps what the stroke edits as it is now; `Rewind` puts it back, so that a straight line is drawn again from
    /// its start at every move.
    void Checkpoint();
    void Rewind();

   private:
    WtEditSession& session_;
    InstallHold hold_;
    bool onLayer_ = false, active_ = false;
    std::vector<float> saved_;
  };

  /// Makes the edits while it lives one undo step, as a generated table with its harmonics and its alignment.
  class EditBracket {
   public:
    explicit EditBracket(WtEditSession& session);
    ~EditBracket();
    EditBracket(const EditBracket&) = delete;
    EditBracket& operator=(const EditBracket&) = delete;

   private:
    WtEditSession& session_;
    bool outer_;
  };

  // The layer stack of the edited oscillator.
  bool AddLayer(std::vector<float> table, LayerKind kind, int shape, bool seamSmooth, std::vector<std::uint8_t> mask,
                float gain, std::string name = {});
  void PasteAsLayer();
  void DuplicateLayer();
  void DeleteLayer();
  void ClearLayers();
  void MoveLayer(int direction);
  void MergeDown();
  void MergeLayers();
  void Flatten();
  void RenameLayer(int index, std::string_view text);
  void SetLayerBlend(LayerBlend mode);
  void ToggleLayerLock(int index);
  void ToggleLayerVisible(int index);
  enum class MaskAction { FromRange, Invert, Clear };
  void SetLayerMask(MaskAction action);
  /// Opacity and transform of the selected layer, as a slider sets them.
  void SetLayerOpacity(float opacity);
  void SetLayerTransform(const LayerTransform& transform);
  /// "Reset Layer Table": without a selected layer, the frames in scope of the table (under the layers, when there
  /// are some) become 0.55 of a carrier shape (0 sine, 1 saw, 2 square, 3 triangle, 4 silence); with one, the layer's
  /// transform is undone and the layer shown. A locked layer refuses with a notice.
  void ResetLayerTable(int carrier);
  /// False without a selected layer; a locked layer, or with `requireVisible` a hidden one, sets a notice.
  bool CheckLayerEditable(bool requireVisible);

  // Table tools, on the edit table, or on the selected layer when there are layers. `strength` 0..1 is the brush
  // strength, which Smooth Frm uses.
  void RunTool(WtTool tool, float strength = 0.5f);
  static bool IsBakingTool(WtTool tool) { return tool == WtTool::SpectralMorph; }
  /// Blends a table of values 0..1 into the frames in scope, times a carrier wave (0..3, or none): added on top, or
  /// cross-faded by `strength` (at least 0.05). On a layer, through the layer's gain.
  void ApplyTableWithCarrier(std::span<const float> source, bool add, int carrier, float strength, bool autoSeam);
  /// One cycle of a basic wave (type 0 sine, 1 saw, 2 triangle, 3 square) repeated `repeat` times per frame, added
  /// or cross-faded into the frames in scope.
  void ApplyShapeToTable(bool add, int waveType, int repeat, float strength, bool autoSeam);
  /// Cross-fades the frames in scope towards a whole table by `strength` (at least 0.05); on a layer, towards what the
  /// layer finally adds.
  void CrossfadeTable(std::span<const float> source, float strength);
  /// A picture's three colour channels as the levels of a carrier at one, two and three times its pitch (or, with no
  /// carrier, their mean as the wave), cross-faded into the frames in scope.
  void ApplyRgbImage(std::span<const float> red, std::span<const float> green, std::span<const float> blue, int carrier,
                     float strength, bool autoSeam);
  /// Blends one cycle (2048 samples) into every frame in scope by `strength` (at least 0.05), on a layer as what the
  /// layer finally adds.
  void BlendCycle(std::span<const float> cycle, float strength);
  void CopyRange();
  int CopyFrameCount() const { return copyFrameCount_; }

  // History of the edited oscillator.
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  /// Replaces the edit table with what the oscillator plays. With layers, the layers go, in one undo step that brings
  /// them back; nothing is installed, since the oscillator already plays it.
  void LoadFromOsc(bool openEdit);
  /// Runs a load into the edited oscillator (which drops its document) so that one undo step brings back what was
  /// edited before; false when `load` failed, and then nothing changed.
  bool ApplyImportedTable(const std::function<bool()>& load);

  /// Forgets the history of every oscillator whose document the plug-in reset since the last call.
  void FollowPluginResets();

  WtNotice Notice() const { return notice_; }
  std::string NoticeText() const;
  void ClearNotice() { notice_ = WtNotice::None; }
  void ShowNotice(WtNotice notice) { SetNotice(notice); }
  /// True once after an operation that wants the LAYERS page shown.
  bool TakeLayersPageRequest() { return std::exchange(layersPageRequest_, false); }

 private:
  struct Raise {
    explicit Raise(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~Raise() { flag_ = before_; }
    Raise(const Raise&) = delete;
    Raise& operator=(const Raise&) = delete;
    bool& flag_;
    bool before_;
  };

  static bool IsWhole(const std::vector<float>& table);
  /// A mask that holds no frame back is stored as none.
  static std::vector<std::uint8_t> StoredMask(std::vector<std::uint8_t> mask);
  WtEditDoc& Doc() { return tables_.Doc(editOsc_); }
  const WtEditDoc& Doc() const { return tables_.Doc(editOsc_); }
  std::vector<float> CopyTable() const;
  WtUndoStep TakeSnapshot(int osc);
  void RestoreSnapshot(int osc, const WtUndoStep& step);
  void StepHistory(bool redo);
  void BeginLayerEdit();
  void RestoreBaseTable();
  void FlattenLayers();
  void SetNotice(WtNotice notice);
  std::vector<float> BaseOrTable();
  WtLayer MakeMergedLayer(std::vector<float> result, const std::vector<float>& before, std::string name);
  bool PrepareSelectedLayer();
  void RunToolOn(WtTool tool, std::span<float> table, const FrameScope& scope, float strength, float layerGain);
  /// Runs an edit of a whole table on the edit table, or on the selected layer's with its gain and scope; baking puts
  /// the layer's carrier and gain into its table first.
  void EditTableOrLayer(bool baking, const std::function<void(std::span<float>, const FrameScope&, float gain)>& edit);
  void Changed() { ++editCounter_; }

  OscTables& tables_;
  int editOsc_ = 0;
  FrameScope scope_;
  WtEditHistory history_;
  WtUndoStep pendingBefore_;
  int pendingOsc_ = -1;
  bool suppressFlatten_ = false, commitHeld_ = false, bracketHeld_ = false;
  int installHolds_ = 0;
  bool installPending_ = false;
  std::vector<float> copyFrames_;
  int copyFrameCount_ = 0;
  WtNotice notice_ = WtNotice::None;
  bool layersPageRequest_ = false;
  int editCounter_ = 0;
  std::array<int, kOscs> seenResets_{};
  std::uint32_t noiseSeed_ = 2654435769u;
};
