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

}  // namespace
