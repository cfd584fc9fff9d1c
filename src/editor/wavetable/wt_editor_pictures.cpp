#include "editor/wavetable/wt_editor.h"

#include "files/wavetables/image_wavetable.h"
#include "model/wavetable/wt_image_spectrum.h"
#include "ui/dialogs/choosers.h"

namespace editor {
namespace {

// The picture's brightness, its colours averaged in RGB mode; empty when it cannot be read.
std::vector<float> ReadImageTable(const std::string& path, bool rgb, bool polar) {
  std::vector<float> table;
  if (!rgb) return ImportImageAsWavetable(path, table, polar) ? table : std::vector<float>{};
  std::vector<float> r, g, b;
  if (!ImportImageAsWavetableRgb(path, r, g, b, polar) || r.size() != kWtTableSamples) return {};
  table.resize(kWtTableSamples);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = (r[i] + g[i] + b[i]) * 0.33333334f;
  return table;
}

// The picture read as a spectrogram, as the IMAGE page's colour mode and phases set it; empty when it cannot be read.
std::vector<float> ReadSpectrumTable(const std::string& path, const WtEditorSettings& settings) {
  return SpectrumImageToTable(ReadImageTable(path, settings.imageColorMode == 1, false),
                              static_cast<HarmonicPhaseRule>(settings.spectrumPhase));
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
  const WtEditSession::EditBracket oneStep(*session_);
  if (settings_.spectrumImage) {
    const std::vector<float> table = ReadSpectrumTable(path, settings_);
    if (table.empty()) return;
    session_->CrossfadeTable(table, settings_.brushStrength);
  } else if (settings_.imageColorMode == 1) {
    std::vector<float> r, g, b;
    if (!ImportImageAsWavetableRgb(path, r, g, b, settings_.polarScan)) return;
    session_->ApplyRgbImage(r, g, b, carrier, settings_.brushStrength, settings_.autoSeam);
  } else {
    const std::vector<float> table = ReadImageTable(path, false, settings_.polarScan);
    if (table.size() != kWtTableSamples) return;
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
    if (settings_.spectrumImage) {
      std::vector<float> table = ReadSpectrumTable(path, settings_);
      if (table.empty()) return;
      for (float& x : table) x /= 0.95f;
      session_->AddLayer(std::move(table), LayerKind::Image, kNoCarrier, false, {}, 0.95f, "Spectrum");
    } else {
      std::vector<float> table = ReadImageTable(path, settings_.imageColorMode == 1, settings_.polarScan);
      if (table.size() != kWtTableSamples) return;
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
