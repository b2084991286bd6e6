/*
 * Checks key lookup against string tables parsed from inline XML. Tests pass their text to load(),
 * which parses it and hands the document to the shared LocaleManager, and then read entries back
 * through text(). A key with no entry comes back as itself, so a lookup has no separate failure
 * value. The table lives in a singleton, so the reset in TearDown() keeps one test's entries from
 * reaching the next.
 */
#include <gtest/gtest.h>

#include "infra/managers/LocaleManager.h"
#include "platform/runtime/Singleton.h"

namespace {

class LocaleManagerTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Singletons::resetForTests(); }
    void load(const char* xml) {
        pugi::xml_document doc;
        // A failed ASSERT returns from this helper alone, so after malformed XML the calling test
        // runs on with the table it had before.
        ASSERT_TRUE(doc.load_string(xml));
        LocaleManager::instance().setLanguage(doc);
    }
    std::string text(const char* key) { return LocaleManager::instance().getText(key); }
};

TEST_F(LocaleManagerTest, KeyBeforeAnyLanguage) {
    EXPECT_EQ(text("menu_play"), "menu_play");
}

TEST_F(LocaleManagerTest, ReadsEntriesOfATable) {
    load(R"(<?xml version="1.0" encoding="UTF-8"?>
<resources>
  <!-- MENU -->
  <string name="menu_play">  Play  </string>
  <string name="two_lines">first&#10;second &amp; more</string>
  <string name="dup">old</string>
  <string name="dup">new</string>
  <string name="empty"></string>
  <string>no name</string>
  <other name="any_element">kept</other>
</resources>)");
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"menu_play", "Play"},  {"two_lines", "first\nsecond & more"},
        {"dup", "new"},         {"empty", ""},
        {"", "no name"},        {"any_element", "kept"},
        {"missing", "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(text(c.key), c.text);
    }
}

TEST_F(LocaleManagerTest, SwitchingReplacesEveryEntryAndEmptyDocumentChangesNothing) {
    load(
        R"(<resources><string name="only_old">old</string><string name="both">a</string></resources>)");
    load(R"(<resources><string name="both">b</string></resources>)");
    EXPECT_EQ(text("only_old"), "only_old");
    EXPECT_EQ(text("both"), "b");
    LocaleManager::instance().setLanguage(pugi::xml_document{});
    EXPECT_EQ(text("both"), "b");
}
}  // namespace
