#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/routes/mod_route.h"
#include "ui/color.h"

namespace editor {

/// What a section of the simple view shows, which sets its colour.
enum class SimpleSectionKind : uint8_t {
  Macros,
  Oscillator,
  Sampler,
  Arp,
  Filter,
  Amp,
  Envelope,
  Motion,
  Random,
  More,
  Effect,
  Xy,  ///< an XY pad in place of knobs; `unit` is the pad
};

/// One titled group of the simple view and the parameters that it shows as knobs, in the order added.
struct SimpleSection {
  std::string name;
  std::vector<int> params;
  SimpleSectionKind kind = SimpleSectionKind::Effect;
  /// Which oscillator, filter, envelope or random source it shows, from 0.
  int unit = 0;

  bool operator==(const SimpleSection&) const = default;
};

/// The most knobs that the simple view shows.
inline constexpr int kSimpleKnobLimit = 48;

/// A parameter's normalised value, 0..1.
using NormalizedValue = std::function<double(int param)>;

/// What the current sound uses, as sections in display order: the oscillators, sampler, arpeggiator and filters that
/// sound, the amplifier, the modulators that routes use, the parameters they reach, the effects that are on, and the
/// macros last. At most `knobLimit` parameters in all, each once.
std::vector<SimpleSection> BuildSimpleSections(const NormalizedValue& value, std::span<const ModRoute> routes,
                                               int knobLimit = kSimpleKnobLimit);

/// The parameter that a modulation destination moves, or -1 for one that the simple view does not show.
int ModDestToParam(ModDestId destination);
/// The short label of a knob of the simple view.
std::string SimpleKnobLabel(int param, std::string_view name);
/// The colour of a section's frame and title.
ui::Color SectionColour(SimpleSectionKind kind);

}  // namespace editor
