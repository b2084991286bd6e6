/*
 * Tests saving several files as one unit, first the batch format and its recovery, then the
 * background writer built on it. A batch is encoded into a journal, so that a start after an
 * interruption can finish it from there, or drop it if the journal is not whole. The writer takes
 * batches through submit, joins those that wait while another is being written, and hands back a
 * result for each batch written. The tests stop its thread at a chosen point with a step hook and
 * a gate, and call flush before they read files or results, except where dropping the writer must
 * do that work.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/FileBatch.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SaveWriter.h"
#include "platform/runtime/Singleton.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Singletons::resetForTests();
        std::string pattern = (fs::temp_directory_path() / "save_writer_XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a string it
        // can change.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setLogSink([this](std::string_view line) { logged.emplace_back(line); });
        // The list is static and outlives the fixture, so results of an earlier test must be
        // cleared.
        reports().clear();
    }
    // The order matters: dropping the writer still writes what is queued, so the folder is removed
    // after it, and the sink, which captures this fixture, goes once the singletons are gone. The
    // error code keeps a failed cleanup from throwing.
    void TearDown() override {
        FileStore::setStepHook(nullptr);
        Singletons::resetForTests();
        setLogSink({});
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The marker tells a missing file apart from an empty one.
    std::string read(const std::string& name) const {
        return FileStore::readFile((root / name).string()).value_or("<none>");
    }
    // Writes straight to the file, not through the store, so a test can lay out the state that an
    // interrupted save leaves.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(root / name, std::ios::binary) << text;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // keep is passed as a plain function and has no fixture to write to, so its results go to a
    // static list.
    static std::vector<SaveWriter::Result>& reports() {
        static std::vector<SaveWriter::Result> list;
        return list;
    }
    static void keep(const SaveWriter::Result& result) { reports().push_back(result); }

    fs::path root;
    std::vector<std::string> logged;
};

// The first contents hold a zero byte and a line break, neither of which may end a field when the
// journal is read back.
const std::vector<FileWrite> kBatch = {{"a.dat", std::string("one\0\n", 5)}, {"b.dat", "two"}};

TEST_F(SaveWriterTest, AJournalReadsBackOnlyWhole) {
    const std::string text = FileBatch::encode(kBatch);
    auto files = FileBatch::decode(text);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].name, "a.dat");
    EXPECT_EQ((*files)[0].contents, kBatch[0].contents);
    EXPECT_EQ((*files)[1].contents, "two");
    // Cuts the journal at each possible length, the empty text included: no beginning of it may
    // pass for a whole one.
    for (std::size_t size = 0; size < text.size(); ++size) {
        EXPECT_FALSE(FileBatch::decode(text.substr(0, size))) << size;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        // Flips one bit in one byte at a time, so damage anywhere, in lengths, names or contents,
        // has to be noticed.
        changed[i] ^= 0x20;
        EXPECT_FALSE(FileBatch::decode(changed)) << i;
    }
    // Names that would leave the folder, or name one file twice, are refused though whole.
    for (const std::vector<FileWrite>& bad :
         {std::vector<FileWrite>{{"../a.dat", "x"}, {"b.dat", "y"}},
          std::vector<FileWrite>{{"sub/a.dat", "x"}, {"b.dat", "y"}},
          std::vector<FileWrite>{{"..", "x"}}, std::vector<FileWrite>{{"", "x"}},
          std::vector<FileWrite>{{"a.dat", "x"}, {"a.dat", "y"}}, std::vector<FileWrite>{}}) {
        EXPECT_FALSE(FileBatch::decode(FileBatch::encode(bad)));
    }
}

TEST_F(SaveWriterTest, AStartFinishesTheBatchOfAJournalLeftBehind) {
    // Killed after the journal was in place and one file replaced.
    write("a.dat", kBatch[0].contents);
    write("b.dat", "old two");
    write(FileBatch::JOURNAL, FileBatch::encode(kBatch));
    write(std::string(FileBatch::JOURNAL) + ".tmp-123", "half a journal");
    write("b.dat.tmp-77", "left by the write of b");
    FileBatch::recover(root.string());
    EXPECT_EQ(read("a.dat"), kBatch[0].contents);
    EXPECT_EQ(read("b.dat"), "two");
    // The journal and its half-written temporary are gone, but the temporary of b.dat stays:
    // recovery does not clear up after the data files.
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.dat", "b.dat", "b.dat.tmp-77"}));
    EXPECT_EQ(logged, std::vector<std::string>{
                          "file store: finished the interrupted save of a.dat, b.dat"});

    // A journal that is not whole finishes nothing: the files stay as they are.
    logged.clear();
    write(FileBatch::JOURNAL, FileBatch::encode(kBatch).substr(0, 30));
    write("b.dat", "three");
    FileBatch::recover(root.string());
    EXPECT_EQ(read("b.dat"), "three");
    // The unreadable journal is removed as well, so the next start does not meet it again.
    EXPECT_FALSE(fs::exists(root / FileBatch::JOURNAL));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("cannot be read"), std::string::npos);
}

TEST_F(SaveWriterTest, ABatchWithAFileThatCannotBeWrittenChangesNoFile) {
    write("a.dat", "old one");
    // A folder in place of b.dat blocks the second file. a.dat comes first in the batch, so
    // writing the files one after the other would already have changed it.
    fs::create_directories(root / "b.dat");
    FileBatch::Written written = FileBatch::write(root.string(), kBatch);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(read("a.dat"), "old one");
    // Neither a journal nor a temporary is left; a journal here would make the next start try the
    // failed batch again.
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.dat", "b.dat"}));
}

// The writer's thread waits in its first step until the test lets it go.
std::mutex gateMutex;
// Signals both ways: that the writer has arrived and that the gate has opened. The gate's state is
// at namespace scope because the hook is a plain function, and the mutex guards both flags.
std::condition_variable gateChanged;
bool gateHeld = false;
bool writerAtGate = false;
// Reports its arrival, then sleeps until the gate opens. Waiting gives up the mutex, so the test
// can take it; the condition covers a gate opened before the wait begins and wakeups without
// cause.
void waitAtGate() {
    std::unique_lock lock(gateMutex);
    writerAtGate = true;
    gateChanged.notify_all();
    gateChanged.wait(lock, [] { return !gateHeld; });
}

TEST_F(SaveWriterTest, SavesThatQueueUpWhileOneIsWrittenJoinAndLandTogether) {
    SaveWriter& writer = SaveWriter::instance();
    {
        // The gate is closed before the hook is set and the batch submitted; otherwise the writer
        // could run straight through.
        std::lock_guard lock(gateMutex);
        gateHeld = true;
        writerAtGate = false;
    }
    FileStore::setStepHook(&waitAtGate);
    writer.submit(root.string(), kBatch, &keep);
    {
        std::unique_lock lock(gateMutex);
        // Once the writer is inside its first step, the first batch is under way and later saves
        // can no longer join it.
        gateChanged.wait(lock, [] { return writerAtGate; });
    }
    FileStore::setStepHook(nullptr);  // the next steps run freely
    // Two more saves while the first is held: they join into one.
    writer.submit(root.string(), {{"a.dat", "second one"}, {"b.dat", "second two"}}, &keep);
    // The joined batch keeps the latest contents of each name: a.dat from the second save, b.dat
    // and c.dat from the third.
    writer.submit(root.string(), {{"b.dat", "third two"}, {"c.dat", "third three"}}, &keep);
    EXPECT_TRUE(writer.busy());
    {
        // The gate must open before flush(), which would otherwise wait for a writer that waits
        // for this thread.
        std::lock_guard lock(gateMutex);
        gateHeld = false;
    }
    gateChanged.notify_all();
    writer.flush();
    EXPECT_FALSE(writer.busy());

    EXPECT_EQ(read("a.dat"), "second one");
    EXPECT_EQ(read("b.dat"), "third two");
    EXPECT_EQ(read("c.dat"), "third three");
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    // Three saves give two results, since the joined pair is written and reported as one batch of
    // three files.
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].names, (std::vector<std::string>{"a.dat", "b.dat"}));
    EXPECT_EQ(reports()[1].names, (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    EXPECT_TRUE(reports()[0].ok && reports()[1].ok);
    EXPECT_EQ(reports()[1].elapsedMs.size(), 3u);
}

TEST_F(SaveWriterTest, FailuresComeBackWithTheirLinesAndDroppingTheWriterWritesWhatIsQueued) {
    fs::create_directories(root / "b.dat");
    SaveWriter::instance().submit(root.string(), kBatch, &keep);
    SaveWriter::instance().flush();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_FALSE(reports()[0].ok);
    // The failure's log line travels in the result, for the receiver to log.
    ASSERT_EQ(reports()[0].logLines.size(), 1u);
    EXPECT_EQ(reports()[0].logLines[0].rfind("file store: cannot write ", 0), 0u);
    EXPECT_TRUE(logged.empty());  // not logged on the writer's thread

    fs::remove(root / "b.dat");
    SaveWriter::instance().submit(root.string(), kBatch, &keep);
    // There is no flush here: dropping the writer has to finish the queued batch before it
    // returns, or the read below would find no file.
    Singletons::resetForTests();
    EXPECT_EQ(read("b.dat"), "two");
}

}  // namespace
}  // namespace platform
