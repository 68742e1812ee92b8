#include "shell/atomic_file_writer.h"
#include "shell/file_errors.h"
#include "shell/file_names.h"
#include "shell/line_reader.h"
#include "shell/print_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "shell/keys.h"
#include "shell/screen.h"
#include "testing/scratch_folder.h"
#include "testing/test_system.h"
#include "testing/unprivileged.h"

namespace korvale {
namespace {

using namespace test_support;

// Far longer than any line these tests read.
constexpr size_t kTestLine = 4096;

// A disk that is full once `bytes` have been written to a file.
FaultingFileSystem FullAfter(size_t bytes) {
  FaultingFileSystem disk;
  disk.full_after_bytes = bytes;
  return disk;
}

FaultingFileSystem LockFails(int error_number) {
  FaultingFileSystem disk;
  disk.lock_error = error_number;
  return disk;
}

// Every test runs in a fresh folder of its own.
class Files : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }
  static std::string Read(const std::string& name) { return ReadFile(name); }
  CurrentScratchFolder dir_;
  HostFileSystem host_;
};

TEST_F(Files, TypedNamesMapToTheCurrentFolderAndExistingCase) {
  Write("data.dat", "x");
  ASSERT_EQ(::mkdir("SUB", 0755), 0);
  Write("SUB/x.dat", "x");
  struct Case { const char* typed; const char* path; } cases[] = {
      {"DATA.DAT", "data.dat"},   {"b:DATA.DAT", "data.dat"},
      {"B: data.dat ", "data.dat"}, {"NEW.DAT", "NEW.DAT"},
      {"A:NEW.DAT", "NEW.DAT"},
      // A backslash separates folders; a drive's root is the current folder.
      {"A:\\DATA.DAT", "data.dat"}, {"\\NEW.DAT", "NEW.DAT"},
      {"SUB\\X.DAT", "SUB/x.dat"}, {"B:\\SUB\\X.DAT", "SUB/x.dat"}};
  for (const Case& c : cases) EXPECT_EQ(ResolveFileName(c.typed), c.path) << c.typed;
  for (const char* bad : {"", "   ", "B:", "B:  ", "A:\\", "SUB\\"}) {
    try {
      ResolveFileName(bad);
      ADD_FAILURE() << "'" << bad << "'";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), kBadFileName);
    }
  }
}

TEST_F(Files, LinesEndAtCrLfOrCrLfAndDataAtCtrlZ) {
  Write("f", "ONE\r\nTWO\n\nTHREE\rFOUR\n\rLAST");
  LineReader r("f");
  std::string line;
  std::vector<std::string> lines;
  while (r.ReadLine(line, kTestLine)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"ONE", "TWO", "", "THREE", "FOUR", "", "LAST"}));
  Write("z", "A\r\nB\x1a" "C\r\n");
  LineReader z("z");
  lines.clear();
  while (z.ReadLine(line, kTestLine)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Files, ReaderRaisesNotFoundAndPastEnd) {
  try {
    LineReader r("missing");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kFileNotFound);
  }
  Write("n", " 3 , 4\r\n5\r\n");
  LineReader r("n");
  EXPECT_EQ(r.ReadNumber(), 3);
  EXPECT_EQ(r.ReadNumber(), 4);
  EXPECT_EQ(r.ReadNumber(), 5);
  try {
    r.ReadNumber();
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kInputPastEnd);
  }
}

