/*
 * Registers one factory per arp display kind, so the registry can build each control from its
 * `DisplayKind`. The factories capture nothing and take the editor context when called.
 */
#include "editor/arp/arp_pattern_editor.h"
#include "editor/arp/arp_transport.h"
#include "editor/arp/arp_x_morph_strip.h"
#include "editor/arp/midi_phrase_button.h"
#include "editor/pages/display_families.h"
#include "editor/pages/display_registry.h"

namespace editor {

void RegisterArpDisplays(DisplayRegistry& registry) {
  // The pattern editor and the transport are built for one arp, so these two factories pass the
  // index on; the other two ignore it.
  registry.Register(DisplayKind::ArpPatternEditor,
                    [](EditorContext& context, int arp) { return std::make_unique<ArpPatternEditor>(context, arp); });
  registry.Register(DisplayKind::ArpTransport,
                    [](EditorContext& context, int arp) { return std::make_unique<ArpTransportStrip>(context, arp); });
  registry.Register(DisplayKind::XMorphPanel,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<ArpXMorphStrip>(context); });
  registry.Register(DisplayKind::MidiPhraseDrag,
                    [](EditorContext& context, int /*index*/) { return std::make_unique<MidiPhraseButton>(context); });
}

}  // namespace editor
