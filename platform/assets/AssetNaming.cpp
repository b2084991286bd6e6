/*
 * Pure string work on paths: it reads no files and keeps no state. Name and extension are both cut
 * from the part after the last slash and split at the same dot, and the kind is chosen from the
 * lower-cased extension.
 */
#include "platform/assets/AssetNaming.h"

#include <vector>

namespace platform {

namespace {
std::string_view fileName(std::string_view path) {
    auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace

std::string AssetNaming::baseName(std::string_view path) {
    std::string_view name = fileName(path);
    auto dot = name.find_last_of('.');
    // A dot at the very start belongs to the name: ".png" stays ".png" here, and extension() finds
    // none in it, so its kind is Unknown.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string AssetNaming::extension(std::string_view path) {
    std::string_view name = fileName(path);
    auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) {
        // Only ASCII letters are folded, whatever the locale, so "UI.PNG" matches "png".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

AssetKind AssetNaming::kindOf(std::string_view path) {
    const std::string ext = extension(path);
    if (ext == "xml") return AssetKind::Xml;
    if (ext == "json") return AssetKind::Json;
    // Compressed GPU textures (.atf) are served from an image file: see AssetLoadJob.
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "atf") return AssetKind::Texture;
    if (ext == "fnt") return AssetKind::BitmapFont;
    if (ext == "ogg" || ext == "wav" || ext == "mp3") return AssetKind::Sound;
    return AssetKind::Unknown;
}

std::optional<std::string> AssetNaming::normalise(std::string_view relative) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // With "a/b" start runs 0, 2, 4 and stops past the size of 3; a trailing slash gives one last
    // empty segment, which is dropped.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            // "a/../b" becomes "b", while "a/../../b" has nothing left to pop at the second ".."
            // and is refused.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

}  // namespace platform
