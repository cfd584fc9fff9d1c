#pragma once

#include "engine/voice/lane_performance.h"
#include "engine/voice/voice_envelopes.h"
#include "engine/voice/voice_lfos.h"

namespace kvnode {

/// The course of one modulation source over a chunk, for all lanes.
class SourceCourse {
 public:
  SourceCourse(Float8 steady) : offset_(steady) {}
  SourceCourse(const LaneSignal& signal) : signal_(&signal) {}

  /// Changes the course into `value * scale + offset`.
  SourceCourse& Map(Float8 scale, Float8 offset) {
    scale_ *= scale;
    offset_ = offset_ * scale + offset;
    return *this;
  }

  bool IsSteady() const { return !signal_ || signal_->IsSteady(); }
  Float8 operator[](int frame) const { return signal_ ? (*signal_)[frame] * scale_ + offset_ : offset_; }

 private:
  const LaneSignal* signal_ = nullptr;
  Float8 scale_ = 1.0f, offset_ = 0.0f;
};

/// Every modulation source as the lanes of one group see it: a view of the group's modulators, made for one pass.
struct VoiceSources {
  const GroupContext& context;
  const VoiceEnvelopes& envelopes;
  VoiceLfos& lfos;
  const LanePerformance& performance;
  const VoiceChunk& chunk;
  int firstVoiceIndex = 0;
  /// For the routes of a starting note: the sources give this lane's present values. -1 for the chunk just rendered.
  int startingLane = -1;

  SourceCourse Course(ModSourceId source, StereoCopy copy = StereoCopy::Main) const;
  /// How much of its full scale the source spans: an LFO's depth, an envelope's mix, else 1.
  Float8 ModSourceScale(ModSourceId source) const;
  /// The source lies around 0 by itself, so a bipolar route has nothing to move.
  bool IsBipolar(ModSourceId source) const;
  bool HasStereoCopies(ModSourceId source) const;
};

}  // namespace kvnode
