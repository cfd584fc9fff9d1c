#include "engine/arp/arp_output.h"

#include "dsp/scalar.h"

namespace kvnode {

bool ArpOutput::NoteOn(ArpNote note) {
  if (!IsMidiNote(note.note) || note.note == reservedNote_) return false;
  note.velocity = Clamp(note.velocity, kSoftestArpVelocity, 1);
  ++users_[note.note];
  sink_.NoteOn(note, offset_);
  return true;
}

void ArpOutput::NoteOff(int note) {
  // A note that became reserved while it sounded still ends here: the drone plays on a channel of its own.
  if (--users_[note] > 0) {
    sink_.ReleaseKey(note, offset_);
  } else {
    sink_.NoteOff(note, offset_);
  }
}

}  // namespace kvnode
