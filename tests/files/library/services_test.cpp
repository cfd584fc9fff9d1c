/*
 * Exercises the services around a session: the daily update check, the locks that reveal a session
 * that did not end, the clearing of leftover temporary files, and the crash notice. They pass
 * state on through files in the library folder, so most tests write such a file, start or end a
 * service, and look at what is left. Real means stand behind them: a server on the loopback
 * address, a killed child process and handled crashes.
 */
#include <csignal>
#include <filesystem>
#include <thread>

#include "files/library/session_lock.h"
#include "files/library/update_check.h"
#include "platform/crash_notice.h"
#include "platform/processes.h"
#include "support/library_fixture.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "support/crash_helpers.h"

namespace {

using Services = test::LibraryFixture;

/// Answers one request on the loopback address.
class OnePageServer {
 public:
  // The port is left at 0, so the system picks a free one, and getsockname then tells which for
  // the address in `site`. Listening starts before the thread does, so a request made right after
  // construction waits in the queue.
  explicit OnePageServer(std::string page) {
#ifdef _WIN32
    // Windows refuses every socket call until this has been done.
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    int size = sizeof(sockaddr_in);
#else
    socklen_t size = sizeof(sockaddr_in);
#endif
    const auto listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in place = {.sin_family = AF_INET};
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&place), size);
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&place), &size);
    site = "http://127.0.0.1:" + std::to_string(ntohs(place.sin_port));
    // Copies the listener and the page, since both end with the constructor while the thread goes
    // on.
    thread_ = std::jthread([=] { Answer(listener, page); });
  }

  std::string site;

 private:
  // A template because a socket is an int on POSIX systems and an unsigned handle type on Windows.
  template <class Socket>
  static void Answer(Socket listener, const std::string& page) {
    fd_set waiting;
    FD_ZERO(&waiting);
    FD_SET(listener, &waiting);
    // After 20 seconds without a request the thread ends by itself; otherwise the destructor,
    // which joins it, would wait forever.
    timeval patience = {20, 0};
    if (select(listener + 1, &waiting, nullptr, nullptr, &patience) != 1) return;
    const Socket client = accept(listener, nullptr, nullptr);
    // Zeroed and filled to one byte less than its size, so the request always ends in a zero when
    // it is read as text.
    char request[4096] = {};
    recv(client, request, sizeof request - 1, 0);
    // The blank after the name makes sure that the path ends there.
    const bool known = std::string_view(request).starts_with("GET /update/version.txt ");
    const std::string answer = std::string(known ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                               "\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page;
    send(client, answer.data(), answer.size(), 0);
  }

  std::jthread thread_;
};

