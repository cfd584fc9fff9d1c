#include "editor/modulation/mod_catalogue.h"

#include <string_view>

#include "model/routes/mod_dests.h"

namespace kvmoddrag {
namespace {

using enum ModSourceId;

const std::vector<CatalogueSection>& SourceSections() {
  static const std::vector<CatalogueSection> sections = {
      {"LFO", {1, 2, 9, 10, 52, 53, 54, 55}},
      {"Envelope", {11, 3, 4, 37, 38, 39}},
      {"Macro", {12, 13, 14, 15}},
      {"XMorph", {58, 59, 60, 61}},
      {"Arp", {62, 63, 64, 65, 66, 67, 68, 69}},
      {"Performance", {5, 6, 7, 8, 16, 17, 18, 19, 50, 51, 49}},
      {"MPE", {23, 24}},
      {"Random", {33, 34, 35, 36, 29}},
      {"Per-Note", {30, 31, 56, 57, 32}},
      {"Audio In", {20, 21, 22, 40, 41, 42, 43, 44, 45, 46, 47, 48}},
      {"Filter Env", {25, 26, 27}},
      {"Chaos", {28}},
  };
  return sections;
}

/// Destination sections whose titles begin alike share a parent submenu; the first matching start wins.
constexpr struct {
  std::string_view start;
  const char* parent;
} kDestinationParents[] = {{"FX ", "FX"},         {"Sampler", "Sampler"}, {"Filter", "Filters"},
                           {"Env ", "Envelopes"}, {"LFO ", "LFO"},        {"Arp ", "Arp"}};

}  // namespace

const std::vector<KnobMenuSection>& ModSourceMenuSections() {
  static const std::vector<KnobMenuSection> sections = {
      {"LFO",
       {{"LFO 1", Lfo1},
        {"LFO 2", Lfo2},
        {"LFO 3", Lfo3},
        {"LFO 4", Lfo4},
        {"LFO 5", Lfo5},
        {"LFO 6", Lfo6},
        {"LFO 7", Lfo7},
        {"LFO 8", Lfo8}}},
      {"Envelope",
       {{"Env 1 (Amp)", Env1}, {"Env 2", Env2}, {"Env 3", Env3}, {"Env 4", Env4}, {"Env 5", Env5}, {"Env 6", Env6}}},
      {"Macro", {{"Macro 1", Macro1}, {"Macro 2", Macro2}, {"Macro 3", Macro3}, {"Macro 4", Macro4}}},
      {"XMorph", {{"XMorph A", XMorphA}, {"XMorph B", XMorphB}, {"XMorph 2 A", XMorph2A}, {"XMorph 2 B", XMorph2B}}},
      {"Arp",
       {{"Arp 1 Mod 1", Arp1Mod1},
        {"Arp 1 Mod 2", Arp1Mod2},
        {"Arp 1 Mod 3", Arp1Mod3},
        {"Arp 1 Mod 4", Arp1Mod4},
        {"Arp 2 Mod 1", Arp2Mod1},
        {"Arp 2 Mod 2", Arp2Mod2},
        {"Arp 2 Mod 3", Arp2Mod3},
        {"Arp 2 Mod 4", Arp2Mod4}}},
      {"Performance",
       {{"Velocity", Velocity},
        {"Mod Wheel", ModWheel},
        {"Aftertouch", Aftertouch},
        {"Pitch Bend", PitchBend},
        {"Expression", Expression}}},
      {"Random",
       {{"Random 1", Random1},
        {"Random 2", Random2},
        {"Random 3", Random3},
        {"Random 4", Random4},
        {"Random per Note", RandomPerNote}}},
      {"Audio In", {{"Audio Pitch", AudioPitch}, {"Audio Conf", AudioConfidence}, {"Audio Env", AudioEnvelope}}},
  };
  return sections;
}

const std::vector<CatalogueSection>& ModDestinationSections() {
  static const std::vector<CatalogueSection> sections = {
      {"Global", {1, 4, 10, 16, 17, 6, 306, 307, 314, 787, 312, 313, 570, 571}},
      {"OSC 1", {7,   5,   18,  732, 21,  24,  27,  6,   99,  102, 105, 184, 187, 190, 193, 230, 303,
                 319, 320, 321, 322, 323, 324, 384, 387, 394, 395, 752, 727, 757, 760, 763, 766, 769,
                 396, 397, 398, 399, 400, 491, 492, 493, 494, 495, 496, 497, 528, 531, 532, 533}},
      {"OSC 2", {8,   14,  19,  733, 22,  25,  28,  30,  100, 103, 106, 185, 188, 191, 194, 231, 304,
                 325, 326, 327, 328, 329, 330, 385, 388, 441, 442, 753, 728, 758, 761, 764, 767, 770,
                 443, 444, 445, 446, 447, 498, 499, 500, 501, 502, 503, 504, 529, 534, 535, 536}},
      {"OSC 3", {9,   15,  20,  734, 23,  26,  29,  31,  101, 104, 107, 186, 189, 192, 195, 232, 305,
                 331, 332, 333, 334, 335, 336, 386, 389, 448, 449, 754, 729, 759, 762, 765, 768, 771,
                 450, 451, 452, 453, 454, 505, 506, 507, 508, 509, 510, 511, 530, 537, 538, 539}},
      {"Macros", {696, 697, 698, 699, 708, 731}},
      {"Filter 1", {2, 3, 34, 41, 44, 45, 373, 548, 549, 552, 555, 772, 773, 774, 775, 776}},
      {"Filter 2", {32, 33, 35, 42, 46, 47, 298, 374, 540, 541, 542, 543, 550, 553, 556, 777, 778, 779, 780, 781}},
      {"Filter 3", {36, 37, 38, 43, 48, 49, 299, 375, 544, 545, 546, 547, 551, 554, 557, 782, 783, 784, 785, 786}},
      {"Filter Misc", {39, 40, 300, 301, 302, 694, 695, 702, 703, 704}},
      {"FM Matrix", {170, 171, 172, 173, 174, 175}},
      {"RM Matrix", {176, 177, 178}},
      {"LFO 1-4 Self", {83,  84,  85,  86,  158, 159, 160, 161, 162, 163, 164, 165, 380, 381, 382, 383,
                        512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522, 523, 524, 525, 526, 527}},
      {"LFO 5-8 Self", {662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 673, 674, 675, 676, 677,
                        678, 679, 680, 681, 682, 683, 684, 685, 686, 687, 688, 689, 690, 691, 692, 693}},
      {"Env 1", {87, 88, 89, 90, 137, 138, 139, 140, 149, 150, 151, 308, 227}},
      {"Env 2", {91, 92, 93, 94, 141, 142, 143, 144, 152, 153, 154, 309, 228}},
      {"Env 3", {95, 96, 97, 98, 145, 146, 147, 148, 155, 156, 157, 310, 229}},
      {"Env 4", {455, 456, 457, 458, 459, 460, 461, 462, 463, 464, 465, 466, 705}},
      {"Env 5", {467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478, 706}},
      {"Env 6", {479, 480, 481, 482, 483, 484, 485, 486, 487, 488, 489, 490, 707}},
      {"FX Mix", {12, 11, 60, 72, 76, 55, 57, 80, 82, 108, 109}},
      {"FX Reverb",
       {63, 64, 65, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 376, 377, 378, 572, 713, 714}},
      {"FX Delay", {61, 62, 112, 203, 233, 234, 235, 236, 268, 269, 270, 719}},
      {"FX Chorus", {58, 59, 110, 111, 246, 247, 248, 263, 264, 265, 266, 580, 715, 716}},
      {"FX Flanger", {69, 70, 71, 267, 717, 718}},
      {"FX Phaser", {73, 74, 75, 243, 244, 245, 259, 260, 261, 262, 701}},
      {"FX Dist", {54, 113, 291, 438, 439, 440, 436, 437}},
      {"FX Dist MB", {430, 431, 432, 433, 434, 435}},
      {"FX Comp", {56, 114, 115, 201, 202, 287, 427, 428, 429, 410, 411, 720}},
      {"FX Comp MB Low", {415, 416, 417, 418, 412, 721, 724}},
      {"FX Comp MB Mid", {419, 420, 421, 422, 413, 722, 725}},
      {"FX Comp MB High", {423, 424, 425, 426, 414, 723, 726}},
      {"FX EQ", {284, 379, 599, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609,
                 610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622}},
      {"FX Bitcrush", {78, 79, 237, 238, 239, 240, 252, 253, 254, 255}},
      {"FX RingMod", {81, 241, 242, 256, 257, 258}},
      {"FX Granular", {249, 250, 251, 289, 290, 390, 391, 392, 393}},
      {"FX Vocoder", {208, 209, 210, 211}},
      {"FX Limiter", {288, 573, 574, 575}},
      {"FX Stereo Tool", {292, 576, 577, 578, 579}},
      {"FX Transient Shaper", {623, 624, 625, 626, 627}},
      {"FX Auto Wah", {628, 629, 630, 631, 632, 633}},
      {"FX Gate", {634, 635, 636, 637, 638, 639, 640}},
      {"FX Tremolo / Auto-Pan", {709, 710, 711, 712, 730}},
      {"FX Rotary", {735, 742, 743, 744, 745, 736, 737, 738, 739, 740, 741, 746, 747, 748, 749, 750, 751}},
      {"FX Filter", {658, 659, 660, 661}},
      {"Granular", {117, 118, 119, 120, 121, 122, 123}},
      {"Sampler", {124, 125, 126, 127, 128, 129, 130, 131, 132, 294, 317, 318}},
      {"Sampler Mics", {340, 341, 342, 343}},
      {"Sampler Macro", {348, 349, 350, 351}},
      {"Sampler Articulation", {357, 358, 359, 360, 370}},
      {"Sampler Vibrato", {346, 366, 367, 354}},
      {"Sampler Humanize", {362, 363, 364, 365, 583}},
      {"Sampler Engine", {582, 581, 584, 585, 586}},
      {"Sampler Perform",
       {337, 338, 339, 344, 345, 347, 352, 353, 355, 356, 368, 369, 361, 371, 372, 401, 402, 403, 404, 405}},
      {"Noise", {133, 134, 135, 700}},
      {"Unison", {179, 180, 181, 182, 183, 406, 13}},
      {"Spectral (All OSC)", {212, 213, 214, 215}},
      {"Audio In", {216, 217, 218, 219, 295, 296, 561, 568, 569, 565, 566, 567, 562, 563, 564}},
      {"Arp 1", {220, 755, 221, 222, 223, 224, 225, 226, 647, 648}},
      {"Arp 2", {649, 756, 650, 651, 652, 653, 654, 655, 656, 657}},
      {"Arp X-Morph", {788}},
      {"Sacred", {315}},
      {"Vintage", {297}},
      {"Random LFO", {407, 408, 409, 558, 559, 560, 641, 643, 642, 644, 646, 645}},
  };
  return sections;
}

void ModSourceCatalogueMenu(ui::Menu& menu, bool destinations, const std::function<void(int id)>& choose) {
  const auto item = [&choose](ui::Menu& into, const char* text, int id) {
    into.Add(text, [choose, id] { choose(id); });
  };
  item(menu, "Off", 0);
  if (!destinations) {
    for (const CatalogueSection& section : SourceSections()) {
      ui::Menu submenu;
      for (const int id : section.ids) item(submenu, ModSourceName(ModSourceFromIndex(id)), id);
      menu.AddSubmenu(section.title, std::move(submenu));
    }
    return;
  }

  // Sections are gathered under their parents first, so that each parent takes its place at its first section.
  struct Entry {
    const char* title;
    ui::Menu menu;
  };
  std::vector<Entry> top;
  for (const CatalogueSection& section : ModDestinationSections()) {
    ui::Menu submenu;
    for (const int id : section.ids) item(submenu, ModDestName(ModDestFromIndex(id)), id);
    const auto parent = std::ranges::find_if(
        kDestinationParents, [&](const auto& rule) { return std::string_view(section.title).starts_with(rule.start); });
    if (parent == std::end(kDestinationParents)) {
      top.push_back({section.title, std::move(submenu)});
      continue;
    }
    auto existing = std::ranges::find_if(top, [&](const Entry& entry) { return entry.title == parent->parent; });
    if (existing == top.end()) existing = top.insert(top.end(), {parent->parent, {}});
    existing->menu.AddSubmenu(section.title, std::move(submenu));
  }
  for (Entry& entry : top) menu.AddSubmenu(entry.title, std::move(entry.menu));
}

}  // namespace kvmoddrag