TEST_F(Files, EachNumberIsReadFromAFieldOfItsOwn) {
  // A field reads as far as it is a number; the rest of the field is not a
  // number of its own.
  Write("n", "12ABC 5\r\n-X,7\r\nABC\t8\r\n1.5E2,,2\r\n");
  LineReader r("n");
  std::vector<Single> numbers;
  for (int i = 0; i < 8; ++i) numbers.push_back(r.ReadNumber());
  EXPECT_EQ(numbers, (std::vector<Single>{12, 5, 0, 7, 0, 8, 150, 2}));
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(Files, WriterReplacesOnlyOnCommitAndKeepsTheOldFileOnFailure) {
  Write("out", "OLD\r\n");
  {
    AtomicFileWriter w("out", host_);
    w.WriteLine("NEW");
    EXPECT_EQ(Read("out"), "OLD\r\n");  // not yet replaced
    w.Commit();
  }
  EXPECT_EQ(Read("out"), "NEW\r\n");
  {
    AtomicFileWriter w("out", host_);
    w.WriteLine("ABANDONED");
  }  // no commit: an error on the way
  EXPECT_EQ(Read("out"), "NEW\r\n");
  try {
    FaultingFileSystem full = FullAfter(4);
    AtomicFileWriter w("out", full);
    w.WriteLine("TOO LONG");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), kDiskFull);
  }
  EXPECT_EQ(Read("out"), "NEW\r\n");
  EXPECT_EQ(dir_.Listing(), "out");  // no temporary left
}

