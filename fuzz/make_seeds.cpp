// Writes a small valid file of each kind into <folder>/<target>/, made by our own writers or by hand, so that the
// fuzzers start from files that get past the first checks.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "editor/skins/skin_file.h"
#include "files/audio/wav_writer.h"
#include "files/presets/arp_pattern_text.h"
#include "files/presets/fx_preset_file.h"
#include "files/presets/lfo_shape_file.h"
#include "files/presets/matrix_file.h"
#include "files/presets/preset_file.h"
#include "files/presets/preset_index_file.h"
#include "files/state/matrix_block.h"
#include "files/state/sampler_preset.h"
#include "files/state/saved_state.h"
#include "support/instrument_fixtures.h"
#include "ui/image.h"

namespace {

using namespace std::string_literals;

// Set once by main before the first Seed call, since each seed's path starts from it.
std::filesystem::path root;

// Creates the target's folder if needed and replaces a file of the same name, so a second run
// refreshes the seeds. Binary mode keeps the bytes and line ends exactly as given.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  std::filesystem::create_directories(root / target);
  std::ofstream(root / target / name, std::ios::binary).write(bytes.data(), bytes.size());
}
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) { Seed(target, name, AsText(bytes)); }

// Builds an IFF-style chunk: id, 32-bit size, body, and a zero byte after an odd body. The size
// leaves out that padding: a body of 3 bytes is stored with size 3 but takes 4 + 4 + 3 + 1 = 12
// bytes. Chunks nest by passing one chunk's result in the body of another.
std::string Chunk(const std::string& id, const std::string& body, bool bigEndian = false) {
  ByteWriter out;
  out.WriteText(id);
  bigEndian ? out.WriteBigEndian<std::uint32_t>(body.size()) : out.Write<std::uint32_t>(body.size());
  return std::string(AsText(out.View())) + body + std::string(body.size() % 2, '\0');
}

// Makes the seeds of two targets: short sounds for "audio", and two-frame tables for "wavetable".
void AudioSeeds() {
  DecodedAudio audio;
  for (int i = 0; i < 64; ++i) audio.left.push_back(0.5f * std::sin(i * 0.3f));
  audio.right = audio.left;
  audio.tags.rootKey = 60;
  audio.tags.SetLoop(4, 40, false, 64);
  // One file for each sample format, named after the enum's number so that the names differ.
  for (const WavDepth depth : {WavDepth::Int16, WavDepth::Int24, WavDepth::Float32})
    Seed("audio", "stereo" + std::to_string(int(depth)) + ".wav", *EncodeWav(audio, depth));
  // The 18 bytes of an AIFF COMM body. The s suffix keeps the zero bytes, at which a plain literal
  // would end.
  const std::string common = "\0\1\0\0\0\2\0\x10\x40\x0D\xAC\x44\0\0\0\0\0\0"s;
  // SSND starts with two 32-bit fields, offset and block size, both zero here; the samples follow
  // these 8 bytes.
  Seed("audio", "mono.aiff",
       Chunk("FORM", "AIFF" + Chunk("COMM", common, true) + Chunk("SSND", std::string(8, '\0') + "\x40\0\x80\0"s, true),
             true));
  // The "sowt" type marks little-endian samples, so each pair of sample bytes is swapped compared
  // with the AIFF above: 40 00 becomes 00 40.
  Seed(
      "audio", "mono.aifc",
      Chunk("FORM",
            "AIFC" + Chunk("COMM", common + "sowt", true) + Chunk("SSND", std::string(8, '\0') + "\0\x40\0\x80"s, true),
            true));

  DecodedAudio table;
  // The sine repeats every 2048 samples, so 4096 samples hold two frames of one full cycle each,
  // matching the frame size in the tag.
  for (int i = 0; i < 4096; ++i) table.left.push_back(std::sin(i * 6.2831853f / 2048));
  table.tags.tableFrameSize = 2048;
  Seed("wavetable", "two-frames.wav", *EncodeWav(table, WavDepth::Float32));
  ByteWriter wt;
  wt.WriteText("vawt");
  // The header gives 256 samples a frame and 2 frames, so exactly 512 floats must follow.
  wt.Write<std::uint32_t>(256);
  wt.Write<std::uint16_t>(2);
  wt.Write<std::uint16_t>(0);
  for (int i = 0; i < 512; ++i) wt.Write<float>(std::sin(i * 6.2831853f / 256));
  Seed("wavetable", "two-frames.wt", AsText(wt.View()));
}

