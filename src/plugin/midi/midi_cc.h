#pragma once

/// The controller numbers that mean something here.
enum MidiCc : int {
  kCcBankSelect = 0,
  kCcModWheel = 1,
  kCcDataEntry = 6,
  kCcExpression = 11,
  kCcBankSelectFine = 32,
  kCcDataEntryFine = 38,
  kCcSustain = 64,
  kCcSostenuto = 66,
  kCcSoftPedal = 67,
  kCcSlide = 74,
  kCcNrpnFine = 98,
  kCcNrpn = 99,
  kCcRpnFine = 100,
  kCcRpn = 101,
  kCcAllSoundOff = 120,  ///< The first of the channel mode messages.
  kCcResetControllers = 121,
  kCcAllNotesOff = 123,  ///< The mode messages above it end all notes too.
};

inline constexpr int kMidiControllerCount = 128;
inline constexpr int kMidiDataMax = 127;

/// A data byte as 0..1.
constexpr float MidiFraction(int value) { return static_cast<float>(value) / kMidiDataMax; }
/// Whether a controller's value says "pressed".
constexpr bool IsControllerOn(int value) { return value >= 64; }
constexpr bool EndsAllNotes(int controller) { return controller == kCcAllSoundOff || controller >= kCcAllNotesOff; }
