#pragma once

#include <numbers>

#include "support/fx_rig.h"

namespace test {

/// Measures where a swept delay reads, with one impulse every 100 ms.
class DelayProbe {
 public:
  struct Echo {
    double ms, gain;
  };

  /// Runs one more 100 ms, and returns the response without the dry impulse.
  static Stereo Ping(FxRig& rig, float amplitude = 0.5f) {
    Signal impulse(rig.Frames(0.1));
    impulse[0] = amplitude;
    Stereo response = rig.Run({impulse, impulse});
    for (Signal* channel : {&response.left, &response.right}) {
      for (float& sample : *channel) sample /= amplitude;
      channel->front() = 0;
    }
    return response;
  }

  /// The strongest echo, which is taken out of the response.
  static Echo TakeEcho(Signal& response, double rate = kRate) {
    const int peak = PeakIndex(response);
    double sum = 0, moment = 0;
    for (int i = std::max(peak - 2, 0); i <= peak + 2; ++i) {
      sum += response[i];
      moment += i * response[i];
      response[i] = 0;
    }
    return {1000 * moment / sum / rate, sum};
  }
};

inline double SineAt(double cycles) { return std::sin(2 * std::numbers::pi * cycles); }

}  // namespace test
