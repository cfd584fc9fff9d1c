/*
 * Runs both arpeggiators through a sub-block and merges their output into one stream ordered by
 * time. Process cuts the sub-block wherever a queued key falls, so that a key changes the note
 * list at its own sample, and PlaySlice then plays the events between two cuts. Both arpeggiators
 * write through the shared output_, whose offset must be set before anything that may start or end
 * a note.
 */
#include "engine/arp/arp_stage.h"

#include <limits>

namespace kvnode {
namespace {

constexpr int kAnyOffset = std::numeric_limits<int>::max();
/// With the same seeds two random arpeggiators would only double each other.
constexpr ArpSeeds kSeeds[] = {{0xACE5BEEF, 0x2545F491}, {0x9E3779B9, 0x6A09E667}};

}  // namespace

ArpStage::ArpStage(ArpTracks& tracks, ArpSink& sink)
    : tracks_(tracks),
      output_(sink),
      arps_{{{tracks.arp[0], output_, 0, kSeeds[0]}, {tracks.arp[1], output_, kArpModLanes, kSeeds[1]}}} {}

void ArpStage::Reset(int offset) {
  queue_.Clear();
  // Resetting ends notes, so the offset has to be in place first; it returns to 0 for calls made
  // outside Process.
  output_.SetOffset(offset);
  for (Arpeggiator& arp : arps_) arp.Reset();
  output_.SetOffset(0);
  xMorph_ = {};
}

bool ArpStage::Configure(const ArpStageSettings& settings) {
  const bool tookKeys = TakesKeys();
  // Those that start go first, so that a switch from one arpeggiator to the other finds the keys still there.
  for (int i = 0; i < kNumArps; ++i) {
    if (!settings.arp[i].enabled) continue;
    // Read before Configure replaces the settings it is compared with.
    const bool starts = !arps_[i].Settings().enabled;
    arps_[i].Configure(settings.arp[i]);
    if (starts) arps_[i].TakeOverKeys(arps_[1 - i]);
  }
  for (int i = 0; i < kNumArps; ++i)
    if (!settings.arp[i].enabled) arps_[i].Configure(settings.arp[i]);
  xMorphSettings_ = settings.xMorph;
  // True just for the change from neither enabled to at least one; a switch between the two
  // returns false.
  return TakesKeys() && !tookKeys;
}

void ArpStage::QueueKey(const ArpInputEvent& event) {
  if (queue_.Full()) FeedQueuedKeys(kAnyOffset);
  // The upper bound puts an event behind those with an equal offset, so a press and a release on
  // the same sample keep their order of arrival.
  const auto place = std::ranges::upper_bound(queue_, event.offset, {}, &ArpInputEvent::offset);
  queue_.Add(event);
  std::rotate(place, queue_.end() - 1, queue_.end());
}

void ArpStage::FeedKey(const ArpInputEvent& event) {
  if (!IsMidiNote(event.key) || !IsMidiNote(event.note)) return;
  for (Arpeggiator& arp : arps_) arp.ApplyKey(event);
}

void ArpStage::TakeOverKey(int key, int note, uint16_t channelMask, float velocity) {
  // Mask 0b101 feeds the key for channels 1 and 3.
  for (int channel = 1; channel <= kLastMidiChannel; ++channel)
    if ((channelMask ? channelMask : 1) >> (channel - 1) & 1) FeedKey({0, key, note, channel, true, velocity});
}

void ArpStage::Process(int frames, const TimeInfo& time) {
  // Keys at offset 0 go in before the X-Morph update, so that HasNotes already counts them when a
  // sweep starts.
  FeedQueuedKeys(0);
  UpdateXMorph(frames, time);
  for (int start = 0; start < frames && TakesKeys();) {
    output_.SetOffset(start);
    FeedQueuedKeys(start);
    // Keys up to `start` are gone from the queue, so the first one left lies later and the loop
    // moves forward.
    const int end = queue_.empty() ? frames : std::min(queue_[0].offset, frames);
    PlaySlice(start, end - start, time.After(start, sampleRate_));
    start = end;
  }
  // Keys still queued take effect at the last frame, so none carries over into the next sub-block.
  output_.SetOffset(std::max(frames - 1, 0));
  FeedQueuedKeys(kAnyOffset);
  output_.SetOffset(0);
  tracks_.strumStep = arps_[0].StrumStep().value_or(arps_[1].StrumStep().value_or(ArpTransport::kNone));
}

void ArpStage::FeedQueuedKeys(int upToOffset) {
  const auto isDue = [&](const ArpInputEvent& event) { return event.offset <= upToOffset; };
  for (const ArpInputEvent& event : queue_)
    if (isDue(event)) FeedKey(event);
  queue_.RemoveIf(isDue);
}

void ArpStage::UpdateXMorph(int frames, const TimeInfo& time) {
  xMorph_.Update(xMorphSettings_, HasNotes(), frames / sampleRate_, arps_[0].Settings().Tempo(time.tempo));
  tracks_.xMorphPosition = xMorph_.Position();
  for (int i = 0; i < kNumArps; ++i) xMorph_.SelectSong(i, tracks_.arp[i].bank);
}

/// The held chord is heard only while no arpeggio is, and only once.
bool ArpStage::SoundsDelayedChord(int arp) const {
  const ArpSettings& other = arps_[1 - arp].Settings();
  // When both are enabled, the second stays silent during its wait, and the first sounds the chord
  // only if the second has a delay too.
  return !other.enabled || (arp == 0 && other.startDelayMs > 0);
}

void ArpStage::PlaySlice(int start, int samples, const TimeInfo& time) {
  for (int i = 0; i < kNumArps; ++i) {
    const ArpMorph morph = xMorph_.MorphFor(i, tracks_.arp[i].bank, arps_[1 - i].CurrentPattern());
    arps_[i].BeginSlice({samples, sampleRate_, time, morph, SoundsDelayedChord(i)});
  }
  for (int reached = 0;;) {
    Arpeggiator& next = *std::ranges::min_element(arps_, {}, &Arpeggiator::NextEventOffset);
    // An event that is overdue reports an earlier offset than the one already reached; the maximum
    // keeps the sink's offsets from running backwards. On a tie the first arpeggiator plays first.
    reached = std::max(reached, next.NextEventOffset());
    if (reached >= samples) break;
    output_.SetOffset(start + reached);
    next.PlayEvent();
  }
  for (Arpeggiator& arp : arps_) arp.EndSlice();
}

}  // namespace kvnode
