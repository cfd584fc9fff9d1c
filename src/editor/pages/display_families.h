#pragma once

namespace editor {

class DisplayRegistry;

// One function a family of displays, each defined in its family's own folder and registering only that family's
// kinds (display_kind.h says which kinds are whose).

void RegisterOscillatorDisplays(DisplayRegistry& registry);  // oscillator/
void RegisterWavetableDisplays(DisplayRegistry& registry);   // wavetable/
void RegisterModSourceDisplays(DisplayRegistry& registry);   // modsources/
void RegisterRoutingDisplays(DisplayRegistry& registry);     // routing/ and arp/
void RegisterFxDisplays(DisplayRegistry& registry);          // fxdisplays/
void RegisterSamplerDisplays(DisplayRegistry& registry);     // sampler/
void RegisterZoneDisplays(DisplayRegistry& registry);        // zones/
void RegisterArpDisplays(DisplayRegistry& registry);         // arp/

}  // namespace editor
