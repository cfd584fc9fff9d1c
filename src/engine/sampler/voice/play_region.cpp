/*
 * Settles which frames of a zone sound and how they loop, then moves playheads within them. The
 * zone's own loop values win over the settings where they are present, and a loop that does not
 * fit the played range is dropped. The memo keeps the result between calls, and `After` folds a
 * head that has run past a boundary back inside.
 */
#include "engine/sampler/voice/play_region.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kvnode {
namespace {

constexpr double kShortestLoopFrames = 2;

SamplerLoop LoopModeOf(const Zone& zone, const SamplerSettings& settings) {
  // No note-off follows a release trigger, so nothing would ever end its loop.
  const bool playsOnce = zone.oneShot || zone.reverse || zone.trigger == ZoneTrigger::Release;
  if (playsOnce || settings.oneShot || settings.drumMode) return SamplerLoop::Off;
  // Reversed by the settings, only a forward loop is kept; any other mode plays once.
  if (settings.reverse) return settings.loopMode == SamplerLoop::Forward ? SamplerLoop::Forward : SamplerLoop::Off;
  return zone.loopMode >= 0 ? static_cast<SamplerLoop>(std::min(zone.loopMode, 2)) : settings.loopMode;
}

}  // namespace

PlayRegion PlayRegion::Of(const Zone& zone, const SamplerSettings& settings) {
  const FrameRange range = PlayRange(zone, settings.sampleStart, settings.sampleEnd);
  PlayRegion region{.length = static_cast<double>(zone.FrameCount()), .start = range.start, .end = range.end};
  const SamplerLoop mode = LoopModeOf(zone, settings);
  if (mode == SamplerLoop::Off) return region;

  // The loop settings are fractions of the zone's full range, so trimming the sample's start or
  // end does not shift the loop points.
  const double zoneEnd = PlayRange(zone, 0, 1).end;
  const double from = zone.loopStart >= 0 ? zone.loopStart : settings.loopStart * zoneEnd;
  const double to = zone.loopEnd >= 0 ? zone.loopEnd : settings.loopEnd * zoneEnd;
  const double low = std::clamp(std::min(from, to), range.start, range.end);
  const double high = std::clamp(std::max(from, to), range.start, range.end);
  if (to <= range.start + 1 || from >= range.end - 1 || high - low < kShortestLoopFrames) return region;

  region.loop = mode;
  region.loopStart = low;
  region.loopEnd = high;
  if (mode == SamplerLoop::Forward) {
    // A zone gives its crossfade in frames, the settings as a share of the loop; neither may
    // exceed the loop's length.
    const double wanted =
        zone.loopCrossfadeFrames >= 1 ? zone.loopCrossfadeFrames : settings.loopCrossfade * (high - low);
    region.crossfade = std::min(wanted, high - low);
  }
  return region;
}

const PlayRegion& PlayRegionMemo::Of(const Zone& zone, const SamplerSettings& settings) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  const Key key{.start = bits(settings.sampleStart),
                .end = bits(settings.sampleEnd),
                .loopStart = bits(settings.loopStart),
                .loopEnd = bits(settings.loopEnd),
                .loopCrossfade = bits(settings.loopCrossfade),
                .loopMode = settings.loopMode,
                .reverse = settings.reverse,
                .oneShot = settings.oneShot,
                .drumMode = settings.drumMode};
  // The zone is not in the key, so a change of zone goes unnoticed here unless `Forget` was called
  // first.
  if (!known_ || !(key == key_)) {
    known_ = true;
    key_ = key;
    region_ = PlayRegion::Of(zone, settings);
  }
  return region_;
}

Playhead PlayRegion::After(Playhead head, double distance) const {
  head.position += head.direction * distance;
  // A head with `loops` off never passes, so it comes back simply moved on.
  if (!Passes(head)) return head;
  if (!Loops()) {
    head.position = std::clamp(head.position, start, std::max(start, end - 1));
    return head;
  }

  const double span = loopEnd - loopStart;
  const double beyond = head.direction > 0 ? head.position - loopEnd : loopStart - head.position;
  // An odd number of passes through the loop reverses the head, an even number does not. In a loop
  // from 100 to 200, a forward head at 230 is 30 beyond and turns to 170; one at 330 is 130
  // beyond, has turned twice and goes forward from 130.
  const bool turns = loop == SamplerLoop::BackAndForth && std::fmod(beyond, 2 * span) < span;
  if (turns) head.direction = -head.direction;
  head.position = (head.direction > 0 ? loopStart : loopEnd) + head.direction * std::fmod(beyond, span);
  return head;
}

}  // namespace kvnode
