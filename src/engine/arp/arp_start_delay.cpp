/*
 * Counts down the samples before the first step and meanwhile sounds the held keys, remembering in
 * sounding_ the notes it has to end.
 */
#include "engine/arp/arp_start_delay.h"

namespace kvnode {

void ArpStartDelay::Start(double samples) {
  waiting_ = true;
  samplesLeft_ = samples;
}

void ArpStartDelay::Sound(const ArpHeldNotes& held, int transpose) {
  const auto pitchOf = [&](const ArpHeldNote& entry) { return FoldIntoMidiRange(entry.note + transpose); };
  // Releases come first to free places for new notes; walking backwards keeps RemoveAt from
  // skipping an entry. Keys that fold onto one pitch share one note.
  for (int i = sounding_.size() - 1; i >= 0; --i) {
    if (std::ranges::count(held, sounding_[i], pitchOf) > 0) continue;
    output_.NoteOff(sounding_[i]);
    sounding_.RemoveAt(i);
  }
  for (const ArpHeldNote& entry : held) {
    const int note = pitchOf(entry);
    const bool isNew = !sounding_.Full() && std::ranges::count(sounding_, note) == 0;
    if (isNew && output_.NoteOn({note, entry.velocity})) sounding_.Add(note);
  }
}

void ArpStartDelay::Stop() {
  for (const int note : sounding_) output_.NoteOff(note);
  sounding_.Clear();
  waiting_ = false;
}

}  // namespace kvnode
