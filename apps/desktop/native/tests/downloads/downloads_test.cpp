/*
 * Exercises the save_download command end to end on Linux. Each fixture test gets a private
 * temporary root holding an empty Downloads folder, and the command is registered on a one-worker
 * dispatcher with a locator pinned to that folder. Invocations are answered through an Answer
 * responder that is read once the pool is idle. Pure helpers are checked directly: the name rules
 * against the shared table, numbered_name for the " (n)" suffix, and xdg_download_dir for the
 * user-dirs file. The other tests save real files and inspect the folder afterwards for numbering,
 * links, bad names, folder errors, half-written files and paths that are not UTF-8.
 */
#include "downloads/commands.h"
#include "downloads/xdg_user_dirs.h"

#include "../support/answer.h"
#include "alike_cases.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace ulmora;
using namespace ulmora::downloads;
namespace fs = std::filesystem;
using ulmora::downloads::testing::name_cases;
using ulmora::testing::Answer;
using ulmora::testing::Outcome;

namespace {

// Folder locator that returns the path it was built with on every call. A nullopt stands for a
// folder that cannot be found, which the command answers as "unknown path".
class FixedFolder final : public DownloadsFolder {
 public:
  explicit FixedFolder(std::optional<std::string> path) : path_(std::move(path)) {}
  std::optional<std::string> locate() override { return path_; }

 private:
  std::optional<std::string> path_;
};

// Reads the whole file in binary mode, so no line ending is changed. A file that cannot be opened
// reads back as the empty string, because the iterator of a failed stream starts at its end.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test has its own temporary root with an empty Downloads folder inside it, so whatever
// entries() lists was written by that test alone.
class SaveDownload : public ::testing::Test {
 protected:
  // The directory made by mkdtemp, removed with everything under it in TearDown.
  fs::path root;
  // The root's Downloads subfolder, which the pinned locator hands to the command.
  fs::path folder;
  // A single worker runs the commands, and call() uses wait_idle() on this pool to know that an
  // answer is in.
  WorkerPool pool{1};
  // Declared after pool, so the pool it is bound to is built before it and destroyed after it.
  Dispatcher dispatcher{pool};

  // mkdtemp rewrites the trailing X's in place, which is why the template is a writable array and
  // not a string literal.
  void SetUp() override {
    char tmpl[] = "/tmp/ulmora-downloads.XXXXXX";
    root = mkdtemp(tmpl);
    folder = root / "Downloads";
    fs::create_directory(folder);
    register_downloads_commands(dispatcher, std::make_shared<FixedFolder>(folder.string()));
  }
  void TearDown() override { fs::remove_all(root); }

