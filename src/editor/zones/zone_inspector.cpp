/*
 * Draws and edits one line of settings for the zone selected in the sampler. A press records the
 * zone, the list version and the values it held; each drag event then works out new values from
 * those recorded ones and hands them to the zone editor, and the release pushes an undo step. An
 * edit stays bound to its list version, so one that was begun on a replaced list is dropped.
 * Settings that belong to the zone's own sound travel together as one record through CommitSound,
 * while key, velocity, level, pan, tune and round robin have setters of their own. Tick repaints
 * when a hash of the shown state changes, ends timed messages and opens the delayed Choke menu.
 */
#include "editor/zones/zone_inspector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/number_text.h"
#include "editor/links/page_links.h"
#include "editor/links/param_edits.h"
#include "editor/zones/key_b.h"
#include "model/note_names.h"
#include "model/params/param_families.h"
#include "model/params/param_ids.h"
#include "model/params/param_info.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "plugin/undo/undo_history.h"
#include "ui/dialogs/menu.h"
#include "ui/dialogs/message.h"
#include "ui/text.h"

namespace editor {
namespace {

// Indexed by field number, so the order must match the field constants. The last is empty because
// Draw gives the Delete cell its value text alone.
constexpr std::array<const char*, ZoneInspector::kFieldCount> kLabels{
    "Root",  "Low Key", "High Key", "Low Vel", "High Vel", "Volume", "Pan",    "Tune", "Round Robin", "Attack",
    "Decay", "Sustain", "Release",  "Reverse", "One-Shot", "Filter", "Cutoff", "Reso", "Choke",       ""};
/// The order in which a click steps the filter: Global, LP, HP, BP, Off.
constexpr std::array<int, 5> kFilterCycle{-1, 1, 2, 3, 0};
// Limits of a Volume drag, not of what can be shown: a zone at -50 dB reads as such, but its first
// drag brings it up to -36.
constexpr float kMinDb = -36, kMaxDb = 18;
// Vertical travel below which a press on Filter still counts as a click.
constexpr float kFilterDragPixels = 6;
constexpr int kMessageMs = 2600;
constexpr const char* kTooltip =
    "Selected Zone: drag a field up or down to edit it (Shift = fine). Attack to Choke set this zone's own sound; "
    "Global = it follows the sampler envelope / filter. Double-click a field to set it back to Global. Click Reverse "
    "or One-Shot to switch it, click Filter to step Global / LP / HP / BP / Off. Click Choke to pick a group: pads "
    "with the same Choke group cut each other. Delete removes the zone.";
constexpr const char* kKeyBTip =
    "KEY/B: the selected zone plays on every key with standard Volume, Pan and Key Range (the other zones are "
    "removed; Ctrl+Z brings them back)";

// Position of a type in the click order, not the type itself: Off is type 0 but gives 4. A type
// not in the list counts as Global.
int FilterTypeIndex(int type) {
  const auto at = std::find(kFilterCycle.begin(), kFilterCycle.end(), type);
  return at == kFilterCycle.end() ? 0 : static_cast<int>(at - kFilterCycle.begin());
}

// The names stand in the order of kFilterCycle, so the two lists must be changed together.
const char* FilterTypeName(int type) {
  static constexpr std::array<const char*, 5> kNames{"Global", "LP", "HP", "BP", "Off"};
  return kNames[FilterTypeIndex(type)];
}

// The unit follows the size: 9.5 gives "9.5 ms", 250 gives "250 ms" and 1500 gives "1.50 s". Zero
// or less marks a stage the zone leaves unset.
std::string FormatZoneTime(float ms) {
  if (ms <= 0) return "SFZ";
  if (ms < 10) return Format("%.1f ms", ms);
  if (ms < 1000) return Format("%.0f ms", ms);
  return Format("%.2f s", ms / 1000);
}

// The floor keeps the logarithm finite: a gain of 0 reads as -80 dB.
float Db(float gain) { return 20 * std::log10(std::max(gain, 1e-4f)); }

/// The envelope that the sampler follows (ENV 1 while zones keep their own), as a zone's own envelope. Nothing when
/// its stages run in note values, whose length depends on a tempo that the editor does not know.
std::optional<ZoneSettingsRecord> SamplerEnvelope(const ParamEdits* params) {
  if (!params) return std::nullopt;
  // The source index counts envelopes from 1, so 2 gives entry 1. Index 0 would give -1 and is
  // clamped to the first envelope.
  const auto env = static_cast<std::size_t>(std::clamp(params->Index(kSamplerEnvSource) - 1, 0, kEnvIds.kCount - 1));
  if (params->Index(kEnvIds.sync[env]) != 0) return std::nullopt;
  const auto ms = [&](ParamId id) { return static_cast<float>(params->Plain(id)); };
  const ParamId sustain = kEnvIds.sustain[env];
  ZoneSettingsRecord sound;
  // The times are kept above zero, at the same minimums DragTo uses: zero would count as unset,
  // and a drag that multiplies could never leave it.
  sound.attackMs = std::max(0.5f, ms(kEnvIds.attack[env]));
  sound.decayMs = std::max(1.0f, ms(kEnvIds.decay[env]));
  // Divided by the parameter's own maximum to reach the zone's 0 to 1 scale: with a maximum of
  // 100, 70 becomes 0.7.
  sound.sustain = std::clamp(static_cast<float>(params->Plain(sustain) / GetParamInfo(sustain).max), 0.0f, 1.0f);
  sound.releaseMs = std::max(1.0f, ms(kEnvIds.release[env]));
  return sound;
}

/// Where an envelope drag starts: the zone's own values, with defaults for the stages it leaves unset; for a zone
/// that follows the sampler's envelope, that envelope.
ZoneSettingsRecord EnvelopeStart(ZoneSettingsRecord sound, const ParamEdits* params) {
  // A sustain of 0 is a real level, so only a negative one is unset; for the times, 0 is unset
  // too.
  const bool own = sound.attackMs > 0 || sound.decayMs > 0 || sound.sustain >= 0 || sound.releaseMs > 0;
  if (const std::optional<ZoneSettingsRecord> global = SamplerEnvelope(params); !own && global) {
    sound.attackMs = global->attackMs, sound.decayMs = global->decayMs;
    sound.sustain = global->sustain, sound.releaseMs = global->releaseMs;
    return sound;
  }
  // Reached when the zone has a stage of its own, or when there is no envelope to copy. A zone
  // with only an attack of 50 ms starts from 50, 8, full sustain and 12, and the drag then commits
  // all four.
  const auto start = [own](float value, float fallback) { return own && value > 0 ? value : fallback; };
  sound.attackMs = start(sound.attackMs, 14);
  sound.decayMs = start(sound.decayMs, 8);
  sound.sustain = own && sound.sustain >= 0 ? std::clamp(sound.sustain, 0.0f, 1.0f) : 1;
  sound.releaseMs = start(sound.releaseMs, 12);
  return sound;
}

}  // namespace

// Gathers all the settings that SetZoneSound takes in one go. Callers change one member of this
// copy, so that the others go back as they were.
ZoneSettingsRecord SoundOf(const kvnode::Zone& zone) {
  ZoneSettingsRecord sound;
  sound.attackMs = zone.attackMs, sound.decayMs = zone.decayMs, sound.sustain = zone.sustain;
  sound.releaseMs = zone.releaseMs;
  sound.reverse = zone.reverse, sound.oneShot = zone.oneShot;
  sound.filterType = zone.filterType, sound.cutoffHz = zone.cutoffHz, sound.resonance = zone.resonance;
  sound.chokeGroup = zone.chokeGroup, sound.offBy = zone.offBy;
  return sound;
}

// The sampler, history and parameter links may be null, and the methods check for it. The
// selection is held by reference in the context's state, not owned here.
ZoneInspector::ZoneInspector(EditorContext& context)
    : Widget(context, {}),
      sampler_(context.Links().sampler),
      history_(context.Links().history),
      params_(context.Links().params),
      selection_(context.State<ZoneSelection>()) {
  SetOpaqueGround(true);
  SetTooltip(kTooltip);
}

// FieldAt does the inverse of this arithmetic; a change to the layout must be made in both.
ui::Rect ZoneInspector::FieldRect(int field) const {
  const ui::Rect b = Bounds();
  const float w = (b.Width() - kTitleWidth) / static_cast<float>(kFieldCount), left = b.left + kTitleWidth + field * w;
  return {left, b.top + 1, left + w, b.bottom - 1};
}

// Shared by drawing, hit tests and repaint marks. OnMouseDown tests it before the fields.
ui::Rect ZoneInspector::KeyBRect() const {
  const ui::Rect b = Bounds();
  return {b.left + 102, b.top + 5, b.left + 146, b.bottom - 5};
}

// The order of the tests matters: ReadZone fails without a sampler, so sampler_ is not null by the
// time its slices are asked. The result only affects how the button is drawn; a press runs RunKeyB
// either way.
bool ZoneInspector::KeyBEnabled() const {
  kvnode::Zone z;
  const int zone = SelectedZone();
  return zone >= 0 && ReadZone(zone, z) && z.name.empty() && sampler_->Slices().CanMapWholeSample();
}

// The message takes the place of the fields until Tick clears it. A new one replaces the old and
// starts the time afresh.
void ZoneInspector::ShowMessage(std::string text) {
  message_ = std::move(text);
  messageUntilMs_ = Context().GetScene().NowMs() + kMessageMs;
  SetDirty();
}

void ZoneInspector::RunKeyB() {
  const int zone = SelectedZone();
  if (!sampler_ || zone < 0) {
    ShowMessage("KEY/B: click a zone in the matrix first");
    return;
  }
  // The answer goes on this line, beside the button that was pressed, where the user looks.
  const int result = sampler_->Slices().MapSlicesToPads(-1, zone);
  // A result of 0 or more is the zone to select. A negative one leaves the selection alone, and
  // KeyBMessage puts it into words.
  if (result >= 0) selection_.Select(sampler_, result);
  ShowMessage(KeyBMessage(result, zone, -1));
}

int ZoneInspector::FieldAt(ui::Point at) const {
  const ui::Rect b = Bounds();
  if (!b.Contains(at) || at.x < b.left + kTitleWidth) return -1;
  const float w = (b.Width() - kTitleWidth) / static_cast<float>(kFieldCount);
  // With no room left beside the title the cells have no width, and the division below must not
  // run.
  if (w <= 0) return -1;
  const int field = static_cast<int>(std::floor((at.x - b.left - kTitleWidth) / w));
  // Rounding at the right edge could yield kFieldCount, one past the last cell.
  return field >= 0 && field < kFieldCount ? field : -1;
}

std::string ZoneInspector::FieldText(int field, const kvnode::Zone& z) {
  // Decides all four stages together: once the envelope is the zone's own, a stage left unset
  // reads "SFZ" instead of "Global".
  const bool ownEnvelope = z.DefinesEnvelope();
  switch (field) {
    case kRoot: return MidiNoteName(z.rootKey);
    case kLowKey: return MidiNoteName(z.lowKey);
    case kHighKey: return MidiNoteName(z.highKey);
    // Velocities are stored from 0 to 1 and shown from 0 to 127: 0.5 gives 63.5 and reads as 64.
    case kLowVel: return std::to_string(static_cast<int>(std::round(z.velLow * 127)));
    case kHighVel: return std::to_string(UnitToMidi127(z.velHigh));
    case kVolume: return Format("%+.1f dB", Db(z.gain));
    case kPan: return Format("%+.0f %%", z.pan * 100);
    case kTune: return Format("%+d ct", static_cast<int>(std::lround(z.tuneCents)));
    case kRoundRobin: return z.rrGroup < 1 ? "Off" : std::to_string(z.rrGroup);
    case kAttack: return ownEnvelope ? FormatZoneTime(z.attackMs) : "Global";
    case kDecay: return ownEnvelope ? FormatZoneTime(z.decayMs) : "Global";
    case kSustain:
      if (!ownEnvelope) return "Global";
      return z.sustain < 0 ? "SFZ" : Format("%.0f %%", z.sustain * 100);
    case kRelease: return ownEnvelope ? FormatZoneTime(z.releaseMs) : "Global";
    case kReverse: return z.reverse ? "On" : "Off";
    case kOneShot: return z.oneShot ? "On" : "Off";
    case kFilter: return FilterTypeName(z.filterType);
    case kCutoff:
      if (z.cutoffHz <= 0) return "Global";
      return z.cutoffHz >= 1000 ? Format("%.2f kHz", z.cutoffHz / 1000) : Format("%.0f Hz", z.cutoffHz);
    case kReso: return z.resonance < 0 ? "Global" : Format("%.0f %%", z.resonance * 100);
    // One number can stand for the pair only while both are equal. Group 1 with off-by 2 reads
    // "SFZ".
    case kChoke:
      if (z.chokeGroup == 0 && z.offBy == 0) return "Off";
      return z.chokeGroup == z.offBy ? std::to_string(z.chokeGroup) : "SFZ";
    case kDelete: return "Delete";
    default: return {};
  }
}

// Copies the zone out, so the caller's copy outlives a change of list. Returns false, with `out`
// untouched, when there is no sampler, no selection, a load under way or an index past the end.
bool ZoneInspector::ReadZone(int zone, kvnode::Zone& out) const {
  if (!sampler_ || zone < 0 || sampler_->Zones().IsBusy()) return false;
  const auto set = sampler_->Zones().ZoneSnapshot();
  if (zone >= static_cast<int>(set->zones.size())) return false;
  out = set->zones[zone];
  return true;
}

// A failed check also ends the edit, which turns the remaining drags and the release into no-ops.
// sampler_ needs no test here: editField_ is set only after ReadZone has succeeded.
bool ZoneInspector::EditStillValid() {
  if (editField_ < 0) return false;
  kvnode::Zone zone;
  if (sampler_->Zones().ListVersion() != editVersion_ || !ReadZone(editZone_, zone)) {
    editField_ = -1;
    return false;
  }
  return true;
}

// Done only when the zone was still the one pressed on once the change was made: a zone list replaced meanwhile
// takes nothing, and then no undo step is pushed for it.
bool ZoneInspector::CommitSound(const ZoneSettingsRecord& sound) {
  // Needs editField_, editZone_ and editVersion_ to be set, which is why ResetToGlobal and the
  // Choke menu fill them in first and clear the field afterwards.
  if (!EditStillValid()) return false;
  sampler_->Zones().SetZoneSound(editZone_, sound);
  return EditStillValid();
}

// OnMouseUp and DeleteZone ask for a merge; a reset and a choice in the Choke menu do not.
void ZoneInspector::PushUndo(bool merge) {
  if (history_) history_->PushMatrixUndoStep(merge);
}

void ZoneInspector::Tick() {
  if (!sampler_ || !IsVisible()) return;
  if (!message_.empty() && Context().GetScene().NowMs() >= messageUntilMs_) {
    message_.clear();
    SetDirty();
  }
  // Due once the double-click time has passed since the release. OnDoubleClick sets it back to -1,
  // so a double-click resets the field without a menu opening.
  if (chokeMenuDueMs_ >= 0 && Context().GetScene().NowMs() >= chokeMenuDueMs_) {
    chokeMenuDueMs_ = -1;
    OpenChokeMenu();
  }
  if (const std::uint64_t hash = ShownHash(); hash != shownHash_) {
    shownHash_ = hash;
    SetDirty();
  }
}

std::uint64_t ZoneInspector::ShownHash() const {
  // What the line shows changes only with these and the hover, which marks what it lights itself; reading them copies
  // no zone.
  std::uint64_t hash = 1469598103934665603ull;
  // Needs a sampler, which Tick has checked. Of the message only its presence counts, as
  // ShowMessage marks a new text itself.
  ZoneEditor& zones = sampler_->Zones();
  for (const std::int64_t value :
       {std::int64_t{SelectedZone()}, std::int64_t{zones.EditGeneration()}, std::int64_t{zones.ListVersion()},
        std::int64_t{zones.IsBusy()}, std::int64_t{message_.empty()}}) {
    hash ^= static_cast<std::uint64_t>(value);
    hash *= 1099511628211ull;
  }
  return hash;
}

void ZoneInspector::OnMouseDown(const ui::MouseEvent& event) {
  if (!event.IsLeft()) return;
  // KEY/B is only armed here; it runs at the release, if that is still on the button.
  if (KeyBRect().Contains(event.pos)) {
    keyBPressed_ = true;
    SetDirty();
    return;
  }
  const int field = FieldAt(event.pos), zone = SelectedZone();
  kvnode::Zone z;
  if (field < 0 || zone < 0 || !ReadZone(zone, z)) return;
  // Acts at the press and begins no edit, so the release has nothing to commit.
  if (field == kDelete) {
    DeleteZone(zone, sampler_->Zones().ListVersion());
    return;
  }
  editField_ = field, editZone_ = zone, editVersion_ = sampler_->Zones().ListVersion();
  pressY_ = event.pos.y, changed_ = false;
  // Lets the release tell whether some other undo step was pushed during the drag.
  if (history_) undoCursor_ = history_->Cursor(), undoCount_ = history_->Count();
  // Drags start from these values, not from the last result, so moving the pointer back to where
  // it was pressed brings the old value back.
  atPress_ = z;
  soundAtPress_ = SoundOf(z);
  // Switched at the press; the release then pushes the undo step because changed_ is set. DragTo
  // ignores these two fields.
  if (field == kReverse || field == kOneShot) {
    ZoneSettingsRecord sound = soundAtPress_;
    (field == kReverse ? sound.reverse : sound.oneShot) ^= true;
    changed_ = CommitSound(sound);
    SetDirty();
  }
}

void ZoneInspector::OnDoubleClick(const ui::MouseEvent& event) {
  chokeMenuDueMs_ = -1;
  // The button is not armed again, so the second click of a pair does not run KEY/B a second time.
  if (KeyBRect().Contains(event.pos)) return;
  const int field = FieldAt(event.pos);
  if ((field >= kAttack && field <= kRelease) || (field >= kFilter && field <= kChoke)) {
    ResetToGlobal(field);
    return;
  }
  // Fields without a Global state take the second click as a plain press, so Reverse switches
  // again.
  OnMouseDown(event);
}

void ZoneInspector::ResetToGlobal(int field) {
  const int zone = SelectedZone();
  kvnode::Zone z;
  if (!ReadZone(zone, z)) return;
  ZoneSettingsRecord sound = SoundOf(z);
  // A double-click on one stage clears all four, as a single stage left set would keep the
  // envelope the zone's own. Choke has no -1: its neutral value is 0.
  if (field >= kAttack && field <= kRelease)
    sound.attackMs = sound.decayMs = sound.sustain = sound.releaseMs = -1;
  else if (field == kFilter)
    sound.filterType = -1;
  else if (field == kCutoff)
    sound.cutoffHz = -1;
  else if (field == kReso)
    sound.resonance = -1;
  else
    sound.chokeGroup = sound.offBy = 0;
  editField_ = field, editZone_ = zone, editVersion_ = sampler_->Zones().ListVersion();
  if (CommitSound(sound)) PushUndo(false);
  editField_ = -1;
  SetDirty();
}

void ZoneInspector::OnMouseDrag(const ui::MouseEvent& event) {
  if (editField_ < 0) return;
  if (!EditStillValid()) return;
  DragTo(pressY_ - event.pos.y, event.mods.shift);
  SetDirty();
}

void ZoneInspector::DragTo(float rise, bool fine) {
  ZoneEditor& zones = sampler_->Zones();
  // Nothing changes once the list is replaced, even by a load that lands in the middle of this call.
  const ZoneRef target(editZone_, editVersion_);
  // Shift makes the movement count a quarter. Round Robin, Filter and Choke use the raw rise, so
  // Shift does not change them.
  const float f = fine ? 0.25f : 1, b = rise * f;
  const auto steps = [](float amount) { return static_cast<int>(std::round(amount)); };
  const kvnode::Zone& z = atPress_;
  ZoneSettingsRecord sound = soundAtPress_;
  switch (editField_) {
    case kRoot: {
      // Three pixels a key: from 60, a rise of 10 gives 3.33 and so 63; with Shift it gives 0.83
      // and so 61.
      const int root = std::clamp(z.rootKey + steps(b / 3), 0, 127);
      zones.SetZoneRoot(target, root);
      // With a single zone its root is the sampler's own.
      if (params_ && zones.ZoneSnapshot()->zones.size() == 1) {
        // Begun once per drag, at the first change; OnMouseUp ends it.
        if (!rootGesture_) params_->Begin(kSampRoot);
        rootGesture_ = true;
        params_->SetPlain(kSampRoot, root);
      }
      break;
    }
    case kLowKey: zones.SetZoneKeyRange(target, z.lowKey + steps(b / 3), z.highKey); break;
    case kHighKey: zones.SetZoneKeyRange(target, z.lowKey, z.highKey + steps(b / 3)); break;
    // One pixel is one velocity step. The high end is first brought to a whole step, so that it
    // moves from the number on show.
    case kLowVel: zones.SetZoneVelocityRange(target, z.velLow + b / 127, UnitToMidi127(z.velHigh) / 127.0); break;
    case kHighVel: zones.SetZoneVelocityRange(target, z.velLow, UnitToMidi127(z.velHigh) / 127.0 + b / 127); break;
    case kVolume: {
      // Six pixels a decibel: from a gain of 1, a rise of 12 gives +2 dB, a gain of about 1.26.
      const float db = std::clamp(Db(z.gain) + b / 6, kMinDb, kMaxDb);
      zones.SetZoneGain(target, std::pow(10.0, db / 20));
      break;
    }
    case kPan: zones.SetZonePan(target, z.pan + b * 0.01); break;
    case kTune: zones.SetZoneTune(target, z.tuneCents + b); break;
    case kRoundRobin: zones.SetZoneRoundRobin(target, z.rrGroup + steps(rise * 0.125f)); break;
    case kAttack:
    case kDecay:
    case kSustain:
    case kRelease: {
      sound = EnvelopeStart(sound, params_);
      // Times double every 40 pixels up and halve every 40 down: 14 ms becomes 28 or 7. Sustain is
      // a level and moves evenly, 200 pixels for its whole range.
      const float scale = std::exp2(b / 40);
      if (editField_ == kAttack) sound.attackMs = std::clamp(sound.attackMs * scale, 0.5f, 20000.0f);
      if (editField_ == kDecay) sound.decayMs = std::clamp(sound.decayMs * scale, 1.0f, 30000.0f);
      if (editField_ == kSustain) sound.sustain = std::clamp(sound.sustain + b / 200, 0.0f, 1.0f);
      if (editField_ == kRelease) sound.releaseMs = std::clamp(sound.releaseMs * scale, 1.0f, 30000.0f);
      if (!CommitSound(sound)) return;
      break;
    }
    case kFilter: {
      // A click that wanders sideways still steps the type at its release.
      if (std::abs(rise) < kFilterDragPixels && !changed_) return;
      // Twelve pixels a step, and the ends hold where a click would wrap: from Global, a rise of
      // 24 gives HP. The first step rounds in at 6 pixels, just where the click threshold ends.
      sound.filterType = kFilterCycle[std::clamp(FilterTypeIndex(sound.filterType) + steps(rise / 12), 0, 4)];
      if (!CommitSound(sound)) return;
      break;
    }
    case kCutoff:
    case kReso: {
      // With both the zone on Global and the sampler's filter at 0, a new cutoff or resonance
      // would have no filter to act on, so the zone gets its own LP.
      const bool globalFilterOff = params_ && params_->Index(kSampFilt) == 0;
      if (sound.filterType == -1 && globalFilterOff) sound.filterType = 1;
      if (editField_ == kCutoff) {
        const float start =
            sound.cutoffHz > 0
                ? sound.cutoffHz
                : std::clamp(params_ ? static_cast<float>(params_->Plain(kSampCutoff)) : 20000.0f, 20.0f, 20000.0f);
        // An octave every 30 pixels: 1000 Hz becomes 2000 after a rise of 30.
        sound.cutoffHz = std::clamp(start * std::exp2(b / 30), 20.0f, 20000.0f);
      } else {
        const float start = sound.resonance >= 0
                                ? sound.resonance
                                : std::clamp(params_ ? static_cast<float>(params_->Plain(kSampRes)) : 0.0f, 0.0f, 1.0f);
        sound.resonance = std::clamp(start + b / 200, 0.0f, 1.0f);
      }
      if (!CommitSound(sound)) return;
      break;
    }
    case kChoke: {
      // A pair that differs has no single number to start from, so the drag starts at Off and
      // makes both equal. Eight pixels move one group.
      const int base = sound.chokeGroup == sound.offBy ? sound.chokeGroup : 0;
      sound.chokeGroup = sound.offBy = std::clamp(steps(rise * 0.125f) + base, 0, 16);
      if (!CommitSound(sound)) return;
      break;
    }
    default: return;
  }
  changed_ = true;
}

void ZoneInspector::OnMouseUp(const ui::MouseEvent& event) {
  if (keyBPressed_) {
    keyBPressed_ = false;
    SetDirty();
    if (!event.cancelled && KeyBRect().Contains(event.pos)) RunKeyB();
    return;
  }
  // Comes before the returns below, so that a gesture begun in DragTo is also ended when the press
  // is cancelled or the edit was dropped.
  if (rootGesture_ && params_) params_->End(kSampRoot);
  rootGesture_ = false;
  if (editField_ < 0 || event.cancelled) {
    editField_ = -1;
    return;
  }
  // A click steps to the next type and wraps: Off is at 4, and (4 + 1) % 5 leads back to Global.
  if (editField_ == kFilter && !changed_) {
    ZoneSettingsRecord sound = soundAtPress_;
    sound.filterType = kFilterCycle[(FilterTypeIndex(sound.filterType) + 1) % kFilterCycle.size()];
    changed_ = CommitSound(sound);
  }
  // A click on Choke waits, as it may be the first half of a double-click. The zone, version and
  // sound are copied because the edit ends here and the next press overwrites its fields.
  if (editField_ == kChoke && !changed_) {
    menuZone_ = editZone_, menuVersion_ = editVersion_, menuSound_ = soundAtPress_;
    chokeMenuDueMs_ = Context().GetScene().NowMs() + Context().GetScene().GetDesktop().DoubleClickMs();
    editField_ = -1;
    return;
  }
  // Skipped when the history has moved since the press, as the change would otherwise be pushed on
  // top of a step that came from elsewhere.
  if (changed_ && history_ && history_->Cursor() == undoCursor_ && history_->Count() == undoCount_) PushUndo(true);
  editField_ = -1;
  SetDirty();
}

void ZoneInspector::OpenChokeMenu() {
  const int zone = menuZone_, version = menuVersion_;
  const ZoneSettingsRecord sound = menuSound_;
  ui::Menu menu;
  menu.AddTitle("Choke: the same group cuts each other");
  // A pair that differs matches no entry, so none is ticked and the title tells the two numbers
  // instead.
  if (sound.chokeGroup != sound.offBy) {
    char line[64];
    std::snprintf(line, sizeof line, "SFZ: group %d, off_by %d", sound.chokeGroup, sound.offBy);
    menu.AddTitle(line);
  } else {
    menu.AddSeparator();
  }
  for (int group = 0; group <= 16; ++group) {
    const std::string text = group == 0 ? "Off" : "Group " + std::to_string(group);
    menu.Add(text,
             [this, zone, version, group] {
               kvnode::Zone z;
               // The list may be replaced while the menu is open, and the same index could then
               // name another zone.
               if (!sampler_ || sampler_->Zones().ListVersion() != version || !ReadZone(zone, z)) return;
               // Read afresh, not taken from the press, so that other settings changed in the
               // meantime are kept.
               ZoneSettingsRecord chosen = SoundOf(z);
               chosen.chokeGroup = chosen.offBy = group;
               editField_ = kChoke, editZone_ = zone, editVersion_ = version;
               if (CommitSound(chosen)) PushUndo(false);
               editField_ = -1;
               SetDirty();
             })
        .Checked(sound.chokeGroup == group && sound.offBy == group);
  }
  ui::ShowMenu(*this, std::move(menu), FieldRect(kChoke));
}

void ZoneInspector::DeleteZone(int zone, int listVersion) {
  if (!sampler_) return;
  // A load replaces the list, and the zone pressed on may be gone from it by then: nothing is erased.
  if (sampler_->Zones().IsBusy() || !sampler_->Zones().EraseSamplerZone({zone, listVersion})) {
    ui::ShowMessage(*this, "Ostralune", "Zone could not be deleted: the sampler is busy. Please try again.");
    return;
  }
  PushUndo(true);
  // After the erase the old index may name a different zone, so nothing stays selected.
  selection_.Select(sampler_, -1);
  SetDirty();
}

void ZoneInspector::OnMouseOver(const ui::MouseEvent& event) {
  if (const bool over = KeyBRect().Contains(event.pos); over != keyBHover_) {
    keyBHover_ = over;
    SetTooltip(over ? kKeyBTip : kTooltip);
    SetAreaDirty(KeyBRect().Inset(-1));
  }
  if (const int field = FieldAt(event.pos); field != hoverField_) {
    // Compared before and after the hover moves, so that only the cells whose look changes are
    // repainted.
    const int lit = LitField();
    hoverField_ = field;
    if (LitField() != lit) {
      MarkField(lit);
      MarkField(LitField());
    }
  }
}

void ZoneInspector::OnMouseOut() {
  if (keyBHover_) SetTooltip(kTooltip);
  if (keyBHover_ || keyBPressed_) SetAreaDirty(KeyBRect().Inset(-1));
  // Must come before hoverField_ is cleared, or the cell that was lit would not be repainted.
  MarkField(LitField());
  // Leaving also disarms a pressed KEY/B, so a later release does not run it.
  keyBHover_ = keyBPressed_ = false;
  hoverField_ = -1;
}

void ZoneInspector::MarkField(int field) {
  if (field >= 0) SetAreaDirty(FieldRect(field).Inset(-1));
}

// Names the colour that Draw fills the whole line with first; the two must stay the same.
ui::Rect ZoneInspector::OpaqueArea() const { return OpaqueInside(Bounds(), 0, Pal(Col::Panel0)); }

void ZoneInspector::Draw(ui::Canvas& canvas) const {
  const ui::Rect b = Bounds();
  canvas.FillRect(b, Pal(Col::Panel0));
  canvas.Text("SELECTED ZONE", {b.left + 5, b.top, b.left + 100, b.bottom},
              {.size = 11, .color = Pal(Col::Text0), .align = ui::Align::Left});
  const ui::Rect keyB = KeyBRect();
  const bool enabled = KeyBEnabled();
  const ui::Color fill = keyBPressed_ ? Pal(Col::Accent0) : keyBHover_ ? Pal(Col::Button2) : Pal(Col::Button0);
  // Unavailable, it recedes in fill, border and text alike; a press still says why.
  canvas.FillRoundRect(keyB, 5, enabled ? fill : fill.Faded(0.55f));
  canvas.StrokeRoundRect(keyB, 5, enabled ? Pal(Col::Accent0) : Pal(Col::Frame0).Faded(0.5f));
  canvas.Text("KEY/B", keyB,
              {.size = 10, .color = enabled ? Pal(Col::Text0) : Pal(Col::Text2), .font = ui::Font::Bold});
  // A message hides the fields and the hint alike, but the title and the button stay.
  if (!message_.empty()) {
    canvas.Text(message_, {b.left + 160, b.top, b.right, b.bottom},
                {.size = 10, .color = Pal(Col::Text0), .align = ui::Align::Left});
    return;
  }
  const int selected = SelectedZone();
  kvnode::Zone z;
  if (selected < 0 || !ReadZone(selected, z)) {
    canvas.Text("click a zone in the matrix below (or a pad) to edit it", {b.left + 160, b.top, b.right, b.bottom},
                {.size = 10, .color = Pal(Col::Text1), .align = ui::Align::Left});
    return;
  }
  const ui::Color accent = Pal(Col::Accent0), teal = ui::Rgb(90, 200, 190), red = ui::Rgb(230, 80, 80);
  for (int field = 0; field < kFieldCount; ++field) {
    const ui::Rect cell = FieldRect(field), box = cell.Inset(1);
    canvas.FillRect(box, Pal(Col::Button0));
    if (field == hoverField_) canvas.StrokeRect(box, field == kDelete ? red : accent);
    const std::string value = FieldText(field, z);
    if (field == kDelete) {
      canvas.Text(value, box, {.size = 10, .color = red});
      continue;
    }
    // Lit means set by the zone itself: a filter of Off is lit too, since it overrides the
    // sampler's, and either choke number is enough.
    const bool lit = (field == kReverse && z.reverse) || (field == kOneShot && z.oneShot) ||
                     (field == kFilter && z.filterType != -1) || (field == kChoke && (z.chokeGroup || z.offBy));
    canvas.Text(ui::Ellipsized(kLabels[field], box.Width() - 2, 8), {box.left, cell.top + 2, box.right, cell.top + 11},
                {.size = 8, .color = field >= kAttack ? teal : Pal(Col::Text1)});
    canvas.Text(ui::Ellipsized(value, box.Width() - 2, 11), {box.left, cell.top + 11, box.right, cell.bottom - 2},
                {.size = 11, .color = lit ? accent : Pal(Col::Text0)});
  }
  // Parts the placing and level fields from the zone's own sound, whose labels are teal from
  // Attack on.
  const float x = FieldRect(kAttack).left;
  canvas.Line({x, b.top + 3}, {x, b.bottom - 3}, Pal(Col::Frame0), 1);
}

}  // namespace editor
