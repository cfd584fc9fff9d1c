#pragma once

#include "engine/voice/oscillator/frame_mix.h"
#include "engine/voice/oscillator/state_bits.h"
#include "model/wavetable/wavetable.h"

namespace kvnode {

/// The mip level that a unison copy reads, and its blend toward the next.
struct MipChoice {
  int level = 0;
  float blend = 0;

  /// Rises at once, but falls only once the increment lies a quarter of a level below, so that vibrato does not flutter
  /// between two levels. The increment includes whatever widens the spectrum.
  void Follow(float increment);
};

/// The table that one oscillator of a voice group plays, and the one that it is fading from. Audio thread.
class TableBinding {
 public:
  /// A table that is offered during a fade is passed over, so offer it again for every chunk. Null changes nothing.
  /// Without `fade`, every `FrameMix` that holds the old table's frames must have been cleared.
  void Offer(WavetableRef table, bool fade);
  void Release();

  /// Moves on by a share of the fade's length.
  void BeginChunk(float share);

  /// Null while none is bound.
  const Wavetable* Table() const { return table_.get(); }
  /// The frames at a given position and level are not those of the last chunk.
  bool IsChanging() const { return changing_; }
  void AddStateBits(StateBits& bits) const {
    bits.Add(table_.get()), bits.Add(previous_.get()), bits.Add(fade_), bits.Add(changing_);
  }

  /// Adds the frames at a position in 0..1.
  void AddFrames(FrameMix& mix, float position, MipChoice mip, float weight = 1) const;

 private:
  WavetableRef table_, previous_;
  float fade_ = 1;
  bool changing_ = false;
};

}  // namespace kvnode
