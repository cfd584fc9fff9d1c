/*
 * Registers a factory for each kind of oscillator display, so that a display is built only when
 * its factory is called. Kinds that belong to one oscillator return null for an index outside 0 to
 * 2, while the noise slot, the wave browser and the wave popup ignore the index.
 */
#include "editor/oscillator/noise_sample_slot.h"
#include "editor/oscillator/osc_panel_switches.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/oscillator/unison_editor.h"
#include "editor/oscillator/unison_spread_view.h"
#include "editor/oscillator/wave_popup.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"
#include "editor/wavebrowser/wave_browser.h"

namespace editor {

void RegisterOscillatorDisplays(DisplayRegistry& registry) {
  registry.Register(DisplayKind::OscWave, [](EditorContext& context, int osc) -> std::unique_ptr<ui::Control> {
    // The display indexes the per-oscillator parameter ids with this number unchecked, so a bad
    // index has to be stopped here.
    if (osc < 0 || osc > 2) return nullptr;
    return std::make_unique<OscWaveDisplay>(context, osc);
  });
  registry.Register(DisplayKind::UnisonEditor, [](EditorContext& context, int osc) -> std::unique_ptr<ui::Control> {
    if (osc < 0 || osc > 2) return nullptr;
    return std::make_unique<UnisonEditor>(context, osc);
  });
  registry.Register(DisplayKind::NoiseSampleSlot, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    return std::make_unique<NoiseSampleSlot>(context);
  });
  // Wraps a maker in the same index check. The maker is captured by value because the registered
  // factory may run after this function has returned; the registry is captured by reference
  // because perOsc itself is used only within it. The declared return type turns each concrete
  // pointer into a control pointer, so makers can return their own types.
  const auto perOsc = [&registry](DisplayKind kind, auto make) {
    registry.Register(kind, [make](EditorContext& context, int osc) -> std::unique_ptr<ui::Control> {
      if (osc < 0 || osc > 2) return nullptr;
      return make(context, osc);
    });
  };
  perOsc(DisplayKind::UnisonSpread,
         [](EditorContext& c, int osc) { return std::make_unique<UnisonSpreadView>(c, osc); });
  perOsc(DisplayKind::SubWaveBox, [](EditorContext& c, int osc) { return std::make_unique<SubWaveBox>(c, osc); });
  // The switch and the lamp are one class, told apart by the last constructor argument.
  perOsc(DisplayKind::OscSourceSwitch,
         [](EditorContext& c, int osc) { return std::make_unique<OscSourceSwitch>(c, osc, false); });
  perOsc(DisplayKind::OscSourceLamp,
         [](EditorContext& c, int osc) { return std::make_unique<OscSourceSwitch>(c, osc, true); });
  perOsc(DisplayKind::OscEqFrame, [](EditorContext& c, int osc) { return std::make_unique<OscEqFrame>(c, osc); });
  registry.Register(DisplayKind::WaveBrowser, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    return std::make_unique<WaveBrowser>(context);
  });
  registry.Register(DisplayKind::WavePopup, [](EditorContext& context, int) -> std::unique_ptr<ui::Control> {
    return std::make_unique<WavePopup>(context);
  });
}

}  // namespace editor
