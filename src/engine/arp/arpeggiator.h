#pragma once

#include <optional>

#include "engine/arp/arp_clock.h"
#include "engine/arp/arp_cursor.h"
#include "engine/arp/arp_note_chooser.h"
#include "engine/arp/arp_recorder.h"
#include "engine/arp/arp_rhythm.h"
#include "engine/arp/arp_start_delay.h"
#include "engine/arp/arp_voice.h"
#include "model/time_info.h"

namespace kvnode {

/// A stretch of a sub-block in which no key changes.
struct ArpSlice {
  int samples = 0;
  double sampleRate = 0;
  TimeInfo time;  ///< At its first sample.
  ArpMorph morph;
  bool soundsDelayedChord = true;  ///< During its start delay this arpeggiator is the one that plays the held chord.
};

/// Where an arpeggiator's random draws start after a reset.
struct ArpSeeds {
  uint32_t notes, stepOrder;
};

/// One arpeggiator. It plays a slice event by event, so that the events of two can be merged in time:
///
///   BeginSlice(slice);
///   while (NextEventOffset() < slice.samples) PlayEvent();  // with the output's offset set to that sample
///   EndSlice();
///
/// Audio thread; nothing here allocates or waits.
class Arpeggiator {
 public:
  /// `firstModSource` is the number of the first of its four modulation sources.
  Arpeggiator(ArpTrack& track, ArpOutput& output, int firstModSource, ArpSeeds seeds);

  /// Ends its notes, lets go of its keys and goes back to the start, also of its random draws.
  void Reset();
  /// Being disabled ends its notes and lets go of its keys; its place in the pattern waits for it, and so do its clock
  /// and rhythm when no key or note remained.
  void Configure(const ArpSettings& settings);
  /// For one that has just been enabled while the other is playing.
  void TakeOverKeys(const Arpeggiator& other);
  void ApplyKey(const ArpInputEvent& event);

  void BeginSlice(const ArpSlice& slice);
  /// In samples from the start of the slice; its length when nothing more happens in it.
  int NextEventOffset() const;
  void PlayEvent();
  void EndSlice();

  const ArpSettings& Settings() const { return settings_; }
  bool HasNotes() const { return !list_.IsEmpty(); }
  const ArpPattern& CurrentPattern() const;
  /// The step under the fader while X-Morph strums.
  std::optional<int> StrumStep() const { return settings_.enabled ? run_.strumStep : std::nullopt; }

 private:
  /// What a reset takes back to its first values.
  struct Run {
    ArpClock clock;
    ArpCursor cursor;
    ArpRhythm rhythm;
    ArpNoteChooser chooser;
    bool atStart = true;        ///< No note was played since the last reset or rewind.
    bool phraseBegins = false;  ///< The list was empty before this slice.
    /// Under the latch and "Play" the list is never empty, yet a new chord has its start delay.
    bool firstKeyWentDown = false;
    bool rateChanged = false;
    bool finished = false;
    std::optional<int> strumStep;
    bool strumIsDue = false;
  };

  ArpScore Score() const { return {track_.bank, settings_, slice_.morph, seeds_.stepOrder}; }
  bool IsClocked() const { return !halted_ && !slice_.morph.strums && !startDelay_.IsWaiting(); }
  int Transpose() const;
  void LetGo();
  void SwitchOff();
  void RebuildNoteList();

  void TakeRequests();
  void FollowHost();
  void BeginPhrase(bool locked);
  void BeginStartDelay();
  void FollowStrumFader();
  void Rewind();
  void Finish();

  std::optional<ArpPlayedStep> PeekStep() const;
  void ScheduleStep();
  int OffsetOf(double time) const;
  double StepTime() const { return run_.clock.TimeAt(1) + nudgeSamples_; }
  void PlayClockedStep();
  void PlayStep(const ArpPlayedStep& played, double start);
  double GateOf(const ArpStep& step) const;

  void SendModLanes(const std::array<float, kArpModLanes>& values);
  void Silence();
  void PublishPlace(int step, int pattern, int chainPosition);
  void PublishNoPlace();

  ArpTrack& track_;
  ArpOutput& output_;
  int firstModSource_;
  ArpSeeds seeds_;
  ArpSettings settings_;
  ArpKeys keys_;
  ArpNoteList list_;
  ArpVoice voice_;
  ArpStartDelay startDelay_;
  ArpRecorder recorder_;
  Run run_;
  std::array<float, kArpModLanes> modValues_{};

  ArpSlice slice_;
  bool halted_ = false;
  double nudgeSamples_ = 0;  ///< How far the coming step lies off the grid.
};

}  // namespace kvnode
