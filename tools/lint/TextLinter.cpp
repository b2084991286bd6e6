/*
 * Checks the text tables in two ways. lintTexts compares the keys: those the screens need must be
 * in every language, and each table must have the keys of the others. lintFontGlyphs reads the
 * text files again, decodes their UTF-8 into code points and reports those for which the bitmap
 * font has no glyph.
 */
#include "tools/lint/TextLinter.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "tools/lint/SceneContext.h"

namespace lint {

namespace fs = std::filesystem;

void TextLinter::lintTexts(std::vector<LintFinding>& out) {
    SceneContext ctx;
    ctx.file = "text";
    ctx.out = &out;
    std::vector<std::string> screenKeys = {
        "init_start_allowed", "menu_play",    "settings_reset",   "settings_cancel_reset",
        "map_no_more_hints",  "map_solution", "map_solution_yes", "map_solution_no"};
    for (const auto& language : data_.languages()) {
        // Adds one key per language for its own name, and checkText then looks for each of them in
        // all the languages.
        screenKeys.push_back("settings_lang_" + language);
        if (data_.textKeys().count(language) == 0) {
            ctx.add(language + ".xml", "the text table of a listed language is missing");
        }
    }
    for (const auto& key : screenKeys) {
        refs_.checkText(ctx, "<string name=\"" + key + "\">", key);
    }
    // Goes through the pairs in both directions, so a key missing from either table is found. A
    // table compared with itself yields nothing.
    for (const auto& [language, keys] : data_.textKeys()) {
        for (const auto& [other, otherKeys] : data_.textKeys()) {
            for (const auto& key : keys) {
                if (otherKeys.count(key) == 0) {
                    ctx.add(other + ".xml",
                            "the key \"" + key + "\" of " + language + ".xml is missing");
                }
            }
        }
    }
}

// The bitmap font draws language 0 and every language's own name on the settings screen.
void TextLinter::lintFontGlyphs(std::vector<LintFinding>& out) {
    const std::string fontFile = "assets/fonts_hd/ENG/main_font.fnt";
    pugi::xml_document font;
    // The test for an empty list must stay, as front() is called on it below.
    if (data_.languages().empty() || !font.load_file((data_.dataDir() / fontFile).c_str())) {
        return;
    }
    std::set<std::uint32_t> glyphs;
    for (const auto& ch : font.child("font").child("chars").children("char")) {
        glyphs.insert(ch.attribute("id").as_uint());
    }
    // Shared by all files, so a missing glyph is reported once, with the first key found to use
    // it.
    std::set<std::uint32_t> reported;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(data_.dataDir() / "text", error)) {
        pugi::xml_document doc;
        if (entry.path().extension() != ".xml" || !doc.load_file(entry.path().c_str())) {
            continue;
        }
        const bool isFirst = entry.path().stem() == data_.languages().front();
        for (const auto& node : doc.child("resources").children("string")) {
            const std::string key = node.attribute("name").value();
            // rfind with position 0 tests whether the key starts with the prefix.
            if (!isFirst && key.rfind("settings_lang_", 0) != 0) {
                continue;
            }
            const std::string text = node.text().get();
            for (size_t i = 0; i < text.size();) {
                const auto c = static_cast<unsigned char>(text[i]);
                // The lead byte tells how many bytes follow, and the mask keeps its payload bits.
                // For the bytes C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9,
                // that is U+00E9.
                const int extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                                       : 3;
                std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
                // The bound on i + k keeps a sequence cut off at the end of the text from being
                // read past it.
                for (int k = 1; k <= extra && i + k < text.size(); ++k) {
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                }
                i += static_cast<size_t>(extra) + 1;
                // Control characters below 32, such as line breaks, are not looked up in the font.
                if (cp >= 32 && glyphs.count(cp) == 0 && reported.insert(cp).second) {
                    std::ostringstream hex;
                    hex << std::hex << std::uppercase << cp;
                    out.push_back({fontFile, "main_font",
                                   "no glyph for U+" + hex.str() + " used by \"" + key + "\" in " +
                                       entry.path().filename().string()});
                }
            }
        }
    }
}

}  // namespace lint
