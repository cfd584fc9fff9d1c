#include "ui/dialogs/choosers.h"

#include "base/product.h"
#include "base/text.h"
#include "platform/files.h"
#include "ui/canvas.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/message.h"
#include "ui/scene.h"

namespace ui {
namespace {

using platform::ChooserKind;
using platform::ChooserRequest;
using platform::ChooserResult;
using ResultCallback = std::function<void(const ChooserResult&)>;

// Stands in the scene for the system's dialog, and takes that with it when it goes. The window keeps what it shades,
// which comes back as it was when it goes, but for what changed meanwhile: a load chosen here starts as it goes, and
// the window's thread has better to do than to draw the whole page again.
class ChooserVeil : public Dialog {
 public:
  ChooserVeil(Control& owner, std::unique_ptr<platform::Chooser> chooser, ResultCallback done,
              std::function<void()> cancelled)
      : Dialog(owner), chooser_(std::move(chooser)), done_(std::move(done)), cancelled_(std::move(cancelled)) {
    SetCoversBeneath(true);
  }

  void Draw(Canvas& canvas) const override { canvas.FillRect(Bounds(), Style().veil); }
  Rect KeptArea() const override { return Bounds(); }
  void OnDetached() override { chooser_.reset(); }

  void Tick() override {
    Dialog::Tick();
    const auto result = chooser_ ? chooser_->Poll() : std::nullopt;
    if (!result) return;
    Close([&] {
      if (result->accepted)
        done_(*result);
      else
        Cancelled();
    });
  }

  // What is typed goes to the system's dialog: the veil keeps Escape, and holds the shortcuts back from what it
  // shades, but lets the computer-keyboard piano play on, as a message box does.
  bool TakesTyping() const override { return false; }
  bool OnKeyDown(const KeyEvent& event) override {
    if (event.key != Key::Escape) return false;
    Close([this] { Cancelled(); });
    return true;
  }

 private:
  void Cancelled() const {
    if (cancelled_) cancelled_();
  }

  std::unique_ptr<platform::Chooser> chooser_;
  ResultCallback done_;
  std::function<void()> cancelled_;
};

void Start(Control& owner, const ChooserRequest& request, ResultCallback done, std::function<void()> cancelled = {}) {
  if (!owner.IsAttached()) return;
  if (auto chooser = owner.GetScene().GetDesktop().StartChooser(request))
    Dialog::Open<ChooserVeil>(owner, std::move(chooser), std::move(done), std::move(cancelled));
  else
    ShowMessage(owner, product::kName, platform::Chooser::UnavailableText());
}

void ChoosePath(Control& owner, ChooserKind kind, const FileChoice& choice, PathCallback done,
                std::function<void()> cancelled = {}) {
  Start(
      owner, {kind, choice.title, choice.folder, choice.name, choice.extensions},
      [done = std::move(done)](const ChooserResult& result) { done(result.path); }, std::move(cancelled));
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(platform::ToPath(path), ignored);
}

// The system has asked about replacing the name as typed, not about the name with its extension added.
void SaveWithExtension(Control& owner, const std::string& path, const PathCallback& done,
                       const std::function<void()>& cancelled) {
  if (!Exists(path)) return done(path);
  ShowMessage(owner, product::kName, path + " already exists.\nDo you want to replace it?", Buttons::YesNo,
              [path, done, cancelled](Answer answer) {
                if (answer == Answer::Yes)
                  done(path);
                else if (cancelled)
                  cancelled();
              });
}

}  // namespace

void ChooseFileToOpen(Control& owner, const FileChoice& choice, PathCallback done) {
  ChoosePath(owner, ChooserKind::OpenFile, choice, std::move(done));
}

void ChooseFileToSave(Control& owner, const FileChoice& choice, PathCallback done, std::function<void()> cancelled) {
  const auto chosen = [&owner, extensions = choice.extensions, done = std::move(done),
                       cancelled](const std::string& path) {
    const auto endsPath = [&path](const std::string& extension) { return EndsWithIgnoreCase(path, "." + extension); };
    if (extensions.empty() || std::ranges::any_of(extensions, endsPath)) return done(path);
    SaveWithExtension(owner, path + "." + extensions.front(), done, cancelled);
  };
  ChoosePath(owner, ChooserKind::SaveFile, choice, chosen, std::move(cancelled));
}

void ChooseFolder(Control& owner, const FileChoice& choice, PathCallback done) {
  ChoosePath(owner, ChooserKind::Folder, choice, std::move(done));
}

void ChooseColor(Control& owner, const std::string& title, Color initial, std::function<void(Color)> done) {
  Start(owner, {.kind = ChooserKind::Color, .title = title, .rgb = initial.ToHex()},
        [done = std::move(done)](const ChooserResult& result) { done(Hex(result.rgb)); });
}

}  // namespace ui
