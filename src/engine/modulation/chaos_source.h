#pragma once

namespace kvnode {

/// The "Chaos (Lorenz)" modulation source, which moves at the same pace at every sample rate.
class ChaosSource {
 public:
  // Set-up thread, audio stopped.
  void Prepare(double sampleRate);

  // Audio thread.
  /// Moves on by `samples` and returns the value, -1..1.
  float Advance(int samples);

 private:
  double stepsPerSample_ = 3000.0 / 48000;
  double stepsDue_ = 0;
  float x_ = 0.1f, y_ = 0, z_ = 0;
};

}  // namespace kvnode
