#pragma once

#include "engine/arp/arp_sink.h"

namespace kvnode {

class Engine;

/// Plays the arpeggiators' output on the engine, which also logs it for the MIDI output.
class ArpEngineSink final : public ArpSink {
 public:
  explicit ArpEngineSink(Engine& engine) : engine_(engine) {}

  void NoteOn(const ArpNote& note, int offset) override;
  void NoteOff(int note, int offset) override;
  void ReleaseKey(int note, int offset) override;
  void SetModSource(int source, float value, int offset) override;

 private:
  void MarkNote(const ArpNote& note);

  Engine& engine_;
};

}  // namespace kvnode
