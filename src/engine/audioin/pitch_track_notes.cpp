#include "engine/audioin/pitch_track_notes.h"

#include "engine/core/engine.h"

namespace kvnode {
namespace {

constexpr double kLongestConsonantSeconds = 0.35;
constexpr float kSoftestVelocity = 0.2f, kVelocityPerEnvelope = 4;

}  // namespace

void PitchTrackNotes::Prepare(double sampleRate) {
  *this = {};
  consonantSamples_ = static_cast<int>(sampleRate * kLongestConsonantSeconds);
}

void PitchTrackNotes::Follow(const InputAnalysis& analysis, bool asCarrier, int droneNote, int frames, Engine& engine) {
  const YinTracker& tracker = analysis.Tracker();
  const int sung = tracker.Notes().Note(), offset = analysis.FrameOffset();
  if (note_ >= 0 && !owned_ && !engine.HeldChannelMask(note_)) note_ = -1;

  if (asCarrier && PlayerHoldsKeys(engine)) {
    Release(engine, offset);
  } else if (tracker.Voiced() && sung >= 0) {
    if (sung == droneNote) return;
    unvoicedSamples_ = 0;
    if (sung != note_) Start(sung, tracker.Envelope(), offset, engine);
  } else if (note_ >= 0 && tracker.Notes().Lost()) {
    unvoicedSamples_ += frames;
    const bool inConsonant = asCarrier && tracker.AboveGate() && unvoicedSamples_ < consonantSamples_;
    if (!inConsonant) Release(engine, offset);
  }
}

void PitchTrackNotes::Start(int note, float envelope, int offset, Engine& engine) {
  Release(engine, offset);
  note_ = note;
  owned_ = !engine.HeldChannelMask(note);
  if (owned_) engine.PostNoteOn(note, Min(kSoftestVelocity + envelope * kVelocityPerEnvelope, 1), kAnyChannel, offset);
}

// The editor's drone plays on a channel of its own, which this note-off never reaches, even on the same note.
void PitchTrackNotes::Release(Engine& engine, int offset) {
  if (owned_) engine.PostNoteOff(note_, kAnyChannel, kNoReleaseVelocity, offset);
  note_ = -1;
  // Without a note nothing is owned, so that no key of the player's is counted as the tracker's.
  owned_ = false;
  unvoicedSamples_ = 0;
}

bool PitchTrackNotes::PlayerHoldsKeys(const Engine& engine) const { return engine.HeldNoteCount() > (owned_ ? 1 : 0); }

}  // namespace kvnode
