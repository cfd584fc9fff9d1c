#include <gtest/gtest.h>

#include "app/app_host.h"
#include "app/sound_keeper.h"
#include "app/system_devices.h"
#include "editor/editor.h"
#include "editor/widgets/knob.h"
#include "model/params/param_info.h"
#include "model/routes/mod_route_list.h"
#include "model/routes/param_dests.h"
#include "plugin/make_plug.h"
#include "plugin/ostralune.h"
// After the test framework and the program's own headers, whose names its macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "../child_process.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "support/temp_folder.h"
#include "support/ui/display.h"
#include "support/ui/linux/monitors.h"
#include "support/ui/system_user.h"

namespace {

struct Sizes {
  XWindowAttributes frame = {}, editor = {};
};

std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root, parent, *list = nullptr;
  unsigned count = 0;
  XQueryTree(display, window, &root, &parent, &list, &count);
  std::vector<Window> found(list, list + count);
  XFree(list);
  return found;
}

/// The program's shown window.
std::optional<Window> ShownProgramWindow(Display* display) {
  for (const Window window : ChildrenOf(display, DefaultRootWindow(display))) {
    char* name = nullptr;
    const bool ours = XFetchName(display, window, &name) && std::strcmp(name, "Ostralune") == 0;
    XFree(name);
    XWindowAttributes attributes = {};
    if (ours && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
  }
  return std::nullopt;
}

/// The program's shown window and the largest of its children, which is the editor.
std::optional<Sizes> ProgramWindow(Display* display) {
  const std::optional<Window> window = ShownProgramWindow(display);
  Sizes sizes;
  if (!window || !XGetWindowAttributes(display, *window, &sizes.frame)) return std::nullopt;
  for (const Window child : ChildrenOf(display, *window)) {
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, child, &attributes) && attributes.height > sizes.editor.height)
      sizes.editor = attributes;
  }
  return sizes;
}

/// The images of a window's icon by their width, each as ARGB pixels from the top row down. Xlib hands out the 32-bit
/// words as longs, extending their sign.
std::map<unsigned long, std::vector<unsigned long>> IconImagesOf(Display* display, Window window) {
  Atom type;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL,
                     &type, &format, &count, &left, &data);
  const auto* words = reinterpret_cast<const unsigned long*>(data);
  std::map<unsigned long, std::vector<unsigned long>> images;
  for (unsigned long at = 0; data && format == 32 && at + 2 <= count;) {
    const unsigned long width = words[at], height = words[at + 1];
    if (count - at - 2 < width * height) break;
    std::vector<unsigned long>& pixels = images[width];
    for (unsigned long i = 0; i < width * height; ++i) pixels.push_back(words[at + 2 + i] & 0xFFFFFFFFu);
    at += 2 + width * height;
  }
  XFree(data);
  return images;
}

// The window manager finds the program's picture on its window: the crescent on a dark rounded square, its lit side
// below.
TEST(Program, ItsWindowCarriesTheProgramsIcon) {
  test::HoldDisplay();
  const test::TempFolder folder;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  test::ChildProcess program({"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--no-io"}, folder / "log");
  std::optional<Window> window;
  ASSERT_TRUE(test::Eventually([&] { return (window = ShownProgramWindow(display)).has_value(); }));
  const auto images = IconImagesOf(display, *window);
  EXPECT_EQ(images.size(), 3u);
  for (const unsigned long side : {16, 32, 48}) EXPECT_EQ(images.count(side), 1u) << side;
  if (images.count(48)) {
    const auto pixel = [&](int x, int y) { return images.at(48)[static_cast<size_t>(y * 48 + x)]; };
    EXPECT_EQ(pixel(0, 0) >> 24, 0u) << "a rounded corner";
    EXPECT_EQ(pixel(24, 12), 0xFF1A2030u) << "the square, in the crescent's hollow";
    EXPECT_EQ(pixel(24, 36), 0xFF7FE0D4u) << "the crescent";
  }
  EXPECT_EQ(program.Stop(), 0);
  XCloseDisplay(display);
}

