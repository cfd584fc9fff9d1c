/*
 * Checks whether an action on the sample is possible now, hands it to the editing objects and
 * reports the outcome as text. The clipboard and range actions test CanEdit first and, when it
 * fails, go through Edit, which finds the reason to report. The chop actions first store a chop
 * request and then call Slice, which may ask the user before StartSlice starts the job. The
 * request has to be in place before that call.
 */
#include "editor/sampler/sample_actions.h"

#include "base/number_text.h"
#include "editor/links/param_edits.h"
#include "editor/sampler/sampler_mode.h"
#include "editor/zones/key_b.h"
#include "model/params/param_ids.h"
#include "plugin/sampler_edit/sampler_editing.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

// In normalized units, so it is a ten-thousandth of the sample's length.
constexpr double kShortestRange = 1e-4;
constexpr double kTempoConfidence = 1.3;

}  // namespace

// Without an editing object this answers busy, so a caller that tests it first does not reach a
// null pointer.
bool SampleActions::Busy() const { return !editing_ || editing_->Zones().IsBusy(); }

bool SampleActions::CanEdit() const {
  if (!Present() || Busy()) return false;
  SampleEditor& edits = editing_->Edits();
  return edits.HasSampleData() && edits.CanEdit();
}

bool SampleActions::HasRange(bool notWhole) const {
  if (!params_) return false;
  const double a = params_->Normalized(kSampStart), b = params_->Normalized(kSampEnd);
  // The markers may stand in either order; the range is what lies between them.
  const double lo = std::min(a, b), hi = std::max(a, b);
  if (hi - lo < kShortestRange) return false;
  // One marker away from its end is enough: 0.2 to 1 passes with `notWhole`, 0 to 1 does not.
  return !notWhole || lo > kShortestRange || hi < 1 - kShortestRange;
}

bool SampleActions::HasZonesOrPieces() const {
  return editing_ && (!editing_->Zones().ZoneSnapshot()->zones.empty() || editing_->Slices().HasSlices() ||
                      editing_->Edits().HasSampleData());
}

bool SampleActions::HasPieces() const { return editing_ && editing_->Slices().HasSlices(); }

void SampleActions::Edit(SampleEditKind kind, double gainDb) {
  if (!Present()) return;
  // Asked before CanEdit, which is also false during a load and would lead to a message about the
  // wrong cause.
  if (Busy()) return Report(kLoadUnderWay);
  if (!CanEdit())
    return Report(HasZonesOrPieces() ? "Sample edits work on a single sample (not a multi-zone instrument)"
                                     : "Load a sample first");
  SampleEditor& edits = editing_->Edits();
  if (kind == SampleEditKind::Undo && !edits.CanUndoSampleEdit()) return Report("Nothing to undo");
  if (kind == SampleEditKind::Redo && !edits.CanRedoSampleEdit()) return Report("Nothing to redo");
  // Gain is the one kind here that uses the first number, as decibels; the others are sent 0 and
  // 1.
  if (kind == SampleEditKind::Gain) return edits.StartSampleEdit(kind, gainDb, 1);
  edits.StartSampleEdit(kind, 0, 1);
}

void SampleActions::Copy() {
  if (!CanEdit()) return Edit(SampleEditKind::Normalize);  // says why
  if (!HasRange(false)) return Report("Set a Start / End range first");
  const int frames = editing_->Edits().CopySampleRange(params_->Normalized(kSampStart), params_->Normalized(kSampEnd));
  // A count below 1 means that nothing was copied.
  if (frames < 1) return Report("Copy works on ranges up to 2 minutes");
  const double rate = SampleEditor::Clipboard().sampleRate;
  // 88200 frames at 44100 Hz read as 2.00 s. The fallback rate keeps the division from running on
  // zero.
  Report(Format("Copied %.2f s — Paste inserts it at the Start marker", frames / (rate > 0 ? rate : 44100)));
}

void SampleActions::CutOrDelete(bool copyFirst) {
  if (!CanEdit()) return Edit(SampleEditKind::Normalize);
  // Stricter than Copy: taking out the whole sample would leave nothing, while copying all of it
  // is fine.
  if (!HasRange(true)) return Report("Set a Start / End range (not the whole sample)");
  const double a = params_->Normalized(kSampStart), b = params_->Normalized(kSampEnd);
  // A copy that fails ends the cut here, so no audio is removed that the clipboard did not take.
  if (copyFirst && editing_->Edits().CopySampleRange(a, b) < 1) return Report("Copy works on ranges up to 2 minutes");
  editing_->Edits().StartSampleEdit(SampleEditKind::CutRange, a, b);
}

void SampleActions::Paste() {
  if (!CanEdit()) return Edit(SampleEditKind::Normalize);
  if (!SampleEditor::HasSampleClipboard()) return Report("Copy or cut a range first");
  editing_->Edits().StartSampleEdit(SampleEditKind::PasteAtStart, params_->Normalized(kSampStart), 1);
}

void SampleActions::Trim() {
  if (!CanEdit()) return Edit(SampleEditKind::Normalize);
  editing_->Edits().StartSampleEdit(SampleEditKind::TrimToRange, params_->Normalized(kSampStart),
                                    params_->Normalized(kSampEnd));
  // The markers go to the ends at once: the trimmed sample is all between them.
  editing_->Edits().MoveMarkersToEnds();
}

