#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class BitmapFont;

// The bitmap fonts that text fields can name, by name ("main_font"). The asset manager
// registers the fonts it loads under the file's base name. Registering a taken name replaces
// the font.
class BitmapFontRegistry {
public:
    static void add(const std::string& name, std::shared_ptr<BitmapFont> font);
    // Removes the name; with onlyIf, only while that font is the one registered.
    static void remove(std::string_view name, const BitmapFont* onlyIf = nullptr);
    // Null when no font has that name.
    static std::shared_ptr<BitmapFont> get(std::string_view name);
};

}  // namespace platform