TEST_F(Files, ANewFileGetsThePermissionsOfAPlainNewFile) {
  mode_t old_mask = ::umask(022);
  {
    AtomicFileWriter w("made", host_);
    w.WriteLine("X");
    w.Commit();
  }
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat("made", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}


// A CR LF whose CR ends one buffer and whose LF begins the next is one line
// end; so is one whose LF is all that is left of the file.
TEST_F(Files, ACrLfSplitAcrossBuffersIsOneLineEnd) {
  const std::string first(LineReader::kBufferSize - 1, 'A');
  Write("f", first + "\r\nB\r\n");
  LineReader r("f");
  std::string line;
  ASSERT_TRUE(r.ReadLine(line, first.size()));
  EXPECT_EQ(line, first);
  ASSERT_TRUE(r.ReadLine(line, kTestLine));
  EXPECT_EQ(line, "B");
  EXPECT_TRUE(r.AtEnd());
  Write("g", first + "\r");
  LineReader g("g");
  ASSERT_TRUE(g.ReadLine(line, 3));
  EXPECT_EQ(line, "AAA");
  EXPECT_TRUE(g.AtEnd());
}

// A capped line keeps its first characters and reads past the rest, and a
// field is read as it streams by: a line of 10 MB costs no more than the
// buffer either way.
TEST_F(Files, CappedLinesAndFieldsReadPastWhatTheyDoNotKeep) {
  const std::string huge(10 * 1000 * 1000, 'T');
  Write("f", huge + "\r\n" + huge + "7 8\r\n9");
  LineReader r("f");
  std::string kept;
  ASSERT_TRUE(r.ReadLine(kept, 255));
  EXPECT_EQ(kept, std::string(255, 'T'));
  std::optional<uint64_t> length = r.ReadField(kept, 10);
  ASSERT_TRUE(length);
  EXPECT_EQ(*length, huge.size() + 1);
  EXPECT_EQ(kept, std::string(10, 'T'));
  EXPECT_EQ(r.ReadNumber(), 8);
  EXPECT_FALSE(r.AtEnd());
  EXPECT_EQ(r.ReadRequiredLine(kTestLine), "9");  // a line after a field starts on the next one
  EXPECT_TRUE(r.AtEnd());
}

TEST_F(Files, FieldsAndLinesMixAsTheyDidWhenLinesWereHeld) {
  Write("f", "1 2, \r\nREST OF IT\r3 X\rNEXT\r\n4 ,\r\n");
  LineReader r("f");
  EXPECT_EQ(r.ReadNumber(), 1);
  EXPECT_EQ(r.ReadNumber(), 2);
  EXPECT_EQ(r.ReadRequiredLine(kTestLine), "REST OF IT");
  EXPECT_EQ(r.ReadNumber(), 3);
  EXPECT_EQ(r.ReadRequiredLine(kTestLine), "NEXT");  // what the field's line held is dropped
  EXPECT_EQ(r.ReadNumber(), 4);
  EXPECT_TRUE(r.AtEnd());  // only blanks, a comma and a line end were left
}

TEST_F(Files, SystemErrorsAreToldByTheirCauses) {
  struct Case {
    int error_number;
    int code;
  } cases[] = {{EACCES, kPermissionDenied}, {EPERM, kPermissionDenied},
               {EROFS, kPermissionDenied},  {ENOSPC, kDiskFull},
               {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},
               {EIO, kDeviceIo},            {ENOMEM, kOutOfMemory},
               {ENOENT, kBadFileName},      {ENAMETOOLONG, kBadFileName}};
  for (const Case& c : cases) EXPECT_EQ(FileErrorCode(c.error_number, kBadFileName), c.code);
  EXPECT_EQ(FileErrorCode(ENOENT, kFileNotFound), kFileNotFound);
}

// The error number a writer raises for `path`, from its making to its
// commit, or 0 when it wrote.
int WriteError(const std::string& path, const std::string& text) {
  HostFileSystem host;
  try {
    AtomicFileWriter w(path, host);
    w.WriteLine(text);
    w.Commit();
    return 0;
  } catch (const RunTimeError& e) {
    return e.code();
  }
}

mode_t ModeOf(const std::string& path, bool follow = true) {
  struct stat st{};
  (follow ? ::stat : ::lstat)(path.c_str(), &st);
  return st.st_mode;
}

// What a save replaces: a plain file keeps its permission bits; a link is
// written through to its target, in the target's folder, and stays a link;
// a pipe, a device and a folder are refused and stay as they were.
TEST_F(Files, TheWriterReplacesPlainFilesAndRefusesWhatIsNoFile) {
  Write("private", "OLD\r\n");
  ASSERT_EQ(::chmod("private", 0600), 0);
  EXPECT_EQ(WriteError("private", "NEW"), 0);
  EXPECT_EQ(Read("private"), "NEW\r\n");
  EXPECT_EQ(ModeOf("private") & 07777, 0600u);

  ASSERT_EQ(::mkdir("sub", 0755), 0);
  Write("sub/target", "OLD\r\n");
  ASSERT_EQ(::symlink("sub/target", "link"), 0);
  ASSERT_EQ(::symlink("link", "link2"), 0);  // a link to a link
  ASSERT_EQ(::symlink("made", "sub/dangling"), 0);
  EXPECT_EQ(WriteError("link2", "THROUGH"), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf("link", false)));
  EXPECT_TRUE(S_ISLNK(ModeOf("link2", false)));
  EXPECT_EQ(Read("sub/target"), "THROUGH\r\n");
  // A link to no file yet makes its target, beside the link it names.
  EXPECT_EQ(WriteError("sub/dangling", "MADE"), 0);
  EXPECT_TRUE(S_ISLNK(ModeOf("sub/dangling", false)));
  EXPECT_EQ(Read("sub/made"), "MADE\r\n");

  // A hard-linked file is split: the other name keeps the old text.
  Write("one", "OLD\r\n");
  ASSERT_EQ(::link("one", "other"), 0);
  EXPECT_EQ(WriteError("one", "NEW"), 0);
  EXPECT_EQ(Read("other"), "OLD\r\n");

  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  ASSERT_EQ(::symlink("pipe", "to-pipe"), 0);
  std::vector<std::string> refused = {"pipe", "folder", "to-pipe"};
  // A device node, made here and nowhere else, where the system allows it.
  if (::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)) == 0) refused.push_back("null");
  for (const std::string& name : refused) {
    mode_t before = ModeOf(name, false);
    EXPECT_EQ(WriteError(name, "X"), kPermissionDenied) << name;
    EXPECT_EQ(ModeOf(name, false), before) << name;
  }
  EXPECT_EQ(WriteError("missing/file", "X"), kBadFileName);
  EXPECT_EQ(dir_.Listing(), refused.size() == 4
                                ? "folder link link2 null one other pipe private sub to-pipe"
                                : "folder link link2 one other pipe private sub to-pipe");
  EXPECT_EQ(ReadFile("sub/target"), "THROUGH\r\n");
}

