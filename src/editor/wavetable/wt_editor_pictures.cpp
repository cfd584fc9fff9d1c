#include "editor/wavetable/wt_editor.h"

#include "files/wavetables/image_wavetable.h"
#include "model/wavetable/wt_image_spectrum.h"
#include "platform/files.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

constexpr std::string_view kTitle = "Ostralune";

// The picture's brightness, its colours averaged in RGB mode; empty when it cannot be read, and then `cause` says why.
std::vector<float> ReadImageTable(const std::string& path, bool rgb, bool polar, std::string& cause) {
  std::vector<float> table;
  if (!rgb) {
    const Outcome read = ImportImageAsWavetable(path, table, polar);
    if (!read) cause = read.GetError().message;
    return read ? table : std::vector<float>{};
  }
  std::vector<float> r, g, b;
  if (const Outcome read = ImportImageAsWavetableRgb(path, r, g, b, polar); !read || r.size() != kWtTableSamples) {
    cause = read ? std::string{} : read.GetError().message;
    return {};
  }
  table.resize(kWtTableSamples);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = (r[i] + g[i] + b[i]) * 0.33333334f;
  return table;
}

// The picture read as a spectrogram, as the IMAGE page's colour mode and phases set it; empty when it cannot be read.
std::vector<float> ReadSpectrumTable(const std::string& path, const WtEditorSettings& settings, std::string& cause) {
  return SpectrumImageToTable(ReadImageTable(path, settings.imageColorMode == 1, false, cause),
                              static_cast<HarmonicPhaseRule>(settings.spectrumPhase));
}

// The picture was chosen earlier and read only now: the user is told why nothing changed.
void SayUnreadable(ui::Control& owner, const std::string& path, const std::string& cause) {
  const std::string name = platform::FromPath(platform::ToPath(path).filename());
  ui::ShowMessage(owner, std::string(kTitle),
                  "Unable to use the image " + name + "." + (cause.empty() ? "" : " " + cause) +
                      "\n\nCheck that the file is still there and is a PNG, JPEG, BMP, GIF or SVG picture of at "
                      "least 2 x 2 pixels.");
}

}  // namespace

void KVWtEditor::PromptLoadImage() {
  ui::ChooseFileToOpen(
      *this,
      {.title = "Load Image", .folder = LibraryFolder(), .extensions = {"png", "jpg", "jpeg", "bmp", "gif", "svg"}},
      [this](const std::string& path) {
        settings_.imagePath[static_cast<std::size_t>(session_->EditOsc())] = path;
        SetDirty();
      });
}

void KVWtEditor::ApplyImage() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  if (path.empty()) return;
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  std::string cause;
  const WtEditSession::EditBracket oneStep(*session_);
  if (settings_.spectrumImage) {
    const std::vector<float> table = ReadSpectrumTable(path, settings_, cause);
    if (table.empty()) return SayUnreadable(*this, path, cause);
    session_->CrossfadeTable(table, settings_.brushStrength);
  } else if (settings_.imageColorMode == 1) {
    std::vector<float> r, g, b;
    if (const Outcome read = ImportImageAsWavetableRgb(path, r, g, b, settings_.polarScan); !read)
      return SayUnreadable(*this, path, read.GetError().message);
    session_->ApplyRgbImage(r, g, b, carrier, settings_.brushStrength, settings_.autoSeam);
  } else {
    const std::vector<float> table = ReadImageTable(path, false, settings_.polarScan, cause);
    if (table.size() != kWtTableSamples) return SayUnreadable(*this, path, cause);
    session_->ApplyTableWithCarrier(table, false, carrier, settings_.brushStrength, settings_.autoSeam);
  }
  if (settings_.autoAlign) session_->RunTool(WtTool::PhaseAlign);
  FollowSession();
}

void KVWtEditor::AddLayerButton() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  if (settings_.page == WtEditorPage::Image && !path.empty()) {
    std::string cause;
    if (settings_.spectrumImage) {
      std::vector<float> table = ReadSpectrumTable(path, settings_, cause);
      if (table.empty()) return SayUnreadable(*this, path, cause);
      for (float& x : table) x /= 0.95f;
      session_->AddLayer(std::move(table), LayerKind::Image, kNoCarrier, false, {}, 0.95f, "Spectrum");
    } else {
      std::vector<float> table = ReadImageTable(path, settings_.imageColorMode == 1, settings_.polarScan, cause);
      if (table.size() != kWtTableSamples) return SayUnreadable(*this, path, cause);
      session_->AddLayer(std::move(table), LayerKind::Image, carrier, settings_.autoSeam, {}, 0.95f);
    }
    return FollowSession();
  }
  // A silent layer for Flat, else ones that the carrier shapes.
  std::vector<float> table(kWtTableSamples, carrier < kNoCarrier ? 1.0f : 0.0f);
  session_->AddLayer(std::move(table), LayerKind::Shape, carrier, false, {}, 0.95f);
  FollowSession();
}

}  // namespace editor
