// Every reader that the window reaches, through the commands and drops that reach it, given the files that break
// readers: each refusal names its cause as the file is chosen, and neither the sound nor the file changes.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <thread>

#include "editor/header/history_button.h"
#include "editor/instruments/instrument_browser.h"
#include "editor/oscillator/osc_wave_display.h"
#include "editor/pages/control_tags.h"
#include "editor/pages/page_kind.h"
#include "editor/sampler/sample_view.h"
#include "editor/wavetable/wt_editor.h"
#include "editor/widgets/dropdown.h"
#include "files/audio/wav_writer.h"
#include "files/library/user_data_folder.h"
#include "files/presets/preset_file.h"
#include "files/wavetables/wavetable_file.h"
#include "model/params/param_info.h"
#include "platform/files.h"
#include "plugin/session/job_runner.h"
#include "plugin/session/preset_actions.h"
#include "plugin/session/sampler_store.h"
#include "plugin/session/session.h"
#include "shell_rig.h"
#include "support/temp_folder.h"

namespace test {
namespace {

Bytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Floats(std::size_t count, float value) {
  Bytes bytes;
  for (std::size_t i = 0; i < count; ++i) {
    const Bytes word = Le32(std::bit_cast<std::uint32_t>(value));
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  return bytes;
}

/// A .wt file of `cycles` cycles of 2048 float samples, all `value`.
Bytes WtFile(int cycles, float value, std::uint32_t declaredCycleLength = 2048) {
  const Bytes counts = {static_cast<std::uint8_t>(cycles), 0, 0, 0};
  return Joined({Text("vawt"), Le32(declaredCycleLength), counts, Floats(2048 * cycles, value)});
}

/// A mono float WAV file tagged as a wavetable of frames of 2048.
Bytes TableWav(int frames, float value, std::uint32_t rate = 48000) {
  const Bytes format = Joined({{3, 0, 1, 0}, Le32(rate), Le32(rate * 4), {4, 0, 32, 0}});
  const Bytes data = Floats(2048 * frames, value);
  const Bytes body = Joined({Text("WAVEfmt "), Le32(16), format, Text("clm "), Le32(16), Text("<!>2048 00000000"),
                             Text("data"), Le32(static_cast<std::uint32_t>(data.size())), data});
  return Joined({Text("RIFF"), Le32(static_cast<std::uint32_t>(body.size())), body});
}

/// A grey picture of 2 x 2 pixels, as an uncompressed 24-bit BMP.
Bytes SmallBmp() {
  const Bytes pixels(16, 0x80);
  return Joined({Text("BM"),
                 Le32(54 + 16),
                 Le32(0),
                 Le32(54),
                 Le32(40),
                 Le32(2),
                 Le32(2),
                 {1, 0, 24, 0},
                 Le32(0),
                 Le32(16),
                 Le32(2835),
                 Le32(2835),
                 Le32(0),
                 Le32(0),
                 pixels});
}

Bytes Cut(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + std::min(size, bytes.size()));
}

/// The damage that a reader's own contents can have, each a column of its causes.
enum Content { kEmpty, kCutAt5, kCutInHalf, kWrongMagic, kHugeSize, kNotFinite, kContents };

class BadFiles : public ShellRig {
 public:
  /// A user's way to a reader: the file it takes, what the user does to have it read, and what it says of each damage
  /// of the contents (empty where the reader has no such field).
  struct Reader {
    std::string name, extension;
    Bytes good;
    std::function<void(const std::string& path)> load;
    std::array<std::string, kContents> causes;
    std::map<int, Bytes> damaged;  ///< The files of the other damages.
  };

  BadFiles() {
    user->Frame();
    ChooseFromMainMenu({"Init Preset"});
    (void)Synth().Presets().SaveTo(folder / "good.kvxp", {});
  }