  // Takes raw JSON arguments so that tests can send malformed data, such as a byte of 256, that
  // save() could not build.
  Outcome call(Json args) {
    Answer answer;
    Invocation inv;
    inv.command = "save_download";
    inv.args = std::move(args);
    inv.responder = answer.responder();
    dispatcher.dispatch(std::move(inv));
    // The command runs as a task; its answer is in once the pool is idle.
    pool.wait_idle();
    return answer.outcome();
  }
  // Turns each byte into a JSON number from 0 to 255, the form the data argument takes. Going
  // through unsigned char keeps bytes above 0x7F from becoming negative numbers. The default bytes
  // make the payload non-empty.
  Outcome save(const std::string& name, const std::string& bytes = "PK\x03\x04") {
    Json data = Json::array();
    for (unsigned char c : bytes) data.push_back(c);
    return call({{"name", name}, {"data", data}});
  }
  // Lists the file names directly inside Downloads in sorted order, so a listing does not depend
  // on directory order and an empty result means nothing was written.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace

// Dispatches by hand instead of through call() so that the Answer's recorded thread id can be
// read. It must differ from the test's thread, which shows the work ran on the pool's worker.
TEST_F(SaveDownload, RunsAsATaskOffTheCallingThread) {
  Answer a;
  Invocation inv;
  inv.command = "save_download";
  // The two numbers are the bytes written, and they are checked by reading the file back as "PK".
  inv.args = *parse_json(R"({"name":"ulmora-2026-03-07.xlsx","data":[80,75]})").value;
  inv.responder = a.responder();
  dispatcher.dispatch(std::move(inv));
  pool.wait_idle();
  // A workbook of megabytes is read and written while the window goes on.
  ASSERT_TRUE(a.done);
  EXPECT_NE(a.thread, std::this_thread::get_id());
  EXPECT_EQ(read_file(folder / "ulmora-2026-03-07.xlsx"), "PK");
}

// Every row of the shared table must match name_allowed. The name is printed in quotes so that an
// empty name or a trailing space is visible in a failure.
TEST(DownloadName, Rules) {
  for (const auto& c : name_cases()) EXPECT_EQ(name_allowed(c.name), c.allowed) << '"' << c.name << '"';
}

// numbered_name puts " (n)" before the last dot, or at the end when there is no dot, and n of 1
// leaves the name as it is. For "a.b.xlsx" with 2, the last dot splits "a.b" from ".xlsx", giving
// "a.b (2).xlsx". For "x." the empty extension keeps its dot, giving "x (2).". The largest 32-bit
// value is printed in full.
TEST(DownloadName, Numbering) {
  struct Case {
    const char* name;
    std::uint32_t n;
    const char* numbered;
  } cases[] = {
      {"ulmora-2026-03-07.xlsx", 1, "ulmora-2026-03-07.xlsx"},
      {"ulmora-2026-03-07.xlsx", 2, "ulmora-2026-03-07 (2).xlsx"},
      {"ulmora-2026-03-07.xlsx", 3, "ulmora-2026-03-07 (3).xlsx"},
      {"report", 2, "report (2)"},
      {"a.b.xlsx", 2, "a.b (2).xlsx"},
      {"x.", 2, "x (2)."},
      {"a.b.xlsx", 4294967295u, "a.b (4294967295).xlsx"},
  };
  for (const auto& c : cases) EXPECT_EQ(numbered_name(c.name, c.n), c.numbered);
}

// Each save writes its expected file name as its content, so reading a file back shows which save
// wrote it. The third save lands on (3) because the plain name and (2) are already taken.
TEST_F(SaveDownload, SameDayExportsGetTheNextFreeNumber) {
  const std::string name = "ulmora-2026-03-07.xlsx";
  for (const char* expected : {"ulmora-2026-03-07.xlsx", "ulmora-2026-03-07 (2).xlsx", "ulmora-2026-03-07 (3).xlsx"}) {
    Outcome a = save(name, expected);
    ASSERT_TRUE(a.ok) << a.value;
    EXPECT_EQ(a.value, (folder / expected).string());
    EXPECT_EQ(read_file(folder / expected), expected);
  }
}

// Each row first fills the plain name with a file, a directory or a dangling link, then saves
// under that name. The command must pass over the taken name and write to the (2) name. All rows
// share one folder, so each row uses a name of its own.
TEST_F(SaveDownload, TakenNames) {
  struct Case {
    const char* name;
    const char* expected;
    std::function<void(const fs::path&)> take;
  } cases[] = {
      {"report", "report (2)", [](const fs::path& p) { std::ofstream(p) << "old"; }},
      {"a.b.xlsx", "a.b (2).xlsx", [](const fs::path& p) { std::ofstream(p) << "old"; }},
      {"folder.xlsx", "folder (2).xlsx", [](const fs::path& p) { fs::create_directory(p); }},
      // A dangling link named like the export must not redirect the write.
      {"link.xlsx", "link (2).xlsx",
       [](const fs::path& p) { fs::create_symlink(p.parent_path().parent_path() / "stolen", p); }},
  };
  for (const auto& c : cases) {
    c.take(folder / c.name);
    Outcome a = save(c.name, "new");
    ASSERT_TRUE(a.ok) << c.name << ": " << a.value;
    EXPECT_EQ(a.value, (folder / c.expected).string());
    EXPECT_EQ(read_file(folder / c.expected), "new") << c.name;
  }
  // The file that held the name keeps its old content, so a taken name is not overwritten.
  EXPECT_EQ(read_file(folder / "report"), "old");
  // The link pointed at root/stolen. That file not existing shows the write did not go through the
  // link, and the next check shows the link is still there.
  EXPECT_FALSE(fs::exists(root / "stolen")) << "the link was followed";
  EXPECT_TRUE(fs::is_symlink(folder / "link.xlsx"));
}

TEST_F(SaveDownload, LinkToAFileOutsideIsLeftAlone) {
  std::ofstream(root / "outside.txt") << "keep";
  fs::create_symlink(root / "outside.txt", folder / "x.xlsx");
  Outcome a = save("x.xlsx", "new");
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.value, (folder / "x (2).xlsx").string());
  EXPECT_EQ(read_file(root / "outside.txt"), "keep");
}

TEST_F(SaveDownload, BadNamesTouchNothing) {
  auto nowhere = std::make_shared<FixedFolder>(std::nullopt);
  // The NUL name is built with an explicit length of 3 because a plain literal would end at the
  // NUL.
  for (std::string name :
       {std::string(".hidden"), std::string("x/y.xlsx"), std::string("x\\y.xlsx"), std::string("../escape.xlsx"),
        std::string(), std::string("a\0b", 3), std::string("a\rb.xlsx"), std::string("C:x.xlsx")}) {
    Outcome a = save(name);
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.value, "bad_name") << name;
  }
  // Besides the answer, nothing may appear in Downloads or next to it in the root.
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(fs::exists(root / "escape.xlsx"));