/// What the sound that the program keeps for its next run sets a parameter to; nothing while it cannot be read.
std::optional<double> KeptValue(const std::string& path, ParamId id) {
  const Result<Bytes> file = platform::ReadFile(path);
  app::SystemDevices devices;
  app::AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
  if (!file || !host.GetPlugin().UnserializeState(*file)) return std::nullopt;
  return host.GetPlugin().Params().GetNormalized(id);
}

std::optional<double> KeptAttack(const std::string& path) { return KeptValue(path, kAttack); }

TEST(Program, KeepsItsSoundFromOneRunToTheNextAndSaysWhenItCannotReadIt) {
  test::HoldDisplay();
  const test::TempFolder folder;
  const std::string kept = folder / "Ostralune/last-sound.state";
  const auto log = [&] {
    const Result<Bytes> file = platform::ReadFile(folder / "log");
    return file ? std::string(AsText(*file)) : std::string();
  };
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const auto run = [&](const std::function<void()>& whileShown) {
    test::ChildProcess program({"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--no-io"},
                               folder / "log");
    ASSERT_TRUE(test::Eventually([&] { return ShownProgramWindow(display).has_value(); }));
    whileShown();
    EXPECT_EQ(program.Stop(), 0) << log();
  };
  const double initAttack = GetParamInfo(kAttack).DefaultNormalized();

  run([] {});
  ASSERT_NEAR(KeptAttack(kept).value_or(-1), initAttack, 1e-6) << "a first run keeps Init";

  {
    app::SystemDevices devices;
    app::AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
    host.GetPlugin().EditParam(kAttack, GetParamInfo(kAttack).FromNormalized(0.62), ParamSource::Ui);
    ASSERT_TRUE(platform::WriteFileSafely(kept, host.GetPlugin().SerializeState().value()));
  }
  // Gone while the program runs, the file can only come back from the sound that the program restored.
  run([&] { std::filesystem::remove(platform::ToPath(kept)); });
  EXPECT_NEAR(KeptAttack(kept).value_or(-1), 0.62, 1e-3);
  EXPECT_EQ(log().find("could not be read"), std::string::npos) << log();

  ASSERT_TRUE(platform::WriteFileSafely(kept, AsBytes("not a sound")));
  run([&] {
    EXPECT_TRUE(test::Eventually([&]() -> bool { return log().find("could not be read") != std::string::npos; }));
  });
  EXPECT_NEAR(KeptAttack(kept).value_or(-1), initAttack, 1e-6) << "Init, after the damaged file";
  const Result<Bytes> aside = platform::ReadFile(kept + ".unreadable");
  EXPECT_TRUE(aside && AsText(*aside) == "not a sound") << "the damaged file is put aside, not written over";
  XCloseDisplay(display);
}

/// A knob that the program shows as it starts, with room to turn up, and its middle in the editor's units.
std::pair<ParamId, ui::Point> KnobShownAtTheStart() {
  app::SystemDevices devices;
  app::AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
  Editor editor(host.GetPlugin());
  for (const editor::Knob* knob : editor.GetScene().Root().All<editor::Knob>()) {
    const int param = knob->Param();
    if (knob->IsVisible() && IsParamId(param) &&
        host.GetPlugin().Params().GetNormalized(static_cast<ParamId>(param)) < 0.5)
      return {static_cast<ParamId>(param), knob->Bounds().Centre()};
  }
  return {kAttack, {}};
}