  void ChooseFromMainMenu(const std::vector<std::string>& path) {
    user->Click(*Controls().header.menu);
    user->ChooseMenuItem(path);
    user->Frame();
  }
  void Choose(const std::vector<std::string>& menu, const std::string& path) {
    ChooseFromMainMenu(menu);
    ASSERT_TRUE(user->OpenChooser()) << menu.back();
    user->ChoosePath(path);
  }
  editor::KVWtEditor& Wt() { return *editor->Controls().overlays.wavetables; }
  ui::Point WtRegion(std::string_view label, float below = 0) {
    for (const editor::WtRegion& region : Wt().Regions())
      if (region.label == label) return {region.rect.Centre().x, region.rect.Centre().y + below};
    ADD_FAILURE() << "no region " << label;
    return {};
  }
  editor::SampleView& SampleView() {
    auto* view = editor->GetScene().Find<editor::SampleView>(static_cast<int>(editor::ControlTag::SampleView));
    EXPECT_TRUE(view);
    return *view;
  }
  void WaitForLoads() {
    for (int i = 0; i < 400 && Synth().Sound().Jobs().AnyPending(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Synth().OnIdle();
    user->Frame();
  }
  /// The message box (which is answered), else a new notice over the editor or on the sample view.
  std::string Told(int noticesBefore, const std::string& sampleViewBefore) {
    WaitForLoads();
    std::string text = user->MessageText();
    if (!text.empty()) {
      user->AnswerMessage(ui::Answer::Ok);
      return text;
    }
    const std::string* notice = editor->Notices().Current(editor->GetScene().NowMs());
    if (notice && editor->Notices().Serial() != noticesBefore) return *notice;
    const std::string& onTheView = SampleView().Message();
    return onTheView != sampleViewBefore ? onTheView : std::string();
  }

  std::vector<Reader> Readers() {
    const Result<Bytes> read = platform::ReadFile(folder / "good.kvxp");
    EXPECT_TRUE(read);
    const Bytes preset = read ? *read : Bytes();
    Bytes hugeMeta = preset;
    std::ranges::copy(Le32(0xFFFFFFF0), hugeMeta.begin() + 5);
    const auto openWavetables = [this] {
      Wt().Open(0);
      user->Frame();
    };
    const auto loadTable = [this, openWavetables](const std::string& path) {
      openWavetables();
      user->Click(WtRegion("Load Wavetable"));
      user->ChoosePath(path);
      // A WAV file without the tag of a table is offered the conversions first.
      if (auto* list = dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup()))
        user->Click(list->RowRect(0).Centre());
    };
    const auto menuPreset = [this](const std::string& path) { Choose({"Load Preset"}, path); };
    const auto dropPreset = [this](const std::string& path) {
      Controls().pages.Show(1);
      user->Frame();
      user->Drop({path}, SampleView().Bounds().Centre());
    };
    const auto tuning = [this](const std::string& path) { Choose({"Esoteric", "Import SCL / TUN\u2026"}, path); };
    const std::array<std::string, kContents> presetCauses = {kEmptyPresetMessage,   kCutShortPresetMessage,
                                                             kCorruptPresetMessage, kCorruptPresetMessage,
                                                             kCorruptPresetMessage, ""};
    const std::map<int, Bytes> presetDamage = {{kWrongMagic, Joined({Text("KVXF"), Cut(preset, 200)})},
                                               {kHugeSize, hugeMeta}};
    const std::string noFrame = "The wavetable's frame size is not supported.";
    const std::string notFinite = "The file holds samples that are not finite numbers (NaN or infinity).";
    return {
        {"Load Preset", "kvxp", preset, menuPreset, presetCauses, presetDamage},
        {"a preset dropped on the sampler", "kvxp", preset, dropPreset, presetCauses, presetDamage},
        {"Import SCL / TUN (.scl)",
         "scl",
         Text("! five\nFive\n5\n240.\n480.\n720.\n960.\n2/1\n"),
         tuning,
         {"no valid pitch lines", "no valid pitch lines", "it declares 5 pitches but holds 1", "", "", ""}},
        {"Import SCL / TUN (.tun)",
         "tun",
         Text("[Tuning]\nnote 61=6900\n"),
         tuning,
         {"no valid 'note", "no valid 'note", "no valid 'note", "", "", ""}},
        {"Load Wavetable (.wt)",
         "wt",
         WtFile(2, 0.5f),
         loadTable,
         {"The file is empty.", "The wavetable file is cut short.", "The wavetable file is cut short.",
          "This is not a WAV file.", noFrame, notFinite},
         {{kWrongMagic, Joined({Text("vawx"), Cut(WtFile(2, 0.5f), 100)})},
          {kHugeSize, WtFile(2, 0.5f, 0xFFFFFFFF)},
          {kNotFinite, WtFile(2, std::numeric_limits<float>::infinity())}}},
        {"Load Wavetable (.wav), Import as Wavetable",
         "wav",
         TableWav(2, 0.5f),
         loadTable,
         {"The file is empty.", "The WAV file is cut short.", "The wavetable holds no whole frame.",
          "This is not a WAV, AIFF, FLAC or MP3 file.", "sample rate that cannot be right", notFinite},
         {{kWrongMagic, Joined({Text("RIFX"), Cut(TableWav(2, 0.5f), 100)})},
          {kHugeSize, TableWav(2, 0.5f, 0)},
          {kNotFinite, TableWav(2, std::numeric_limits<float>::quiet_NaN())}}},
        {"a table dropped on the wavetable editor",
         "wt",
         WtFile(2, 0.5f),
         [this, openWavetables](const std::string& path) {
           openWavetables();
           user->Drop({path}, Wt().Bounds().Centre());
         },
         {"The file is empty.", "The wavetable file is cut short.", "The wavetable file is cut short.", "", "",
          notFinite},
         {{kNotFinite, WtFile(1, -std::numeric_limits<float>::infinity())}}},
        {"Load Image",
         "bmp",
         SmallBmp(),
         [this, openWavetables](const std::string& path) {
           openWavetables();
           user->Click(WtRegion("IMAGE"));
           // The picture's box, over the colour modes.
           user->Click(WtRegion("Grayscale", -63));
           ASSERT_TRUE(user->OpenChooser());
           user->ChoosePath(path);
         },
         {"This is not a picture", "The image is cut short.", "The image is cut short.", "This is not a picture", "",
          ""},
         {{kWrongMagic, Joined({Text("MB"), Cut(SmallBmp(), 70)})}}},
        {"a sampler preset",
         "kvp",
         Joined({Text("KVPS"), Le32(1), Bytes(64, 0)}),
         [this](const std::string& path) {
           Controls().pages.Show(1);
           user->Frame();
           Synth().Sound().Sampler().LoadPreset(path);
         },
         {"This is not a sampler preset.", "The sampler preset is cut short.", "The sampler preset is cut short",
          "This is not a sampler preset.", "", ""},
         {{kWrongMagic, Text("KVPX\1\0\0\0")}}},
    };
  }

 protected:
  const TempFolder folder;
};

/// A file that a reader cannot take, and the part of the message that names its cause.
struct Damage {
  std::string name;
  std::function<std::string(const BadFiles::Reader&, const std::string& folder)> make;
  std::function<std::string(const BadFiles::Reader&, const std::string& path)> cause;
};

TEST_F(BadFiles, EachReaderSaysWhyItRefusesAFileAndChangesNothing) {
  const auto withPath = [](std::string_view start) {
    return [start](const BadFiles::Reader&, const std::string& path) { return std::string(start) + path; };
  };
  const auto write = [](const BadFiles::Reader& r, const std::string& f, std::string_view stem, const Bytes& bytes) {
    const std::string path = f + "/" + std::string(stem) + "." + r.extension;
    EXPECT_TRUE(platform::WriteFileSafely(path, bytes));
    return path;
  };
  std::vector<Damage> damages = {
      {"missing", [](const auto& r, const auto& f) { return f + "/gone." + r.extension; },
       withPath(platform::kMissingFile)},
      {"a folder",
       [](const auto& r, const auto& f) {
         const std::string inner = f + "/folder." + r.extension;
         EXPECT_TRUE(EnsureFolder(inner));
         return inner;
       },
       withPath(platform::kFolderNotFile)},
#ifndef _WIN32
      // Windows has no device or pipe that a user could choose by its name in a folder.
      {"an endless device",
       [](const auto& r, const auto& f) {
         const std::string link = f + "/zero." + r.extension;
         EXPECT_EQ(symlink("/dev/zero", link.c_str()), 0);
         return link;
       },
       withPath(platform::kDeviceNotFile)},
      {"a pipe",
       [](const auto& r, const auto& f) {
         const std::string pipe = f + "/endless." + r.extension;
         EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
         return pipe;
       },
       withPath(platform::kDeviceNotFile)},
#endif
  };
  const char* const contentNames[] = {
      "empty", "cut after 5 bytes", "cut in half", "of the wrong kind", "of a huge declared size", "not finite"};
  for (int c = 0; c < kContents; ++c) {
    damages.push_back({contentNames[c],
                       [c, write](const BadFiles::Reader& r, const std::string& f) {
                         const Bytes bytes = c == kEmpty       ? Bytes()
                                             : c == kCutAt5    ? Cut(r.good, 5)
                                             : c == kCutInHalf ? Cut(r.good, r.good.size() / 2)
                                                               : r.damaged.at(c);
                         return write(r, f, "damaged" + std::to_string(c), bytes);
                       },
                       [c](const BadFiles::Reader& r, const std::string&) { return r.causes[c]; }});
  }
  int readerNumber = 0;
  for (const Reader& reader : Readers()) {
    // Each reader's files in a folder of its own.
    const std::string files = folder / std::to_string(++readerNumber);
    ASSERT_TRUE(EnsureFolder(files));
    for (const Damage& damage : damages) {
      if (damage.cause(reader, "").empty()) continue;  // The reader has no such field.
      const std::string path = damage.make(reader, files);
      const std::string expected = damage.cause(reader, path);
      const Result<Bytes> before = platform::ReadFile(path);
      const Bytes sound = host.Save();
      const int notices = editor->Notices().Serial();
      const std::string onTheView = SampleView().Message();
      reader.load(path);
      const std::string told = Told(notices, onTheView);
      EXPECT_NE(told.find(expected), std::string::npos) << reader.name << ", " << damage.name << ": " << told;
      EXPECT_TRUE(host.Save() == sound) << reader.name << ", " << damage.name;
      const Result<Bytes> after = platform::ReadFile(path);
      EXPECT_EQ(static_cast<bool>(before), static_cast<bool>(after)) << reader.name << ", " << damage.name;
      if (before && after) {
        EXPECT_TRUE(*before == *after) << reader.name << ", " << damage.name;
      }
      user->Click({5, 800});
      user->Frame();
    }
  }
}

// A load into the sampler that lands leaves nothing of a failure before it showing, on the sample view or over the
// editor, whichever way each of the two files came: the failure of a file's preview, under the pointer on the way to
// its row, is told on the sample view as that of its load is, and goes with the next load.
TEST_F(BadFiles, ALoadThatLandsLeavesNoFailureBeforeItShowing) {
  const std::string samples = folder / "samples";
  ASSERT_TRUE(EnsureFolder(samples));
  ASSERT_TRUE(platform::WriteFileSafely(samples + "/a broken.wav",
                                        Joined({Text("RIFF"), Le32(16), Text("WAVEjunk"), Le32(4), Text("abcd")})));
  ASSERT_TRUE(WriteWavFile(samples + "/good.wav", {std::vector<float>(4800, 0.25f), {}, 48000, {}}, WavDepth::Int16));
  ASSERT_TRUE(WriteWavFile(samples + "/more.wav", {std::vector<float>(4800, 0.5f), {}, 48000, {}}, WavDepth::Int16));
  Controls().pages.Show(1);
  user->Frame();
  auto* browser =
      editor->GetScene().Find<editor::InstrumentBrowser>(static_cast<int>(editor::ControlTag::InstrumentBrowser));
  ASSERT_TRUE(browser);
  browser->List().OpenFolder(samples);
  for (int i = 0; i < 400 && !browser->List().Done(); ++i) {
    user->Frame(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  user->Frame();
  const auto row = [&](int index) {
    const ui::Rect bounds = browser->Bounds();
    return ui::Point{bounds.left + 60, bounds.top + editor::InstrumentBrowser::kHeaderHeight +
                                           (index + 0.5f) * editor::InstrumentBrowser::kRowHeight};
  };
  const std::string broken = samples + "/a broken.wav", good = samples + "/good.wav";
  const auto shown = [&] {
    std::string texts = SampleView().Message();
    if (const std::string* notice = editor->Notices().Current(editor->GetScene().NowMs())) texts += "|" + *notice;
    return texts;
  };
  const auto settle = [&] {
    WaitForLoads();
    for (int i = 0; i < 3; ++i) {
      Synth().OnIdle();
      user->Frame();
    }
  };
  const struct {
    const char* name;
    std::function<void(const std::string&, int row)> load;
    bool landsAsAList = false;
  } ways[] = {
      {"the browser's row, at rest under the pointer first",
       [&](const std::string&, int index) {
         user->MoveTo(row(index));
         for (int tick = 0; tick <= editor::InstrumentBrowser::kPreviewTicks; ++tick) user->Frame();
         settle();
         user->Click(row(index));
       }},
      {"a drop on the sample view",
       [&](const std::string& path, int) {
         // The pointer that brings the file leaves the browser's rows.
         user->MoveTo(SampleView().Bounds().Centre());
         user->Drop({path}, SampleView().Bounds().Centre());
       }},
      // Its zones are read in a load of their own, after the list's: the failure goes once they are in.
      {"a list of files dropped on the sample view",
       [&](const std::string& path, int) {
         user->MoveTo(SampleView().Bounds().Centre());
         user->Drop({path, samples + "/more.wav"}, SampleView().Bounds().Centre());
       },
       true},
  };
  for (const auto& failing : std::span(ways).first(2)) {
    for (const auto& landing : ways) {
      failing.load(broken, 0);
      settle();
      const std::string told = shown();
      EXPECT_NE(told.find("broken.wav"), std::string::npos) << failing.name << ": " << told;
      // Told once, on the sample view.
      EXPECT_EQ(told.find('|'), std::string::npos) << failing.name << ": " << told;
      landing.load(good, 1);
      settle();
      if (landing.landsAsAList) {
        EXPECT_EQ(Synth().Engine().Inputs().sampler.Snapshot()->zones.size(), 2u) << failing.name;
      } else {
        EXPECT_EQ(Synth().Sound().Sampler().SourceName(), "good.wav") << failing.name << ", then " << landing.name;
      }
      EXPECT_EQ(shown(), "") << failing.name << ", then " << landing.name;
      user->MoveTo({5, 800});
      settle();
    }
  }
}

// What a load left out is told once the load has ended, and its own landing does not take it away: the loading
// thread, below the window's, may be held up between telling what it left out and ending.
TEST_F(BadFiles, WhatALoadLeftOutStaysAfterTheLoadLands) {
  Controls().pages.Show(1);
  user->Frame();
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> told = false;
  Synth().Sound().Jobs().Start(LoadTarget::Sampler, [&, released](const JobRunner::Ticket&) -> Outcome {
    Synth().Sound().Sampler().SetLeftOutNotice("kept out.wav: not found");
    told = true;
    released.wait();
    return {};
  });
  while (!told) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  for (int tick = 0; tick < 3; ++tick) {
    Synth().OnIdle();
    user->Frame();
  }
  release.set_value();
  WaitForLoads();
  for (int tick = 0; tick < 3; ++tick) {
    Synth().OnIdle();
    user->Frame();
  }
  EXPECT_EQ(SampleView().Message(), "kept out.wav: not found");
}

// That a load was dropped for a later one stays told after the later one lands, on the sample view and over the
// editor alike.
TEST_F(BadFiles, ALoadDroppedForALaterOneIsStillToldAfterTheLaterOneLands) {
  const std::string dropped = "\"kick.wav\" on C3 was dropped for the sound loaded meanwhile";
  for (const int page : {0, 1}) {
    Controls().pages.Show(page);
    user->Frame();
    JobRunner& jobs = Synth().Sound().Jobs();
    std::promise<void> endKey, endLater;
    std::atomic<bool> keyRunning = false;
    jobs.Start(
        LoadTarget::SamplerKey,
        [&, ended = endKey.get_future().share()](const JobRunner::Ticket& ticket) -> Outcome {
          keyRunning = true;
          ended.wait();
          ticket.Commit([] {});
          return {};
        },
        JobOrder::Overtakes, dropped);
    jobs.Start(
        LoadTarget::Sampler,
        [ended = endLater.get_future().share()](const JobRunner::Ticket&) -> Outcome {
          ended.wait();
          return {};
        },
        JobOrder::Queues);
    while (!keyRunning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    jobs.Cancel(LoadTarget::SamplerKey);
    endKey.set_value();
    const auto told = [&] {
      const std::string* notice = editor->Notices().Current(editor->GetScene().NowMs());
      return page == 1 ? SampleView().Message() : notice ? *notice : std::string();
    };
    for (int tick = 0; tick < 400 && told().empty(); ++tick) {
      Synth().OnIdle();
      user->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(told(), dropped) << page;
    endLater.set_value();
    WaitForLoads();
    for (int tick = 0; tick < 3; ++tick) {
      Synth().OnIdle();
      user->Frame();
    }
    EXPECT_EQ(told(), dropped) << page;
  }
}

// A path of a thousand bytes in several scripts is read as any other.
TEST_F(BadFiles, AFileAtALongPathThatIsNotAsciiLoads) {
  std::string deep = folder.Path();
  for (int level = 0; level < 10; ++level) deep += "/" + std::string(100, 'a' + level) + "\u00fc\u0436\u97f3";
  ASSERT_GT(deep.size(), 1000u);
  ASSERT_TRUE(EnsureFolder(deep));
  Synth().Params().Set(kAttack, 42);
  const std::string preset = deep + "/\u30d9\u30fc\u30b9.kvxp";
  ASSERT_TRUE(Synth().Presets().SaveTo(preset, {}));
  Synth().Params().Set(kAttack, 10);
  Choose({"Load Preset"}, preset);
  EXPECT_EQ(user->MessageText(), "");
  EXPECT_NEAR(Synth().Params().Get(kAttack), 42, 1e-6);

  const std::string table = deep + "/t\u00e4ble.wt";
  ASSERT_TRUE(platform::WriteFileSafely(table, WtFile(2, 0.5f)));
  Wt().Open(0);
  user->Frame();
  user->Click(WtRegion("Load Wavetable"));
  user->ChoosePath(table);
  EXPECT_EQ(user->MessageText(), "");
  EXPECT_EQ(Synth().Tables().OscTableName(0), "t\u00e4ble");
}

// A file past the limit is refused by its size as it is chosen or dropped, before it is read or the user is asked how
// to take it; one below it but large is read in the background and arrives as one step that undo takes back.
TEST_F(BadFiles, ALargeTableFileIsRefusedByItsSizeOrReadInTheBackground) {
  // 70 MiB: silence in a WAV file without the tag of a table, whose user would be offered the conversions, and a .wt
  // file of one cycle with zeros after it.
  constexpr std::uint32_t kHugeBytes = 70 << 20;
  const Bytes header = Joined({Text("RIFF"),
                               Le32(kHugeBytes - 8),
                               Text("WAVEfmt "),
                               Le32(16),
                               {3, 0, 1, 0},
                               Le32(48000),
                               Le32(192000),
                               {4, 0, 32, 0},
                               Text("data"),
                               Le32(kHugeBytes - 44)});
  const std::string hugeWav = folder / "huge.wav", hugeWt = folder / "huge.wt";
  ASSERT_TRUE(platform::WriteFileSafely(hugeWav, header));
  ASSERT_TRUE(platform::WriteFileSafely(hugeWt, WtFile(1, 0)));
  for (const std::string& path : {hugeWav, hugeWt}) std::filesystem::resize_file(platform::ToPath(path), kHugeBytes);
  const std::string refused = std::string(kTableFileTooLarge);
  editor::OscWaveDisplay* wave = nullptr;
  for (const auto& child : Controls().pages.Page(editor::PageKind::Voice).Children())
    if (auto* display = dynamic_cast<editor::OscWaveDisplay*>(child.get()); display && !display->IsHidden() && !wave)
      wave = display;
  ASSERT_TRUE(wave);
  // The user is not asked how to take a sound that cannot become a table.
  const auto chooseTable = [&](const std::string& path) {
    Wt().Open(0);
    user->Frame();
    user->Click(WtRegion("Load Wavetable"));
    user->ChoosePath(path);
    EXPECT_FALSE(dynamic_cast<editor::DropdownList*>(editor->GetScene().TopPopup())) << path;
    return user->MessageText();
  };
  const struct {
    const char* name;
    std::function<std::string()> load;
  } cases[] = {
      {"Load Wavetable, a WAV file", [&] { return chooseTable(hugeWav); }},
      {"Load Wavetable, a .wt file", [&] { return chooseTable(hugeWt); }},
      {"a .wt file dropped on an oscillator",
       [&] {
         Wt().Close();
         user->Frame();
         user->Drop({hugeWt}, wave->Bounds().Centre());
         return wave->Notice();
       }},
  };
  Wt().Open(0);
  user->Frame();
  const Bytes sound = host.Save();
  const std::vector<float> table = Wt().Session()->Table();
  for (const auto& c : cases) {
    // Told at once, with no read begun.
    const std::string told = c.load();
    EXPECT_NE(told.find(refused), std::string::npos) << c.name << ": " << told;
    EXPECT_FALSE(Synth().Sound().Jobs().AnyPending()) << c.name;
    if (!user->MessageText().empty()) user->AnswerMessage(ui::Answer::Ok);
    EXPECT_TRUE(host.Save() == sound) << c.name;
  }
  Wt().Open(0);
  user->Frame();
  EXPECT_EQ(Wt().Session()->Table(), table);

  // 2,048 frames of a sine that grows from nothing to full scale, of which an even spread of 256 is taken: 16 MiB, read
  // away from the window.
  std::vector<float> ramp(2048 * 2048);
  for (std::size_t i = 0; i < ramp.size(); ++i)
    ramp[i] = static_cast<float>(i / 2048) / 2047 * std::sin(2 * std::numbers::pi_v<float> * (i % 2048) / 2048);
  const std::string large = folder / "large.wav";
  ASSERT_TRUE(WriteWavetableWav(large, ramp));
  user->Click(WtRegion("Load Wavetable"));
  user->ChoosePath(large);
  WaitForLoads();
  EXPECT_EQ(user->MessageText(), "");
  const std::vector<float> loaded = Wt().Session()->Table();
  ASSERT_EQ(loaded.size(), 256u * 2048);
  const auto peakOfFrame = [&](int frame) {
    return std::ranges::max(std::span(loaded).subspan(frame * 2048, 2048), {}, [](float x) { return std::abs(x); });
  };
  EXPECT_NEAR(std::abs(peakOfFrame(0)), 0, 1e-3);
  EXPECT_NEAR(std::abs(peakOfFrame(255)), 1, 1e-2);
  user->Click(WtRegion("\u21B6"));
  EXPECT_EQ(Wt().Session()->Table(), table);
}

// A host's saved sound that cannot be read whole is refused, and the sound stays as it was.
TEST_F(BadFiles, AStateThatCannotBeReadIsRefusedAndTheSoundStays) {
  Synth().Params().Set(kAttack, 30);
  const Bytes good = host.Save();
  Synth().Params().Set(kAttack, 60);
  const Bytes before = host.Save();
  const struct {
    const char* name;
    Bytes state;
  } cases[] = {{"empty", {}},
               {"cut after 5 bytes", Cut(good, 5)},
               {"cut in half", Cut(good, good.size() / 2)},
               {"cut by one byte", Cut(good, good.size() - 1)},
               {"of the wrong kind", Joined({Text("XXXX"), Bytes(good.begin() + 4, good.end())})}};
  for (const auto& c : cases) {
    EXPECT_FALSE(host.Restore(c.state)) << c.name;
    EXPECT_TRUE(host.Save() == before) << c.name;
  }
  EXPECT_TRUE(host.Restore(good));
  EXPECT_NEAR(Synth().Params().Get(kAttack), 30, 1e-6);
}

// Within a state that is whole, a parameter count past any there is reads the values that there are, and a value that
// is not finite gives its parameter's default: nothing that is not a number reaches the sound.
TEST_F(BadFiles, AStateWithImpossibleParameterFieldsIsMended) {
  Synth().Params().Set(kAttack, 30);
  const Bytes good = host.Save();
  const auto footer = std::ranges::search(good, Text("PRT3"));
  ASSERT_FALSE(footer.empty());
  const std::size_t countAt = footer.begin() - good.begin() + 4, valuesAt = countAt + 4;
  const auto with = [&](std::size_t at, const Bytes& bytes) {
    Bytes state = good;
    std::ranges::copy(bytes, state.begin() + static_cast<std::ptrdiff_t>(at));
    return state;
  };
  const Bytes nan = Joined({Le32(0), Le32(0x7FF80000)});
  const struct {
    const char* name;
    Bytes state;
    double attack;
  } cases[] = {
      {"a count of two thousand million", with(countAt, Le32(0x7FFFFFF0)), 30},
      {"an attack that is not a number", with(valuesAt + kAttack * sizeof(double), nan),
       GetParamInfo(kAttack).defaultValue},
  };
  for (const auto& c : cases) {
    Synth().Params().Set(kAttack, 60);
    EXPECT_TRUE(host.Restore(c.state)) << c.name;
    EXPECT_NEAR(Synth().Params().Get(kAttack), c.attack, 1e-6) << c.name;
    for (int id = 0; id < kNumParams; ++id)
      EXPECT_TRUE(std::isfinite(Synth().Params().Get(static_cast<ParamId>(id)))) << c.name << ", parameter " << id;
  }
}

}  // namespace
}  // namespace test