  // The name is checked before the folder is even looked for.
  Dispatcher other(pool);
  // nowhere, a locator with no folder, is registered on a second dispatcher that shares the same
  // pool.
  register_downloads_commands(other, nowhere);
  Answer a;
  Invocation inv;
  inv.command = "save_download";
  inv.args = {{"name", ".x"}, {"data", Json::array()}};
  inv.responder = a.responder();
  other.dispatch(std::move(inv));
  pool.wait_idle();
  EXPECT_EQ(a.value, "bad_name");
}

// The names of the table the Windows check runs too, saved for real: each is
// written under exactly its own name or refused with "bad_name", with
// nothing written anywhere.
TEST_F(SaveDownload, EveryNameGetsTheAnswerItGetsOnWindows) {
  // The file of an allowed name is deleted right after it is checked. Because of that, the
  // empty-folder check after each row also catches a refused name that still wrote something.
  for (const auto& c : name_cases()) {
    Outcome a = save(c.name, "data");
    if (c.allowed) {
      ASSERT_TRUE(a.ok) << '"' << c.name << "\": " << a.value;
      EXPECT_EQ(a.value, (folder / c.name).string()) << c.name;
      EXPECT_EQ(read_file(folder / c.name), "data") << c.name;
      fs::remove(folder / c.name);
    } else {
      EXPECT_FALSE(a.ok) << '"' << c.name << '"';
      EXPECT_EQ(a.value, "bad_name") << '"' << c.name << '"';
    }
    EXPECT_TRUE(entries().empty()) << c.name;
  }
  // The root holding only one entry shows that no name wrote anything beside Downloads.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1) << "only the Downloads folder";
}

// Two kinds of folder failure. A locator with no path answers "unknown path". A located folder
// that has been removed answers the system's error text with its code.
TEST_F(SaveDownload, FolderProblems) {
  Dispatcher other(pool);
  register_downloads_commands(other, std::make_shared<FixedFolder>(std::nullopt));
  Answer a;
  Invocation inv;
  inv.command = "save_download";
  inv.args = *parse_json(R"({"name":"a.xlsx","data":[1]})").value;
  inv.responder = a.responder();
  other.dispatch(std::move(inv));
  pool.wait_idle();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "unknown path");

  // The folder is not created when it is missing.
  fs::remove_all(folder);
  Outcome b = save("a.xlsx");
  EXPECT_FALSE(b.ok);
  // The system's message and code are passed on as the answer text.
  EXPECT_EQ(b.value, "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(folder));
}

