/*
 * Checks the path helpers against two tables: one breaks file paths into base name, lower-cased
 * extension and asset kind, the other reduces paths to a form relative to a root or refuses them.
 * Each row runs under a trace of its input path, so a failed expectation names the row it came
 * from.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetNaming.h"

namespace platform {
namespace {

TEST(AssetNamingTest, NamesAndKindsFollowTheFileName) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        AssetKind kind;
    };
    // The last dot splits the name, so my.file.name.xml gives my.file.name and xml. A dot in a
    // folder name, or one that starts the file name, does not split and leaves the extension
    // empty.
    const Case cases[] = {
        {"data/game_data/gameState.xml", "gameState", "xml", AssetKind::Xml},
        {"gameConfig.json", "gameConfig", "json", AssetKind::Json},
        {"a/b/ui.PNG", "ui", "png", AssetKind::Texture},
        {"photo.jpeg", "photo", "jpeg", AssetKind::Texture},
        {"scenes/forest/hall.atf", "hall", "atf", AssetKind::Texture},
        {"fonts/main_font.fnt", "main_font", "fnt", AssetKind::BitmapFont},
        {"sfx/_ui_click.ogg", "_ui_click", "ogg", AssetKind::Sound},
        {"music/bck_loop.mp3", "bck_loop", "mp3", AssetKind::Sound},
        {"sfx/door.wav", "door", "wav", AssetKind::Sound},
        {"my.file.name.xml", "my.file.name", "xml", AssetKind::Xml},
        {"folder.d/README", "README", "", AssetKind::Unknown},
        {".hidden", ".hidden", "", AssetKind::Unknown},
        {"notes.txt", "notes", "txt", AssetKind::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AssetNaming::baseName(c.path), c.name);
        EXPECT_EQ(AssetNaming::extension(c.path), c.extension);
        EXPECT_EQ(AssetNaming::kindOf(c.path), c.kind);
    }
}

TEST(AssetNamingTest, NormaliseKeepsPathsInsideTheRoot) {
    struct Case {
        const char* in;
        const char* out;  // null: refused
    };
    // A double dot may cancel a folder already kept, as in the third row, but not climb above the
    // start: in a/../../b the second one has nothing left to cancel. An empty string is a valid
    // result and differs from a refusal.
    const Case cases[] = {
        {"assets/sound/sfx", "assets/sound/sfx"},
        {"/assets//sound/./sfx/", "assets/sound/sfx"},
        {"assets/../text/ENG.xml", "text/ENG.xml"},
        {"", ""},
        {".", ""},
        {"..", nullptr},
        {"../secret", nullptr},
        {"/../data/assets", nullptr},
        {"a/../../b", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto result = AssetNaming::normalise(c.in);
        if (c.out) {
            // Stops the test here on a refusal, since reading an empty optional on the next line
            // would be undefined.
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(*result, c.out);
        } else {
            EXPECT_FALSE(result.has_value());
        }
    }
}

}  // namespace
}  // namespace platform