// Makes one seed or more for each instrument reader. The sample files that they name need not
// exist, because the targets supply samples through FakeSources.
void InstrumentSeeds() {
  // Covers inheritance from global and group, a key given as a number and as a name, and a macro:
  // transpose=$X reads as 12, so the #define has to come before the last region.
  Seed("sfz", "a.sfz",
       "<control> default_path=s/\n<global> ampeg_release=0.3\n<group> lokey=40 hikey=70 loop_mode=loop_continuous\n"
       "<region> sample=a.wav pitch_keycenter=60 lovel=1 hivel=64 tune=-10 // note\n"
       "<region> sample=b.wav key=c4 seq_length=2 seq_position=2 cutoff=2000 resonance=6\n#define $X 12\n"
       "<region> sample=c.wav transpose=$X offset=10 end=40 loop_start=5 loop_end=30\n");
  // Root notes appear both as a number and as a note name, and the volume carries its unit, so
  // that both spellings are in the seed.
  Seed("dspreset", "a.dspreset",
       "<?xml version=\"1.0\"?>\n<DecentSampler><groups attack=\"0.1\" release=\"0.5\">\n"
       "<group volume=\"-3dB\"><sample path=\"a.wav\" rootNote=\"60\" loNote=\"40\" hiNote=\"70\" loVel=\"1\""
       " hiVel=\"127\" loopEnabled=\"true\" loopStart=\"4\" loopEnd=\"40\"/>\n"
       "<sample path=\"b.wav\" rootNote=\"C4\" seqPosition=\"1\" tuning=\"0.5\"/></group></groups>\n"
       "<effects><effect type=\"lowpass\" frequency=\"2000\"/></effects></DecentSampler>\n");
  // The leading byte is the preset number that the sf2 target takes off before it reads the file,
  // so these two seeds open presets 0 and 1.
  for (const char first : {'\0', '\1'}) Seed("sf2", "preset"s + char('0' + first) + ".sf2", first + test::SoundFont());
  // Puts a header of 3 + 1 + 12 + 4 + 64 = 84 bytes before the body. The body's size is stored in
  // 16 bits, so a body must stay below 65536 bytes; the longest here has 336.
  const auto exsBlock = [](char kind, const std::string& name, const std::string& body) {
    return "\1\1\0"s + kind + test::Padded(test::Words({std::uint16_t(body.size())}), 12) + "TBOS" +
           test::Padded(name, 64) + body;
  };
  // One block of each kind from 0 to 3, so a change to any of them starts from a complete
  // instrument.
  Seed("exs", "a.exs",
       exsBlock(0, "seed", std::string(80, '\0')) +
           exsBlock(1, "zone", test::Padded("\x08\x3C\0\0\0\0\x30\x48\0\x01\x7F\0"s, 104)) +
           exsBlock(2, "group", std::string(80, '\0')) + exsBlock(3, "a.wav", std::string(336, '\0')));
}

// Makes seeds for the text formats. Where a target picks its reader by the first byte, that byte
// is put before the text.
void TextSeeds() {
  // The count of 5 must match the pitch lines after it. A pitch with a point is in cents, the
  // others are ratios, and text after a pitch is ignored.
  Seed("scala", "a.scl", "! a.scl\n!\nFive tones\n 5\n!\n 240.0\n 9/8\n 5/4 ignored\n700.000\n2/1\n");
  // Keys are written with and without spaces around the equals sign, and the sections hold both
  // plain numbers and a quoted formula.
  Seed("tun", "a.tun",
       "; a tuning\n[Tuning]\nnote 0=0\nnote 60=6000.5\nnote 61 = 6110\n[Exact Tuning]\nbasefreq=8.1757989\n"
       "note 62=6190\n[Scale Begin]\nFormat = \"AnaMark-TUN\"\n[Functional Tuning]\nnote 1=\"#>-1 % 100.0 ~999\"\n"
       "[Scale End]\n");
  ArpPattern pattern;
  pattern.SetLength(8);
  Seed("pattern", "a.kvarp", FormatArpPattern(pattern));
  // Byte 2 picks the lane. The literal is split because a hex escape takes every hex digit after
  // it, so "\x0260" would be one escape. The values include an empty one, a word, a negative and a
  // fraction.
  Seed("pattern", "lane",
       "\x02"
       "60,62,64,,x,-3,127,0.5");
  editor::SkinFile skin{.name = "Dusk", .theme = 2};
  // The two colour lines are appended by hand to what the writer gives for this skin.
  Seed("skin", "a.kvskin", WriteSkinFile(skin) + "accent=ff8800\nbackground=102030\n");
  // The first bytes 0, 1 and 2 of these three seeds pick the preferences, the program's settings
  // and the MIDI learn map. This one also holds a CRLF, a line without an equals sign and a line
  // without a key.
  Seed("preferences", "preferences", "\0theme=3\ntooltipsOn=0\ncustomBg=16777215\r\nbroken\n=x\n"s);
  Seed("preferences", "settings", "\1[audio]\ndriver=1\nrate=48000\nbuffer=256\n[midi]\ninput=Keys\n"s);
  Seed("preferences", "learn",
       "\2"
       "cc=1 param=12 min=0 max=1\ncc=74 param=3\n"s);
  // Mixes absolute path commands, curves, an arc, transforms and the basic shapes, so that one
  // file reaches many branches of the drawing parser.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"><g transform=\"translate(5 5) scale(0.9)\">"
      "<path d=\"M0 25 C 20 0, 40 0, 50 25 S 80 50, 100 25 Q 90 10 80 5 T 60 5 L 10 40 H 5 V 45 A 10 10 0 0 1 0 25 Z\" "
      "fill=\"#fff\"/><rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" rx=\"2\"/>"
      "<circle cx=\"70\" cy=\"20\" r=\"8\"/><ellipse cx=\"30\" cy=\"40\" rx=\"9\" ry=\"4\"/>"
      "<polygon points=\"1,1 9,1 5,8\"/><polyline points=\"0,0 10,10 20,0\" stroke=\"black\"/>"
      "<line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\"/></g></svg>";
  // The svg target takes the text as it is.
  Seed("svg", "a.svg", svg);
  // The image target's first byte has bit 0 set for a drawing; with bits 1 and 2 clear, it is
  // neither polar nor in colour.
  Seed("image", "a.svg", "\1" + svg);
  // Adds what the drawing above lacks: a comment, a CDATA section and an attribute in single
  // quotes.
  Seed("xml", "a.svg",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><g><path d=\"M0 0L10 10z\"/>"
       "<!-- c --><![CDATA[x]]><rect x=\"1\" width=\"2\" height='3'/></g></svg>");
}