// Nothing is on the disk while a dialogue waits between naming the file
// and writing it, nor while the file is written, unless the file system
// makes no unnamed files; the temporary name is short, so the longest
// legal name can be written.
TEST_F(Files, TheTemporaryFileIsMadeOnlyWhenTheWritingStarts) {
  FaultingFileSystem named;
  named.no_unnamed_files = true;
  {
    AtomicFileWriter w("out", named);
    EXPECT_EQ(dir_.Listing(), "");
    w.Write("X");
    // "~KV", this process's number in six base-36 digits, three more.
    std::string process(6, '0');
    for (auto n = static_cast<unsigned long>(::getpid()), at = 6ul; at-- > 0; n /= 36) {
      process[at] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
    }
    EXPECT_EQ(dir_.Listing().substr(0, 9), "~KV" + process);
    EXPECT_EQ(dir_.Listing().size(), 12u);
  }
  EXPECT_EQ(dir_.Listing(), "");
  {
    AtomicFileWriter w("out", host_);
    w.Write("X");
    EXPECT_EQ(dir_.Listing(), "");
  }
  EXPECT_EQ(dir_.Listing(), "");
  {
    AtomicFileWriter w("empty", host_);
    w.Commit();  // nothing written: an empty file
  }
  EXPECT_EQ(Read("empty"), "");
  const std::string longest(255, 'N');
  EXPECT_EQ(WriteError(longest, "LONG"), 0);
  EXPECT_EQ(Read(longest), "LONG\r\n");
}

// The names a folder is given while `save` runs, as inotify sees them (a
// name created or moved in), in order.
std::vector<std::string> NamesMadeDuring(const std::function<void()>& save) {
  std::vector<std::string> names;
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || ::inotify_add_watch(watch, ".", IN_CREATE | IN_MOVED_TO) < 0) {
    ADD_FAILURE() << "no inotify watch on the folder";
    return names;
  }
  save();
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0) names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  return names;
}

// A new file never has another name, so that no kill at any point of its
// save leaves a temporary one behind; a file replaced is named beside the
// target for the rename (a link cannot replace a file).
TEST_F(Files, ANewFileIsNeverSeenByAnotherName) {
  const auto save = [](const char* name) {
    return [name] {
      HostFileSystem host;
      AtomicFileWriter w(name, host);
      w.WriteLine("NEW");
      w.Commit();
    };
  };
  EXPECT_EQ(NamesMadeDuring(save("out")), (std::vector<std::string>{"out"}));
  EXPECT_EQ(Read("out"), "NEW\r\n");
  const std::vector<std::string> replaced = NamesMadeDuring(save("out"));
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[0].substr(0, 3), "~KV");
  EXPECT_EQ(replaced[1], "out");
  EXPECT_EQ(dir_.Listing(), "out");
}

// As an ordinary user, a file the user may not write is refused even in a
// folder the user may write (where a rename would replace it), and a
// protected folder is told as protected; the user's own file keeps its
// mode.
TEST_F(Files, AnOrdinaryUserCannotReplaceWhatIsProtected) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  Write("readonly", "OLD\r\n");
  ASSERT_EQ(::chmod("readonly", 0444), 0);
  Write("roots", "OLD\r\n");
  ASSERT_EQ(::chmod("roots", 0644), 0);
  Write("mine", "OLD\r\n");
  ASSERT_EQ(::chmod("mine", 0640), 0);
  ASSERT_EQ(::chown("mine", 65534, 65534), 0);
  ASSERT_EQ(::mkdir("shut", 0755), 0);
  std::optional<bool> ok = RunAsUnprivileged([] {
    bool all_refused = true;
    for (const char* name : {"readonly", "roots", "shut/new"}) {
      int code = WriteError(name, "NEW");
      if (code != kPermissionDenied) {
        std::fprintf(stderr, "%s: %d\n", name, code);
        all_refused = false;
      }
    }
    return all_refused && WriteError("mine", "NEW") == 0;
  });
  if (!ok) GTEST_SKIP() << "not run as root: no other user to become";
  EXPECT_TRUE(*ok);
  EXPECT_EQ(Read("readonly"), "OLD\r\n");
  EXPECT_EQ(Read("roots"), "OLD\r\n");
  EXPECT_EQ(Read("mine"), "NEW\r\n");
  EXPECT_EQ(ModeOf("mine") & 07777, 0640u);
  EXPECT_EQ(dir_.Listing(), "mine readonly roots shut");
}