// Zero bytes still create a regular file of size 0; the write is neither refused nor skipped.
TEST_F(SaveDownload, EmptyDataWritesAnEmptyFile) {
  Outcome a = save("empty.xlsx", "");
  ASSERT_TRUE(a.ok);
  EXPECT_TRUE(fs::is_regular_file(folder / "empty.xlsx"));
  EXPECT_EQ(fs::file_size(folder / "empty.xlsx"), 0u);
}

// 256 does not fit in a byte, so decoding the arguments fails before any file is opened. The error
// text names both the argument and the command.
TEST_F(SaveDownload, ByteOutOfRangeRejectsBeforeWriting) {
  Outcome a = call(*parse_json(R"({"name":"a.xlsx","data":[1,2,256]})").value);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "invalid args `data` for command `save_download`: invalid value: integer `256`, expected u8");
  EXPECT_TRUE(entries().empty());
}

TEST_F(SaveDownload, WriteFailureHalfWayLeavesNoFile) {
  // A file-size limit makes the kernel refuse the write part-way, the way a
  // full disk would.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored, because otherwise going over the limit would end the test process instead
  // of making the write fail.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, to 1000 bytes, so the old value can be restored afterwards. The
  // 5000-byte save crosses the limit part-way through.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Outcome a = save("big.xlsx", std::string(5000, 'x'));
  // The limit and the signal handler are put back before any assertion, so a failed check does not
  // leave the rest of the suite limited.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "File too large (os error 27)");
  // The part that was written is removed, so the folder is empty after the failure.
  EXPECT_TRUE(entries().empty());
}

// Byte 0xFF cannot start a UTF-8 sequence, so the folder's path is not valid text.
TEST_F(SaveDownload, PathThatIsNotUtf8IsAnsweredAsValidText) {
  fs::path odd = root / "ind\xFFirilenler";
  fs::create_directory(odd);
  Dispatcher other(pool);
  register_downloads_commands(other, std::make_shared<FixedFolder>(odd.string()));
  Answer a;
  Invocation inv;
  inv.command = "save_download";
  inv.args = *parse_json(R"({"name":"a.xlsx","data":[65]})").value;
  inv.responder = a.responder();
  other.dispatch(std::move(inv));
  pool.wait_idle();
  ASSERT_TRUE(a.ok) << a.value;
  // In the answer, the bad byte becomes the three bytes of U+FFFD, while the file itself is
  // written under the real path, as the read through odd shows.
  EXPECT_EQ(a.value, root.string() + "/ind\xEF\xBF\xBDirilenler/a.xlsx");
  // dump() not throwing shows the answer can be serialized as text.
  EXPECT_NO_THROW(a.value.dump());
  EXPECT_EQ(read_file(odd / "a.xlsx"), "A");
}

