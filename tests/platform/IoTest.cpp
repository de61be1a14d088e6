// The private data folder and crash-safe file replacement. Every test works in a fresh
// temporary folder. Failures are made with paths that cannot be written (a folder in the
// way, a missing folder) rather than permission bits, which do not stop root.
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace pb {
namespace {

// Runs the file functions against real entries on disk and then looks at what is left: contents,
// permission bits, link counts and the full list of names. The fixture gives each test its own
// folder, and the derived fixture for the data folder also saves and restores the environment and
// the folder setting, which belong to the whole process. Many checks compare the listing with an
// exact set, so a test that creates another entry must add it to the expected names. Put() itself
// goes through the atomic writer, so even preparing a file passes through that file's temporary
// name.
class IoTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and the string holds
        // the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pb-io-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code form does not throw, so a failed clean-up does not turn into a test
        // failure.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Names in the folder, to see that no temporary file was left behind.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }
    // A failed ASSERT returns only from this helper; the calling test is marked as failed but goes
    // on.
    static void Put(const fs::path& p, const std::string& text) { ASSERT_TRUE(Files::WriteAllTextAtomic(p, text)); }
    // Must match the writer's own naming, or the tests that occupy this name would miss it. For
    // process 4242, "save.json" gives "save.json.tmp-4242".
    static fs::path TempNameOf(const fs::path& p) { return p.string() + ".tmp-" + std::to_string(::getpid()); }
    // Follows links, so it reports the target's permissions for a link. The mask drops the file
    // type bits and keeps only the nine permission bits.
    static unsigned Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 0777;
    }

    fs::path dir_;
};

// ---- reading and atomic writes -----------------------------------------------------------

TEST_F(IoTest, WriteCreatesAndReplacesWithoutLeavingTemporaries) {
    fs::path file = dir_ / "save.json";
    std::string error = "untouched";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "{\"level\":1}", &error));
    EXPECT_EQ(Files::ReadAllText(file), "{\"level\":1}");
    EXPECT_EQ(Mode(file), 0600u);  // the player's data is private

    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "{\"level\":2}", &error));
    EXPECT_EQ(Files::ReadAllText(file), "{\"level\":2}");
    EXPECT_EQ(Listing(), (std::set<std::string>{"save.json"}));
    EXPECT_EQ(error, "untouched");  // success leaves the message alone

    // Any bytes, shorter than before, and empty.
    const std::string binary("a\0b\n\xff", 5);
    // The length was given explicitly because the data has a zero byte inside; anything that
    // treats it as a C string would stop after the first letter.
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, binary));
    EXPECT_EQ(Files::ReadAllText(file), binary);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, ""));
    EXPECT_EQ(Files::ReadAllText(file), "");
    // Large enough to need several write calls.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    // Sets a changing letter at every 4096th byte, 'a' at 0 and 'o' at 4096 (4096 % 26 = 14), so
    // the text is not uniform and a lost or misplaced block can show in the comparison.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, big));
    EXPECT_EQ(Files::ReadAllText(file), big);
    EXPECT_EQ(Listing(), (std::set<std::string>{"save.json"}));
}

TEST_F(IoTest, ReplacingKeepsTheFilesPermissions) {
    fs::path file = dir_ / "settings.json";
    Put(file, "old");
    // 0640 differs from the 0600 that a new file gets, so the check below can tell kept
    // permissions from default ones.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    Put(file, "new");
    EXPECT_EQ(Mode(file), 0640u);
    EXPECT_EQ(Files::ReadAllText(file), "new");
}

