#pragma once

#include <vector>

#include "patch.h"
#include "support/host/test_host.h"

namespace test {

/// Plays one patch through the plug-in and tells whether a change to it can be heard. Every rendering has an instance
/// of its own, so that nothing but the change differs.
class Listener {
 public:
  explicit Listener(Patch patch);

  /// Whether the patch gives the same again. Without that, every change would seem to be heard.
  bool IsRepeatable() const { return !Hears(Patch()); }
  /// Whether the audio or the MIDI output is another with `change` added.
  bool Hears(const Patch& change) const;
  /// Tries a few values of the parameter, and then moving it under a note.
  bool Hears(ParamId id) const;
  /// Tries a route in each direction.
  bool Hears(ModSourceId source, ModDestId destination) const;

  /// A short stretch of the output.
  struct Slice {
    StereoAudio audio;
    std::vector<MidiMessage> midi;
  };

 private:
  Patch patch_;
  std::vector<Slice> reference_;
};

}  // namespace test
