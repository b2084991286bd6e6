/*
 * Keeps the named fonts in one shared map that add, remove and get all reach through fonts(). The
 * map shares ownership of its fonts, so one handed out by get stays alive after its name is
 * removed or replaced.
 */
#include "platform/display/BitmapFontRegistry.h"

#include <map>

#include "platform/display/BitmapFont.h"
#include "platform/runtime/Singleton.h"

namespace platform {

namespace {
struct FontTable {
    std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> fonts;
};

std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>>& fonts() {
    return Singleton<FontTable>::instance().fonts;
}
}  // namespace

void BitmapFontRegistry::add(const std::string& name, std::shared_ptr<BitmapFont> font) {
    if (!font) {
        // The map therefore holds no null fonts, and null from get means the name is absent.
        remove(name);
        return;
    }
    fonts()[name] = std::move(font);
}

void BitmapFontRegistry::remove(std::string_view name, const BitmapFont* onlyIf) {
    auto it = fonts().find(name);
    if (it == fonts().end()) return;
    if (onlyIf && it->second.get() != onlyIf) return;
    fonts().erase(it);
}

std::shared_ptr<BitmapFont> BitmapFontRegistry::get(std::string_view name) {
    auto it = fonts().find(name);
    return it == fonts().end() ? nullptr : it->second;
}

}  // namespace platform
