/*
 * Checks the backend service against a temporary storage folder and a virtual clock. Events and
 * errors go into memory and, when a storage folder is set, into a log file of JSON lines; records
 * are read from files or from scripted answers and reach the callbacks only when the task queue
 * runs. The fixture rebuilds the singletons for each test, so the clock, log sink and storage
 * folder have to be set again each time.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/services/BackendService.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class BackendServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it discards the FileStore instance; a storage folder set
        // before it would be lost.
        platform::Singletons::resetForTests();
        Clocks::install(&clock, &clock);
        setLogSink([this](std::string_view line) { logged.emplace_back(line); });
        // Process id and test name keep parallel runs and different tests apart, and removing the
        // folder clears what an aborted run with the same name may have left.
        storage = fs::temp_directory_path() /
                  ("backend_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(storage);
        FileStore::instance().setStorageDir(storage.string());
    }
    void TearDown() override {
        fs::remove_all(storage);
        platform::Singletons::resetForTests();
        Clocks::install(nullptr, nullptr);
        // The sink captures this fixture, so it must not outlive it.
        setLogSink({});
    }
    BackendService& backend() { return BackendService::instance(); }
    // Tasks run at the time before the advance, so a delay that ends within this step is answered
    // on the next pass.
    void pass(double ms = 1000.0 / 60.0) {
        TaskQueue::main().runDue(clock.nowMs());
        clock.advance(ms);
    }
    // Loads a record and writes what came back into `answer`.
    void load(const std::string& id) {
        backend().loadRecord(
            id, [this](const json& r) { answer = "loaded " + r.dump(); },
            [this](const std::string& text, int status) {
                answer = "failed " + text + " " + std::to_string(status);
            });
    }
    // The assertion inside this helper marks the test as failed but returns only from the helper,
    // so the calling test goes on.
    void writeRecord(const std::string& relative, const std::string& text) {
        fs::create_directories((storage / relative).parent_path());
        ASSERT_TRUE(FileStore::writeFileAtomic((storage / relative).string(), text));
    }

    VirtualClock clock{5000};
    fs::path storage;
    std::vector<std::string> logged;
    std::string answer;
};

TEST_F(BackendServiceTest, InitKeepsIdAndVersionAndNeverShowsKey) {
    backend().init("game-42", "secret-key-123", "1.0.3");
    backend().logEvent("start", {{"k", 1}});
    EXPECT_TRUE(backend().initialized());
    EXPECT_EQ(backend().gameId(), "game-42");
    EXPECT_EQ(backend().version(), "1.0.3");
    // Comparing the whole log shows two things at once: the key is absent from it, and logEvent
    // adds no line of its own.
    EXPECT_EQ(logged, std::vector<std::string>{"backend: init game-42 1.0.3"});
    auto file = FileStore::readFile((storage / "backend_log.jsonl").string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->find("secret-key-123"), std::string::npos);
}

TEST_F(BackendServiceTest, EventsAndErrorsAppendJsonLines) {
    backend().logEvent("gameOver", {{"userData_str", "black"}, {"gameTime", 12}});
    backend().logError("uncaught: boom");
    // The byte 0xff is not valid UTF-8, and the JSON library throws on such text by default when
    // it serializes. The line must still be written, with the byte replaced by U+FFFD, which is EF
    // BF BD in UTF-8.
    backend().logEvent("broken \xff text", json::object());

    ASSERT_EQ(backend().loggedEvents().size(), 2u);
    EXPECT_EQ(backend().loggedEvents()[0].name, "gameOver");
    EXPECT_EQ(backend().loggedEvents()[0].properties["gameTime"], 12);
    EXPECT_EQ(backend().loggedErrors(), std::vector<std::string>{"uncaught: boom"});

    auto file = FileStore::readFile((storage / "backend_log.jsonl").string());
    ASSERT_TRUE(file);
    std::istringstream lines(*file);
    std::vector<json> parsed;
    // Parsing throws on a malformed line, so this also checks that each entry is complete JSON on
    // one line.
    for (std::string line; std::getline(lines, line);) parsed.push_back(json::parse(line));
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0]["type"], "event");
    EXPECT_EQ(parsed[0]["name"], "gameOver");
    EXPECT_EQ(parsed[0]["properties"]["userData_str"], "black");
    EXPECT_EQ(parsed[1]["type"], "error");
    EXPECT_EQ(parsed[1]["message"], "uncaught: boom");
    EXPECT_EQ(parsed[2]["name"], "broken \xef\xbf\xbd text");
}

TEST_F(BackendServiceTest, NoStorageFolderKeepsLogsInMemoryOnly) {
    // Drops the store that SetUp configured; the next instance has no storage folder.
    platform::Singleton<FileStore>::reset();
    backend().logEvent("e");
    EXPECT_EQ(backend().loggedEvents().size(), 1u);
    // A relative path here means the working directory, where a log written without a folder would
    // land.
    EXPECT_FALSE(fs::exists("backend_log.jsonl"));
    load("config");
    pass();
    EXPECT_EQ(answer, "failed record not found 0");
}

TEST_F(BackendServiceTest, StoredRecordsAnswerOnALaterPass) {
    writeRecord("records/config.json", R"({"adNetworksType": 4})");
    writeRecord("records/bad.json", "{not json");
    // Lies one level above the records folder, exactly where the id "../x" would lead if it were
    // joined to the path. The "not found" answer below shows that such an id does not reach it.
    writeRecord("x.json", R"({"escaped": true})");
    struct Case {
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        {"config", R"(loaded {"adNetworksType":4})"},
        {"missing", "failed record not found 0"},
        {"bad", "failed record not readable 0"},
        {"../x", "failed record not found 0"},
        {"", "failed record not found 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        answer.clear();
        load(c.id);
        EXPECT_EQ(answer, "");  // never inside the call
        pass();
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_F(BackendServiceTest, ScriptedAnswersComeAfterTheirDelay) {
    writeRecord("records/config.json", R"({"from": "file"})");
    backend().scriptRecord("config", {{"from", "script"}}, 500);
    load("config");
    // The load was made at 5000, so the answer is due at 5500. The three passes run at 5000, 5499
    // and about 5515.7, and only the last one is late enough.
    pass(499);
    pass();
    EXPECT_EQ(answer, "");
    pass();
    EXPECT_EQ(answer, R"(loaded {"from":"script"})");

    answer.clear();
    backend().scriptFailure("config", "timeout", 503, 100);
    load("config");
    // The second of these passes runs exactly 100 ms after the load, so a task due at the current
    // time already counts as due.
    pass(100);
    EXPECT_EQ(answer, "");
    pass();
    EXPECT_EQ(answer, "failed timeout 503");

    answer.clear();
    backend().scriptNeverAnswer("config");
    load("config");
    for (int i = 0; i < 600; ++i) pass();
    EXPECT_EQ(answer, "");
    // An unanswered record leaves no task waiting in the queue, rather than one with a very long
    // delay.
    EXPECT_TRUE(TaskQueue::main().empty());
}
}  // namespace
}  // namespace platform