std::optional<AvailableUpdate> Await(const UpdateCheck& check) {
  while (!check.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return check.Available();
}

TEST_F(Services, TheUpdateCheckAsksOnceADay) {
  // Keeps a proxy set on the machine from taking the request meant for the loopback address.
  test::SetEnvironment("no_proxy", "127.0.0.1");
  const OnePageServer server("1.10.0\r\nhttps://example.com/get\r\n");
  EXPECT_FALSE(Await(UpdateCheck("")));
  EXPECT_TRUE(platform::IsMissing(library / "update.stamp"));
  EXPECT_EQ(Await(UpdateCheck(server.site)).value_or(AvailableUpdate()).downloadAddress, "https://example.com/get");
  // The check before has left its stamp, so this one finds nothing due.
  EXPECT_FALSE(Await(UpdateCheck(server.site)));

  library.Write("update.stamp", "100000");
  // 186399 is 86,399 seconds after the stamp, one short of a day; 186400 is a full day. The call
  // that answers yes also writes the new time, so asking again at once would give no.
  EXPECT_FALSE(UpdateCheckDue(186399));
  EXPECT_TRUE(UpdateCheckDue(186400));
  EXPECT_EQ(Contents("update.stamp"), "186400");
}

// Against the running 1.1.1, a fourth part of zero is no later version, and text around a number
// makes the answer invalid. An address that is not plain https is dropped, but the update itself
// is still reported.
TEST(UpdateAnswer, NeedsALaterVersionAndGivesOnlyHttps) {
  for (const char* answer : {"", "1.1.1", "1.1.1.0", "1.0.9", "<html>2", "2.0 beta"})
    EXPECT_FALSE(ParseUpdateAnswer(answer)) << answer;
  for (const std::string address : {"http://a", "file:///a", "calc.exe", "mailto:a", "https://a\" -x", ""})
    EXPECT_EQ(ParseUpdateAnswer("2\n" + address).value().downloadAddress, "") << address;
  // A program given this text would take it for an option.
  EXPECT_FALSE(platform::OpenAddress("--help"));
}

TEST_F(Services, OnlyTheLockOfADeadProcessIsStaleAndOnlyOnce) {
  const std::string own = "Sessions/kv_" + std::to_string(platform::CurrentProcessId()) + ".lock";
  {
    const SessionLock lock;
    EXPECT_EQ(Contents(own), "1.1.1\n");
    EXPECT_FALSE(ScanStaleSessionLocks());
    // Process numbers on Linux stay far below this one, so no running process owns the lock.
    library.Write("Sessions/kv_2000000004.lock", "1.1.1\n");
    EXPECT_TRUE(ScanStaleSessionLocks());
    // The first scan used the stale lock up, so one crash is reported once.
    EXPECT_FALSE(ScanStaleSessionLocks());
  }
  EXPECT_TRUE(platform::IsMissing(library / own));
}

TEST_F(Services, TheNextStartRemovesWhatKilledSavesLeftAndNothingElse) {
  const std::string own = std::to_string(platform::CurrentProcessId());
  // A temporary file counts as left over only if its name carries the number of a process that is
  // gone. This one names the running test, the next has no number, and the third has a letter in
  // its place.
  const std::string kept[] = {library.Write("Presets/Pad.kvp." + own + ".9.tmp", "a save under way"),
                              library.Write("Presets/notes.tmp", "the user's"),
                              library.Write("Presets/Pad.kvp.x.tmp", "the user's")};
  const std::string removed[] = {library.Write("Presets/Deep/Pad.kvp.2000000004.7.tmp", "killed"),
                                 library.Write("preferences.txt.2000000004.tmp", "killed")};
#ifndef _WIN32
  // A save that is killed between opening its temporary file and renaming it.
  const std::string target = library / "Presets/Lead.kvp";
  const pid_t child = fork();
  if (child == 0) {
    // The path is made in the child, so that it carries the child's process number and not the
    // test's.
    const int file = open(platform::TemporaryPathFor(target).c_str(), O_WRONLY | O_CREAT, 0666);
    static_cast<void>(write(file, "half", 4));
    // This signal cannot be caught: no cleanup runs, and the child never goes on into the rest of
    // the test.
    raise(SIGKILL);
  }
  int status = 0;
  // Until it has been waited for, a killed child still holds its process number and could pass for
  // alive.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Counts the top level only: the deep folder, the three kept files and the child's half-written
  // one.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(platform::ToPath(library / "Presets")), {}), 5);
#endif
  { const SessionLock nextStart; }
  for (const std::string& path : kept) EXPECT_FALSE(platform::IsMissing(path)) << path;
  for (const std::string& path : removed) EXPECT_TRUE(platform::IsMissing(path)) << path;
  // Only the deep folder, the save under way and the user's two files are left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::ToPath(library / "Presets")), {}), 4);
}

TEST_F(Services, ACrashLeavesOneNoticeAndReachesTheEarlierHandler) {
  using test::Crash;
  // Installed first, so that the notices find it in place and have a handler to pass the crash on
  // to.
  const test::EarlierHandler earlier;
  { const platform::CrashNotice removed(CrashReportPath()); }
  // The only notice has ended, so this crash reaches the earlier handler but leaves no line.
  Crash();
  EXPECT_EQ(ReadLastCrashInfo(), "");

  const platform::CrashNotice notice(CrashReportPath());
  // The plug-in's, inside the program's: the first one's path holds, and the handler stays until the last one ends.
  { const platform::CrashNotice nested(library / "other.txt"); }
  Crash();
  EXPECT_EQ(int{earlier.calls}, 2);
  const std::string line = ReadLastCrashInfo();
  EXPECT_TRUE(line.starts_with("Exception 0x") && line.ends_with(" (Ostralune standalone)\r\n")) << line;
  // Reading the notice also removes it, so the next start does not report the same crash again.
  EXPECT_EQ(ReadLastCrashInfo(), "");
  EXPECT_TRUE(platform::IsMissing(library / "other.txt"));
}

// When the path does not fit, only the notice is given up; the crash is still passed on exactly
// once.
TEST_F(Services, APathTooLongForTheNoticeStillLetsTheCrashReachTheEarlierHandler) {
  const test::EarlierHandler earlier;
  const int before = earlier.calls;
  {
    const platform::CrashNotice notice(library / std::string(5000, 'n'));
    test::Crash();
  }
  EXPECT_EQ(earlier.calls, before + 1);
  EXPECT_EQ(ReadLastCrashInfo(), "");
}

}  // namespace
