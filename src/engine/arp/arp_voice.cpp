/*
 * Sounds one step: Play builds the chord and strikes it, and PlayEvent then ends gates or strikes
 * repeats as their moments come. Two moments, gateEnd_ and nextRepeat_, drive it all, and
 * kArpNever switches either off.
 */
#include "engine/arp/arp_voice.h"

#include <cmath>

namespace kvnode {
namespace {

constexpr float kChordVelocityFactor = 0.85f;
/// The "Chord Type" of each "Arp Chord Shape".
constexpr int kChordTypeOfShape[] = {0, 2, 1, 6, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, kMyChordType};

}  // namespace

void ArpVoice::Play(const ArpNote& root, int chordShape, const ChordCents& myChord, const Articulation& articulation) {
  notes_.Clear();
  notes_.Add(root);
  for (const float cents : GetChordIntervals(kChordTypeOfShape[chordShape], myChord)) {
    // 350 cents become 4 semitones and -50 cents. An interval that rounds to 0 is left out,
    // because the root is already there.
    const int semitones = static_cast<int>(std::lround(cents / 100));
    if (semitones == 0) continue;
    notes_.Add({root.note + semitones, root.velocity * kChordVelocityFactor, cents - 100.0f * semitones, true});
  }
  articulation_ = articulation;
  repeatsLeft_ = articulation.repeats;
  Strike(articulation.start);
}

void ArpVoice::Hold() { gateEnd_ = nextRepeat_ = kArpNever; }

void ArpVoice::Rebase(double progress) {
  nextRepeat_ = kArpNever;
  if (gateEnd_ != kArpNever) gateEnd_ = progress + articulation_.gate / articulation_.repeats;
}

void ArpVoice::Stop() {
  ReleaseNotes();
  nextRepeat_ = kArpNever;
}

void ArpVoice::PlayEvent() {
  // With a full gate both moments coincide; the gate end goes first, and the repeat follows as the
  // next event.
  if (gateEnd_ <= nextRepeat_) {
    ReleaseNotes();
  } else {
    Strike(nextRepeat_);
  }
}

void ArpVoice::Strike(double moment) {
  ReleaseNotes();
  for (const ArpNote& note : notes_)
    if (output_.NoteOn(note)) sounding_.Add(note.note);
  // Four repeats with gate 0.5 from 0 strike at 0, 0.25, 0.5 and 0.75, and each ends 0.125 later.
  // Before a tie the last one stays open.
  const double interval = 1.0 / articulation_.repeats;
  const bool isLast = --repeatsLeft_ == 0;
  nextRepeat_ = isLast ? kArpNever : moment + interval;
  gateEnd_ = isLast && articulation_.tiedToNext ? kArpNever : moment + interval * articulation_.gate;
}

void ArpVoice::ReleaseNotes() {
  for (const int note : sounding_) output_.NoteOff(note);
  sounding_.Clear();
  gateEnd_ = kArpNever;
}

}  // namespace kvnode
