#pragma once

#include <string>
#include <string_view>

#include "model/arp/arp_pattern.h"

/// The lanes of a pattern that effects presets hold as text.
enum class ArpTextLane { On, Note, Velocity, Tie, Ratchet, Transpose, Gate, Probability, Chord, Accent };

/// A tab, then the values of all 128 steps with commas between them.
std::string WriteArpLaneText(const ArpPattern& pattern, ArpTextLane lane);

/// Takes the text without its tab. What is no number counts as 0; steps beyond the last value stay as they are.
void ReadArpLaneText(std::string_view text, ArpTextLane lane, ArpPattern& pattern);
