#include "platform/assets/AssetLoadJob.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/assets/AssetWorkers.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/RefusedPictures.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/media/AudioDevice.h"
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

// Reads a picture file and decodes it, unless its header states a size past the limits: such a
// picture is refused with one log line and, while its file stays as it was, not read again.
std::optional<std::string> readPicture(const std::string& path,
                                       const AssetLoadJob::Settings& settings,
                                       std::optional<DecodedImage>& image, bool& refused) {
    if (settings.refused && settings.refused->isRefused(path)) {
        refused = true;
        return std::nullopt;
    }
    auto bytes = FileStore::readFile(path);
    if (!bytes || !settings.decoder) return bytes;
    if (std::optional<ImageSize> size = ImageHeader::read(*bytes)) {
        std::string_view why =
            ImageHeader::refusal(*size, settings.maxPictureSide, settings.maxPictureBytes);
        if (!why.empty()) {
            logLine("asset manager: picture " + path + " of " + std::to_string(size->width) + "x" +
                    std::to_string(size->height) + " not decoded: " + std::string(why) + " (" +
                    std::to_string(settings.maxPictureSide) + " pixels a side, " +
                    std::to_string(settings.maxPictureBytes >> 20) + " MiB)");
            if (settings.refused) settings.refused->refuse(path);
            refused = true;
            return bytes;
        }
    }
    image = settings.decoder->decode(*bytes);
    return bytes;
}

// A compressed GPU texture cannot be uploaded here; its picture is read from the file itself
// when that is an image we decode, else from the image of the same name beside it.
std::optional<std::string> readTextureBytes(const std::string& fullPath, const AssetEntry& entry,
                                            const AssetLoadJob::Settings& settings,
                                            std::optional<DecodedImage>& image, bool& refused) {
    auto bytes = readPicture(fullPath, settings, image, refused);
    if (image || refused || AssetNaming::extension(entry.path) != "atf") return bytes;
    const std::string stem = fullPath.substr(0, fullPath.size() - 3);
    for (const char* ext : {"png", "jpg"}) {
        auto other = readPicture(stem + ext, settings, image, refused);
        if (image || refused) return other;
    }
    return bytes;
}

// Decodes the texture's file again, for a GPU context that was lost. The installed decoder is
// asked at that time, as the one used for loading may be gone by then; a decoder of the
// manager's own is used as it is.
TextureRoot::PixelSource sourceOf(const std::string& fullPath, const AssetEntry& entry,
                                  const AssetLoadJob::Settings& settings) {
    const bool installed = settings.decoder == ImageDecoder::installed();
    return [fullPath, entry, settings, installed]() -> std::vector<std::uint8_t> {
        AssetLoadJob::Settings now = settings;
        if (installed) now.decoder = ImageDecoder::installed();
        std::optional<DecodedImage> image;
        bool refused = false;
        readTextureBytes(fullPath, entry, now, image, refused);
        if (!image) return {};
        return std::move(image->rgba);
    };
}

// How many files the worker threads may be ahead of the main thread: enough to keep them busy
// through a pass and its frame, few enough to bound the decoded pixels held waiting.
constexpr std::size_t kFilesAhead = 24;

}  // namespace

// One file read and decoded, everything but its entry into the store.
struct AssetLoadJob::Prepared {
    std::optional<std::string> bytes;  // the file read (for a texture: the picture's file)
    std::shared_ptr<Texture> texture;
    TextureRoot::PixelSource source;  // the texture's, set once it is on the GPU
    std::shared_ptr<pugi::xml_document> xml;
    std::optional<nlohmann::json> json;
    std::unique_ptr<AudioDevice::DecodedSound> sound;
    std::vector<std::string> logLines;  // logged while preparing, written when it is stored
    bool refused = false;               // a picture too large to decode, logged once
};

// The results of the worker threads, shared with them: the job may end before they do.
struct AssetLoadJob::Batch {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Prepared>> results;
    std::vector<bool> started;  // by a worker, or by the main thread that could not wait
    int running = 0;
    bool stopped = false;
};