TEST_F(IoTest, FailedWritesLeaveTheOldStateAndNoTemporaries) {
    struct Case {
        const char* what;
        fs::path target;
        // Only a part is compared, since the message also holds the path.
        std::string reason;  // part of the system's message
    };
    fs::create_directories(dir_ / "occupied" / "inside");
    Put(dir_ / "occupied" / "inside" / "keep.txt", "kept");
    // Each row fails for a different reason: a folder in the target's place, no parent folder, and
    // a parent that is a file.
    const Case cases[] = {
        {"the target is a folder", dir_ / "occupied", "directory"},
        {"the folder does not exist", dir_ / "missing" / "save.json", "No such file"},
        {"a file stands where a folder should be", dir_ / "occupied" / "inside" / "keep.txt" / "save.json", "Not a directory"},
    };
    // Lists only the top level, so the contents of "occupied" are checked separately after the
    // loop.
    const std::set<std::string> before = Listing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(Files::WriteAllTextAtomic(c.target, "new", &error));
        // The message must name the file asked for, not the temporary one, and give the system's
        // reason as well.
        EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(Files::WriteAllTextAtomic(c.target, "new"));  // no message wanted
    }
    EXPECT_EQ(Listing(), before);
    EXPECT_TRUE(fs::is_directory(dir_ / "occupied" / "inside"));
    EXPECT_EQ(Files::ReadAllText(dir_ / "occupied" / "inside" / "keep.txt"), "kept");
}

TEST_F(IoTest, AFailedReplaceLeavesTheOldContents) {
    fs::path file = dir_ / "save.json";
    Put(file, "old");
    // Something that is not ours occupies the temporary name: it must be neither used
    // nor removed, and the old file must survive.
    fs::create_directories(TempNameOf(file) / "someone");
    // The folder at the temporary name is not empty, so neither unlink nor a plain rmdir could
    // clear it out of the way.
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(file, "new", &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(file), "old");
    EXPECT_TRUE(fs::is_directory(TempNameOf(file) / "someone"));
}

TEST_F(IoTest, LeftoversAtTheTemporaryNameAreReplacedNotFollowed) {
    fs::path file = dir_ / "save.json";
    fs::path victim = dir_ / "victim.txt";
    Put(victim, "precious");

    // A temporary file left by a crashed run that had this process id.
    Put(TempNameOf(file), "half-written");
    // Needs the leftover to be cleared first; a stale file of the same name must not block saving
    // for good.
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "first"));
    EXPECT_EQ(Files::ReadAllText(file), "first");

    // A link planted at the temporary name must not redirect the write.
    fs::create_symlink(victim, TempNameOf(file));
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "second"));
    EXPECT_EQ(Files::ReadAllText(file), "second");
    // Had the write gone through the link, "second" would stand here instead.
    EXPECT_EQ(Files::ReadAllText(victim), "precious");
    // Renaming the link itself into place would also make the file read correctly, so the type of
    // the entry is checked too.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(Listing(), (std::set<std::string>{"save.json", "victim.txt"}));
}

TEST_F(IoTest, ReadAllTextAndExists) {
    EXPECT_EQ(Files::ReadAllText(dir_ / "missing"), std::nullopt);
    // On Linux a folder can be opened for reading and fails only at the read, so success of the
    // open alone proves nothing.
    EXPECT_EQ(Files::ReadAllText(dir_), std::nullopt);  // a folder is not a file
    EXPECT_FALSE(Files::Exists(dir_ / "missing"));
    EXPECT_TRUE(Files::Exists(dir_));
    // Exists() must look at the name itself; a check that follows links would call this name free.
    fs::create_symlink(dir_ / "missing", dir_ / "dangling");
    EXPECT_TRUE(Files::Exists(dir_ / "dangling"));  // the name is taken
    EXPECT_EQ(Files::ReadAllText(dir_ / "dangling"), std::nullopt);
    Put(dir_ / "empty", "");
    EXPECT_EQ(Files::ReadAllText(dir_ / "empty"), std::optional<std::string>(""));
}

// ---- ReplaceCopy ---------------------------------------------------------------------------

