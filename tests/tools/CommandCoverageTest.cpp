#include <gtest/gtest.h>

#include "tools/lint/CommandVocabulary.h"
#include "tools/lint/ContentLinter.h"

namespace {

// The demo adventure shows every command of the vocabulary at least once.
TEST(CommandCoverage, DemoScenesUseEveryCommand) {
    lint::ContentLinter linter(ADVENTURE_SOURCE_DATA);
    const auto used = linter.usedCommands();
    ASSERT_EQ(lint::CommandVocabulary::all().size(), 39u);
    std::string missing;
    for (const auto& command : lint::CommandVocabulary::all()) {
        if (used.count(command.name) == 0) {
            missing += " " + command.name;
        }
    }
    EXPECT_TRUE(missing.empty()) << "commands no scene file uses:" << missing;
}

// Scene changes show every transition; an empty or missing type is the cross-fade.
TEST(CommandCoverage, DemoScenesUseEveryTransition) {
    lint::ContentLinter linter(ADVENTURE_SOURCE_DATA);
    const auto used = linter.usedArgs("loadScene", "trans");
    std::string missing;
    for (const char* trans : {"flyFromL", "flyFromR", "flyFromT", "flyFromB", "zoomIn", "zoomOut",
                              "overlayIn", "overlayOut"}) {
        if (used.count(trans) == 0) {
            missing += std::string(" ") + trans;
        }
    }
    if (used.count("") == 0 && used.count("crossFade") == 0) {
        missing += " crossFade";
    }
    EXPECT_TRUE(missing.empty()) << "transitions no scene file uses:" << missing;
}

}  // namespace
