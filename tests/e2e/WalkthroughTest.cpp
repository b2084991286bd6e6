#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Main.h"
#include "core/GameEngine.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Lifecycle.h"
#include "platform/runtime/Singleton.h"
#include "tests/support/GameStart.h"
#include "tests/support/Harness.h"

namespace {

// One line of walkthrough.txt (its header describes the forms).
struct WalkStep {
    enum class Kind { Tap, Check, Restart };
    int line = 0;
    long long frame = 0;
    Kind kind = Kind::Tap;
    double x = 0, y = 0;
    std::string file, path, value;
};

std::optional<std::vector<WalkStep>> parseWalkthrough(const std::string& text, std::string& error) {
    std::vector<WalkStep> steps;
    std::istringstream lines(text);
    std::string lineText;
    long long segmentFrame = 0;  // frames restart with each program
    for (int number = 1; std::getline(lines, lineText); ++number) {
        if (lineText.empty() || lineText[0] == '#') continue;
        std::istringstream in(lineText);
        WalkStep step;
        step.line = number;
        std::string word;
        if (!(in >> step.frame >> word)) {
            error = "line " + std::to_string(number) + ": no frame and action";
            return std::nullopt;
        }
        bool ok = true;
        if (word == "tap") {
            ok = static_cast<bool>(in >> step.x >> step.y);
        } else if (word == "check") {
            step.kind = WalkStep::Kind::Check;
            ok = static_cast<bool>(in >> step.file >> step.path >> step.value) &&
                 (step.file == "gameVars.dat" || step.file == "gameState.dat");
        } else if (word == "restart") {
            step.kind = WalkStep::Kind::Restart;
        } else {
            ok = false;
        }
        std::string rest;
        if (!ok || (in >> rest) || step.frame < segmentFrame) {
            error = "line " + std::to_string(number) + ": cannot read \"" + lineText + "\"";
            return std::nullopt;
        }
        segmentFrame = step.kind == WalkStep::Kind::Restart ? 0 : step.frame;
        steps.push_back(step);
    }
    return steps;
}

// The value a check names in a saved file, as text; nullopt with the reason when it has none.
std::optional<std::string> savedValue(const std::string& content, const WalkStep& check,
                                      std::string& error) {
    if (check.file == "gameVars.dat") {
        const auto json = nlohmann::json::parse(content, nullptr, false);
        if (json.is_discarded()) {
            error = "not JSON";
            return std::nullopt;
        }
        const nlohmann::json::json_pointer pointer(check.path);
        if (!json.contains(pointer)) {
            error = "no value";
            return std::nullopt;
        }
        const auto& value = json.at(pointer);
        if (value.is_number()) {
            // 1 and 1.0 read the same.
            std::ostringstream number;
            number << value.get<double>();
            return number.str();
        }
        return value.is_string() ? value.get<std::string>() : value.dump();
    }
    pugi::xml_document tree;
    if (!tree.load_string(content.c_str())) {
        error = "not XML";
        return std::nullopt;
    }
    try {
        const pugi::xpath_query query(check.path.c_str());
        if (query.return_type() == pugi::xpath_type_node_set && !query.evaluate_node(tree)) {
            error = "no node";
            return std::nullopt;
        }
        return query.evaluate_string(tree);
    } catch (const pugi::xpath_exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

// The game in the headless harness on one save folder, started and quit as a player would.
class Player {
public:
    explicit Player(std::string saveDir) : saveDir_(std::move(saveDir)) {}
    ~Player() { quit(false); }

    bool start() {
        test_support::Harness::Options options;
        options.saveDir = saveDir_;
        harness_ = test_support::GameStart::harness(options);
        frame_ = 0;
        return harness_->ok();
    }

    // The window closes: the game hears that it is exiting, and the program ends.
    void quit(bool closeWindow = true) {
        if (!harness_) return;
        if (closeWindow) platform::Lifecycle::instance().closeRequested();
        Main::Instance::reset();
        harness_.reset();
        platform::Singletons::resetForTests();  // the engine keeps the services of the game it
                                                // played
    }

    // Runs up to the given frame of this program, then taps in it.
    void tapAt(long long frame, double x, double y) {
        runTo(frame - 1);
        harness_->tap(x, y);
        ++frame_;
    }
    void runTo(long long frame) {
        if (frame > frame_) harness_->step(static_cast<int>(frame - frame_));
        frame_ = std::max(frame_, frame);
    }

    std::optional<std::string> savedFile(const std::string& name) const {
        return platform::FileStore::readFile((std::filesystem::path(saveDir_) / name).string());
    }

private:
    std::string saveDir_;
    std::unique_ptr<test_support::Harness> harness_;
    long long frame_ = 0;
};

// A save folder of the test's own, removed afterwards.
struct SaveFolder {
    SaveFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "adventure-walkthrough-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~SaveFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The demo played from the boot tap to the end of the story by the taps of walkthrough.txt,
// with the player quitting in the middle and starting again on the same save folder; the saved
// files are checked where the walkthrough says. This guards the scene scripts, the game-state
// tree, saving and restoring, and the art's touch rectangles together.
TEST(Walkthrough, PlaysTheStoryThroughAQuitAndARestart) {
    const std::string file = std::string(ADVENTURE_SOURCE_DIR) + "/tests/e2e/walkthrough.txt";
    const auto text = platform::FileStore::readFile(file);
    ASSERT_TRUE(text) << file;
    std::string error;
    const auto steps = parseWalkthrough(*text, error);
    ASSERT_TRUE(steps) << error;

    SaveFolder folder;
    ASSERT_FALSE(folder.path.empty());
    Player player(folder.path);
    ASSERT_TRUE(player.start());
    int checks = 0, restarts = 0;
    for (const WalkStep& step : *steps) {
        SCOPED_TRACE("walkthrough.txt:" + std::to_string(step.line));
        switch (step.kind) {
            case WalkStep::Kind::Tap:
                player.tapAt(step.frame, step.x, step.y);
                break;
            case WalkStep::Kind::Restart:
                player.runTo(step.frame);
                player.quit();
                ASSERT_TRUE(player.start());
                ++restarts;
                break;
            case WalkStep::Kind::Check: {
                player.runTo(step.frame);
                const auto content = player.savedFile(step.file);
                if (!content) {
                    ADD_FAILURE() << step.file << " is missing";
                    break;
                }
                const auto value = savedValue(*content, step, error);
                if (!value) {
                    ADD_FAILURE() << step.file << " " << step.path << ": " << error;
                } else {
                    EXPECT_EQ(*value, step.value) << step.file << " " << step.path;
                }
                ++checks;
                break;
            }
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The data must keep exercising what the test is for.
    EXPECT_GT(restarts, 0) << "the walkthrough never restarts the game";
    EXPECT_GT(checks, 0) << "the walkthrough checks no saved file";
}
}  // namespace
