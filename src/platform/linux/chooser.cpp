/*
 * Runs the zenity program as a child process and reads the user's answer from its standard output.
 * A request becomes a command line, the child gets the writing end of a pipe, and the chooser
 * keeps the reading end and gathers output on each poll until the child is done. Neither starting
 * nor polling waits for the user.
 */
#include "platform/chooser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/number_text.h"
#include "base/text.h"

namespace platform {
namespace {

constexpr const char* kProgram = "zenity";

std::string FileFilter(const std::vector<std::string>& extensions) {
  std::string names, patterns;
  // The label to show comes first, then the patterns in both letter cases: {"wav", "mp3"} gives
  // "*.wav *.mp3 | *.wav *.WAV *.mp3 *.MP3".
  for (const std::string& extension : extensions) {
    names += "*." + extension + " ";
    patterns += " *." + ToLower(extension) + " *." + ToUpper(extension);
  }
  return "--file-filter=" + names + "|" + patterns;
}

// Every value is joined to its option, so none can be taken for an option of its own.
std::vector<std::string> Arguments(const ChooserRequest& request) {
  std::vector<std::string> arguments{kProgram};
  if (!request.title.empty()) arguments.push_back("--title=" + request.title);
  if (request.kind == ChooserKind::Color) {
    arguments.insert(arguments.end(), {"--color-selection", Format("--color=#%06X", request.rgb)});
    return arguments;
  }
  arguments.push_back("--file-selection");
  if (request.kind == ChooserKind::Folder) arguments.push_back("--directory");
  if (request.kind == ChooserKind::SaveFile) arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
  // A folder without a name leaves a closing slash, as in "/music/", so the dialog opens inside
  // that folder.
  const std::string start = (request.folder.empty() ? "" : request.folder + "/") + request.name;
  if (!start.empty()) arguments.push_back("--filename=" + start);
  if (!request.extensions.empty())
    arguments.insert(arguments.end(), {FileFilter(request.extensions), "--file-filter=All files | *"});
  return arguments;
}

// A cancelled dialog prints nothing. A colour comes as "rgb(1,2,3)" or "rgba(1,2,3,0.5)".
ChooserResult ParseOutput(ChooserKind kind, std::string output) {
  // Only the one line feed that ends the output goes; a path may end in one of its own.
  if (output.ends_with('\n')) output.pop_back();
  if (kind != ChooserKind::Color) return {.accepted = output.starts_with('/'), .path = output};
  unsigned red = 0, green = 0, blue = 0;
  // The starred set swallows "rgb" or "rgba" without counting as a value, so 3 means that all
  // three colours were read: "rgb(255,128,0)" gives 0xFF8000.
  const bool parsed = std::sscanf(output.c_str(), "%*[rgba](%u,%u,%u", &red, &green, &blue) == 3;
  return {.accepted = parsed, .rgb = (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF)};
}

// The process id, or 0.
pid_t Spawn(std::vector<std::string> arguments, int output) {
  // The pointers reach into the strings of this function's own copy, which must not change until
  // the spawn is done.
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on the standard output lacks the close-on-exec flag, so it lasts into the child
  // while the original pipe ends close there.
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t process = 0;
  const int error = posix_spawnp(&process, kProgram, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? process : 0;
}

class ZenityChooser : public Chooser {
 public:
  ZenityChooser(ChooserKind kind, pid_t process, int pipe) : kind_(kind), process_(process), pipe_(pipe) {}

  ~ZenityChooser() override {
    close(pipe_);
    // A host may collect all children itself; the id is ours to signal only while it is still our child's.
    if (waitpid(process_, nullptr, WNOHANG) != 0) return;
    kill(process_, SIGKILL);
    while (waitpid(process_, nullptr, 0) < 0 && errno == EINTR) continue;
  }

  std::optional<ChooserResult> Poll() override {
    char buffer[1024];
    ssize_t count = 0;
    while ((count = read(pipe_, buffer, sizeof buffer)) > 0) output_.append(buffer, static_cast<size_t>(count));
    // Helpers that the dialog started can keep the pipe open after it has gone.
    const bool finished = count == 0 || exited_;
    // Set only after `finished` is decided, so an exit noticed here counts from the next call on.
    // That call reads once more first, and so catches what the child wrote between the read above
    // and its exit.
    exited_ = exited_ || waitpid(process_, nullptr, WNOHANG) != 0;
    return finished ? std::optional(ParseOutput(kind_, output_)) : std::nullopt;
  }

 private:
  ChooserKind kind_;
  pid_t process_;
  int pipe_;
  std::string output_;
  bool exited_ = false;
};

}  // namespace

std::unique_ptr<Chooser> Chooser::Start(const ChooserRequest& request) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  // With nothing to read, `Poll` then gets -1 at once rather than waiting.
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const pid_t process = Spawn(Arguments(request), ends[1]);
  // As long as this copy of the writing end stayed open, the pipe would never report its end.
  close(ends[1]);
  if (process != 0) return std::make_unique<ZenityChooser>(request.kind, process, ends[0]);
  close(ends[0]);
  return nullptr;
}

const char* Chooser::UnavailableText() {
  return "The dialog could not be opened.\n\nIt needs the program \"zenity\": please install it with your package "
         "manager.";
}

}  // namespace platform