// `work` in a child whose files may grow to `limit` bytes, as on a disk
// that is full at that size: true when it returned true.
bool WithFileSizeLimit(rlim_t limit, const std::function<bool()>& work) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(2);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST_F(Files, ARealFullDiskIsToldAsFullAndKeepsTheOldFile) {
  Write("out", "OLD\r\n");
  EXPECT_TRUE(WithFileSizeLimit(1000, [] {
    return WriteError("out", std::string(5000, 'X')) == kDiskFull;
  }));
  EXPECT_EQ(Read("out"), "OLD\r\n");
  EXPECT_EQ(dir_.Listing(), "out");
}

std::string PrintedPage(int n) {
  std::string page;
  for (int row = 1; row <= 25; ++row) page += "PAGE " + std::to_string(n) + "\r\n";
  return page;
}

// A page goes to the print file whole or not at all, on a full disk as
// through the seam; a failure says so and leaves the file as it was.
TEST_F(Files, AppendedTextIsWholeOrNothing) {
  const size_t page = PrintedPage(1).size();
  EXPECT_TRUE(WithFileSizeLimit(7 * page + page / 2, [] {
    HostFileSystem host;
    int printed = 0;
    for (int n = 1; n <= 8; ++n) printed += AppendWholeToFile("PRN", PrintedPage(n), host);
    return printed == 7;
  }));
  std::string seven;
  for (int n = 1; n <= 7; ++n) seven += PrintedPage(n);
  EXPECT_EQ(Read("PRN"), seven);
  FaultingFileSystem short_of_a_byte = FullAfter(page - 1);
  EXPECT_FALSE(AppendWholeToFile("PRN", PrintedPage(8), short_of_a_byte));
  EXPECT_EQ(Read("PRN"), seven);
  FaultingFileSystem room_for_it = FullAfter(page);
  EXPECT_TRUE(AppendWholeToFile("PRN", PrintedPage(8), room_for_it));
  EXPECT_EQ(Read("PRN"), seven + PrintedPage(8));
}

