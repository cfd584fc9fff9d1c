/*
 * Turns the modulation routes into per-lane sums for each destination slot of a voice group. Most
 * slots get one value per chunk, taken at its last frame and kept in `sums_`, while the audio-rate
 * slots (volume, shape amounts and filter cutoffs) get signals that may change at every frame.
 * Routes are updated first, then a starting note fills its lane's sums through
 * `EvaluateNoteStartRoutes`, and `Render` follows for the chunk. The smoothing states and
 * `startingLanes_` carry over between these calls, so their order decides whether a lane glides to
 * a value or starts on it.
 */
#include "engine/voice/voice_matrix.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/test_params.h"
#include "engine/modulation/route_shape.h"
#include "engine/voice/lane_smoothing.h"
#include "engine/voice/voice_sources.h"

namespace kvnode {
namespace {

bool IsInRun(int slot, int first, int count) { return slot >= first && slot < first + count; }

/// One route with its sources looked up: what it adds to its destination at any frame of the chunk.
class RouteCourse {
 public:
  // `copy` selects the stereo copy of the main source only; the depth source is looked up without
  // one, so both channels share one depth.
  RouteCourse(const VoiceSources& sources, const ModRoute& route, int slot, StereoCopy copy)
      : source_(sources.Course(route.source, copy)), amount_(route.amount), depthAmount_(route.depthAmount) {
    const TestParams& params = sources.context.params;
    shape_.centred = route.bipolar && !sources.IsBipolar(route.source);
    shape_.curve = route.curve;
    shape_.remap = params.data.remapTables ? params.data.remapTables->Find(route.remap) : nullptr;
    if (shape_.centred) range_ = sources.ModSourceScale(route.source);
    if (route.depthSource != ModSourceId::Off) depth_ = sources.Course(route.depthSource);

    // An LFO routed to a wave position is squeezed into its own start and end of the table, unless
    // those keep its full swing. The mapping changes this course alone, so the same LFO reaches
    // other destinations unmapped.
    const int lfo = LfoIndexOf(route.source);
    if (lfo >= 0 && IsInRun(slot, slot::kOscWavePosition, kVoiceOscillators) &&
        !KeepsFullSwing(params.lfo[lfo].wtStart, params.lfo[lfo].wtEnd))
      LimitToTableRange(params.lfo[lfo]);
  }

  bool IsSteady() const { return source_.IsSteady() && (!depth_ || depth_->IsSteady()); }

  // The depth source moves the amount before it scales the value. With an amount of 0.5, a depth
  // amount of 0.8 and a depth of 1, the 1.3 is clamped to 1; a depth of 0 leaves 0.5.
  Float8 operator[](int frame) const {
    const Float8 amount = depth_ ? Clamp((*depth_)[frame] * depthAmount_ + amount_, -1.0f, 1.0f) : Float8(amount_);
    const bool isPlain = !shape_.centred && shape_.curve == 0 && !shape_.remap;
    const Float8 value = source_[frame];
    return amount * (isPlain ? Clamp(value, -1.0f, 1.0f) : ShapeRouteValue(value, shape_, range_));
  }

  // The sum stays a single value for the whole chunk only while it and the route are both steady.
  // The first moving route expands it to one value per frame, and later steady routes are then
  // added frame by frame.
  void AddTo(LaneSignal& sum, float sign, int frames) const {
    if (sum.IsSteady() && IsSteady()) return sum.SetSteady(sum[0] + sign * (*this)[0]);
    Float8* values = sum.Expand(frames);
    for (int frame = 0; frame < frames; ++frame) values[frame] += sign * (*this)[frame];
  }

 private:
  void LimitToTableRange(const LfoSettings& lfo) {
    source_.Map(lfo.wtEnd - lfo.wtStart, RemapModValue(0.0f, lfo.unipolar, lfo.wtStart, lfo.wtEnd));
  }