// A turn of a knob reaches the disk a few seconds later, while the program runs: killed then, it starts again with that
// sound. Nothing is written while the sound stays as it is.
TEST(Program, KeepsItsSoundWhileItRunsSoThatAKillLosesNothing) {
  test::HoldDisplay();
  const test::TempFolder folder;
  const std::string kept = folder / "Ostralune/last-sound.state";
  const auto [param, centre] = KnobShownAtTheStart();
  const double before = GetParamInfo(param).DefaultNormalized();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const std::vector<std::string> command = {"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--no-io"};

  std::optional<test::ChildProcess> program(std::in_place, command, folder / "log");
  std::optional<Sizes> sizes;
  ASSERT_TRUE(test::Eventually([&] { return (sizes = ProgramWindow(display)).has_value(); }));
  std::this_thread::sleep_for(app::SoundKeeper::kDelay + std::chrono::seconds(1));
  EXPECT_FALSE(std::filesystem::exists(platform::ToPath(kept))) << "a sound that nobody changed";

  const double scale = sizes->editor.width / 1590.0;
  test::MovePointer(sizes->frame.x + sizes->editor.x + static_cast<int>(centre.x * scale),
                    sizes->frame.y + sizes->editor.y + static_cast<int>(centre.y * scale));
  test::SetLeftButton(true);
  for (int step = 0; step < 8; ++step) test::MovePointerBy(0, -8);
  test::SetLeftButton(false);
  ASSERT_TRUE(test::Eventually([&] { return KeptValue(kept, param).value_or(before) > before + 0.01; }))
      << GetParamInfo(param).name;
  const double turned = KeptValue(kept, param).value();
  program->Kill();

  program.emplace(command, folder / "log");
  ASSERT_TRUE(test::Eventually([&] { return ShownProgramWindow(display).has_value(); }));
  // Gone while the program runs, the file can only come back from the sound that the program restored.
  std::filesystem::remove(platform::ToPath(kept));
  EXPECT_EQ(program->Stop(), 0);
  EXPECT_NEAR(KeptValue(kept, param).value_or(-1), turned, 1e-6);
  XCloseDisplay(display);
}

/// The colours of a window's rectangle, as 0xRRGGBB row by row; empty when it cannot be read.
std::vector<uint32_t> ColorsIn(Display* display, Window window, const ui::Rect& rect) {
  const auto width = static_cast<unsigned>(rect.Width()), height = static_cast<unsigned>(rect.Height());
  XImage* image = XGetImage(display, window, static_cast<int>(rect.left), static_cast<int>(rect.top), width, height,
                            AllPlanes, ZPixmap);
  std::vector<uint32_t> colors;
  if (!image) return colors;
  for (unsigned row = 0; row < height; ++row)
    for (unsigned column = 0; column < width; ++column)
      colors.push_back(
          static_cast<uint32_t>(XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) & 0xFFFFFF));
  XDestroyImage(image);
  return colors;
}

/// The light cyan of a modulation ring and its dot, which no knob shows without one.
int RingPixels(const std::vector<uint32_t>& colors) {
  return static_cast<int>(std::ranges::count_if(colors, [](uint32_t c) {
    const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r < 190 && g > 200 && b > 200;
  }));
}

