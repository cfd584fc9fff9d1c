/*
 * Plays one arpeggiator: the held keys become a note list, the clock or the strum fader decides
 * when a step falls, and the voice sounds it. Configure and ApplyKey update the state and leave
 * flags in run_, which the next active slice consumes. After BeginSlice the caller alternates
 * NextEventOffset and PlayEvent until the offset reaches the slice's length, then calls EndSlice.
 * Those two must agree on priority: first the start delay, then strumming, then whichever of voice
 * and clock is due.
 */
#include "engine/arp/arpeggiator.h"

#include <cmath>
#include <utility>

namespace kvnode {
namespace {

/// A nudge stays below half of the shorter step, so that two steps never swap.
constexpr double kLargestNudge = 0.45;
/// Makes a time of exactly half a sample round the same way whatever the rounding errors of the slices before it.
constexpr double kRoundingBias = 1e-3;
constexpr double kShortestCurvedGate = 0.05;
constexpr double kShortestStepGate = 0.02;
// One row for each ArpGateCurve, in the order of the enum; the column is the clock's step number
// modulo 4.
constexpr double kGateCurves[][4] = {{1, 1, 1, 1}, {1, 0.85, 0.65, 0.4}, {0.4, 0.65, 0.85, 1}, {1, 0.45, 1, 0.45}};

}  // namespace

Arpeggiator::Arpeggiator(ArpTrack& track, ArpOutput& output, int firstModSource, ArpSeeds seeds)
    : track_(track),
      output_(output),
      firstModSource_(firstModSource),
      seeds_(seeds),
      voice_(output),
      startDelay_(output),
      recorder_(track, output) {
  run_.chooser.Seed(seeds_.notes);
}

void Arpeggiator::Reset() {
  LetGo();
  run_ = {};
  run_.chooser.Seed(seeds_.notes);
  // LetGo rebuilt the list with default list settings, so an enabled arpeggiator needs it made
  // again from its own.
  if (settings_.enabled) RebuildNoteList();
}

void Arpeggiator::LetGo() {
  Silence();
  recorder_.Stop();
  SendModLanes({});
  PublishNoPlace();
  track_.transport.status = 0;
  keys_ = {};
  // Clearing the keys also clears their latch setting, which has to be put back.
  keys_.SetLatch(settings_.latch);
  // Emptied first, so that "Play" begins a new phrase.
  list_.Rebuild(keys_, {});
}

/// Switched off, it ends its notes; its place in the pattern, chain or song, its note order, its random draws and the
/// step under the strum fader wait for it, as under Pause. When it still held keys or notes, it lets go of them and its
/// clock and rhythm start again with the next phrase; when every key was already up they wait with the rest.
void Arpeggiator::SwitchOff() {
  // Must be read before LetGo, which empties both the keys and the list.
  const bool notesRemain = keys_.Any() || HasNotes();
  LetGo();
  if (notesRemain) {
    run_.clock.Restart();
    run_.rhythm = {};
  }
  run_.phraseBegins = run_.firstKeyWentDown = run_.rateChanged = false;
  run_.strumIsDue = false;
}

void Arpeggiator::Configure(const ArpSettings& settings) {
  const ArpSettings previous = std::exchange(settings_, settings);
  if (!settings.enabled) {
    if (previous.enabled) SwitchOff();
    return;
  }
  // Switching "Play" on revives a run that had reached its end.
  if (settings.list.play && !previous.list.play) run_.finished = false;
  // Accumulates until a slice consumes it, so a second Configure before then does not lose the
  // change.
  run_.rateChanged |= settings.rateBeats != previous.rateBeats;
  const bool unlatched = keys_.SetLatch(settings.latch);
  // Switching on rebuilds as well, because LetGo left a list made with default settings.
  if (unlatched || !previous.enabled || settings.list != previous.list) RebuildNoteList();
}

void Arpeggiator::TakeOverKeys(const Arpeggiator& other) {
  keys_ = other.keys_;
  // The copied keys bring the other arpeggiator's latch along; this one's own replaces it.
  keys_.SetLatch(settings_.latch);
  RebuildNoteList();
}

void Arpeggiator::ApplyKey(const ArpInputEvent& event) {
  if (!settings_.enabled) return;
  const bool recorded = recorder_.Take(event, settings_, list_, run_.clock.ProgressAt(0));
  // A recorded press does not reach the keys, but a release does, so that a key held since before
  // the recording can still come up.
  if (recorded && event.on) return;
  // Tested before Apply, which would already count this key as down.
  run_.firstKeyWentDown |= event.on && !keys_.AnyDown();
  keys_.Apply(event);
  RebuildNoteList();
}

const ArpPattern& Arpeggiator::CurrentPattern() const {
  // Without notes the cursor's place means nothing to a listener, so the bank's selected pattern
  // is given instead.
  return track_.bank.slots[HasNotes() ? run_.cursor.Pattern() : track_.bank.ArpPatternIndex()].pattern;
}

int Arpeggiator::Transpose() const {
  const int shift = track_.bank.slots[run_.cursor.Pattern()].patternShift;
  return settings_.transpose + std::clamp(shift, -kMaxArpPatternShift, kMaxArpPatternShift);
}

void Arpeggiator::RebuildNoteList() {
  const bool hadNotes = HasNotes();
  list_.Rebuild(keys_, settings_.list);
  run_.chooser.FitTo(list_, settings_.mode);
  // A phrase begins when the list goes from empty to filled. The mark stays until a slice takes
  // it, and is dropped if the notes vanish first.
  run_.phraseBegins = HasNotes() && (run_.phraseBegins || !hadNotes);
}

void Arpeggiator::BeginSlice(const ArpSlice& slice) {
  slice_ = slice;
  // Stays set when the arpeggiator is disabled, which makes NextEventOffset report no event in the
  // slice.
  halted_ = true;
  if (!settings_.enabled) return;
  // Half a beat at 120 BPM is 0.25 seconds, or 11025 samples at 44100 Hz.
  const double secondsPerStep = settings_.BeatsPerStep() * 60 / settings_.Tempo(slice.time.tempo);
  run_.clock.BeginSlice(secondsPerStep * slice.sampleRate, settings_.swing);
  TakeRequests();
  if (halted_ || !HasNotes()) Silence();
  if (!HasNotes()) PublishNoPlace();
  if (halted_) return run_.clock.LeaveHost();

  FollowHost();
  FollowStrumFader();
  if (startDelay_.IsWaiting())
    startDelay_.Sound(slice.soundsDelayedChord ? keys_.Notes() : ArpHeldNotes{}, Transpose());
  // Comes last, because following the host or the fader can change which step is next and so its
  // nudge.
  ScheduleStep();
}

void Arpeggiator::TakeRequests() {
  ArpTransport& transport = track_.transport;
  // Exchange takes the request and clears it in one go, so that a request acts once.
  run_.cursor.FollowMove(transport.moveRequest.Exchange({}));
  if (transport.rewindRequest.Exchange(false)) {
    Rewind();
    run_.finished = false;
  }
  const bool paused = transport.paused;
  // A finished run stays halted until a rewind or until "Play" is switched on again.
  halted_ = paused || run_.finished;
  const bool playing = !halted_ && settings_.list.play;
  transport.status = (playing ? kArpPlaying : 0) | (paused ? kArpPaused : 0) | (run_.finished ? kArpEnded : 0);
}

void Arpeggiator::FollowHost() {
  ArpClock& clock = run_.clock;
  // Strumming leaves the host's grid, since the fader and not the clock then decides when steps
  // fall.
  const bool locked = settings_.sync && slice_.time.HasSongPosition() && !slice_.morph.strums;
  const bool phraseBegins = std::exchange(run_.phraseBegins, false);
  const bool rateChanged = std::exchange(run_.rateChanged, false);
  if (locked) {
    const double beatsPerStep = settings_.BeatsPerStep();
    const bool jumped = clock.FollowHost(slice_.time.ppqPos, beatsPerStep, slice_.samples, slice_.sampleRate);
    const double steps = slice_.time.ppqPos / beatsPerStep;
    // Pattern and rhythm are placed from the song position, so the same spot in the song gives the
    // same step: beat 8 at half a beat a step is step 16.
    if (jumped || phraseBegins) {
      clock.Align(steps);
      run_.cursor.Seek(clock.NextStep(), Score());
      run_.rhythm.Seek(clock.NextStep(), settings_);
    } else if (rateChanged) {
      // A new rate moves the clock alone; the cursor goes on from the step it had reached.
      clock.Realign(steps);
    }
    // The voice's moments are shares of a step on the old grid and have to be counted anew.
    if (jumped || rateChanged) voice_.Rebase(clock.ProgressAt(0));
  } else {
    clock.LeaveHost();
  }
  if (phraseBegins) BeginPhrase(locked);
  // The exchange stands on the left so that it runs, and clears the flag, even when a phrase
  // begins.
  if (std::exchange(run_.firstKeyWentDown, false) || phraseBegins) BeginStartDelay();
}

/// Under the host's transport a phrase waits for the grid; without it the first step falls with the first key.
void Arpeggiator::BeginPhrase(bool locked) {
  if (!locked) {
    // Otherwise the phrase goes on from the place where the last one stopped.
    if (run_.atStart || settings_.restart || !settings_.loop) Rewind();
    run_.cursor.Follow(Score());
    run_.clock.RestartAt(0);
  }
  if (settings_.restart) {
    run_.chooser.Restart();
    run_.rhythm = {};
  }
  run_.atStart = false;
}

void Arpeggiator::BeginStartDelay() {
  // Notes that "Play" keeps without a key do not wait.
  if (settings_.startDelayMs <= 0 || !keys_.Any()) return;
  voice_.Stop();
  startDelay_.Start(settings_.startDelayMs / 1000.0 * slice_.sampleRate);
}

void Arpeggiator::FollowStrumFader() {
  // Forgetting the step means that when strumming starts, the fader's position is noted without
  // playing; a step sounds once the fader reaches another one.
  if (!slice_.morph.strums) return run_.strumStep.reset();
  run_.cursor.Follow(Score());
  const int length = track_.bank.slots[run_.cursor.Pattern()].pattern.Length();
  // With 16 steps a fader at 0.5 gives step 8; at 1 it would give 16, which is clamped to 15.
  const int step = std::clamp(static_cast<int>(length * slice_.morph.fader), 0, length - 1);
  run_.strumIsDue = run_.strumStep && step != *run_.strumStep && HasNotes() && !startDelay_.IsWaiting();
  run_.strumStep = step;
}

void Arpeggiator::Rewind() {
  run_.cursor.Seek(0, Score());
  run_.rhythm = {};
  run_.chooser.Restart();
  run_.clock.RestartAt(0);
  run_.atStart = !HasNotes();
  // What sounds goes on until the first step replaces it, so a rewind leaves no gap.
  voice_.Hold();
}

void Arpeggiator::Finish() {
  // Silenced before the rewind, which would otherwise hold the last note open.
  Silence();
  Rewind();
  PublishNoPlace();
  run_.finished = halted_ = true;
  track_.transport.status = kArpEnded;
  track_.transport.playEnded = true;
}

// Takes the step from a copy, so the cursor itself does not move.
std::optional<ArpPlayedStep> Arpeggiator::PeekStep() const { return ArpCursor(run_.cursor).TakeStep(Score()); }

void Arpeggiator::ScheduleStep() {
  const double limit = kLargestNudge * run_.clock.ShortStepSamples();
  const std::optional<ArpPlayedStep> next = PeekStep();
  // A delay of 20 ms at 44100 Hz is 882 samples; a negative one brings the step forward. The limit
  // follows the shorter step of a swung pair.
  nudgeSamples_ = next ? std::clamp(next->step.delay / 1000.0 * slice_.sampleRate, -limit, limit) : 0;
}

/// What is overdue happens at once.
int Arpeggiator::OffsetOf(double time) const {
  // The result `samples` means that the event belongs to a later slice.
  return static_cast<int>(std::clamp<double>(std::floor(time + 0.5 + kRoundingBias), 0, slice_.samples));
}

int Arpeggiator::NextEventOffset() const {
  if (halted_) return slice_.samples;
  if (startDelay_.IsWaiting()) return OffsetOf(startDelay_.SamplesLeft());
  if (slice_.morph.strums) return run_.strumIsDue ? 0 : slice_.samples;
  return OffsetOf(std::min(run_.clock.TimeAt(voice_.NextEvent()), StepTime()));
}

void Arpeggiator::PlayEvent() {
  if (startDelay_.IsWaiting()) {
    // The clock restarts at the exact end of the wait, fractions of a sample included, so the
    // first step falls there.
    run_.clock.RestartAt(startDelay_.SamplesLeft());
    startDelay_.Stop();
    // A first step cannot be nudged to before the end of the wait.
    nudgeSamples_ = std::max(nudgeSamples_, 0.0);
  } else if (slice_.morph.strums) {
    run_.strumIsDue = false;
    PlayStep(run_.cursor.TakeStepAt(*run_.strumStep, Score()), 0);
    // The clock stands ready to play on at once when the strumming ends.
    run_.clock.RestartAt(0);
  } else if (run_.clock.TimeAt(voice_.NextEvent()) < StepTime()) {
    // Strictly earlier events only: one that coincides with the step gives way, because PlayStep
    // stops or holds the voice itself.
    voice_.PlayEvent();
  } else {
    PlayClockedStep();
  }
}

void Arpeggiator::PlayClockedStep() {
  // -0.5 is the earliest time that still rounds to offset 0. A step overdue by more counts its
  // gate from about now, not from the moment it missed.
  const double time = std::max(StepTime(), -0.5);
  std::optional<ArpPlayedStep> played = run_.cursor.TakeStep(Score());
  if (!played && HasNotes()) return Finish();
  if (!played) {
    // A run that nobody hears does not use up the one pass.
    run_.cursor.Seek(0, Score());
    played = run_.cursor.TakeStep(Score());
  }
  // The clock moves on first, so that the progress given to PlayStep is measured in the step that
  // begins.
  run_.clock.TakeStep();
  PlayStep(*played, run_.clock.ProgressAt(time));
  ScheduleStep();
}

void Arpeggiator::PlayStep(const ArpPlayedStep& played, double start) {
  const ArpStep& step = played.step;
  // Taken before the returns below, so rests, ties and steps without notes advance the rhythm's
  // cycle too.
  const bool onRhythm = run_.rhythm.TakeStep(settings_);
  SendModLanes(step.mod);
  if (!HasNotes()) return;
  PublishPlace(played.index, run_.cursor.Pattern(), run_.cursor.ChainPosition());
  // A tie holds the note that sounds; with none sounding (after a rest, or as a run's first step) the step plays.
  if (step.on && step.tie && voice_.IsSounding()) return voice_.Hold();

  voice_.Stop();
  // A step that does not sound ends the previous note but takes none from the chooser.
  if (!step.on || !onRhythm || !run_.chooser.Plays(step, settings_)) return;
  const ArpNote root = run_.chooser.TakeNote(step, list_, settings_, Transpose());
  // When the next step is a tie, the last repeat gets no gate end, leaving a note for that step to
  // hold.
  const std::optional<ArpPlayedStep> next = PeekStep();
  // The step's own chord counts from 1, so 3 means shape 2, while 0 leaves the choice to the
  // settings.
  voice_.Play(root, step.chord > 0 ? step.chord - 1 : settings_.chordShape, settings_.myChord,
              {start, GateOf(step), step.ratchet, next && next->step.on && next->step.tie});
}

double Arpeggiator::GateOf(const ArpStep& step) const {
  const double curve = kGateCurves[static_cast<int>(settings_.gateCurve)][run_.clock.NextStep() % 4];
  // A gate of 0.8 in the third column of Decay gives 0.8 * 0.65 = 0.52, and a step gate of 50
  // halves that to 0.26. The floors keep a note audible as a length, and the cap ends it within
  // its step.
  const double gate = std::max(settings_.gate * curve, kShortestCurvedGate);
  return std::clamp(gate * step.gate / 100, kShortestStepGate, 1.0);
}

void Arpeggiator::EndSlice() {
  // Times count from the start of a slice, so the slice's length is taken off before the next one
  // begins.
  if (IsClocked()) run_.clock.EndSlice(slice_.samples);
  if (startDelay_.IsWaiting()) startDelay_.EndSlice(slice_.samples);
}

void Arpeggiator::SendModLanes(const std::array<float, kArpModLanes>& values) {
  // Unchanged lanes are not sent again; modValues_ holds what the sink was last told.
  for (int lane = 0; lane < kArpModLanes; ++lane)
    if (values[lane] != modValues_[lane]) output_.SetModSource(firstModSource_ + lane, values[lane]);
  modValues_ = values;
}

void Arpeggiator::Silence() {
  voice_.Stop();
  startDelay_.Stop();
}

void Arpeggiator::PublishPlace(int step, int pattern, int chainPosition) {
  track_.transport.playingStep = step;
  track_.transport.playingPattern = pattern;
  track_.transport.playingPosition = chainPosition;
}

void Arpeggiator::PublishNoPlace() { PublishPlace(ArpTransport::kNone, ArpTransport::kNone, ArpTransport::kNone); }

}  // namespace kvnode
