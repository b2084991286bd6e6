#include "platform/assets/AssetLoadJob.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/media/Sound.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

void logCannotLoad(std::string_view path) {
    logLine("asset manager: cannot load " + std::string(path));
}

std::string join(const std::string& root, const std::string& relative) {
    if (root.empty()) return relative;
    if (relative.empty()) return root;
    return root.back() == '/' ? root + relative : root + "/" + relative;
}

// A compressed GPU texture cannot be uploaded here; its picture is read from the file itself
// when that is an image we decode, else from the image of the same name beside it.
std::optional<std::string> readTextureBytes(const std::string& fullPath, const AssetEntry& entry,
                                            const ImageDecoder* decoder,
                                            std::optional<DecodedImage>& image) {
    auto bytes = FileStore::readFile(fullPath);
    if (bytes && decoder) image = decoder->decode(*bytes);
    if (image || AssetNaming::extension(entry.path) != "atf") return bytes;
    const std::string stem = fullPath.substr(0, fullPath.size() - 3);
    for (const char* ext : {"png", "jpg"}) {
        auto other = FileStore::readFile(stem + ext);
        if (other && decoder) image = decoder->decode(*other);
        if (image) return other;
    }
    return bytes;
}

}  // namespace

AssetLoadJob::AssetLoadJob(std::vector<AssetEntry> entries, Settings settings,
                           std::uint64_t generation, std::function<void(double)> onProgress)
    : entries_(std::move(entries)),
      settings_(std::move(settings)),
      generation_(generation),
      onProgress_(std::move(onProgress)) {}

bool AssetLoadJob::runPass(AssetStore& store) {
    if (finished_) return true;
    int files = 0;
    std::size_t bytes = 0;
    while (next_ < entries_.size() && files < settings_.filesPerPass &&
           bytes < settings_.bytesPerPass) {
        bytes += loadEntry(entries_[next_], store);
        ++next_;
        ++files;
    }
    if (next_ < entries_.size()) return false;
    finish(store);
    return true;
}

double AssetLoadJob::ratio() const {
    if (finished_) return 1.0;
    if (entries_.empty()) return 0.0;
    return static_cast<double>(next_) / static_cast<double>(entries_.size() + 1);
}

std::size_t AssetLoadJob::loadEntry(const AssetEntry& entry, AssetStore& store) {
    const std::string fullPath = join(settings_.root, entry.path);
    if (entry.kind == AssetKind::Texture) {
        std::optional<DecodedImage> image;
        auto bytes = readTextureBytes(fullPath, entry, settings_.decoder, image);
        if (!image || image->width <= 0 || image->height <= 0) {
            logCannotLoad(entry.path);
            return bytes ? bytes->size() : 0;
        }
        auto texture = Texture::fromPixels(image->width, image->height, std::move(image->rgba),
                                           settings_.textureScale, entry.options.repeat);
        AssetStore::addFirst(store.textures, entry.name, std::move(texture), entry.path);
        return bytes->size();
    }

    auto bytes = FileStore::readFile(fullPath);
    if (!bytes) {
        logCannotLoad(entry.path);
        return 0;
    }
    switch (entry.kind) {
        case AssetKind::Xml: {
            auto doc = std::make_shared<pugi::xml_document>();
            // No DTD processing: pugixml skips a DOCTYPE and never expands custom entities.
            auto result = doc->load_buffer(bytes->data(), bytes->size(),
                                           pugi::parse_default | pugi::parse_trim_pcdata);
            if (!result || !doc->document_element()) {
                logCannotLoad(entry.path);
                break;
            }
            pugi::xml_node root = doc->document_element();
            const bool isAtlas = std::string_view(root.name()) == "TextureAtlas";
            std::string imageName = AssetNaming::baseName(root.attribute("imagePath").value());
            const bool stored =
                AssetStore::addFirst(store.xml, entry.name, std::move(doc), entry.path);
            if (isAtlas) {
                atlasXmls_.push_back(
                    {entry.name, entry.path, *bytes, std::move(imageName), stored});
            }
            break;
        }
        case AssetKind::Json: {
            auto value = nlohmann::json::parse(*bytes, nullptr, false);
            if (value.is_discarded()) {
                logCannotLoad(entry.path);
                break;
            }
            AssetStore::addFirst(store.objects, entry.name,
                                 std::make_shared<nlohmann::json>(std::move(value)), entry.path);
            break;
        }
        case AssetKind::BitmapFont:
            fonts_.push_back({entry.name, entry.path, *bytes});
            break;
        case AssetKind::Sound: {
            auto sound = Sound::fromBytes(*bytes);
            if (!sound) {
                logCannotLoad(entry.path);
                break;
            }
            AssetStore::addFirst(store.sounds, entry.name, std::move(sound), entry.path);
            break;
        }
        case AssetKind::Texture:
        case AssetKind::Unknown:
            logCannotLoad(entry.path);
            break;
    }
    return bytes->size();
}

void AssetLoadJob::finish(AssetStore& store) {
    for (const auto& atlasXml : atlasXmls_) buildAtlas(atlasXml, store);
    for (const auto& font : fonts_) buildFont(font, store);
    atlasXmls_.clear();
    fonts_.clear();
    finished_ = true;
}

void AssetLoadJob::buildAtlas(const AtlasXml& atlasXml, AssetStore& store) {
    // The picture is the texture of the XML's own name, else the one its imagePath names.
    std::string textureName = atlasXml.name;
    auto textureIt = store.textures.find(textureName);
    if (textureIt == store.textures.end() && !atlasXml.imageName.empty()) {
        textureName = atlasXml.imageName;
        textureIt = store.textures.find(textureName);
    }
    if (textureIt == store.textures.end()) return;  // stays a plain XML document

    std::string error;
    auto atlas = TextureAtlas::fromXml(textureIt->second, atlasXml.text, &error);
    if (!atlas) {
        logCannotLoad(atlasXml.path + (error.empty() ? "" : ": " + error));
        return;
    }
    if (!AssetStore::addFirst(store.atlases, atlasXml.name, std::move(atlas), atlasXml.path)) {
        return;
    }
    // The picture and its description now live on as the atlas.
    store.textures.erase(textureIt);
    if (atlasXml.storedAsXml) store.xml.erase(atlasXml.name);
}

void AssetLoadJob::buildFont(const FontFile& font, AssetStore& store) {
    // The page picture is found by name, as a texture or an atlas region.
    const std::string pageName = AssetNaming::baseName(BitmapFont::pageFile(font.text));
    auto page = pageName.empty() ? nullptr : store.findTexture(pageName);
    if (!page) {
        logCannotLoad(font.path + ": no page texture " + pageName);
        return;
    }
    auto bitmapFont = BitmapFont::fromXml(font.text, std::move(page), font.path);
    if (!bitmapFont) {
        logCannotLoad(font.path);
        return;
    }
    store.addFont(font.name, std::move(bitmapFont), font.path);
}

}  // namespace platform