// A kept sound whose routes stand still while no note plays (an LFO that runs only while something sounds, a macro at
// 0): the program shows its window a few frames before its audio starts, and once the audio runs the knobs show their
// modulation rings, as a resize draws them.
TEST(Program, ShowsAKeptSoundsModulationOnceItsAudioRuns) {
  if (!platform::EnvironmentValue("OSTRALUNE_TEST_SOUND")) GTEST_SKIP() << "run it under scripts/with-sound-server";
  test::HoldDisplay();
  const test::TempFolder folder;
  const std::pair<ModSourceId, ModDestId> routes[] = {{ModSourceId::Lfo1, ModDestId::Filter1Cutoff},
                                                      {ModSourceId::Lfo2, ModDestId::Osc1Level},
                                                      {ModSourceId::Macro1, ModDestId::Filter1Resonance}};
  std::vector<ui::Rect> knobs;
  {
    app::SystemDevices devices;
    app::AppHost host(devices, {.makePlugin = MakePlug, .noIo = true});
    auto& synth = static_cast<Ostralune&>(host.GetPlugin());
    for (const auto& [source, destination] : routes)
      synth.Engine().Inputs().routes.AddMatrixSlot(source, destination, 0.6f);
    std::filesystem::create_directories(platform::ToPath(folder / "Ostralune"));
    ASSERT_TRUE(platform::WriteFileSafely(folder / "Ostralune/last-sound.state", synth.SerializeState().value()));
    Editor editor(synth);
    for (const editor::Knob* knob : editor.GetScene().Root().All<editor::Knob>())
      if (knob->IsVisible() && std::ranges::any_of(routes, [&](const auto& route) {
            return ModDestForParam(knob->Param()) == route.second;
          }))
        knobs.push_back(knob->DrawArea());
  }
  ASSERT_EQ(knobs.size(), std::size(routes));
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  test::ChildProcess program({"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM}, folder / "log");
  std::optional<Sizes> sizes;
  ASSERT_TRUE(test::Eventually([&] { return (sizes = ProgramWindow(display)).has_value(); }));
  const Window frame = ShownProgramWindow(display).value();
  const auto editorWindow = [&] {
    Window largest = 0;
    int height = 0;
    for (const Window child : ChildrenOf(display, frame)) {
      XWindowAttributes attributes = {};
      if (XGetWindowAttributes(display, child, &attributes) && attributes.height > height) {
        largest = child;
        height = attributes.height;
      }
    }
    return largest;
  };
  const float scale = static_cast<float>(sizes->editor.width) / 1590;
  const auto picture = [&] {
    std::vector<std::vector<uint32_t>> pictures;
    for (const ui::Rect& knob : knobs)
      pictures.push_back(ColorsIn(display, editorWindow(),
                                  {knob.left * scale, knob.top * scale, knob.right * scale, knob.bottom * scale}));
    return pictures;
  };
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto running = picture();
  XResizeWindow(display, frame, static_cast<unsigned>(sizes->frame.width - 40),
                static_cast<unsigned>(sizes->frame.height - 20));
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  XResizeWindow(display, frame, static_cast<unsigned>(sizes->frame.width), static_cast<unsigned>(sizes->frame.height));
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto resized = picture();
  for (size_t knob = 0; knob < knobs.size(); ++knob) {
    EXPECT_GT(RingPixels(resized[knob]), 20) << "knob " << knob << " shows its ring after a resize";
    EXPECT_EQ(RingPixels(running[knob]), RingPixels(resized[knob])) << "knob " << knob;
  }
  EXPECT_EQ(program.Stop(), 0);
  XCloseDisplay(display);
}

/// The program at the user's largest scale, which makes its editor taller than the screen, and a connection to watch
/// its window.
class LargeProgram : public testing::Test {
 protected:
  void SetUp() override {
    test::HoldDisplay();
    ASSERT_TRUE(platform::WriteFileSafely(preferences, AsBytes("guiScalePct=160\n")));
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
  }
  void TearDown() override {
    if (program) {
      EXPECT_EQ(program->Stop(), 0);
    }
    if (display) XCloseDisplay(display);
  }

  /// Starts it; its window's sizes once `settled` holds for them, or the last seen.
  std::optional<Sizes> StartAndWatch(const std::function<bool(const Sizes&)>& settled) {
    program.emplace(std::vector<std::string>{"env", "XDG_CONFIG_HOME=" + folder.Path(), OSTRALUNE_PROGRAM, "--no-io"},
                    folder / "log");
    std::optional<Sizes> sizes;
    EXPECT_TRUE(test::Eventually([&] { return (sizes = ProgramWindow(display)) && settled(*sizes); }));
    return sizes;
  }

  const test::TempFolder folder;
  const std::string preferences = platform::EnvironmentValue("KVX_LIBRARY_DIR").value() + "/preferences.cfg";
  Display* display = nullptr;
  std::optional<test::ChildProcess> program;
};

// It shrinks, with the bar above it, to fit, and that is not stored as the user's scale.
TEST_F(LargeProgram, ItsWindowShrinksToFitTheScreen) {
  const auto [workWidth, workHeight] = test::WorkAreaSize();
  ASSERT_LT(workHeight, 1450) << "the screen holds the largest editor";
  const std::optional<Sizes> sizes = StartAndWatch([&](const Sizes& now) { return now.frame.height <= workHeight; });
  ASSERT_TRUE(sizes);
  EXPECT_LE(sizes->frame.width, workWidth);
  EXPECT_GT(sizes->frame.height, workHeight - 100);
  EXPECT_LT(sizes->editor.height, sizes->frame.height);
  EXPECT_NEAR(sizes->editor.width, sizes->editor.height * 1590.0 / 906, 2);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(program->Stop(), 0);
  program.reset();
  const Result<Bytes> stored = platform::ReadFile(preferences);
  ASSERT_TRUE(stored);
  EXPECT_NE(std::string(stored->begin(), stored->end()).find("guiScalePct=160"), std::string::npos);
}

// The window opens in the middle of a screen of two monitors, its own middle on the lower one, to the right: it shrinks
// to fit that monitor and moves to its middle.
TEST_F(LargeProgram, ItsWindowFitsAndMovesOntoTheMonitorThatHoldsIt) {
  const platform::ScreenRect lower = {860, 0, 1700, 900};
  const test::SplitScreen screen({lower, {0, 0, 860, 1440}});
  const std::optional<Sizes> sizes =
      StartAndWatch([&](const Sizes& now) { return now.frame.height <= lower.height && now.frame.x >= lower.left; });
  ASSERT_TRUE(sizes);
  const XWindowAttributes& frame = sizes->frame;
  EXPECT_GT(frame.height, lower.height - 100);
  EXPECT_NEAR(frame.x, lower.left + (lower.width - frame.width) / 2, 1);
  EXPECT_EQ(frame.y, lower.top);
  EXPECT_NEAR(sizes->editor.width, sizes->editor.height * 1590.0 / 906, 2);
}

}  // namespace

namespace {

/// How many pixels of a row of a window show black, from `left` to its right edge.
int BlackPixelsInRow(Display* display, Window window, int y, int left, int width) {
  XImage* image = XGetImage(display, window, left, y, static_cast<unsigned>(width - left), 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  int black = 0;
  for (int x = 0; x < width - left; ++x) black += (XGetPixel(image, x, 0) & 0xFFFFFF) == 0;
  XDestroyImage(image);
  return black;
}

// Opened at a stored scale above 1, as the user chose it or as the program stored it after fitting its largest scale to
// a screen, or chosen on a larger screen than this one, the window is shown from the start at the size that fits, and
// the bar above the editor is drawn across the whole window, not only as far as the editor's width at 1.
TEST_F(LargeProgram, ItsBarIsDrawnAcrossTheWholeWindowAtAStoredScale) {
  const auto [workWidth, workHeight] = test::WorkAreaSize();
  for (const int percent : {130, 156, 160, 200}) {
    ASSERT_TRUE(platform::WriteFileSafely(preferences, AsBytes("guiScalePct=" + std::to_string(percent) + "\n")));
    std::optional<Sizes> first;
    const std::optional<Sizes> sizes = StartAndWatch([&](const Sizes& now) {
      if (!first && now.editor.width > 0) first = now;
      return now.frame.width > 1700 && now.frame.height <= workHeight;
    });
    ASSERT_TRUE(sizes && first) << percent;
    // What the first frames drew is what a resize would draw: the editor at the scale that fits, never cut.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<Sizes> settled = ProgramWindow(display);
    ASSERT_TRUE(settled) << percent;
    EXPECT_EQ(first->editor.width, settled->editor.width) << percent << " %";
    EXPECT_EQ(first->frame.height, settled->frame.height) << percent << " %";
    EXPECT_LE(settled->frame.width, workWidth) << percent << " %";
    const std::optional<Window> frame = ShownProgramWindow(display);
    ASSERT_TRUE(frame);
    const int barMiddle = settled->editor.y / 2;
    ASSERT_GT(barMiddle, 0);
    // A busy machine may take a while over the first frames; a bar cut short stays so until the next resize.
    int black = -1;
    for (int tries = 0; tries < 100 && black != 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      black = BlackPixelsInRow(display, *frame, barMiddle, 1500, settled->frame.width);
    }
    EXPECT_EQ(black, 0) << percent << " %";
    EXPECT_EQ(program->Stop(), 0);
    program.reset();
  }
}

}  // namespace