  SourceCourse source_;
  std::optional<SourceCourse> depth_;
  Float8 range_ = 1.0f;
  RouteShape shape_;
  float amount_, depthAmount_;
};

}  // namespace

void VoiceMatrix::Reset() {
  sums_.sums = {};
  audioRateStates_ = {};
  startingLanes_ = {};
  // A fading volume is marked as routed without having a route, so its bit must go along with the
  // fade. Bits of slots that do have routes stay.
  if (std::exchange(volumeFades_, false)) sums_.routed.reset(slot::kVolume);
}

void VoiceMatrix::SetSmoothing(float coefficient) {
  // Written as a negation so that NaN also switches smoothing off.
  if (!(coefficient > 0 && coefficient < 1)) coefficient = 0;
  if (coefficient == smoothing_) return;
  smoothing_ = coefficient;
  // Entry n is the share of the distance covered in n samples, 1 - (1 - c)^n: for c = 0.5 the
  // table runs 0, 0.5, 0.75, 0.875.
  double remaining = 1;
  for (float& share : chunkSmoothing_) {
    share = static_cast<float>(1 - remaining);
    remaining *= 1 - static_cast<double>(coefficient);
  }
}

void VoiceMatrix::UpdateRoutes(const ModRouteSnapshot& matrix) {
  if (!routes_.Update(matrix)) return;
  const auto routedBefore = sums_.routed;
  sums_.routed.reset();
  for (const Destination& destination : routes_.Destinations()) sums_.routed.set(destination.slot);
  // A volume that gets a route again ends its fade here, but its state is kept, so the new route
  // glides on from the level the fade had reached.
  volumeFades_ = volumeFades_ && !sums_.routed[slot::kVolume];
  // Only a slot with routes is ever written, so only one that has just lost them can hold a sum or a state. Clearing
  // no more keeps the group's first snapshot from writing every slot of it, and leaves the smoothed sums of the routes
  // that an edit kept where they stand, rather than gliding up from nothing again.
  const auto dropped = routedBefore & ~sums_.routed;
  if (dropped.none()) return;
  for (int slot = 0; slot < slot::kCount; ++slot) {
    if (!dropped[slot]) continue;
    sums_.sums[slot] = {};
    if (slot == slot::kVolume && smoothing_ > 0) {
      // Nothing smooths the volume after this: it glides back from where it stands, and counts as routed until then.
      volumeFades_ = true;
      sums_.routed.set(slot);
    } else if (slot < std::ssize(audioRateStates_)) {
      audioRateStates_[slot] = {};
    }
  }
}

/// Trigger inputs need their edges, and the unison counts are read only once, at the start of a note.
bool VoiceMatrix::IsSmoothed(int slot) const {
  return smoothing_ > 0 && !IsInRun(slot, slot::kEnvRetrigger, kNumEnvelopes) &&
         !IsInRun(slot, slot::kUnisonCount, kVoiceOscillators);
}

Float8 VoiceMatrix::SumAt(const VoiceSources& sources, const Destination& destination, int frame) const {
  Float8 sum = 0.0f;
  for (const ModRoute& route : routes_.RoutesTo(destination))
    sum += RouteCourse(sources, route, destination.slot, StereoCopy::Main)[frame];
  return FiniteOrZero(sum);
}

// Writes only the starting lane, since the other lanes may be sounding. A connected note leaves
// smoothed slots alone, so that they glide on from the previous note; any other note takes the
// values of frame 0 at once and is marked for `Smooth` to do the same.
void VoiceMatrix::EvaluateNoteStartRoutes(const VoiceSources& sources, bool connected) {
  const int lane = sources.startingLane;
  for (const Destination& destination : routes_.Destinations()) {
    if (connected && IsSmoothed(destination.slot)) continue;
    sums_.sums[destination.slot][lane] = SumAt(sources, destination, 0)[lane];
  }
  if (!connected) startingLanes_.Add(lane);
}

void VoiceMatrix::Render(const VoiceSources& sources, VoiceChunk& chunk) {
  // Routes add to these signals, so they must start each chunk from zero.
  volume_.left.SetSteady(0.0f);
  volume_.right.SetSteady(0.0f);
  for (auto* family : {&chunk.shapeAmountMod, &chunk.cutoffModLeft, &chunk.cutoffModRight}) {
    for (LaneSignal& signal : *family) signal.SetSteady(0.0f);
  }
  chunk.stereoMod = false;

  for (const Destination& destination : routes_.Destinations()) {
    if (VoiceRoutes::IsAudioRate(destination.slot)) {
      RenderAudioRate(sources, destination, chunk);
      continue;
    }
    float* stored = sums_.sums[destination.slot].data();
    // One step stands for the whole chunk: from 0 towards 1 with c = 0.5 and 3 frames, the stored
    // sum becomes 0.875.
    Float8 sum = SumAt(sources, destination, chunk.frames - 1);
    if (IsSmoothed(destination.slot)) sum = Approach(Float8::Load(stored), sum, chunkSmoothing_[chunk.frames], 0);
    sum.Store(stored);
  }
  if (volumeFades_) FadeUnroutedVolume(chunk.frames);
  // Cleared last, because every `Smooth` call above reads it; left set, the lanes would jump again
  // in the next chunk.
  startingLanes_ = {};
}

/// Brings the smoothed volume of routes that have gone back to nothing, and then rests as if it had never been routed.
void VoiceMatrix::FadeUnroutedVolume(int frames) {
  // No route has written to `volume_` in this chunk, so both signals are still zero and smoothing
  // pulls the states towards that.
  StereoState& state = audioRateStates_[slot::kVolume];
  Smooth(volume_.left, state.left, frames);
  Smooth(volume_.right, state.right, frames);
  constexpr float kRestingDistance = 1e-6f;
  // All lanes of both channels must be near zero before the fade ends. With smoothing off,
  // `Smooth` has already set the states to zero, so it ends at once.
  if (smoothing_ > 0 && (Any(Abs(state.left) >= kRestingDistance) || Any(Abs(state.right) >= kRestingDistance))) return;
  state = {};
  volumeFades_ = false;
  sums_.routed.reset(slot::kVolume);
}

void VoiceMatrix::RenderAudioRate(const VoiceSources& sources, const Destination& destination, VoiceChunk& chunk) {
  const int slot = destination.slot;
  const LaneSignal* result = nullptr;
  if (slot == slot::kVolume) {
    RenderStereo(sources, destination, volume_.left, volume_.right);
    result = &volume_.left;
  } else if (IsInRun(slot, slot::kOscShapeAmount, kVoiceOscillators)) {
    LaneSignal& sum = chunk.shapeAmountMod[slot - slot::kOscShapeAmount];
    for (const ModRoute& route : routes_.RoutesTo(destination))
      RouteCourse(sources, route, slot, StereoCopy::Main).AddTo(sum, 1, chunk.frames);
    Smooth(sum, audioRateStates_[slot].left, chunk.frames);
    result = &sum;
  } else {
    // An audio-rate slot that is neither the volume nor a shape amount must be listed in
    // `kFilterCutoff`, as the position found there indexes the chunk's signals.
    const auto filter = std::ranges::find(slot::kFilterCutoff, slot) - std::begin(slot::kFilterCutoff);
    chunk.stereoMod |= RenderStereo(sources, destination, chunk.cutoffModLeft[filter], chunk.cutoffModRight[filter]);
    result = &chunk.cutoffModLeft[filter];
  }
  (*result)[chunk.frames - 1].Store(sums_.sums[slot].data());
}

/// Returns whether the channels differ.
bool VoiceMatrix::RenderStereo(const VoiceSources& sources, const Destination& destination, LaneSignal& left,
                               LaneSignal& right) {
  const int frames = sources.chunk.frames, slot = destination.slot;
  const auto routes = routes_.RoutesTo(destination);
  StereoState& state = audioRateStates_[slot];
  const auto splitsChannels = [&](const ModRoute& route) {
    return route.stereo || sources.HasStereoCopies(route.source);
  };
  // Channels that still differ from earlier chunks keep the stereo path going after the last
  // stereo route is gone, so the right one can glide to the left instead of jumping.
  const bool stereo = std::ranges::any_of(routes, splitsChannels) || Any(state.left != state.right);

  for (const ModRoute& route : routes) {
    // A stereo route to the volume pans the voice, by the LFO's value between its two copies.
    const bool pans = route.stereo && slot == slot::kVolume;
    RouteCourse(sources, route, slot, pans ? StereoCopy::Main : StereoCopy::Left).AddTo(left, 1, frames);
    if (!stereo) continue;
    const RouteCourse course(sources, route, slot, pans ? StereoCopy::Main : StereoCopy::Right);
    // A stereo route pushes the channels apart: a value of 0.3 adds 0.3 on the left and takes 0.3
    // off on the right.
    course.AddTo(right, route.stereo ? -1 : 1, frames);
  }

  Smooth(left, state.left, frames);
  if (stereo) {
    Smooth(right, state.right, frames);
    constexpr float kMergeDistance = 1e-5f;
    // Gliding channels might stay minutely apart for long; snapping close lanes together lets the
    // test above return to the cheaper mono path.
    state.right = Select(Abs(state.right - state.left) < kMergeDistance, state.left, state.right);
  } else {
    right.CopyFrom(left, frames);
    state.right = state.left;
  }
  return stereo;
}

void VoiceMatrix::Smooth(LaneSignal& signal, Float8& state, int frames) const {
  // The state follows the signal even unsmoothed, so smoothing that is switched on later begins at
  // the current value.
  if (smoothing_ == 0) {
    state = signal[frames - 1];
    return;
  }
  // Lanes of new notes begin at their first value, not at what the lane's last note left behind.
  state = Select(startingLanes_.Mask(), signal[0], state);
  if (signal.IsSteady()) return GlideLanes(state, signal[0], smoothing_, frames, signal);
  Float8* values = signal.Expand(frames);
  Float8 current = state;
  for (int frame = 0; frame < frames; ++frame) values[frame] = current = Lerp(current, values[frame], smoothing_);
  // The state feeds the next chunk, where a NaN would otherwise persist through every further
  // step.
  state = FiniteOrZero(current);
}

}  // namespace kvnode
