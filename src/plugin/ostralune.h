#pragma once

#include <memory>

#include "base/shared_service.h"
#include "engine/core/engine.h"
#include "files/library/session_lock.h"
#include "files/library/update_check.h"
#include "files/library/wavetable_library.h"
#include "platform/running_marker.h"
#include "plugin/audio/renderer.h"
#include "plugin/editor_settings.h"
#include "plugin/host/plugin.h"
#include "plugin/idle_service.h"
#include "plugin/instruments/instrument_files.h"
#include "plugin/instruments/orchestra.h"
#include "plugin/midi/performance.h"
#include "plugin/params/ab_morph.h"
#include "plugin/params/edit_reactions.h"
#include "plugin/params/param_links.h"
#include "plugin/params/pending_params.h"
#include "plugin/preference_sync.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/session/preset_actions.h"
#include "plugin/session/session.h"
#include "plugin/session/shape_edits.h"
#include "plugin/undo/undo_history.h"
#include "plugin/undo/undo_parts.h"
#include "plugin/wavetables/osc_tables.h"

/// One instance of the synthesizer. It owns the parts and passes the host's calls on to them; whatever else the editor
/// or a loader wants, it asks of a part. It is large: keep it on the heap.
class Ostralune final : public Plugin, private UndoTargets {
 public:
  explicit Ostralune(Host& host);

  // Any thread; each part says who may do what with it.
  kvnode::Engine& Engine() { return engine_; }
  WavetableLibrary& Wavetables() { return *wavetables_; }
  Renderer& Audio() { return renderer_; }
  Performance& GetPerformance() { return performance_; }
  PendingParams& Pending() { return pendingParams_; }
  ParamLinks& Links() { return links_; }
  PreferenceSync& UserPreferences() { return preferences_; }
  AbMorph& Morph() { return morph_; }
  UndoHistory& History() { return history_; }
  EditReactions& Reactions() { return reactions_; }
  IdleService& Idle() { return idle_; }
  Session& Sound() { return session_; }
  ShapeEdits& Shapes() { return shapes_; }
  PresetActions& Presets() { return presets_; }
  /// Whether the maker offers a later version. It asks at most once a day, and never while no site is built in.
  const UpdateCheck& Updates() const { return *updates_; }
  SamplerEditing& Editing() { return editing_; }
  OscTables& Tables() { return tables_; }
  Orchestra& Orchestral() { return orchestra_; }
  InstrumentFiles& Instruments() { return instruments_; }

  // Main thread.
  EditorSettings& EditorState() { return editorSettings_; }
  /// Plays the message at the start of the next sub-block, as if it came from the host.
  void SendMidiFromEditor(const MidiMessage& message) { renderer_.Midi().SendMidiMsgFromUI(message); }
  /// The keys to show down: those that the synthesizer holds and the editor's presses on their way to it, which show
  /// in the frame after the press rather than once the audio thread has played them.
  KeySet KeysToShow() {
    const KeySet ahead = renderer_.Midi().KeysAhead();
    return performance_.KeysToShow() | ahead;
  }

  ParamTextContext TextContext() const override;
  void OnParamChange(ParamId id) override;
  void OnReset(const ProcessSetup& setup) override;
  void OnActivate(bool active) override;
  void ProcessBlock(const AudioBlock& block) override { renderer_.ProcessBlock(block); }
  void OnParamChangeUI(ParamId id, ParamSource source) override;
  void OnEditorOpen(bool open) override;
  void Undo() override { history_.Undo(); }
  void Redo() override { history_.Redo(); }
  void OnIdle() override { idle_.Tick(); }
  std::optional<Bytes> SerializeState() override;
  /// Brings an open editor up to date with a sound that was replaced: restored, undone, redone or copied into.
  void ShowReplacedSound(bool documentsToo = true);
  bool UnserializeState(ByteSpan state) override;
  std::uint64_t StateRevision() override { return paramChanges_.load(std::memory_order_relaxed) + session_.Revision(); }

 private:
  /// After the session applied a sound: the wavetables it names, the wavetable editor's documents, the undo history
  /// and the window start again from it.
  void FollowAppliedSound(std::string_view undoLabel);
  std::string CurrentPresetPath() const override;
  void RestorePresetPath(const std::string& path) override;
  bool IsEditorLive(int osc) const override;
  void RestoreEditorTable(int osc, bool live) override;
  void ShowUndoneSound() override { ShowReplacedSound(); }

  // A part may use those above it from its construction to its destruction.
  std::shared_ptr<SessionLock> sessionLock_ = SharedService<SessionLock>();
  std::shared_ptr<platform::RunningMarker> runningMarker_;
  std::shared_ptr<WavetableLibrary> wavetables_ = SharedService<WavetableLibrary>();
  std::shared_ptr<UpdateCheck> updates_ = SharedService<UpdateCheck>();
  kvnode::Engine engine_{wavetables_.get()};
  PendingParams pendingParams_{*this};
  ParamLinks links_{Params(), pendingParams_};
  AbMorph morph_{*this};
  Performance performance_{*this, engine_, pendingParams_};
  Renderer renderer_{Params(), engine_, performance_};
  PreferenceSync preferences_{performance_, renderer_.Conditions()};
  UndoHistory history_{{*this, engine_.Inputs(), renderer_, links_, morph_, performance_, session_, *this}};
  EditReactions reactions_{*this, engine_.Inputs().routes, history_, links_};
  int editorsOpen_ = 0;  ///< Editors open on this instance, on the editor's thread.
  IdleService idle_{{*this, engine_, renderer_, morph_, pendingParams_, performance_, presets_, editing_, orchestra_,
                     history_, preferences_, session_, *wavetables_, links_, instruments_}};
  // Their jobs run on the session's runner, which ends them before these parts end.
  SamplerEditing editing_{{*this, engine_, renderer_, session_, history_, *wavetables_}};
  Orchestra orchestra_{*this, engine_.Inputs(), links_, session_};
  Session session_{{*this, engine_, renderer_, links_, performance_, *wavetables_,
                    [this](std::string_view undoLabel) { FollowAppliedSound(undoLabel); },
                    [this](int osc) { return tables_.IsEditorLive(osc); }}};
  ShapeEdits shapes_{*this, engine_.Inputs(), session_, history_};
  PresetActions presets_{*this, renderer_, links_, preferences_, session_, history_};
  OscTables tables_{*this, engine_.Inputs(), session_, history_};
  InstrumentFiles instruments_{engine_.Inputs(), session_, orchestra_};
  EditorSettings editorSettings_;
  std::atomic<std::uint64_t> paramChanges_{0};  ///< Stored values, from any thread.
};
