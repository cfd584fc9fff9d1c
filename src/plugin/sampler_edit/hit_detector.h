#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Finds the hits of a sound, where something is struck, from the flux of its percussive part: what stands out across
/// the spectrum of one moment more than along one frequency over time.
/// `sensitivity` is 0..1: more finds quieter hits. Frames in rising order; none for fewer than 1280 samples.
std::vector<std::int64_t> DetectHits(std::span<const float> mono, double sampleRate, double sensitivity,
                                     double minGapMs);