/// A sampler that uses every part of its preset: a sample with slices, zones of the three kinds, an instrument and the
/// user's settings for zones.
SamplerState FullSampler() {
  SamplerState sampler;
  for (int i = 0; i < 96; ++i) sampler.sample.left.push_back(0.5f * std::sin(i * 0.2f));
  sampler.sample.right = sampler.sample.left;
  sampler.sample.sampleRate = 44100;
  sampler.sample.path = "/samples/a.wav";
  // The slices adjoin and end at 96, the length of the sample.
  sampler.slices = {{0, 40}, {40, 96}};
  sampler.instrument = {.path = "/instruments/a.sfz", .libraryFolder = "/instruments", .libraryIndex = 1};
  // The positions nest inside the 96 frames: the zone runs from 2 to 90 and its loop from 10 to
  // 80.
  const ZoneRecord zone{.name = "zone",
                        .rootKey = 62,
                        .lowKey = 40,
                        .highKey = 80,
                        .velLow = 0.2f,
                        .group = 1,
                        .gain = 0.5f,
                        .pan = -0.3f,
                        .tuneCents = 12,
                        .sampleStart = 2,
                        .sampleEnd = 90,
                        .loopStart = 10,
                        .loopEnd = 80,
                        .loopMode = 1,
                        .regionIndex = 0};
  // The second zone leaves most fields at their defaults, so a full record and a sparse one stand
  // side by side.
  sampler.fileZones = {zone, {.name = "other", .noExtend = true, .hasVelocities = false}};
  sampler.sampleZones = {zone};
  sampler.instrumentZones = {zone, zone};
  sampler.instrumentZonesRule = true;
  // One setting finds its zone by name and the other by region index, so both ways of matching are
  // written.
  sampler.zoneSettings = {{.kind = ZoneSettingsRecord::FoundBy::Name,
                           .index = 0,
                           .name = "zone",
                           .attackMs = 5,
                           .decayMs = 100,
                           .sustain = 0.5f,
                           .releaseMs = 200,
                           .reverse = true,
                           .filterType = 1,
                           .cutoffHz = 1200,
                           .resonance = 0.3f,
                           .chokeGroup = 2,
                           .offBy = 1},
                          {.kind = ZoneSettingsRecord::FoundBy::Region, .index = 1, .oneShot = true}};
  sampler.soloSections = 1;
  sampler.mutedSections = 2;
  return sampler;
}

// Writes one shape file with default contents and one with its own values and a filled table.
void ShapeSeeds() {
  Seed("shape", "default", FormatLfoShapeFile(LfoShapeFile{}));
  LfoShapeFile drawn{.lfoIndex = 2, .values = {0.5, 1, 0.25, 3, 0}};
  LfoTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::sin(i * 0.05f);
  drawn.table = table;
  Seed("shape", "drawn", FormatLfoShapeFile(drawn));
}

