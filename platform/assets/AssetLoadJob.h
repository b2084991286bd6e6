#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetNaming.h"
#include "platform/assets/AssetOptions.h"
#include "platform/assets/ImageHeader.h"

namespace platform {

class AssetStore;
class AudioDevice;
class ImageDecoder;
class RefusedPictures;

// One file waiting to be loaded: its path relative to the install folder, the asset name it
// will get and how it is loaded.
struct AssetEntry {
    std::string path;
    std::string name;
    AssetOptions options;
    AssetKind kind = AssetKind::Unknown;
};

// The loading of one queue: reads and decodes its files a few at a time into a store, then
// pairs atlas pictures with their XML and builds bitmap fonts on their page textures. A file
// that cannot be read or decoded is logged and skipped. Runs on the main thread; the reading
// and decoding of the next files goes on ahead on the asset worker threads, while each file
// still enters the store, and its log lines are written, in queue order in the pass whose
// budget it falls in, as if it had been loaded there.
class AssetLoadJob {
public:
    struct Settings {
        std::string root;  // the install folder
        double textureScale = 1;
        const ImageDecoder* decoder = nullptr;  // null: no picture decodes
        int filesPerPass = 8;
        std::size_t bytesPerPass = 2u << 20;  // a pass stops after the file that passes this
        // Pictures are not decoded past these (their header tells): the renderer's longest
        // texture side, and the decoded bytes of one picture.
        int maxPictureSide = ImageHeader::kDefaultMaxSide;
        std::size_t maxPictureBytes = ImageHeader::kMaxBytes;
        // The pictures refused so far; null: none is remembered.
        std::shared_ptr<RefusedPictures> refused;
    };

    AssetLoadJob(std::vector<AssetEntry> entries, Settings settings, std::uint64_t generation,
                 std::function<void(double)> onProgress);
    // Stops the work not yet started and waits for the files being decoded.
    ~AssetLoadJob();
    AssetLoadJob(const AssetLoadJob&) = delete;
    AssetLoadJob& operator=(const AssetLoadJob&) = delete;

    // Loads the next files within the budget; true once every file is done and the atlases and
    // fonts of this queue are built.
    bool runPass(AssetStore& store);
    // Files done out of all files, below 1 until the job is finished.
    double ratio() const;
    bool finished() const { return finished_; }

    std::uint64_t generation() const { return generation_; }
    const std::function<void(double)>& onProgress() const { return onProgress_; }

private:
    struct AtlasXml {
        std::string name;
        std::string path;
        std::string text;
        std::string imageName;     // from the imagePath attribute, may be empty
        bool storedAsXml = false;  // false when the name was taken by an earlier document
    };
    struct FontFile {
        std::string name;
        std::string path;
        std::string text;
    };

    struct Prepared;
    struct Batch;

    // Hands the files up to a few ahead of the next one to the worker threads.
    void postAhead();
    // The read and decoded file of entry index: prepared here unless a worker has started it,
    // else waited for.
    Prepared takePrepared(std::size_t index);
    static Prepared prepare(const AssetEntry& entry, const Settings& settings,
                            const std::shared_ptr<AudioDevice>& audio);
    // Puts a prepared file into the store; returns the number of bytes read.
    std::size_t loadEntry(const AssetEntry& entry, Prepared prepared, AssetStore& store);
    void finish(AssetStore& store);
    void buildAtlas(const AtlasXml& atlasXml, AssetStore& store);
    void buildFont(const FontFile& font, AssetStore& store);

    std::vector<AssetEntry> entries_;
    Settings settings_;
    std::uint64_t generation_;
    std::function<void(double)> onProgress_;
    std::size_t next_ = 0;
    bool finished_ = false;
    std::vector<AtlasXml> atlasXmls_;
    std::vector<FontFile> fonts_;
    std::shared_ptr<AudioDevice> audio_;  // the device sounds decode for off the main thread
    std::shared_ptr<Batch> batch_;
    std::size_t posted_ = 0;  // entries before this one went to the worker threads
};

}  // namespace platform
