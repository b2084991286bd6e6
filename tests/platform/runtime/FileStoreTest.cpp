/*
 * Checks the file layer against a real temporary folder: whole-file reads, atomic replacement, the
 * storage and install roots, clearing of leftover temporaries, and moving files aside. Results are
 * judged by return values, by the folder's full listing, which exposes stray files, and by the log
 * lines that the fixture collects. Reads, writes and moves are static calls on full paths, while
 * the roots and the clearing of temporaries go through the shared instance, which the fixture
 * resets around each test. The last test covers the rule for relative names that may be used as
 * paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SafeName.h"
#include "platform/runtime/Singleton.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
protected:
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. The folder is still cleared first, since a killed run may have left one of
    // the same name.
    void SetUp() override {
        platform::Singletons::resetForTests();
        root = fs::temp_directory_path() /
               ("filestore_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        setLogSink([this](std::string_view line) { logged.emplace_back(line); });
    }
    // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
    void TearDown() override {
        setLogSink({});
        fs::remove_all(root);
        platform::Singletons::resetForTests();
    }
    // Directory iteration has no fixed order, so the names are sorted to make lists comparable.
    // Subfolders appear by name and are not entered.
    std::vector<std::string> folderEntries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
    std::vector<std::string> logged;
};

TEST_F(FileStoreTest, AtomicWriteRoundTripsAndReplacesWithoutLeftovers) {
    const std::string path = (root / "gameVars.dat").string();
    // A missing file gives nullopt, which stays distinct from the empty string that an empty file
    // gives further down.
    EXPECT_EQ(FileStore::readFile(path), std::nullopt);
    EXPECT_FALSE(FileStore::exists(path));

    // The length is passed because a string built from the bare literal would end at the zero
    // byte; all 5 bytes have to survive the round trip.
    std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(FileStore::writeFileAtomic(path, binary));
    EXPECT_EQ(FileStore::readFile(path), binary);
    ASSERT_TRUE(FileStore::writeFileAtomic(path, "second"));
    EXPECT_EQ(FileStore::readFile(path), "second");
    ASSERT_TRUE(FileStore::writeFileAtomic(path, ""));
    EXPECT_EQ(FileStore::readFile(path), "");
    // The full listing proves that three writes left no temporary file beside the target.
    EXPECT_EQ(folderEntries(root), std::vector<std::string>{"gameVars.dat"});
    EXPECT_TRUE(logged.empty());

    EXPECT_TRUE(FileStore::remove(path));
    EXPECT_FALSE(FileStore::exists(path));
    EXPECT_FALSE(FileStore::remove(path));
}

TEST_F(FileStoreTest, FailedWriteKeepsOldFileAndLogs) {
    const std::string old = (root / "gameState.dat").string();
    ASSERT_TRUE(FileStore::writeFileAtomic(old, "<old/>"));
    // The parent of the target is a regular file, so neither the temporary file nor the
    // target can be made; a target that is a folder cannot be replaced.
    const std::string underFile = old + "/inner.dat";
    const std::string folder = (root / "sub").string();
    fs::create_directories(folder);
    for (const std::string& bad : {underFile, folder}) {
        SCOPED_TRACE(bad);
        logged.clear();
        EXPECT_FALSE(FileStore::writeFileAtomic(bad, "<new/>"));
        // One failure gives exactly one line, even where both the temporary and the target are
        // impossible.
        ASSERT_EQ(logged.size(), 1u);
        // Searching back from position 0 makes this a prefix test; the reason after the colon
        // depends on the system and is left open.
        EXPECT_EQ(logged[0].rfind("file store: cannot write " + bad + ": ", 0), 0u) << logged[0];
    }
    EXPECT_EQ(FileStore::readFile(old), "<old/>");
    EXPECT_EQ(folderEntries(root), (std::vector<std::string>{"gameState.dat", "sub"}));
}

TEST_F(FileStoreTest, ReadOfFolderOrMissingFileIsNullopt) {
    EXPECT_EQ(FileStore::readFile(root.string()), std::nullopt);
    EXPECT_EQ(FileStore::readFile((root / "missing" / "x").string()), std::nullopt);
    // The folder is empty, so a plain filesystem remove would delete it; this one must refuse
    // anything that is a folder.
    EXPECT_FALSE(FileStore::remove(root.string()));
    EXPECT_TRUE(fs::exists(root));
}

TEST_F(FileStoreTest, RootsJoinRelativeNamesAndStorageIsCreated) {
    auto& store = FileStore::instance();
    const std::string storage = (root / "a" / "b").string();
    // Neither a nor b exists yet, so the whole chain of folders has to be made.
    store.setStorageDir(storage);
    // The trailing slash must not be doubled when a name is joined on.
    store.setInstallDir("/opt/game/");
    EXPECT_TRUE(fs::is_directory(storage));
    EXPECT_EQ(store.storagePath("records/config.json"), storage + "/records/config.json");
    // A leading slash does not escape the root. Joining with the path operator of std::filesystem
    // would drop the storage folder and yield the absolute path.
    EXPECT_EQ(store.storagePath("/etc/passwd"), storage + "/etc/passwd");
    EXPECT_EQ(store.installPath("game_data/gameConfig.json"),
              "/opt/game/game_data/gameConfig.json");
}

TEST_F(FileStoreTest, RemovesExactlyTheTemporariesOfTheNamedFilesWhateverTheirId) {
    const std::string own = std::to_string(::getpid());
    const std::vector<std::string> removed = {
        "gameVars.dat.tmp-1",          // an id of a process that runs
        "gameState.dat.tmp-" + own,    // an id that this run took over
        "gameState.dat.tmp-99999999",  // an id that no process has
    };
    const std::vector<std::string> kept = {
        "notes.txt.tmp-12",      // another program's
        "gameVars.dat.tmp-",     // no id
        "gameVars.dat.tmp-12a",  // not an id
        "xgameVars.dat.tmp-12",  // another name
        "gameVars.dat",         "gameVars.dat.damaged",
    };
    // The stream is a temporary, so the file is written and closed by the end of the statement.
    for (const auto& name : removed) std::ofstream(root / name) << "x";
    for (const auto& name : kept) std::ofstream(root / name) << "x";
    fs::create_directories(root / "gameState.dat.tmp-7");  // a folder is not ours

    FileStore& store = FileStore::instance();
    store.setStorageDir(root.string());
    // Setting the folder must not clear anything by itself: 3 + 6 files and the one folder make 10
    // entries.
    EXPECT_EQ(folderEntries(root).size(), removed.size() + kept.size() + 1);  // nothing yet
    EXPECT_EQ(store.removeTemporariesOf({"gameVars.dat", "gameState.dat"}), 3);

    std::vector<std::string> expected = kept;
    expected.push_back("gameState.dat.tmp-7");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderEntries(root), expected);
    ASSERT_EQ(logged.size(), 3u);
    // The order of removal is not fixed, so each name is looked for in the whole log; with three
    // lines in all, none is reported twice.
    for (const auto& name : removed) {
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line == "file store: removed " + name + ", left by an interrupted save";
        })) << name;
    }
}

TEST_F(FileStoreTest, MoveAsideToAFreeNameReplacesNothing) {
    const std::string path = (root / "gameVars.dat").string();
    EXPECT_EQ(FileStore::moveAsideToFreeName(path, ".damaged"), std::nullopt);
    fs::create_directories(root / "gameVars.dat.damaged");  // in the way: a folder
    // The plain name is taken by the folder, so the first round gets -2, and the second finds that
    // taken as well and gets -3.
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(FileStore::writeFileAtomic(path, text));
        EXPECT_TRUE(FileStore::moveAsideToFreeName(path, ".damaged").has_value());
    }
    EXPECT_FALSE(FileStore::exists(path));
    EXPECT_TRUE(fs::is_directory(root / "gameVars.dat.damaged"));
    EXPECT_EQ(FileStore::readFile(path + ".damaged-2"), "first");
    EXPECT_EQ(FileStore::readFile(path + ".damaged-3"), "second");
    // A dangling link takes its name too.
    ASSERT_TRUE(FileStore::writeFileAtomic(path, "third"));
    // An existence test that follows links would call this name free, since the target is missing,
    // and the move would then replace the link.
    fs::create_symlink(root / "nowhere", path + ".damaged-4");
    EXPECT_EQ(FileStore::moveAsideToFreeName(path, ".damaged"), path + ".damaged-5");
}

TEST_F(FileStoreTest, MoveAsideRenamesAFileOnly) {
    const std::string path = (root / "gameVars.dat").string();
    const std::string aside = path + ".damaged";
    EXPECT_FALSE(FileStore::moveAside(path, aside));
    ASSERT_TRUE(FileStore::writeFileAtomic(path, "first"));
    ASSERT_TRUE(FileStore::moveAside(path, aside));
    ASSERT_TRUE(FileStore::writeFileAtomic(path, "second"));
    // Unlike moveAsideToFreeName, this replaces an earlier file at the target, so "second" is what
    // remains.
    ASSERT_TRUE(FileStore::moveAside(path, aside));
    EXPECT_FALSE(FileStore::exists(path));
    EXPECT_EQ(FileStore::readFile(aside), "second");
    fs::create_directories(root / "folder");
    EXPECT_FALSE(FileStore::moveAside((root / "folder").string(), aside));
}

TEST(SafeNameTest, AcceptsOnlyWordSegments) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Accepted names are letters, digits and underscores in segments parted by single slashes.
    // Dots are refused altogether, which rules out ".." and file extensions, and so are bytes
    // beyond ASCII.
    const Case cases[] = {
        {"forest_1", true},     {"area2/scene_3", true}, {"A/b/C_9", true}, {"", false},
        {"/abs", false},        {"trail/", false},       {"a//b", false},   {"..", false},
        {"a/../b", false},      {"a.xml", false},        {"a b", false},    {"a\\b", false},
        {"caf\xc3\xa9", false}, {"a-b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSafeRelativeName(c.name), c.safe);
    }
    // The view carries its length, so the zero byte is part of the name; as a plain C string it
    // would end after "a", which is a valid name.
    EXPECT_FALSE(isSafeRelativeName(std::string_view("a\0b", 3)));
    // The limit itself is still allowed; one character more is not.
    EXPECT_TRUE(isSafeRelativeName(std::string(MAX_SAFE_NAME_LENGTH, 'a')));
    EXPECT_FALSE(isSafeRelativeName(std::string(MAX_SAFE_NAME_LENGTH + 1, 'a')));
}
}  // namespace
}  // namespace platform