void SampleActions::Slice(ui::Control& owner, double sensitivity, double minGapMs) {
  if (!Present()) return;
  // Zones that are not pieces of the sample belong to an instrument, which slicing replaces.
  const int instrumentZones = CountInstrumentZones(*editing_);
  // No zone or a single one is replaced without asking; the question comes from two zones up.
  if (instrumentZones <= 1) return StartSlice(sensitivity, minGapMs);
  const std::string question = Format(
      "Slice replaces the whole keyboard.\n\n%d zones are loaded now; slicing removes all of them and puts the new "
      "pieces on the pads (C2 and up).\n\nThis cannot be undone - reload the instrument to get them back.\n\nSlice "
      "anyway?",
      instrumentZones);
  // The callback holds `this` and the two slicing values, so this object has to live until the
  // answer arrives.
  ui::ShowMessage(owner, "Ostralune", question, ui::Buttons::OkCancel,
                  [this, sensitivity, minGapMs](ui::Answer answer) {
                    if (answer == ui::Answer::Ok) return StartSlice(sensitivity, minGapMs);
                    // Declining also drops the chop request that ChopToGrid, RandomChop or the
                    // live chop may have set before the question.
                    if (editing_) editing_->Slices().ResetChopRequest();
                  });
}

void SampleActions::StartSlice(double sensitivity, double minGapMs) {
  // 1 means started and -1 means the sample is still loading; other results are reported as a job
  // already running.
  const int started = editing_->Slices().StartSliceJob(sensitivity, minGapMs);
  if (started == 1 && onSliceStarted) onSliceStarted();
  Report(started == 1    ? "Slicing..."
         : started == -1 ? "Sample is still loading - try Slice when the bar finishes"
                         : "Still slicing - hold on");
}

void SampleActions::UpdateTempo(double hostBpm) {
  const DetectedTempo detected = editing_ ? editing_->Slices().DetectSampleTempo() : DetectedTempo{};
  // The sample's own tempo counts only when it is plausible, clear enough and not overruled by
  // useHostTempo.
  tempoDetected_ = detected.bpm > 1 && detected.confidence >= kTempoConfidence && !useHostTempo;
  // A detected 90 BPM at confidence 1.1 is passed over: a host at 128 gives 128, and a host
  // without a tempo gives 120.
  tempoBpm_ = tempoDetected_ ? detected.bpm : hostBpm > 1 ? hostBpm : 120;
}

void SampleActions::ChopToGrid(ui::Control& owner, double beats) {
  if (!Present() || tempoBpm_ <= 1) return;
  // Half a beat at 120 BPM makes steps of 0.25 s. The -1 given to Slice below makes the slicer
  // follow this request.
  editing_->Slices().SetChopRequest({.kind = ChopRequest::Kind::TempoGrid, .stepSeconds = beats * 60 / tempoBpm_});
  Slice(owner, -1, 0);
}

void SampleActions::RandomChop(ui::Control& owner, int pieces) {
  // Fewer than two pieces would mean no cut at all.
  if (!Present() || pieces < 2) return;
  editing_->Slices().SetChopRequest({.kind = ChopRequest::Kind::Random, .count = pieces});
  Slice(owner, -1, 0);
}

void SampleActions::StartLiveChop() {
  if (!Present()) return;
  LiveChop& chop = editing_->Chop();
  if (Busy()) return Report(kLoadUnderWay);  // the sample to chop is not there yet
  if (!chop.StartLiveChop()) return Report("Nothing to play - load a sample first");
  // The keys are armed only once live chop has really started, so a refusal leaves them as they
  // were.
  chop.ArmLiveChopKeys(true);
  Report("");
}

void SampleActions::FinishLiveChop(ui::Control& owner) {
  if (!Present()) return;
  LiveChop& chop = editing_->Chop();
  if (!chop.PrepareChopFromTaps()) return Report("No taps: nothing was cut");
  // Slice returns nothing, so the count of started jobs shows whether it got one going. If none
  // has started by the time it returns, as when the user declines, live chop stays on and the taps
  // can be tried again.
  const int before = editing_->Slices().SliceJobsStarted();
  Slice(owner, -1, 0);
  if (editing_->Slices().SliceJobsStarted() != before) chop.EndLiveChop();
}

void SampleActions::MapPiecesToPads() {
  if (!HasPieces()) return Report("Chop the sample first");
  int status = 0;
  // Success stays silent; on failure `status` picks the message.
  if (editing_->Slices().MapPiecesToPads(&status) <= 0)
    Report(status == 1 ? "Still loading a sample - try again in a moment" : "Chop the sample first");
}

void SampleActions::MapToWholeKeyboard(int slice) {
  if (!editing_) return;
  // An index past the last piece falls back to the whole sample: with 8 pieces, 7 is kept and 8
  // becomes -1.
  if (slice >= editing_->Slices().SliceCount()) slice = -1;
  const int result = editing_->Slices().MapSlicesToPads(slice, -1);
  // The text goes out before the callback, and for failures too; the callback hears only of a zone
  // that was made.
  Report(KeyBMessage(result, -1, slice));
  if (result >= 0 && onKeyBMapped) onKeyBMapped(result);
}

}  // namespace editor