AssetLoadJob::AssetLoadJob(std::vector<AssetEntry> entries, Settings settings,
                           std::uint64_t generation, std::function<void(double)> onProgress)
    : entries_(std::move(entries)),
      settings_(std::move(settings)),
      generation_(generation),
      onProgress_(std::move(onProgress)),
      batch_(std::make_shared<Batch>()) {
    if (AudioDevice::current()->decodesOnAnyThread()) audio_ = AudioDevice::current();
    batch_->results.resize(entries_.size());
    batch_->started.resize(entries_.size());
    postAhead();
}

AssetLoadJob::~AssetLoadJob() {
    // What the workers made is freed here, on the main thread, like every other asset.
    std::vector<std::optional<Prepared>> left;
    std::unique_lock lock(batch_->mutex);
    batch_->stopped = true;
    batch_->changed.wait(lock, [this] { return batch_->running == 0; });
    left = std::move(batch_->results);
    batch_->results.clear();
}

void AssetLoadJob::postAhead() {
    AssetWorkers& workers = AssetWorkers::shared();
    if (workers.threadCount() == 0) return;
    const std::size_t end = std::min(entries_.size(), next_ + kFilesAhead);
    for (; posted_ < end; ++posted_) {
        workers.post([batch = batch_, entry = entries_[posted_], settings = settings_,
                      audio = audio_, index = posted_] {
            {
                std::lock_guard lock(batch->mutex);
                if (batch->stopped || batch->started[index]) return;
                batch->started[index] = true;
                ++batch->running;
            }
            Prepared prepared = prepare(entry, settings, audio);
            {
                std::lock_guard lock(batch->mutex);
                batch->results[index] = std::move(prepared);
                --batch->running;
            }
            batch->changed.notify_all();
        });
    }
}

AssetLoadJob::Prepared AssetLoadJob::takePrepared(std::size_t index) {
    if (index >= posted_) return prepare(entries_[index], settings_, audio_);
    std::unique_lock lock(batch_->mutex);
    if (!batch_->started[index]) {
        // No worker got to it yet (all busy, or not given a core on a loaded machine): waiting
        // would take longer than doing it here.
        batch_->started[index] = true;
        lock.unlock();
        return prepare(entries_[index], settings_, audio_);
    }
    batch_->changed.wait(lock, [&] { return batch_->results[index].has_value(); });
    Prepared prepared = std::move(*batch_->results[index]);
    batch_->results[index].reset();
    return prepared;
}

AssetLoadJob::Prepared AssetLoadJob::prepare(const AssetEntry& entry, const Settings& settings,
                                             const std::shared_ptr<AudioDevice>& audio) {
    Prepared prepared;
    setThreadLogBuffer(&prepared.logLines);
    const std::string fullPath = join(settings.root, entry.path);
    switch (entry.kind) {
        case AssetKind::Texture: {
            std::optional<DecodedImage> image;
            prepared.bytes = readTextureBytes(fullPath, entry, settings, image, prepared.refused);
            if (image && image->width > 0 && image->height > 0) {
                prepared.texture =
                    Texture::fromPixels(image->width, image->height, std::move(image->rgba),
                                        settings.textureScale, entry.options.repeat);
                if (prepared.texture) prepared.source = sourceOf(fullPath, entry, settings);
            }
            break;
        }
        case AssetKind::Xml:
            prepared.bytes = FileStore::readFile(fullPath);
            if (prepared.bytes) {
                auto doc = std::make_shared<pugi::xml_document>();
                // No DTD processing: pugixml skips a DOCTYPE and never expands custom entities.
                auto result = doc->load_buffer(prepared.bytes->data(), prepared.bytes->size(),
                                               pugi::parse_default | pugi::parse_trim_pcdata);
                if (result && doc->document_element()) prepared.xml = std::move(doc);
            }
            break;
        case AssetKind::Json:
            prepared.bytes = FileStore::readFile(fullPath);
            if (prepared.bytes) {
                auto value = nlohmann::json::parse(*prepared.bytes, nullptr, false);
                if (!value.is_discarded()) prepared.json = std::move(value);
            }
            break;
        case AssetKind::Sound:
            prepared.bytes = FileStore::readFile(fullPath);
            if (prepared.bytes && audio)
                prepared.sound = audio->decodeSoundAnyThread(*prepared.bytes);
            break;
        case AssetKind::BitmapFont:
        case AssetKind::Unknown:
            prepared.bytes = FileStore::readFile(fullPath);
            break;
    }
    setThreadLogBuffer(nullptr);
    return prepared;
}

