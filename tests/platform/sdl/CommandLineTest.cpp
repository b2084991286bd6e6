/*
 * Feeds argument lists, without a program name, to CommandLine::parse and checks the outcome, the
 * options and the error text. The second parameter is the data folder that applies when --data is
 * absent.
 */
#include <gtest/gtest.h>

#include "platform/sdl/CommandLine.h"

namespace platform {
namespace {

using Outcome = CommandLine::Outcome;

TEST(CommandLineTest, OptionsAreReadIntoTheAppOptions) {
    auto r = CommandLine::parse(
        {"--data", "/d", "--save-dir", "/s", "--size", "2560x1600", "--headless", "--frames", "120",
         "--script", "in.txt", "--screenshot", "out.png", "--keep-running-unfocused"},
        "/default");
    ASSERT_EQ(r.outcome, Outcome::Run);
    EXPECT_EQ(r.options.dataDir, "/d");
    EXPECT_EQ(r.options.saveDir, "/s");
    EXPECT_EQ(r.options.width, 2560);
    EXPECT_EQ(r.options.height, 1600);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.scriptFile, "in.txt");
    EXPECT_EQ(r.options.screenshotFile, "out.png");
    EXPECT_TRUE(r.options.keepRunningUnfocused);

    // An empty list is a valid run, in which each option keeps its default.
    auto defaults = CommandLine::parse({}, "/default");
    ASSERT_EQ(defaults.outcome, Outcome::Run);
    EXPECT_EQ(defaults.options.dataDir, "/default");
    EXPECT_EQ(defaults.options.saveDir, "");
    EXPECT_EQ(defaults.options.width, 1024);
    EXPECT_EQ(defaults.options.height, 600);
    EXPECT_FALSE(defaults.options.headless);
    // A negative count marks that no --frames was given. The command line cannot ask for it, since
    // "--frames -1" is an error.
    EXPECT_LT(defaults.options.frames, 0);
}

TEST(CommandLineTest, BadOptionsAreErrorsAndHelpIsHelp) {
    // Each row is a whole command line. Numbers must be plain digits: 1.5 and 1e3 are refused
    // although both are numbers, and 10x10x is refused for its tail. An option without its value
    // is an error, and so is an empty data folder.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},         {"--size"},         {"--size", "1024"},    {"--size", "0x600"},
        {"--size", "x600"},  {"--size", "-5x5"}, {"--size", "99999x9"}, {"--size", "10x10x"},
        {"--frames"},        {"--frames", "-1"}, {"--frames", "1.5"},   {"--frames", "ten"},
        {"--frames", "1e3"}, {"--data"},         {"--data", ""},        {"--screenshot"},
        {"--headless", "x"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        auto r = CommandLine::parse(args, "/default");
        EXPECT_EQ(r.outcome, Outcome::Error);
        EXPECT_FALSE(r.error.empty());
    }
    // Help wins over the unknown option that follows it.
    EXPECT_EQ(CommandLine::parse({"--headless", "--help", "--bogus"}, "").outcome, Outcome::Help);
    EXPECT_NE(CommandLine::usage("adventure").find("--keep-running-unfocused"), std::string::npos);
}

}  // namespace
}  // namespace platform
