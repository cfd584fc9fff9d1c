/*
 * Maps a choice's position to its text and its shift in semitones. Positions do not follow pitch:
 * 0 gives -12, 1 gives -24 and 10 gives no shift.
 */
#pragma once

#include <array>
#include <string_view>

struct SubPitch {
  std::string_view text;
  int semitones;
};

/// The choices of an oscillator's "Sub Pitch" parameter, by value.
inline constexpr std::array<SubPitch, 16> kSubPitchTable{{
    {"-1 Oct", -12},
    {"-2 Oct", -24},
    {"-19 st (5th)", -19},
    {"-17 st (4th)", -17},
    {"-16 st (maj3)", -16},
    {"-15 st (min3)", -15},
    {"-7 st (5th)", -7},
    {"-5 st (4th)", -5},
    {"-4 st (maj3)", -4},
    {"-3 st (min3)", -3},
    {"0 st", 0},
    {"+3 st (min3)", 3},
    {"+4 st (maj3)", 4},
    {"+5 st (4th)", 5},
    {"+7 st (5th)", 7},
    {"+1 Oct", 12},
}};