TEST(XdgUserDirs, DownloadLine) {
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> path;
  } cases[] = {
      {"as xdg-user-dirs writes it",
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/İndirilenler\"\n",
       "/home/ayse/İndirilenler"},
      {"absolute", "XDG_DOWNLOAD_DIR=\"/data/dl/\"", "/data/dl"},
      {"blanks around", "  XDG_DOWNLOAD_DIR = \"$HOME/Downloads\"", "/home/ayse/Downloads"},
      {"escaped quote", "XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"", "/home/ayse/a\"b"},
      {"home itself", "XDG_DOWNLOAD_DIR=\"$HOME\"", "/home/ayse"},
      {"last line wins", "XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"/b\"", "/b"},
      {"invalid line does not win", "XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"relative\"", "/a"},
      {"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"", std::nullopt},
      {"$HOMEX is no home", "XDG_DOWNLOAD_DIR=\"$HOMEX/a\"", std::nullopt},
      {"unquoted", "XDG_DOWNLOAD_DIR=/a", std::nullopt},
      {"unterminated", "XDG_DOWNLOAD_DIR=\"/a", std::nullopt},
      {"commented", "# XDG_DOWNLOAD_DIR=\"/a\"", std::nullopt},
      {"other name", "XDG_DOWNLOAD_DIRS=\"/a\"", std::nullopt},
      {"no line", "", std::nullopt},
  };
  // The rows show how the parser behaves. The last valid XDG_DOWNLOAD_DIR line wins. The value
  // must be double-quoted and closed. $HOME is replaced only when it stands alone before a slash
  // or at the end. A trailing slash is dropped, both in the value and in the home given. A result
  // that is not absolute is refused.
  for (const auto& c : cases) EXPECT_EQ(xdg_download_dir(c.file, "/home/ayse/"), c.path) << c.what;
  // A NUL, raw or escaped, would cut the folder's name where it is opened.
  using namespace std::string_literals;
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"/a\0/b\""s, "/home/ayse"), std::nullopt);
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"$HOME/a\\\0b\""s, "/home/ayse"), std::nullopt);
  // A line with a NUL is skipped like any other invalid line, so an earlier valid line still wins.
  EXPECT_EQ(xdg_download_dir("XDG_DOWNLOAD_DIR=\"/a\"\nXDG_DOWNLOAD_DIR=\"/b\0\""s, "/home/ayse"), "/a");
}

// HOME and XDG_CONFIG_HOME are copied before they are changed and restored at the end, because the
// system locator reads them again on each call.
TEST_F(SaveDownload, SystemFolderFollowsTheUserDirsFile) {
  const char* old_home = std::getenv("HOME");
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  std::string saved_home = old_home ? old_home : "";
  std::string saved_config = old_config ? old_config : "";
  setenv("HOME", root.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");

  // Without a locator, the system one is used. As the steps below show, it reads user-dirs.dirs
  // under XDG_CONFIG_HOME, or under HOME/.config when that variable is unset.
  Dispatcher real(pool);
  register_downloads_commands(real);
  auto save_real = [&] {
    Answer a;
    Invocation inv;
    inv.command = "save_download";
    inv.args = *parse_json(R"({"name":"ulmora-2026-12-13.xlsx","data":[1,2]})").value;
    inv.responder = a.responder();
    real.dispatch(std::move(inv));
    pool.wait_idle();
    return a.outcome();
  };

  EXPECT_EQ(save_real().value, "unknown path");  // no user-dirs.dirs yet

  fs::create_directories(root / ".config");
  std::ofstream(root / ".config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  Outcome a = save_real();
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, (folder / "ulmora-2026-12-13.xlsx").string());

  fs::create_directories(root / "cfg");
  fs::create_directories(root / "elsewhere");
  // This value is an absolute path, so no $HOME replacement is involved.
  std::ofstream(root / "cfg/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << (root / "elsewhere").string() << "\"\n";
  // Once XDG_CONFIG_HOME is set, the file under cfg decides the folder, not the one under
  // HOME/.config.
  setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
  a = save_real();
  EXPECT_EQ(a.value, (root / "elsewhere/ulmora-2026-12-13.xlsx").string());

  // A NUL in the folder's name: nothing is written to the part before it.
  fs::create_directories(root / "cut");
  {
    // Binary mode writes the NUL byte as it is.
    std::ofstream dirs(root / "cfg/user-dirs.dirs", std::ios::binary);
    dirs << "XDG_DOWNLOAD_DIR=\"" << (root / "cut").string() << std::string(1, '\0') << "/more\"\n";
  }
  // The line with the NUL is refused as a whole, so no folder is found and the cut-off path
  // root/cut stays empty.
  EXPECT_EQ(save_real(), (Outcome{false, "unknown path"}));
  EXPECT_TRUE(fs::is_empty(root / "cut"));

  // The old environment is restored, and a variable that was unset before is unset again.
  if (old_home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
  if (old_config)
    setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}
