#pragma once

namespace kvnode {

struct ArpNote {
  int note = 0;
  float velocity = 1;
  float cents = 0;  ///< Of a chord note that lies between the keys.
  bool isChordNote = false;
};

/// Where the arpeggiators' output goes. It is called on the audio thread, in the order of the offsets, which count
/// samples from the start of the sub-block.
class ArpSink {
 public:
  virtual void NoteOn(const ArpNote& note, int offset) = 0;
  virtual void NoteOff(int note, int offset) = 0;
  /// One user of a note is done with it while another still plays it, and will send its `NoteOff`.
  virtual void ReleaseKey(int note, int offset) = 0;
  /// Sources 0..3 are the first arpeggiator's lanes and 4..7 the second's; the value is 0..1.
  virtual void SetModSource(int source, float value, int offset) = 0;

 protected:
  ~ArpSink() = default;
};

}  // namespace kvnode
