#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a file holds, judged by its extension.
enum class AssetKind { Xml, Json, Texture, BitmapFont, Sound, Unknown };

// How files become assets: the name of an asset, its kind, and the clean form of a relative path.
class AssetNaming {
public:
    // The file name without folder and without its last extension: "a/b/ui.png" -> "ui".
    static std::string baseName(std::string_view path);
    // The last extension in lower case without the dot; empty when there is none.
    static std::string extension(std::string_view path);
    static AssetKind kindOf(std::string_view path);

    // A relative path with "." and empty segments dropped and ".." applied; a leading "/" is
    // ignored. nullopt when the path would leave its root. Backslashes are no separators.
    static std::optional<std::string> normalise(std::string_view relative);
};

}  // namespace platform