void ImageSeeds() {
  ui::Image picture(16, 12);
  // The factors keep the channels within a byte: at x = 15 and y = 11, red is 240, green 220 and
  // alpha 135. Alpha varies too, so the PNG is not fully opaque.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.At(x, y) = ui::Rgba(x * 16, y * 20, 128, 255 - x * 8);
  const std::vector<std::uint8_t> png = ui::EncodePng(picture);
  Seed("image", "a.png", "\0" + std::string(AsText(png)));
  // Byte 2 leaves bit 0 clear, for a picture, and sets bit 1, for the polar layout.
  Seed("image", "polar.png", "\2" + std::string(AsText(png)));
  // A grey picture in the portable form, and a BMP of 4 by 4 pixels of 24 bits.
  Seed("image", "a.pgm", "\0P5 8 8 255\n"s + std::string(64, '\x80'));
  ByteWriter bmp;
  bmp.WriteText("BM");
  // File size, reserved, offset of the pixels, size of the info header, width and height. The
  // headers take 14 + 40 = 54 bytes. Four rows of 4 x 3 = 12 bytes make 48, and as 12 is a
  // multiple of four, the rows need no padding.
  for (const std::uint32_t word : {54u + 48u, 0u, 54u, 40u, 4u, 4u}) bmp.Write<std::uint32_t>(word);
  bmp.Write<std::uint16_t>(1);
  bmp.Write<std::uint16_t>(24);
  for (const std::uint32_t word : {0u, 48u, 2835u, 2835u, 0u, 0u}) bmp.Write<std::uint32_t>(word);
  // The last value is 47 x 5 = 235, so none wraps.
  for (int i = 0; i < 48; ++i) bmp.Write<std::uint8_t>(static_cast<std::uint8_t>(i * 5));
  Seed("image", "a.bmp", "\0" + std::string(AsText(bmp.View())));
}

// Makes seeds for the update answer, the crash notice and the command line.
void ServiceSeeds() {
  Seed("update_answer", "later", "2.0.0\nhttps://downloads/a\n");
  // A version alone, ended by CRLF and with no address after it.
  Seed("update_answer", "same", "1.1.1\r\n");
  Seed("crash_info", "notice", "Signal 11 (SIGSEGV) at 0x0000000000001234\n#0 0x7f00 in Render\n#1 0x7f10\n");
  // The s suffix keeps the zero bytes, so the target splits this into three arguments; a plain
  // literal would end after the first.
  Seed("command_line", "screenshot", "--screenshot\0/tmp/a.png\0--no-io"s);
  Seed("command_line", "plain", "--no-io");
}

}  // namespace

// Takes the output folder as its only argument and returns 2 without writing if the count is
// wrong.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "make_seeds <folder>\n";
    return 2;
  }
  // Has to come before the first Seed, which builds its path from it.
  root = argv[1];
  SavedState state;
  const Bytes chunk = WriteSavedState(state);
  // The same bytes serve two targets: as a saved state, and as a preset that is not sealed.
  Seed("state", "default", chunk);
  Seed("preset", "plain", chunk);
  const Bytes sealed = *SealPreset(chunk, PresetMeta{});
  Seed("preset", "sealed", sealed);
  SavedState full;
  // With the sampler filled in, the state also carries the records that a default one leaves
  // empty.
  full.sampler = FullSampler();
  const Bytes fullChunk = WriteSavedState(full);
  Seed("state", "sampler", fullChunk);
  const PresetMeta meta{.author = "me",
                        .category = "Bass",
                        .tags = "warm,dark",
                        .desc = "a sound",
                        .created = "2026",
                        .modified = "2026",
                        .engine = "1",
                        .further = {{"mood", "calm"}}};
  // The sealed files without their tag and checksum, which the target adds.
  for (const auto& [name, file] : {std::pair{"default", sealed}, std::pair{"full", *SealPreset(fullChunk, meta)}})
    Seed("sealed_preset", name, AsText(ByteSpan(file).subspan(5, file.size() - 9)));
  Seed("matrix", "block", "\0" + std::string(AsText(WriteMatrixBlock(state.matrix))));
  // Byte 1 is odd, which makes the matrix target read a preset file.
  Seed("matrix", "file", "\1" + std::string(AsText(WriteMatrixFile(state.matrix))));
  Seed("sampler_preset", "default", WriteSamplerPreset(state.sampler));
  Seed("sampler_preset", "full", WriteSamplerPreset(FullSampler()));
  const FxPreset fx;
  Seed("fx_preset", "default", WriteFxPreset(fx));
  ShapeSeeds();
  Seed("preset_index", "two",
       WritePresetIndexFile("/presets", {{.relativePath = "Bass/One.kvp", .size = 100, .modified = 5},
                                         {.relativePath = "Keys/Two.kvp", .size = 7, .modified = 9}}));
  // The remaining groups write different files and share only root, so their order does not
  // matter.
  AudioSeeds();
  InstrumentSeeds();
  TextSeeds();
  ImageSeeds();
  ServiceSeeds();
}
