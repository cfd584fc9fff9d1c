/*
 * Answers a parameter change: the user's own edit gets an undo step first, and then the settings
 * that follow from it are made through Imply. The order matters, because Imply refreshes the step
 * that PushParamStep has just made.
 */
#include "plugin/params/edit_reactions.h"

#include <algorithm>
#include <utility>

#include "model/effects/fx_sends.h"
#include "model/params/param_families.h"
#include "plugin/editor_listener.h"

void EditReactions::OnParamChangeUI(ParamId id, ParamSource source) {
  const ParamValues& values = plugin_.Params();
  bool leftModeOff = false;
  if (id == kAudioInMode) {
    // The mode is recorded for every source, before the return below, so the next change is
    // compared with the mode that was really in force. Going from 0 to 2 leaves "off", going from
    // 1 to 2 does not.
    const int mode = values.GetInt(id), before = std::exchange(lastAudioInMode_, mode);
    leftModeOff = before == 0 && mode != 0;
    const bool fromOutside = source != ParamSource::Ui && (mode != before || links_.IsRestoring());
    plugin_.EditorView().ShowAudioInputMode(mode, fromOutside);
  }
  // A change made with ParamSource::Delegate ends here, so an implied setting implies nothing
  // further.
  if (source != ParamSource::Ui || history_.IsSuppressed()) return;

  history_.PushParamStep(id);
  if (cascadeSuppressed_.InUse()) return;
  if (id == kXMorphOn && values.GetBool(id)) AddXMorphRoutes();
  // Only switching on excludes the other side; turning a send or a master switch to zero leaves
  // the rest alone.
  if (values.GetBool(id)) KeepSendsExclusive(id);
  if (id == kSampSection) Imply(kSamplerOn, 1);
  ClearSubOctave(id);
  if (leftModeOff && editorOpen_) OpenAudioInput();
}

// The morph is heard only through routes; these two fade from one filter to the other.
void EditReactions::AddXMorphRoutes() {
  const auto isMorphRoute = [](const ModRoute& route) {
    return route.source == ModSourceId::XMorphA || route.source == ModSourceId::XMorphB;
  };
  // One route from either source is enough to leave the user's own routing as it is.
  if (std::ranges::any_of(routes_.CopyModRoutes(), isMorphRoute)) return;
  routes_.AddMatrixSlot(ModSourceId::XMorphA, ModDestId::Filter2Mix, -1);
  routes_.AddMatrixSlot(ModSourceId::XMorphB, ModDestId::Filter1Mix, -1);
  history_.PushMatrixUndoStep();
}

// An effect sits either on the master bus or behind the sends of its sources.
void EditReactions::KeepSendsExclusive(ParamId switchedOn) {
  for (const FxSendInfo& effect : kFxSends) {
    if (switchedOn != effect.masterSwitch) continue;
    for (const ParamId send : effect.oscSends) Imply(send, 0);
    Imply(effect.samplerSend, 0);
    Imply(effect.miniSend, 0);
  }
  // The reverse case: a send was raised, so the effect's master switch goes off.
  if (const auto effect = FxForSendParam(switchedOn)) Imply(FindFxSends(*effect)->masterSwitch, 0);
}

// "Sub Pitch" takes the place of "SubOct".
void EditReactions::ClearSubOctave(ParamId edited) {
  for (std::size_t osc = 0; osc < kOscIds.subPitch.size(); ++osc)
    if (edited == kOscIds.subPitch[osc]) Imply(kOscIds.subOctave[osc], 0);
}

void EditReactions::OpenAudioInput() {
  constexpr double kClosedLevel = 0.001;
  // A level that is already open stays: 0.3 is kept, while 0 becomes 1.
  if (plugin_.Params().Get(kAudioIn) < kClosedLevel) Imply(kAudioIn, 1);
}

void EditReactions::Imply(ParamId id, double value) {
  if (plugin_.Params().Get(id) == value) return;
  plugin_.EditParam(id, value, ParamSource::Delegate);
  history_.RefreshUndoStepParam(id);
}