// The print file is never a wait: a pipe, whether someone reads it or not,
// a device and a folder are not written, and the user hears the bell.
TEST_F(Files, ThePrintFileIsOnlyEverAPlainFile) {
  Display display;
  Screen screen(display);
  screen.Write("HELLO");
  EXPECT_TRUE(AppendScreenToPrintFile(screen));
  EXPECT_EQ(Read("KORVALE.PRN"), "HELLO\r\n\f\r\n");
  ASSERT_EQ(::rename("KORVALE.PRN", "kept"), 0);

  struct Target {
    const char* what;
    std::function<bool()> make;
  } targets[] = {
      {"a pipe", [] { return ::mkfifo("KORVALE.PRN", 0644) == 0; }},
      {"a folder", [] { return ::mkdir("KORVALE.PRN", 0755) == 0; }},
      {"a device", [] { return ::mknod("KORVALE.PRN", S_IFCHR | 0666, ::makedev(1, 3)) == 0; }},
  };
  for (const Target& t : targets) {
    if (!t.make()) continue;  // a device node where the system allows one
    EXPECT_FALSE(AppendScreenToPrintFile(screen)) << t.what;
    ::unlink("KORVALE.PRN");
    ::rmdir("KORVALE.PRN");
  }
  // A pipe that someone reads is still not the print file.
  ASSERT_EQ(::mkfifo("KORVALE.PRN", 0644), 0);
  int reader = ::open("KORVALE.PRN", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(AppendScreenToPrintFile(screen));
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written to it
  ::close(reader);
  ::unlink("KORVALE.PRN");

  // As an ordinary user: a protected print file, and a protected folder
  // where none is yet.
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  Write("KORVALE.PRN", "OLD\r\n");
  ASSERT_EQ(::chmod("KORVALE.PRN", 0444), 0);
  ASSERT_EQ(::mkdir("shut", 0755), 0);
  std::optional<bool> refused = RunAsUnprivileged([&screen] {
    bool protected_file = !AppendScreenToPrintFile(screen);
    return ::chdir("shut") == 0 && protected_file && !AppendScreenToPrintFile(screen);
  });
  if (::geteuid() == 0) {
    EXPECT_EQ(refused, std::optional<bool>(true));
  }
  EXPECT_EQ(Read("KORVALE.PRN"), "OLD\r\n");
  EXPECT_EQ(dir_.Listing(), "KORVALE.PRN kept shut");
}

// What a save under a fault leaves: the error it raised (0 for a save), and
// either the new file or the old one with its mode, beside nothing else. A
// kill while the file is written leaves no temporary file, except where
// the file system makes no unnamed files.
struct SaveFault {
  const char* fault;
  FaultingFileSystem seam;
  std::function<void()> in_child;  // limits of the saving process
  bool killed;                     // SIGKILL once the temporary file holds text
  int code;
  const char* left;                // the folder after it, "~KV" for a temporary's name
};

FaultingFileSystem Seam(std::function<void(FaultingFileSystem&)> set) {
  FaultingFileSystem seam;
  set(seam);
  return seam;
}

void FilesUpTo(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit r{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &r);
}

// No descriptor can be opened: the lowest free one is past the limit.
void NoFreeDescriptor() {
  int lowest = ::dup(0);
  ::close(lowest);
  rlimit r{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
  ::setrlimit(RLIMIT_NOFILE, &r);
}

// The sanitizer's check of a member call opens a pipe the first time it
// meets the call's type; the writer's calls on `disk`, as each of its
// types, are met here while descriptors are free, so that a case that
// takes them all away faults the save, not the check. Sync, which no case
// kills or faults, is the call.
void MeetTheTypesOf(FaultingFileSystem& disk) {
  static_cast<FileSystem&>(disk).Sync(-1);
  static_cast<HostFileSystem&>(disk).Sync(-1);
  disk.Sync(-1);
}

// Runs the save of `c` in a child; its error number, 0 for a save, -1 for
// a child killed as the case asks.
int SaveInChild(const SaveFault& c, const std::string& text) {
  int ready[2];
  if (::pipe(ready) != 0) return -2;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    FaultingFileSystem disk = c.seam;
    MeetTheTypesOf(disk);
    if (c.in_child) c.in_child();
    try {
      AtomicFileWriter w("out", disk);
      w.Write(text);
      if (c.killed) {
        ssize_t ignored = ::write(ready[1], "x", 1);
        (void)ignored;
        ::pause();
      }
      w.Commit();
      ::_exit(0);
    } catch (const RunTimeError& e) {
      ::_exit(e.code());
    }
  }
  ::close(ready[1]);
  char byte;
  if (c.killed && ::read(ready[0], &byte, 1) == 1) ::kill(pid, SIGKILL);
  ::close(ready[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

TEST_F(Files, ASaveUnderAFaultLeavesTheOldFileOrTheNewOneAndNothingElse) {
  const std::string text(100000, 'N');
  auto full = [](FaultingFileSystem& s) { s.full_after_bytes = 4; };
  auto named = [](FaultingFileSystem& s) { s.no_unnamed_files = true; };
  auto rename_fails = [](int error) {
    return Seam([error](FaultingFileSystem& s) { s.rename_error = error; });
  };
  const SaveFault cases[] = {
      {"no fault", {}, nullptr, false, 0, "out"},
      {"no fault, named temporary", Seam(named), nullptr, false, 0, "out"},
      {"a full disk", {}, [] { FilesUpTo(1000); }, false, kDiskFull, "out"},
      {"a full disk, named temporary", Seam(named), [] { FilesUpTo(1000); }, false, kDiskFull,
       "out"},
      {"a full disk (seam)", Seam(full), nullptr, false, kDiskFull, "out"},
      {"too many open files", {}, NoFreeDescriptor, false, kTooManyFiles, "out"},
      {"too many open files, named temporary", Seam(named), NoFreeDescriptor, false,
       kTooManyFiles, "out"},
      {"a rename across file systems", rename_fails(EXDEV), nullptr, false, kFileAccess, "out"},
      {"a rename over a busy file", rename_fails(EBUSY), nullptr, false, kFileAccess, "out"},
      {"a rename onto a full disk", rename_fails(ENOSPC), nullptr, false, kDiskFull, "out"},
      {"a mode that cannot be given",
       Seam([](FaultingFileSystem& s) { s.mode_error = EPERM; }), nullptr, false,
       kPermissionDenied, "out"},
      {"a mode that cannot be given, named temporary",
       Seam([](FaultingFileSystem& s) {
         s.mode_error = EPERM;
         s.no_unnamed_files = true;
       }),
       nullptr, false, kPermissionDenied, "out"},
      {"a kill while writing", {}, nullptr, true, -1, "out"},
      // The named temporary is what a kill leaves where there is no other.
      {"a kill while writing, named temporary", Seam(named), nullptr, true, -1, "out ~KV"},
  };
  for (const SaveFault& c : cases) {
    Write("out", "OLD\r\n");
    ASSERT_EQ(::chmod("out", 0640), 0);
    EXPECT_EQ(SaveInChild(c, text), c.code) << c.fault;
    EXPECT_EQ(Read("out"), c.code == 0 ? text : "OLD\r\n") << c.fault;
    EXPECT_EQ(ModeOf("out") & 07777, 0640u) << c.fault;
    const std::string listing = dir_.Listing();
    const std::string left = c.left;
    EXPECT_EQ(listing.substr(0, left.size()), left) << c.fault;
    EXPECT_EQ(listing.size(), left == "out" ? 3u : 16u) << c.fault << ": " << listing;
    ::unlink("out");
    ASSERT_EQ(std::system("rm -f ./~KV*"), 0);
  }
}

// A save killed outright at each step that puts a file in the place of an
// earlier one. Only a kill before the rename itself leaves a file beside
// the target (the one named for the rename), and the next save into the
// folder removes it, its process having ended; a kill before the close
// finds the new file in place already.
TEST_F(Files, AKillWhileAFileIsReplacedLeavesNothingPastTheNextSave) {
  using Step = FaultingFileSystem::Step;
  struct Case {
    const char* fault;
    Step step;
    bool named;     // the file system makes no unnamed files
    bool replaced;  // the new text is in place after the kill
    bool left;      // a file is left beside it until the next save
  } cases[] = {
      {"a kill before the link", Step::kLink, false, false, false},
      {"a kill before the rename", Step::kRename, false, false, true},
      {"a kill before the rename, named temporary", Step::kRename, true, false, true},
      {"a kill before the close", Step::kClose, false, true, false},
      {"a kill before the close, named temporary", Step::kClose, true, true, false},
  };
  const std::string text(10000, 'N');
  for (const Case& c : cases) {
    Write("out", "OLD\r\n");
    FaultingFileSystem disk;
    disk.killed_before = c.step;
    disk.no_unnamed_files = c.named;
    EXPECT_EQ(SaveInChild({c.fault, disk, nullptr, false, -1, ""}, text), -1) << c.fault;
    EXPECT_TRUE(Read("out") == (c.replaced ? text : "OLD\r\n")) << c.fault;
    const std::string listing = dir_.Listing();
    EXPECT_EQ(listing.find("~KV") != std::string::npos, c.left) << c.fault << ": " << listing;
    EXPECT_EQ(WriteError("other", "NEXT"), 0) << c.fault;
    EXPECT_EQ(dir_.Listing(), "other out") << c.fault;
    ::unlink("other");
    ::unlink("out");
  }
}

// What the next save leaves in the folder: the file of a save still
// writing (where the file system makes no unnamed files it has its name
// all the while), a name of the same form whose process still runs
// (process 1 always does), and a file of another name.
TEST_F(Files, TheNextSaveKeepsWhatAProcessThatRunsIsWriting) {
  Write("~KVnotmine", "USER\r\n");
  Write("~KV000001ABC", "INIT\r\n");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    FaultingFileSystem named;
    named.no_unnamed_files = true;
    AtomicFileWriter w("mine", named);
    w.Write("WRITING");
    ssize_t ignored = ::write(ready[1], "x", 1);
    (void)ignored;
    ::pause();
    ::_exit(0);
  }
  // However the test ends, the writer does not outlive it.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  };
  std::optional<Reaper> reaper(std::in_place, writer);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  const std::string writing = dir_.Listing();
  ASSERT_EQ(writing.size(), std::string("~KV000001ABC ~KVnotmine ~KV").size() + 9) << writing;
  EXPECT_EQ(WriteError("other", "NEXT"), 0);
  EXPECT_EQ(dir_.Listing(), "other " + writing);
  reaper.reset();  // the writer killed outright
  EXPECT_EQ(WriteError("other", "AGAIN"), 0);
  EXPECT_EQ(dir_.Listing(), "other ~KV000001ABC ~KVnotmine");
  EXPECT_EQ(Read("~KVnotmine"), "USER\r\n");
}

// Sessions appending to one print file on a disk that fills: every page in
// the file is whole, no byte is NUL, and the pages there are exactly those
// that were said to be printed: a failed page takes only itself away.
TEST_F(Files, SessionsSharingThePrintFileOnAFullDiskLoseOnlyTheirOwnFailedPages) {
  constexpr int kSessions = 8;
  constexpr int kPages = 40;
  // Pages of one length, told apart by their session and number.
  auto page_of = [](int session, int n) { return PrintedPage(1000 + session * 100 + n); };
  const size_t page = page_of(0, 0).size();
  const rlim_t room = static_cast<rlim_t>(page * kSessions * kPages / 2 + page / 3);
  std::vector<pid_t> sessions;
  for (int s = 0; s < kSessions; ++s) {
    pid_t pid = ::fork();
    if (pid == 0) {
      FilesUpTo(room);
      HostFileSystem host;
      int printed = 0;
      for (int n = 0; n < kPages; ++n) {
        printed += AppendWholeToFile("PRN", page_of(s, n), host) ? 1 : 0;
      }
      ::_exit(printed);
    }
    sessions.push_back(pid);
  }
  int printed = 0;
  for (pid_t pid : sessions) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    printed += WEXITSTATUS(status);
  }
  const std::string file = Read("PRN");
  EXPECT_EQ(file.find('\0'), std::string::npos);
  ASSERT_EQ(file.size() % page, 0u);
  EXPECT_EQ(static_cast<int>(file.size() / page), printed);
  for (size_t at = 0; at < file.size(); at += page) {
    const std::string first_line = file.substr(at, file.find("\r\n", at) - at + 2);
    std::string whole;
    for (int row = 0; row < 25; ++row) whole += first_line;
    EXPECT_EQ(file.substr(at, page), whole) << "at " << at;
  }
  EXPECT_GT(printed, 0);
  EXPECT_LT(printed, kSessions * kPages);  // the disk did fill
}

// Why a page could not be printed, in the host's words, for the batch
// front end to say.
TEST_F(Files, AFailedAppendSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> make;
    FaultingFileSystem seam;
    const char* why;
  } cases[] = {
      {"a full disk", [] {}, FullAfter(3), "No space left on device"},
      {"a folder", [] { ::mkdir("PRN", 0755); }, {}, "Is a directory"},
      {"a pipe", [] { ::mkfifo("PRN", 0644); }, {}, "not a plain file"},
      // A lock that fails for a cause of its own names it, not another session.
      {"a lock that fails", [] {}, LockFails(EIO), "Input/output error"},
  };
  for (Case& c : cases) {
    c.make();
    std::string why;
    EXPECT_FALSE(AppendWholeToFile("PRN", "PAGE\r\n", c.seam, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    ::unlink("PRN");
    ::rmdir("PRN");
  }
}

TEST_F(Files, AnAppendGivesUpALockHeldByAnotherSessionAndSaysSo) {
  // Another session stopped while its page goes in: its own descriptor of
  // the file holds the lock (flock locks belong to the opened file).
  const int other = ::open("PRN", O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  ASSERT_EQ(::write(other, "THEIRS\r\n", 8), 8);
  HostFileSystem host;
  std::string why;
  EXPECT_FALSE(AppendWholeToFile("PRN", "PAGE\r\n", host, &why));
  EXPECT_EQ(why, "held by another session");
  ::close(other);
  EXPECT_EQ(ReadFile("PRN"), "THEIRS\r\n");
}

}  // namespace
}  // namespace korvale