bool AssetLoadJob::runPass(AssetStore& store) {
    if (finished_) return true;
    int files = 0;
    std::size_t bytes = 0;
    while (next_ < entries_.size() && files < settings_.filesPerPass &&
           bytes < settings_.bytesPerPass) {
        bytes += loadEntry(entries_[next_], takePrepared(next_), store);
        ++next_;
        ++files;
        postAhead();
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

std::size_t AssetLoadJob::loadEntry(const AssetEntry& entry, Prepared prepared, AssetStore& store) {
    for (const std::string& line : prepared.logLines) logLine(line);
    const std::optional<std::string>& bytes = prepared.bytes;
    const std::size_t size = bytes ? bytes->size() : 0;
    if (entry.kind == AssetKind::Texture) {
        if (!prepared.texture) {
            if (!prepared.refused) logCannotLoad(entry.path);
            return size;
        }
        // On the GPU now, so that the decoded pixels are let go. Giving a picture's memory back
        // to the system takes longer than the upload; a worker does it, ahead of its queue.
        TextureRoot& root = *prepared.texture->root();
        if (RenderContext::backend() && root.gpuId() != 0) {
            AssetWorkers::shared().postFirst([pixels = root.takePixels()]() mutable {
                std::vector<std::uint8_t>().swap(pixels);
            });
        }
        root.setSource(std::move(prepared.source));
        AssetStore::addFirst(store.textures, entry.name, std::move(prepared.texture), entry.path);
        return size;
    }

    if (!bytes) {
        logCannotLoad(entry.path);
        return 0;
    }
    switch (entry.kind) {
        case AssetKind::Xml: {
            if (!prepared.xml) {
                logCannotLoad(entry.path);
                break;
            }
            pugi::xml_node root = prepared.xml->document_element();
            const bool isAtlas = std::string_view(root.name()) == "TextureAtlas";
            std::string imageName = AssetNaming::baseName(root.attribute("imagePath").value());
            const bool stored =
                AssetStore::addFirst(store.xml, entry.name, std::move(prepared.xml), entry.path);
            if (isAtlas) {
                atlasXmls_.push_back(
                    {entry.name, entry.path, *bytes, std::move(imageName), stored});
            }
            break;
        }
        case AssetKind::Json: {
            if (!prepared.json) {
                logCannotLoad(entry.path);
                break;
            }
            AssetStore::addFirst(store.objects, entry.name,
                                 std::make_shared<nlohmann::json>(std::move(*prepared.json)),
                                 entry.path);
            break;
        }
        case AssetKind::BitmapFont:
            fonts_.push_back({entry.name, entry.path, *bytes});
            break;
        case AssetKind::Sound: {
            std::shared_ptr<Sound> sound;
            if (audio_ && audio_ == AudioDevice::current() && prepared.sound) {
                if (auto id = audio_->addDecodedSound(std::move(prepared.sound))) {
                    sound = std::make_shared<Sound>(audio_, *id);
                }
            }
            // A format the workers do not decode is decoded here, on the main thread.
            if (!sound) sound = Sound::fromBytes(*bytes);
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
    return size;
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
    if (!BitmapFont::isDescription(font.text)) {
        logCannotLoad(font.path + ": neither the XML nor the text form of a BMFont description");
        return;
    }
    // The page picture is found by name, as a texture or an atlas region.
    const std::string pageName = AssetNaming::baseName(BitmapFont::pageFile(font.text));
    auto page = pageName.empty() ? nullptr : store.findTexture(pageName);
    if (!page) {
        logCannotLoad(font.path + (pageName.empty() ? ": names no page 0 file"
                                                    : ": no page texture " + pageName));
        return;
    }
    auto bitmapFont = BitmapFont::fromDescription(font.text, std::move(page), font.path);
    if (!bitmapFont) {
        logCannotLoad(font.path);
        return;
    }
    store.addFont(font.name, std::move(bitmapFont), font.path);
}

}  // namespace platform
