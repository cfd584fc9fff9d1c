/*
 * Turns a chosen picture into a wavetable or a layer. PromptLoadImage stores just the path,
 * separately for each oscillator, and ApplyImage and AddLayerButton read the file again whenever
 * they run, so either can still refuse it. A picture is taken as a spectrogram, as three colour
 * channels or as plain brightness, depending on the settings. ApplyImage works on the current
 * table, while AddLayerButton puts the result in a layer of its own.
 */
#include "editor/wavetable/wt_editor.h"

#include "files/wavetables/image_wavetable.h"
#include "model/wavetable/wt_image_spectrum.h"
#include "platform/files.h"
#include "ui/dialogs/choosers.h"
#include "ui/dialogs/message.h"

namespace editor {
namespace {

// The picture's brightness, its colours averaged in RGB mode, or why it cannot be read.
Result<std::vector<float>> ReadImageTable(const std::string& path, bool rgb, bool polar) {
  std::vector<float> table;
  if (!rgb) {
    if (const Outcome read = ImportImageAsWavetable(path, table, polar); !read) return read.GetError();
    return table;
  }
  std::vector<float> r, g, b;
  if (const Outcome read = ImportImageAsWavetableRgb(path, r, g, b, polar); !read) return read.GetError();
  // The loop below indexes all three channels by one counter, so each must be a full table.
  if (r.size() != kWtTableSamples || g.size() != kWtTableSamples || b.size() != kWtTableSamples)
    return Error{"The image gave no table."};
  table.resize(kWtTableSamples);
  // The plain mean: 0.9, 0.6 and 0.3 give 0.6.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = (r[i] + g[i] + b[i]) * 0.33333334f;
  return table;
}

// The picture read as a spectrogram, as the IMAGE page's colour mode and phases set it.
Result<std::vector<float>> ReadSpectrumTable(const std::string& path, const WtEditorSettings& settings) {
  // Polar scan is off whatever the settings say: a spectrogram is read straight.
  Result<std::vector<float>> image = ReadImageTable(path, settings.imageColorMode == 1, false);
  if (!image) return image;
  return SpectrumImageToTable(*image, static_cast<HarmonicPhaseRule>(settings.spectrumPhase));
}

}  // namespace

void KVWtEditor::PromptLoadImage() {
  ui::ChooseFileToOpen(
      *this,
      {.title = "Load Image", .folder = LibraryFolder(), .extensions = {"png", "jpg", "jpeg", "bmp", "gif", "svg"}},
      [this](const std::string& path) {
        // Checked before the path is stored, so a refused file leaves the earlier picture in
        // place.
        if (const Outcome picture = CheckPictureFile(path); !picture) return ShowImageRefusal(path, picture.GetError());
        settings_.imagePath[static_cast<std::size_t>(session_->EditOsc())] = path;
        SetDirty();
      });
}

// As the picture is chosen, or when one chosen earlier is read again, the user is told why nothing changed. The cause
// may end in a path, so the advice stands apart from it.
void KVWtEditor::ShowImageRefusal(const std::string& path, const Error& error) {
  const std::string name = platform::FromPath(platform::ToPath(path).filename());
  ui::ShowMessage(*this, "Ostralune",
                  "Unable to use the image " + name + ".\n\n" + error.message +
                      "\n\nCheck that the file is still there and is a PNG, JPEG, BMP, GIF or SVG picture of at least "
                      "2 x 2 pixels.");
}

void KVWtEditor::ApplyImage() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  if (path.empty()) return;
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  // Held until the function returns, so the new table and the phase alignment are one undo step.
  const WtEditSession::EditBracket oneStep(*session_);
  // Comes before the colour modes, which here affect only how the brightness is read. Carrier,
  // seam and polar settings play no part in this branch.
  if (settings_.spectrumImage) {
    const Result<std::vector<float>> table = ReadSpectrumTable(path, settings_);
    if (!table) return ShowImageRefusal(path, table.GetError());
    session_->CrossfadeTable(*table, settings_.brushStrength);
  } else if (settings_.imageColorMode == 1) {
    std::vector<float> r, g, b;
    if (const Outcome read = ImportImageAsWavetableRgb(path, r, g, b, settings_.polarScan); !read)
      return ShowImageRefusal(path, read.GetError());
    // The channels go to the session separately here, not averaged as in ReadImageTable.
    session_->ApplyRgbImage(r, g, b, carrier, settings_.brushStrength, settings_.autoSeam);
  } else {
    const Result<std::vector<float>> table = ReadImageTable(path, false, settings_.polarScan);
    if (!table) return ShowImageRefusal(path, table.GetError());
    session_->ApplyTableWithCarrier(*table, false, carrier, settings_.brushStrength, settings_.autoSeam);
  }
  // Reached only after a successful read, since each refusal above returns first.
  if (settings_.autoAlign) session_->RunTool(WtTool::PhaseAlign);
  FollowSession();
}

// On the Image page with a picture chosen, the layer is made from the picture; in every other case
// it is a plain shape layer.
void KVWtEditor::AddLayerButton() {
  if (!session_) return;
  const int osc = session_->EditOsc();
  const std::string& path = settings_.imagePath[static_cast<std::size_t>(osc)];
  const int carrier = settings_.carrierShape[static_cast<std::size_t>(osc)];
  if (settings_.page == WtEditorPage::Image && !path.empty()) {
    if (settings_.spectrumImage) {
      Result<std::vector<float>> table = ReadSpectrumTable(path, settings_);
      if (!table) return ShowImageRefusal(path, table.GetError());
      // Divides by the same 0.95 that AddLayer is given next: 0.5 becomes about 0.526, and 0.526
      // times 0.95 is 0.5 again.
      for (float& x : *table) x /= 0.95f;
      // A spectrogram already yields finished waveforms, so it gets no carrier and no seam
      // treatment.
      session_->AddLayer(std::move(*table), LayerKind::Image, kNoCarrier, false, {}, 0.95f, "Spectrum");
    } else {
      // A layer holds one table, so RGB mode is averaged here, unlike in ApplyImage.
      Result<std::vector<float>> table = ReadImageTable(path, settings_.imageColorMode == 1, settings_.polarScan);
      if (!table) return ShowImageRefusal(path, table.GetError());
      session_->AddLayer(std::move(*table), LayerKind::Image, carrier, settings_.autoSeam, {}, 0.95f);
    }
    return FollowSession();
  }
  // A silent layer for Flat, else ones that the carrier shapes.
  std::vector<float> table(kWtTableSamples, carrier < kNoCarrier ? 1.0f : 0.0f);
  // The constant table has no seam to treat, so that option is off whatever the settings say, and
  // the empty mask covers all frames.
  session_->AddLayer(std::move(table), LayerKind::Shape, carrier, false, {}, 0.95f);
  FollowSession();
}

}  // namespace editor