TEST_F(IoTest, ReplaceCopyKeepsASnapshot) {
    fs::path save = dir_ / "save.json", backup = dir_ / "save.json.bak";
    Put(save, "v1");
    // Called without an error string, which is optional here as it is for the writer.
    ASSERT_TRUE(Files::ReplaceCopy(save, backup));
    EXPECT_EQ(Files::ReadAllText(backup), "v1");

    // The next save replaces the original; the copy keeps the old contents.
    Put(save, "v2");
    EXPECT_EQ(Files::ReadAllText(backup), "v1");
    EXPECT_EQ(Files::ReadAllText(save), "v2");

    // An existing copy is replaced.
    std::string error;
    ASSERT_TRUE(Files::ReplaceCopy(save, backup, &error)) << error;
    EXPECT_EQ(Files::ReadAllText(backup), "v2");

    // Copying onto itself, or onto a name that already is the same file, is a no-op.
    ASSERT_TRUE(Files::ReplaceCopy(save, save, &error)) << error;
    // Both names may already be hard links to one file. rename() between two such names does
    // nothing and leaves both, so a temporary link would survive; the listing below would show it.
    ASSERT_TRUE(Files::ReplaceCopy(save, backup, &error)) << error;
    EXPECT_EQ(Files::ReadAllText(save), "v2");
    EXPECT_EQ(Listing(), (std::set<std::string>{"save.json", "save.json.bak"}));
}

