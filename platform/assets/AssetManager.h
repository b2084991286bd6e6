#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetOptions.h"

namespace pugi {
class xml_document;
}

namespace platform {

class AssetLoadJob;
class BitmapFont;
class ImageDecoder;
class Sound;
class Texture;
class TextureAtlas;

// Loads files of the install folder and keeps them by name: each asset is named by its file's
// base name (no folder, no extension). The kind follows the extension: .xml -> XML document
// (texts trimmed at their ends), .json -> JSON value, .png/.jpg -> texture at the manager's
// texture scale (a picture with an atlas XML of the same name becomes a texture atlas; a
// compressed .atf texture is served from its own bytes when they decode, else from the .png or
// .jpg of the same name beside it),
// .fnt -> bitmap font on its page texture (registered for text fields under its name),
// .ogg/.wav/.mp3 -> sound. Names are unique within a kind; a duplicate is logged and the first
// kept. A file that cannot be loaded is logged and skipped. Several managers may exist at once;
// each owns its assets, and destroying or purging one frees them. Main thread only.
class AssetManager {
public:
    using ProgressCallback = std::function<void(double ratio)>;

    explicit AssetManager(double textureScale = 1);
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    double textureScale() const;

    // Work per loop pass: at most this many files, and no new file once this many bytes were
    // read in the pass (at least one file a pass).
    void setPassBudget(int files, std::size_t bytes);

    // Queues a file, or every file of a folder and its sub-folders (in path order), given
    // relative to the install folder. Files of unknown kinds are skipped with a log line; a path
    // that leaves the install folder is refused with a log line.
    void enqueue(std::string_view relativePath, AssetOptions options = {});
    // Queues one file under a name of the caller's choice.
    void enqueueWithName(std::string_view relativePath, std::string name,
                         AssetOptions options = {});
    std::size_t numQueuedAssets() const;

    // Loads what is queued (the queue is then empty again) over the next loop passes on the
    // main task queue. onProgress gets rising ratios below 1 after each pass and exactly 1.0
    // once, when every file is in; for an empty queue 1.0 comes on the next pass. It is never
    // called inside loadQueue. Loads of several calls may run side by side.
    void loadQueue(ProgressCallback onProgress);
    bool isLoading() const;
    // Empties the queue and drops every running load: its callbacks never run again.
    void cancel();
    // cancel(), then removes every asset (fonts are unregistered).
    void purge();

    // Null / empty when there is no asset of that name and kind.
    std::shared_ptr<pugi::xml_document> getXml(std::string_view name) const;
    std::shared_ptr<nlohmann::json> getObject(std::string_view name) const;
    // A texture by name, else a region of that name of any atlas.
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    // Textures and atlas regions whose name starts with prefix, sorted by name.
    std::vector<std::shared_ptr<Texture>> getTextures(std::string_view prefix = "") const;
    std::vector<std::string> getTextureNames(std::string_view prefix = "") const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(std::string_view name) const;
    std::shared_ptr<Sound> getSound(std::string_view name) const;
    // Every sound's name, sorted.
    std::vector<std::string> getSoundNames() const;
    std::shared_ptr<BitmapFont> getBitmapFont(std::string_view name) const;
    std::vector<std::string> getObjectNames() const;
    std::vector<std::string> getTextureAtlasNames() const;

    // Registration in code; an asset of the same name and kind is replaced.
    void addXml(const std::string& name, std::shared_ptr<pugi::xml_document> doc);
    void addObject(const std::string& name, std::shared_ptr<nlohmann::json> value);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);

    void removeXml(std::string_view name);
    void removeTextureAtlas(std::string_view name);

private:
    struct Core;
    void addEntries(std::string_view relativePath, const std::string* name, AssetOptions options);
    static void schedule(const std::shared_ptr<Core>& core, std::shared_ptr<AssetLoadJob> job);

    std::shared_ptr<Core> core_;
};

}  // namespace platform
