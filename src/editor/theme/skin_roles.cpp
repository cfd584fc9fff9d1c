/*
 * Defines what each skin role covers, the built-in skins, and the text form in which a skin's
 * colours are kept. ParseSkinColorList turns such a text into a map from role to colour, dropping
 * what it does not understand, and FormatSkinColorList writes the map back in one fixed form.
 * Palette takes a role's members and primary colour from RoleInfo and passes each member through
 * TintColor, so that one skin colour recolours a whole group while its shades stay apart.
 */
#include "editor/theme/skin_roles.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include "editor/theme/palette.h"

namespace editor {
namespace {

// The member lists name the palette colours that change together when a skin sets the role. No
// colour stands in two lists, so the order in which Palette applies the roles does not matter; a
// colour in two would be recoloured twice.
constexpr Col kBackgroundMembers[] = {Col::Background0, Col::Background1, Col::Background2, Col::Background3};
constexpr Col kPanelMembers[] = {Col::Panel0, Col::Panel1, Col::Panel2, Col::Panel3, Col::Panel4, Col::Panel5,
                                 Col::Panel6, Col::Panel7, Col::Panel8, Col::Panel9, Col::Panel10};
constexpr Col kFrameMembers[] = {Col::Frame0, Col::Frame1, Col::Frame2, Col::Frame3, Col::Frame4,
                                 Col::Frame5, Col::Frame6, Col::Frame7, Col::Frame8, Col::Frame9};
// A role with a single member is measured against itself, so it takes on the skin's colour
// exactly, unless it tints and its reference has a luma below 1.
constexpr Col kKnobRingMembers[] = {Col::KnobRing};
constexpr Col kKnobBodyMembers[] = {Col::KnobBody0, Col::KnobBody1, Col::KnobBody2, Col::KnobBody3, Col::KnobBody4,
                                    Col::KnobBody5, Col::KnobBody6, Col::KnobBody7, Col::KnobBody8};
constexpr Col kTextMembers[] = {Col::Text0, Col::Text1, Col::Text2, Col::Text3, Col::Text4,  Col::Text5,
                                Col::Text6, Col::Text7, Col::Text8, Col::Text9, Col::Text10, Col::Text11};
constexpr Col kAccentMembers[] = {Col::Accent0, Col::Accent1, Col::Accent2, Col::Accent3, Col::Accent4,
                                  Col::Accent5, Col::Accent6, Col::Accent7, Col::Accent8};
constexpr Col kHighlightMembers[] = {Col::Highlight0, Col::Highlight1, Col::Highlight2};
constexpr Col kModMembers[] = {Col::Mod0, Col::Mod1};
constexpr Col kDisplayMembers[] = {Col::Display0, Col::Display1, Col::Display2,  Col::Display3,
                                   Col::Display4, Col::Display5, Col::Display6,  Col::Display7,
                                   Col::Display8, Col::Display9, Col::Display10, Col::Display11};
constexpr Col kCurveMembers[] = {Col::Curve0, Col::Curve1, Col::Curve2, Col::Curve3, Col::Curve4,  Col::Curve5,
                                 Col::Curve6, Col::Curve7, Col::Curve8, Col::Curve9, Col::Curve10, Col::Curve11};
constexpr Col kButtonMembers[] = {Col::Button0,  Col::Button1,  Col::Button2,  Col::Button3,  Col::Button4,
                                  Col::Button5,  Col::Button6,  Col::Button7,  Col::Button8,  Col::Button9,
                                  Col::Button10, Col::Button11, Col::Button12, Col::Button13, Col::Button14};
constexpr Col kTabMembers[] = {Col::Tab0, Col::Tab1, Col::Tab2, Col::Tab3};
constexpr Col kTabSelMembers[] = {Col::TabSel0, Col::TabSel1, Col::TabSel2};
constexpr Col kMeterMembers[] = {Col::Meter0, Col::Meter1, Col::Meter2};
constexpr Col kOsc1Members[] = {Col::Osc1};
constexpr Col kOsc2Members[] = {Col::Osc2};
constexpr Col kOsc3Members[] = {Col::Osc3};
constexpr Col kWhiteKeysMembers[] = {Col::WhiteKeys0, Col::WhiteKeys1};
constexpr Col kBlackKeysMembers[] = {Col::BlackKeys0, Col::BlackKeys1};
constexpr Col kPressedKeysMembers[] = {Col::PressedKeys0, Col::PressedKeys1, Col::PressedKeys2, Col::PressedKeys3,
                                       Col::PressedKeys4};
constexpr Col kXyPadMembers[] = {Col::XyPad};
constexpr Col kXyStickMembers[] = {Col::XyStick};
constexpr Col kFaderCapMembers[] = {Col::FaderCap};
constexpr Col kArpMuteMembers[] = {Col::ArpMute};
constexpr Col kArpRatchetMembers[] = {Col::ArpRatchet};
constexpr Col kArpTieMembers[] = {Col::ArpTie};
constexpr Col kArpGateMembers[] = {Col::ArpGate};
constexpr Col kArpPitchMembers[] = {Col::ArpPitch};
constexpr Col kArpChordMembers[] = {Col::ArpChord};
constexpr Col kArpModMembers[] = {Col::ArpMod};
constexpr Col kArpAccentMembers[] = {Col::ArpAccent};
constexpr Col kArpDelayMembers[] = {Col::ArpDelay};
constexpr Col kArpPatternMembers[] = {Col::ArpPattern};
constexpr Col kArpSongMembers[] = {Col::ArpSong};
constexpr Col kArpPlayingMembers[] = {Col::ArpPlaying};

// The order must be that of SkinRole, because RoleInfo indexes the table with the role and
// FindSkinRole turns the index back into one. The keys are what stored skin texts contain, so a
// renamed key makes existing entries drop out when they are parsed. The flag chooses between the
// two ways of TintColor, and the colour after it is the reference, which need not be the first
// member: the knob body and the pressed keys use their second.
constexpr SkinRoleInfo kRoles[kSkinRoleCount] = {
    {"background", "Background", false, Col::Background0, kBackgroundMembers},
    {"panel", "Panels", false, Col::Panel0, kPanelMembers},
    {"frame", "Panel frames", false, Col::Frame0, kFrameMembers},
    {"knobRing", "Knob rings", true, Col::KnobRing, kKnobRingMembers},
    {"knobBody", "Knob body", false, Col::KnobBody1, kKnobBodyMembers},
    {"text", "Text", true, Col::Text0, kTextMembers},
    {"accent", "On buttons and selections", true, Col::Accent0, kAccentMembers},
    {"highlight", "Menus and dialogs", true, Col::Highlight0, kHighlightMembers},
    {"mod", "Modulation", true, Col::Mod0, kModMembers},
    {"display", "Display backgrounds", false, Col::Display0, kDisplayMembers},
    {"curve", "Curves and fills (envelopes, LFOs)", true, Col::Curve0, kCurveMembers},
    {"button", "Buttons and menus", false, Col::Button0, kButtonMembers},
    {"tab", "Tabs", false, Col::Tab0, kTabMembers},
    {"tabSel", "Selected tab", true, Col::TabSel0, kTabSelMembers},
    {"meter", "Meters", true, Col::Meter0, kMeterMembers},
    {"osc1", "OSC 1 wave", true, Col::Osc1, kOsc1Members},
    {"osc2", "OSC 2 wave", true, Col::Osc2, kOsc2Members},
    {"osc3", "OSC 3 wave", true, Col::Osc3, kOsc3Members},
    {"whiteKeys", "White keys", false, Col::WhiteKeys0, kWhiteKeysMembers},
    {"blackKeys", "Black keys", false, Col::BlackKeys0, kBlackKeysMembers},
    {"pressedKeys", "Pressed keys", true, Col::PressedKeys1, kPressedKeysMembers},
    {"xyPad", "XY pad background", false, Col::XyPad, kXyPadMembers},
    {"xyStick", "XY pad stick", true, Col::XyStick, kXyStickMembers},
    {"faderCap", "Fader caps", true, Col::FaderCap, kFaderCapMembers},
    {"arpMute", "Arp mute lane", true, Col::ArpMute, kArpMuteMembers},
    {"arpRatchet", "Arp ratchet lane", true, Col::ArpRatchet, kArpRatchetMembers},
    {"arpTie", "Arp tie lane", true, Col::ArpTie, kArpTieMembers},
    {"arpGate", "Arp gate lane", true, Col::ArpGate, kArpGateMembers},
    {"arpPitch", "Arp pitch lane", true, Col::ArpPitch, kArpPitchMembers},
    {"arpChord", "Arp chord lane", true, Col::ArpChord, kArpChordMembers},
    {"arpMod", "Arp mod lanes", true, Col::ArpMod, kArpModMembers},
    {"arpAccent", "Arp accent lane", true, Col::ArpAccent, kArpAccentMembers},
    {"arpDelay", "Arp delay lane", true, Col::ArpDelay, kArpDelayMembers},
    {"arpPattern", "Arp pattern boxes", false, Col::ArpPattern, kArpPatternMembers},
    {"arpSong", "Arp song boxes", false, Col::ArpSong, kArpSongMembers},
    {"arpPlaying", "Arp playing pattern", true, Col::ArpPlaying, kArpPlayingMembers},
};

// Colours are written in the format of the preference and go through ParseSkinColorList, so a
// misspelt key or value would vanish without an error. A role that a preset leaves out keeps the
// colour of the theme and background; osc1 to osc3, for example, are set only by Synthwave and
// Fjord. Names must differ, since the chosen preset is recognised by its name. Theme 0 means that
// taking one of these also switches to Dark.
constexpr SkinPreset kPresets[] = {
    {"Deep Ocean", 0,
     "background=0A1520;panel=0F1E2C;frame=2C7DA0;knobRing=4CC9F0;knobBody=0B1824;text=DCEFFA;accent=2EA8D8;"
     "highlight=5FD4FF;mod=8C7CF0;display=07111B;curve=7FDBFF;button=13293A;tab=0C1A27;tabSel=4CC9F0;meter=4CC9F0;"
     "blackKeys=0E1C2A;pressedKeys=2EA8D8"},
    {"Ember", 0,
     "background=1A0F0A;panel=22140D;frame=B4532A;knobRing=FF8A3D;knobBody=1C100A;text=F6E3D3;accent=E8742E;"
     "highlight=FFB066;mod=FF5E7A;display=140A06;curve=FFB36B;button=2E1A10;tab=1A0E08;tabSel=FF8A3D;meter=FFB066;"
     "blackKeys=231409;pressedKeys=FF7A2F"},
    {"Forest", 0,
     "background=0E1610;panel=132017;frame=4F8F5A;knobRing=7BD389;knobBody=0D1810;text=E2F0DF;accent=4DB86A;"
     "highlight=A6E3A1;mod=D7C46A;display=09110B;curve=A6E3A1;button=1A2B1E;tab=0F1A12;tabSel=7BD389;meter=7BD389;"
     "blackKeys=142218;pressedKeys=4DB86A"},
    {"Amethyst", 0,
     "background=150F1F;panel=1C1429;frame=7A55B8;knobRing=B98CFF;knobBody=150E20;text=EDE4FA;accent=9B6BEA;"
     "highlight=D2B3FF;mod=FF7AC6;display=0F0A17;curve=C9A8FF;button=251A36;tab=140D1F;tabSel=B98CFF;meter=B98CFF;"
     "blackKeys=1D1429;pressedKeys=9B6BEA"},
    {"Graphite", 0,
     "background=1B1C1E;panel=222326;frame=6E7076;knobRing=D8DADF;knobBody=18191B;text=E6E7EA;accent=B9BCC4;"
     "highlight=FFFFFF;mod=9EA3AD;display=121315;curve=E6E7EA;button=2A2C30;tab=1A1B1D;tabSel=D8DADF;meter=B9BCC4;"
     "blackKeys=1E1F22;pressedKeys=9EA3AD"},
    {"Synthwave", 0,
     "background=140A24;panel=1B0F31;frame=E0409A;knobRing=FF4FB8;knobBody=150A26;text=F5E6FF;accent=22D3EE;"
     "highlight=FF7AD1;mod=22D3EE;display=0D061A;curve=FF4FB8;button=26154A;tab=120822;tabSel=FF4FB8;meter=22D3EE;"
     "osc1=22D3EE;osc2=FF4FB8;osc3=FFD166;blackKeys=1E1038;pressedKeys=FF4FB8"},
    {"Gold Rush", 0,
     "background=121010;panel=1A1715;frame=B08D3C;knobRing=E6B84D;knobBody=161311;text=F2E6CC;accent=D4A537;"
     "highlight=F5D07A;mod=E07A5F;display=0E0C0A;curve=F0C75E;button=26211B;tab=14110F;tabSel=E6B84D;meter=E6B84D;"
     "blackKeys=1C1814;pressedKeys=D4A537"},
    {"Fjord", 0,
     "background=1E252E;panel=252E39;frame=5E81AC;knobRing=88C0D0;knobBody=1C232B;text=ECEFF4;accent=81A1C1;"
     "highlight=8FBCBB;mod=B48EAD;display=161C23;curve=88C0D0;button=2E3743;tab=1C222A;tabSel=88C0D0;meter=A3BE8C;"
     "osc1=88C0D0;osc2=EBCB8B;osc3=B48EAD;blackKeys=232B35;pressedKeys=81A1C1"},
};

// Accepts exactly six digits in either letter case, so "1a0F0A" gives 0x1A0F0A, while "#1A0F0A"
// and "FFF" give nothing.
std::optional<uint32_t> ParseHex6(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    // Each digit pushes the earlier ones up by four bits; six of them fill 24 bits, so the value
    // cannot overflow.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// The weights add up to 1, so a grey keeps its own value as luma, while pure green at 255 counts
// as about 150.
float Luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// The clamp must come before the cast, since converting a float outside the range of uint8_t is
// undefined. The cast cuts the fraction off, which is why TintColor adds 0.5 first.
uint8_t ClampChannel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

}  // namespace

// The role is not checked, so it must be a real one, below kSkinRoleCount.
const SkinRoleInfo& RoleInfo(SkinRole role) { return kRoles[static_cast<size_t>(role)]; }

// Letter case counts: "knobring" does not find "knobRing".
std::optional<SkinRole> FindSkinRole(std::string_view key) {
  for (int i = 0; i < kSkinRoleCount; ++i)
    if (kRoles[i].key == key) return static_cast<SkinRole>(i);
  return std::nullopt;
}

// Takes "key=RRGGBB" items separated by semicolons and skips each bad one by itself, so one error
// does not cost the whole skin. From "panel=0F1E2C;bogus=1;panel=13293A" only the panel remains,
// with the later value 13293A.
SkinColorMap ParseSkinColorList(std::string_view text) {
  SkinColorMap skin;
  while (!text.empty()) {
    // Without a further semicolon find gives npos, and the minimum makes the rest of the text the
    // last item.
    const size_t end = std::min(text.find(';'), text.size());
    const std::string_view item = text.substr(0, end);
    // Steps over the semicolon too. The last item has none, so "tab=0C1A27" has end 10 and removes
    // 10 characters, not 11; removing more than the view holds is undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t equals = item.find('=');
    // Also passes over empty items, as from a doubled semicolon.
    if (equals == std::string_view::npos) continue;
    const auto role = FindSkinRole(item.substr(0, equals));
    // Spaces are not trimmed, so " 0F1E2C" has seven characters and is refused.
    const auto value = ParseHex6(item.substr(equals + 1));
    // A bad value stores nothing, so an earlier good one for the same role stays.
    if (role && value) skin[*role] = *value;
  }
  return skin;
}

std::string FormatHexColour(uint32_t rgb) {
  char digits[8];
  // The mask holds the number to six digits, which with the closing zero byte fit in the buffer.
  // Small values are padded: 0x00000C gives "00000C".
  std::snprintf(digits, sizeof digits, "%06X", rgb & 0xFFFFFFu);
  return digits;
}

// Follows the order of the map and writes upper-case digits, so equal maps give equal texts; the
// checks for an unchanged skin and an unedited preset rely on that. An empty map gives an empty
// text, which SetPreferenceSkin takes as no skin.
std::string FormatSkinColorList(const SkinColorMap& skin) {
  std::string text;
  for (const auto& [role, rgb] : skin) {
    // The separator goes before every item but the first, so none trails at the end.
    if (!text.empty()) text += ';';
    text += RoleInfo(role).key;
    text += '=';
    text += FormatHexColour(rgb);
  }
  return text;
}

// Recolours one member by its relation to the role's reference. Tinting roles scale the skin's
// colour by the ratio of brightness and so drop the member's own hue; the others shift each
// channel by the distance between the skin's colour and the reference, which keeps small
// differences between dark shades.
ui::Color TintColor(const SkinOverride& entry, ui::Color color) {
  float r, g, b;
  if (entry.tints) {
    const float reference = Luma(entry.reference.r, entry.reference.g, entry.reference.b);
    // The floor of 1 avoids dividing by zero for a black reference. The limits keep a very dark
    // member from losing the skin's colour entirely and a very bright one from growing beyond 2.5
    // times. With reference luma 100 and member luma 50 the factor is 0.5, and a skin colour of
    // 200, 100, 40 becomes 100, 50, 20.
    const float factor = std::clamp(Luma(color.r, color.g, color.b) / std::max(reference, 1.0f), 0.15f, 2.5f);
    r = entry.r * factor + 0.5f;
    g = entry.g * factor + 0.5f;
    b = entry.b * factor + 0.5f;
  } else {
    // With a skin value of 15 and a reference of 30, a member at 40 becomes 25, and one at 10
    // would be -5 and is clamped to 0.
    r = static_cast<float>(entry.r - entry.reference.r + color.r) + 0.5f;
    g = static_cast<float>(entry.g - entry.reference.g + color.g) + 0.5f;
    b = static_cast<float>(entry.b - entry.reference.b + color.b) + 0.5f;
  }
  // Starting from the given colour keeps its alpha, as a skin carries none.
  ui::Color result = color;
  result.r = ClampChannel(r);
  result.g = ClampChannel(g);
  result.b = ClampChannel(b);
  return result;
}

// The span refers to a constant table that lives as long as the program, so callers may keep it or
// references to its presets.
std::span<const SkinPreset> SkinPresets() { return kPresets; }

}  // namespace editor