TEST_F(IoTest, ReplaceCopyFailuresLeaveTheTargetAlone) {
    fs::path backup = dir_ / "save.json.bak";
    Put(backup, "old backup");
    std::string error;
    // The source fails before the backup is touched, and the message names the source, since that
    // is what went wrong.
    EXPECT_FALSE(Files::ReplaceCopy(dir_ / "missing.json", backup, &error));
    EXPECT_NE(error.find((dir_ / "missing.json").string()), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(backup), "old backup");

    fs::create_directories(dir_ / "folder");
    EXPECT_FALSE(Files::ReplaceCopy(dir_ / "folder", backup, &error));  // a folder is not copied
    EXPECT_EQ(Files::ReadAllText(backup), "old backup");

    Put(dir_ / "save.json", "data");
    EXPECT_FALSE(Files::ReplaceCopy(dir_ / "save.json", dir_ / "folder", &error));  // a folder in the way
    // Here the target is at fault, so it is the target's path that must be in the message.
    EXPECT_NE(error.find((dir_ / "folder").string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_EQ(Listing(), (std::set<std::string>{"folder", "save.json", "save.json.bak"}));
}

TEST_F(IoTest, ReplaceCopyCopiesBytesWhereNoHardLinkCanBeMade) {
    // /proc lives on another file system, so linking from it fails and the bytes are
    // copied instead.
    fs::path source = "/proc/self/cmdline";
    // Files in /proc report a size of 0, so both the read and the copy must go on to the end of
    // the data instead of relying on the size. The command line stays the same during the run, so
    // a second read can be compared with the first.
    std::optional<std::string> expected = Files::ReadAllText(source);
    if (!expected) GTEST_SKIP() << "no /proc here";
    fs::path copy = dir_ / "copy";
    // An existing copy makes this cover replacement on the byte-copying path too.
    Put(copy, "old");
    std::string error;
    ASSERT_TRUE(Files::ReplaceCopy(source, copy, &error)) << error;
    EXPECT_EQ(Files::ReadAllText(copy), expected);
    EXPECT_EQ(Listing(), (std::set<std::string>{"copy"}));
}

// ---- links and entries that are not files ------------------------------------------------------

// An outside file and its state, to see that nothing here reaches through a link to it.
struct Victim {
    fs::path path;
    std::string text;
    unsigned mode;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. 0644 differs from
// the writer's 0600, so a rewritten victim shows in its mode even when the text is the same.
Victim MakeVictim(const fs::path& p) {
    EXPECT_TRUE(Files::WriteAllTextAtomic(p, "precious"));
    EXPECT_EQ(::chmod(p.c_str(), 0644), 0);
    return {p, "precious", 0644};
}

// Checks the three ways to reach the file through a link: changed contents, changed permissions,
// and a second name for it.
void ExpectUntouched(const Victim& v) {
    EXPECT_EQ(Files::ReadAllText(v.path), v.text);
    struct stat st {};
    ASSERT_EQ(::stat(v.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, v.mode);
    EXPECT_EQ(st.st_nlink, 1u);  // never hard-linked under another name
}

TEST_F(IoTest, WritingOverALinkReplacesTheLinkWithAPrivateFile) {
    fs::create_directories(dir_ / "outside");
    const Victim victim = MakeVictim(dir_ / "outside" / "victim.txt");
    const fs::path file = dir_ / "save.json";
    fs::create_symlink(victim.path, file);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "new"));
    // Reading alone would not notice a link that was left in place, so the entry's own type is
    // checked first.
    EXPECT_EQ(Files::TypeOf(file), Files::EntryType::File);
    EXPECT_EQ(Files::ReadAllText(file), "new");
    EXPECT_EQ(Mode(file), 0600u);  // not the target's permissions
    ExpectUntouched(victim);
}

TEST_F(IoTest, ReplaceCopyRefusesAnythingButARegularFile) {
    fs::create_directories(dir_ / "outside");
    const Victim victim = MakeVictim(dir_ / "outside" / "victim.txt");
    const fs::path backup = dir_ / "save.json.bak";
    Put(backup, "old backup");
    // Opening a fifo for reading waits for a writer, so a copy that opened it before checking its
    // type would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(victim.path, dir_ / "link");
    fs::create_symlink(dir_ / "outside", dir_ / "folder-link");
    struct Case {
        const char* from;
        const char* reason;
    };
    // The link to a folder is reported as a link, not as a folder: the entry is judged before
    // anything is followed.
    const Case cases[] = {{"link", "symbolic link"}, {"folder-link", "symbolic link"}, {"fifo", "not a regular file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        std::string error;
        EXPECT_FALSE(Files::ReplaceCopy(dir_ / c.from, backup, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Files::ReadAllText(backup), "old backup");
    }
    // A hard link made to the link's target would raise the victim's link count above 1.
    ExpectUntouched(victim);
    EXPECT_EQ(Listing(), (std::set<std::string>{"fifo", "folder-link", "link", "outside", "save.json.bak"}));
}

TEST_F(IoTest, ReadRegularFileReadsOnlyRegularFiles) {
    fs::create_directories(dir_ / "outside");
    const Victim victim = MakeVictim(dir_ / "outside" / "victim.txt");
    Put(dir_ / "file", "text");
    fs::create_symlink(victim.path, dir_ / "link");
    // Reported as a link rather than as missing, since the name itself exists.
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);  // opening it for reading would block
    fs::create_directories(dir_ / "folder");
    struct Case {
        const char* name;
        Files::EntryType type;
        std::optional<std::string> text;
        const char* why;
    };
    // Each row gives the entry's type, its text if it may be read, and a part of the reason when
    // it may not.
    const Case cases[] = {
        {"file", Files::EntryType::File, "text", ""},
        {"link", Files::EntryType::Link, std::nullopt, "symbolic link"},
        {"dangling", Files::EntryType::Link, std::nullopt, "symbolic link"},
        {"fifo", Files::EntryType::Other, std::nullopt, "not a regular file"},
        {"folder", Files::EntryType::Folder, std::nullopt, "folder"},
        {"missing", Files::EntryType::Missing, std::nullopt, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::TypeOf(dir_ / c.name), c.type);
        std::string why;
        // The working link matters most here: its target is readable, yet the result must be no
        // text at all.
        EXPECT_EQ(Files::ReadRegularFile(dir_ / c.name, &why), c.text);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    ExpectUntouched(victim);
}

TEST_F(IoTest, MoveAsideMovesTheEntryItselfToAFreeName) {
    fs::create_directories(dir_ / "outside");
    const Victim victim = MakeVictim(dir_ / "outside" / "victim.txt");
    const fs::path save = dir_ / "save.json";
    Put(dir_ / "save.json.corrupt", "an older kept file");

    fs::create_symlink(victim.path, save);
    std::string error;
    // ".corrupt" is taken by the older file, so the first free name is ".corrupt.1". Each
    // successful move frees save.json again, which lets the next step put another kind of entry
    // there.
    const auto first = Files::MoveAside(save, ".corrupt", &error);
    ASSERT_TRUE(first.has_value()) << error;
    EXPECT_EQ(*first, dir_ / "save.json.corrupt.1");
    // read_symlink works only on a link, so this also proves that the entry was moved as a link.
    EXPECT_EQ(fs::read_symlink(*first), victim.path);  // the link, not a copy of its target
    EXPECT_FALSE(Files::Exists(save));

    ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
    const auto second = Files::MoveAside(save, ".corrupt", &error);
    ASSERT_TRUE(second.has_value()) << error;
    // symlink_status looks at the entry itself and does not open it, which on a fifo would block.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(*second)));

    // Creates save.json itself as a folder with something in it, which must move along with its
    // contents.
    fs::create_directories(save / "inside");
    const auto third = Files::MoveAside(save, ".corrupt", &error);
    ASSERT_TRUE(third.has_value()) << error;
    EXPECT_TRUE(fs::is_directory(*third / "inside"));

    EXPECT_EQ(Files::ReadAllText(dir_ / "save.json.corrupt"), "an older kept file");
    EXPECT_EQ(Listing(), (std::set<std::string>{"outside", "save.json.corrupt", "save.json.corrupt.1",
                                                "save.json.corrupt.2", "save.json.corrupt.3"}));
    // The third move left no save.json behind, so there is nothing to move and the error must name
    // it.
    EXPECT_FALSE(Files::MoveAside(save, ".corrupt", &error).has_value());  // nothing there
    EXPECT_NE(error.find(save.string()), std::string::npos) << error;
    ExpectUntouched(victim);
}

TEST_F(IoTest, WriteAsideMakesANewPrivateFile) {
    const fs::path save = dir_ / "save.json";
    Put(save, "bad");
    // Gives the original a wider mode than 0600, so a new file that took over the original's
    // permissions would be noticed.
    ASSERT_EQ(::chmod(save.c_str(), 0644), 0);
    Put(dir_ / "save.json.corrupt", "older");
    std::string error;
    // The text is passed in by the caller, and unlike MoveAside the original stays in place.
    // ".corrupt" is taken, so the new file becomes ".corrupt.1".
    const auto kept = Files::WriteAside(save, ".corrupt", "bad", &error);
    ASSERT_TRUE(kept.has_value()) << error;
    EXPECT_EQ(*kept, dir_ / "save.json.corrupt.1");
    EXPECT_EQ(Files::ReadAllText(*kept), "bad");
    EXPECT_EQ(Mode(*kept), 0600u);
    EXPECT_EQ(Mode(save), 0644u);  // the original is left as it is
    EXPECT_EQ(Files::ReadAllText(dir_ / "save.json.corrupt"), "older");
    EXPECT_EQ(Listing(), (std::set<std::string>{"save.json", "save.json.corrupt", "save.json.corrupt.1"}));

    // The new file goes into the original's folder; when that folder is missing, the call fails
    // and does not create it.
    EXPECT_FALSE(Files::WriteAside(dir_ / "missing" / "save.json", ".corrupt", "x", &error).has_value());
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// ---- temporaries left by interrupted writes --------------------------------------------------

TEST_F(IoTest, ParseTemporaryNameTakesOnlyTheWritersPattern) {
    struct Case {
        const char* name;
        const char* target;  // nullptr: not a temporary name
        int pid;
    };
    // The name is split at the last marker: "a.tmp-1.tmp-99" is target "a.tmp-1" and pid 99. The
    // number must be plain digits without sign or leading zero, from 1 to 2147483647, the largest
    // 32-bit int; one more is refused instead of wrapping round. The target before the marker must
    // not be empty, and the marker's case counts.
    const Case cases[] = {
        {"Save.json.tmp-123", "Save.json", 123},
        {"Save.json.bak.tmp-7", "Save.json.bak", 7},
        {"a.tmp-1.tmp-99", "a.tmp-1", 99},
        {"x.tmp-2147483647", "x", 2147483647},
        {"x.tmp-2147483648", nullptr, 0},
        {"x.tmp-99999999999", nullptr, 0},
        {"x.tmp-0", nullptr, 0},  // kill(0) would mean the process group
        {"x.tmp-012", nullptr, 0},
        {"x.tmp--5", nullptr, 0},
        {"x.tmp-+5", nullptr, 0},
        {"x.tmp-12a", nullptr, 0},
        {"x.tmp-", nullptr, 0},
        {".tmp-5", nullptr, 0},
        {"x.tmp5", nullptr, 0},
        {"x.TMP-5", nullptr, 0},
        {"x", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Files::ParseTemporaryName(c.name);
        // A refused name has no target or pid to compare, so the row ends here.
        if (!c.target) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->target, c.target);
        EXPECT_EQ(got->pid, c.pid);
    }
}

// The pid of a process that has ended.
int DeadPid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing, which would otherwise run a second time
    // in the child with the test program's state.
    if (child == 0) ::_exit(0);
    // Waiting also collects the child; until then it remains as a zombie whose pid still counts as
    // existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

TEST_F(IoTest, RemoveStaleTemporariesRemovesOnlyLeftoversOfOwnedFiles) {
    fs::create_directories(dir_ / "outside");
    const Victim victim = MakeVictim(dir_ / "outside" / "victim.txt");
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    // The parent process serves as another process that is still alive.
    const std::string running = std::to_string(::getppid());
    // This process's own id counts as stale as well as the dead one. With a dead pid of 4321,
    // "own.json.tmp-4321" goes, while "own.json.tmp-04321" stays because of the leading zero.
    const std::set<std::string> stale = {"own.json.tmp-" + dead, "own.json.tmp-" + self, "own.json.bak.tmp-" + dead};
    const std::set<std::string> kept = {
        "own.json",
        "own.json.tmp-" + running,        // its writer may still be at it
        "other.json.tmp-" + dead,         // not a file of ours
        "own.json.tmp-0" + dead,          // not the writer's pattern
        "own.json.tmp-" + dead + "x",
        "own.json.tmp-" + dead + "-link",
        "outside",
    };
    // Written first: writing own.json itself clears this process's temporary name.
    for (const std::string& name : kept)
        if (name != "outside" && name.find("-link") == std::string::npos) Put(dir_ / name, "keep");
    // Putting a name writes through a longer temporary, the name plus a second ".tmp-" part, so
    // these entries do not disturb one another.
    for (const std::string& name : stale) Put(dir_ / name, "half");
    // Entries of a temporary's name that no write makes: a folder, and a link (never followed).
    fs::create_directories(dir_ / ("own.json.bak.tmp-" + self) / "inside");
    fs::create_symlink(victim.path, dir_ / ("own.json.corrupt.tmp-" + dead));
    fs::create_symlink(victim.path, dir_ / ("own.json.tmp-" + dead + "-link"));

    // Accepts own.json and everything that starts with it, such as own.json.bak and
    // own.json.corrupt. That makes the folder and the link with a temporary's name owned too, so
    // only their type can save them.
    auto owned = [](std::string_view name) { return name.substr(0, 8) == "own.json"; };
    const auto removed = Files::RemoveStaleTemporaries(dir_, owned);

    std::set<std::string> removedNames;
    for (const fs::path& p : removed) removedNames.insert(p.filename().string());
    // The returned list must match what was really removed: this checks the report, and the
    // listing below checks the disk.
    EXPECT_EQ(removedNames, stale);
    std::set<std::string> expected = kept;
    // These two have a valid temporary name and an owned target, but are not regular files, so
    // they must still be there.
    expected.insert("own.json.bak.tmp-" + self);
    expected.insert("own.json.corrupt.tmp-" + dead);
    EXPECT_EQ(Listing(), expected);
    ExpectUntouched(victim);
    // A folder that does not exist yet has nothing to clean and is not an error.
    EXPECT_TRUE(Files::RemoveStaleTemporaries(dir_ / "missing", owned).empty());
}

// ---- FreeSiblingName -------------------------------------------------------------------------

TEST_F(IoTest, FreeSiblingNameSkipsTakenNames) {
    fs::path save = dir_ / "save.json";
    Put(save, "bad");
    // `create` is put in place before the question is asked, and null creates nothing.
    struct Step { const char* create; const char* expected; };
    // The steps build on one another, since the files stay. The third and fourth both answer
    // ".corrupt.2", which shows that asking does not take the name. Once .2 is filled, .3 is
    // already there, so the search goes on to .4.
    const Step steps[] = {
        {nullptr, "save.json.corrupt"},
        {"save.json.corrupt", "save.json.corrupt.1"},
        {"save.json.corrupt.1", "save.json.corrupt.2"},
        {"save.json.corrupt.3", "save.json.corrupt.2"},  // the first free one, gaps included
        {"save.json.corrupt.2", "save.json.corrupt.4"},
    };
    for (const Step& s : steps) {
        if (s.create) Put(dir_ / s.create, "x");
        EXPECT_EQ(Files::FreeSiblingName(save, ".corrupt"), dir_ / s.expected);
    }
    // Any kind of entry takes a name: a folder, a dangling link.
    fs::create_directories(dir_ / "save.json.corrupt.4");
    fs::create_symlink(dir_ / "nowhere", dir_ / "save.json.corrupt.5");
    EXPECT_EQ(Files::FreeSiblingName(save, ".corrupt"), dir_ / "save.json.corrupt.6");
    // Each suffix is counted on its own: the taken ".corrupt" names do not affect ".old".
    EXPECT_EQ(Files::FreeSiblingName(save, ".old"), dir_ / "save.json.old");
}

// ---- DataFolder ------------------------------------------------------------------------------

class DataFolderTest : public IoTest {
protected:
    // The base part runs first, because the tests need the temporary folder; then the two
    // variables that decide the default path are saved before a test can change them.
    void SetUp() override {
        IoTest::SetUp();
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // The value is copied, since a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, apart from one that is set to nothing.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
    }
    void TearDown() override {
        // Variables that were unset must be unset again; giving them some value instead would
        // change what later tests see.
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        DataFolder::SetPath({});  // back to the default for whoever runs next
        // The base comes last, so the folder is deleted only after the data folder setting has
        // stopped pointing into it.
        IoTest::TearDown();
    }
    // A null value unsets the variable, which lets a table of cases express "not set".
    static void SetEnv(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolderTest, CombineRefusesAnythingButAPlainName) {
    DataFolder::SetPath(dir_);
    // Both kinds of slash are refused on every platform. The last name has an explicit length of
    // 10, so its zero byte is part of it; passed on as a C string it would silently become "save".
    const std::string bad[] = {"", ".", "..", "/etc/passwd", "a/b", "../save.json", "..\\save.json", "a\\b",
                               "save/", std::string("save\0.json", 10)};
    for (const std::string& name : bad) EXPECT_THROW(DataFolder::Combine(name), std::invalid_argument) << name;

    // Dots are fine within a name; only the exact names "." and ".." mean a folder.
    const std::string good[] = {"save.json", ".settings", "..hidden", "a..b", "analytics.jsonl"};
    for (const std::string& name : good) EXPECT_EQ(DataFolder::Combine(name), dir_ / name);
}

TEST_F(DataFolderTest, CreatedWithItsParentsOnFirstUse) {
    fs::path nested = dir_ / "a" / "b" / "pillowbrawl";
    // Only records the path. The folder and its missing parents are made by the Path() call below.
    DataFolder::SetPath(nested);
    EXPECT_FALSE(fs::exists(dir_ / "a"));  // not before it is used
    EXPECT_EQ(DataFolder::Path(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    // Only the owner can enter a folder made here, so the data is private even before the mode of
    // each file counts.
    EXPECT_EQ(Mode(nested), 0700u);
    ASSERT_TRUE(Files::WriteAllTextAtomic(DataFolder::Combine("save.json"), "{}"));
    EXPECT_EQ(Files::ReadAllText(nested / "save.json"), "{}");

    // An existing folder keeps its own permissions.
    fs::create_directories(dir_ / "shared");
    // Set by chmod because the mode from creation depends on the umask. 0755 differs from the 0700
    // of a new folder, so a changed mode would show.
    ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 0755), 0);
    DataFolder::SetPath(dir_ / "shared");
    EXPECT_EQ(DataFolder::Path(), dir_ / "shared");
    EXPECT_EQ(Mode(dir_ / "shared"), 0755u);
}

TEST_F(DataFolderTest, AFileInTheWayMakesWritesFailWithItsName) {
    Put(dir_ / "blocked", "not a folder");
    DataFolder::SetPath(dir_ / "blocked");
    // Path() still answers when the folder cannot be made; the problem comes out at the write,
    // which can report it.
    EXPECT_EQ(DataFolder::Path(), dir_ / "blocked");
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(DataFolder::Combine("save.json"), "{}", &error));
    // The save file's path starts with the blocked path, so naming the target is enough to pass
    // here.
    EXPECT_NE(error.find((dir_ / "blocked").string()), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(dir_ / "blocked"), "not a folder");
}

TEST_F(DataFolderTest, DefaultFollowsTheEnvironment) {
    // Kept as strings for the whole test because the cases below hold pointers into them.
    const std::string xdg = (dir_ / "xdg").string(), home = (dir_ / "home").string();
    struct Case { const char* xdg; const char* home; fs::path expected; };
    // XDG_DATA_HOME wins when it is usable, otherwise .local/share under HOME is taken, and
    // without either a folder in the working directory. A relative XDG_DATA_HOME is skipped, not
    // joined to HOME.
    const Case cases[] = {
        {xdg.c_str(), home.c_str(), dir_ / "xdg" / "pillowbrawl"},
        {nullptr, home.c_str(), dir_ / "home" / ".local" / "share" / "pillowbrawl"},
        {"", home.c_str(), dir_ / "home" / ".local" / "share" / "pillowbrawl"},
        {"relative/xdg", home.c_str(), dir_ / "home" / ".local" / "share" / "pillowbrawl"},  // must be absolute
        {nullptr, nullptr, fs::path(".") / "pillowbrawl-data"},
        {nullptr, "", fs::path(".") / "pillowbrawl-data"},
    };
    // Both variables are set in each round, so nothing carries over from the row before.
    for (const Case& c : cases) {
        SetEnv("XDG_DATA_HOME", c.xdg);
        SetEnv("HOME", c.home);
        EXPECT_EQ(DataFolder::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }

    // Path() uses the default when no folder was set, and creates it.
    SetEnv("XDG_DATA_HOME", xdg.c_str());
    // An empty path clears the setting, so the next Path() goes back to the environment.
    DataFolder::SetPath({});
    EXPECT_EQ(DataFolder::Path(), dir_ / "xdg" / "pillowbrawl");
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "pillowbrawl"));
}

}  // namespace
}  // namespace pb
