/*
 * Turns paths into queue entries, loads them bit by bit on the main task queue and hands out the
 * results by name. Enqueueing only records entries; loadQueue moves them into a job, and schedule
 * posts one pass of that job at a time, each pass putting files into the store that the getters
 * read. Queue, jobs, store and settings sit in one shared core, which posted tasks reach through a
 * weak pointer. Cancelling raises a generation number, and a task whose job carries an older
 * number ends without touching the store.
 */
#include "platform/assets/AssetManager.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <system_error>

#include "platform/assets/AssetLoadJob.h"
#include "platform/assets/AssetNaming.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/RefusedPictures.h"
#include "platform/display/RenderBackend.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskQueue.h"

namespace platform {

// Held by shared pointer so that a posted task can tell whether the manager is gone, and can keep
// this state alive while its pass and callback run.
struct AssetManager::Core {
    double textureScale = 1;
    const ImageDecoder* decoder = nullptr;
    // The budget is copied into a job when its load starts, so a change reaches only later loads.
    int filesPerPass = 8;
    std::size_t bytesPerPass = 2u << 20;
    std::vector<AssetEntry> queue;
    // Loads not yet finished; several can be under way at once, each with its own chain of tasks.
    std::vector<std::shared_ptr<AssetLoadJob>> jobs;
    std::uint64_t generation = 0;
    AssetStore store;
};

namespace {

template <class T>
std::shared_ptr<T> lookup(const AssetStore::Named<T>& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

template <class T>
std::vector<std::string> namesOf(const AssetStore::Named<T>& map) {
    std::vector<std::string> names;
    names.reserve(map.size());
    for (const auto& [name, value] : map) names.push_back(name);
    return names;
}

// Unlike a load, which leaves a name with the first file that took it, this overwrites. A null
// value is ignored and does not clear the old entry.
template <class T>
void replace(AssetStore::Named<T>& map, const std::string& name, std::shared_ptr<T> value) {
    if (!value) return;
    map[name] = std::move(value);
}

template <class T>
void erase(AssetStore::Named<T>& map, std::string_view name) {
    if (auto it = map.find(name); it != map.end()) map.erase(it);
}

// Two empty parts give "." so that the install folder itself can still be listed. "data" and
// "data/" both join with "a.png" to "data/a.png".
std::string joinPath(const std::string& root, const std::string& relative) {
    if (root.empty()) return relative.empty() ? "." : relative;
    if (relative.empty()) return root;
    return root.back() == '/' ? root + relative : root + "/" + relative;
}

}  // namespace

AssetManager::AssetManager(double textureScale) : core_(std::make_shared<Core>()) {
    core_->textureScale = textureScale;
}

AssetManager::~AssetManager() {
    purge();
}

double AssetManager::textureScale() const {
    return core_->textureScale;
}

// At least one file and one byte: with a budget of zero a pass would load nothing and the job
// would be rescheduled forever.
void AssetManager::setPassBudget(int files, std::size_t bytes) {
    core_->filesPerPass = std::max(1, files);
    core_->bytesPerPass = std::max<std::size_t>(1, bytes);
}

void AssetManager::enqueue(std::string_view relativePath, AssetOptions options) {
    addEntries(relativePath, nullptr, options);
}

void AssetManager::enqueueWithName(std::string_view relativePath, std::string name,
                                   AssetOptions options) {
    addEntries(relativePath, &name, options);
}

// A null name means the base name of the file. The file system calls that take an error code
// report failures there instead of throwing.
void AssetManager::addEntries(std::string_view relativePath, const std::string* name,
                              AssetOptions options) {
    auto clean = AssetNaming::normalise(relativePath);
    if (!clean) {
        logLine("asset manager: refused path " + std::string(relativePath));
        return;
    }
    const std::string root = FileStore::instance().installDir();
    const std::filesystem::path full(joinPath(root, *clean));

    auto addFile = [&](const std::string& path, const std::string& assetName) {
        AssetKind kind = AssetNaming::kindOf(path);
        if (kind == AssetKind::Unknown) {
            logLine("asset manager: skipping " + path + " (unknown kind)");
            return;
        }
        core_->queue.push_back(AssetEntry{path, assetName, options, kind});
    };

    std::error_code error;
    if (!std::filesystem::is_directory(full, error)) {
        // A missing file is reported when its load fails; a missing folder at once.
        if (AssetNaming::kindOf(*clean) == AssetKind::Unknown &&
            !std::filesystem::exists(full, error)) {
            logLine("asset manager: cannot load " + *clean);
            return;
        }
        addFile(*clean, name ? *name : AssetNaming::baseName(*clean));
        return;
    }
    std::vector<std::string> files;
    auto options_ = std::filesystem::directory_options::skip_permission_denied;
    // An error ends the walk, but the files found up to then are still queued.
    for (std::filesystem::recursive_directory_iterator it(full, options_, error), end;
         !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // Made relative to the install folder again: "ui/a.png" found under "images" becomes
        // "images/ui/a.png".
        std::string relative = it->path().lexically_relative(full).generic_string();
        files.push_back(clean->empty() ? relative : *clean + "/" + relative);
    }
    if (error) logLine("asset manager: cannot list " + *clean + ": " + error.message());
    // Entries are stored in queue order and the first of a name wins, so sorting keeps the winner
    // independent of the file system. A name given by the caller is not used for a folder.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) addFile(file, AssetNaming::baseName(file));
}

std::size_t AssetManager::numQueuedAssets() const {
    return core_->queue.size();
}

// Returns before any file has entered the store. An empty queue also makes a job, whose first pass
// finishes and reports 1.0.
void AssetManager::loadQueue(ProgressCallback onProgress) {
    AssetLoadJob::Settings settings;
    settings.root = FileStore::instance().installDir();
    settings.textureScale = core_->textureScale;
    settings.decoder = core_->decoder ? core_->decoder : ImageDecoder::installed();
    settings.filesPerPass = core_->filesPerPass;
    settings.bytesPerPass = core_->bytesPerPass;
    settings.refused = RefusedPictures::shared();
    if (RenderBackend* backend = RenderContext::backend();
        backend && backend->maxTextureSide() > 0) {
        settings.maxPictureSide = backend->maxTextureSide();
    }
    auto job = std::make_shared<AssetLoadJob>(std::move(core_->queue), std::move(settings),
                                              core_->generation, std::move(onProgress));
    // A moved-from vector has no guaranteed content; clearing it makes the next enqueue start from
    // an empty queue.
    core_->queue.clear();
    core_->jobs.push_back(job);
    schedule(core_, std::move(job));
}

void AssetManager::schedule(const std::shared_ptr<Core>& core, std::shared_ptr<AssetLoadJob> job) {
    std::weak_ptr<Core> weakCore = core;
    TaskQueue::main().post([weakCore, job = std::move(job)] {
        auto core = weakCore.lock();
        if (!core || job->generation() != core->generation) return;
        const bool done = job->runPass(core->store);
        if (done) {
            // Removed before the callback, so isLoading no longer counts this job when 1.0 is
            // reported.
            std::erase(core->jobs, job);
        } else {
            // Scheduled before the callback, so a callback that throws does not stall the load.
            schedule(core, job);
        }
        if (job->onProgress()) job->onProgress()(job->ratio());
    });
}

bool AssetManager::isLoading() const {
    return !core_->jobs.empty();
}

// Files already stored stay. A posted task still holds its job until it runs, sees the newer
// generation and lets go.
void AssetManager::cancel() {
    ++core_->generation;
    core_->jobs.clear();
    core_->queue.clear();
}

void AssetManager::purge() {
    // Cancelling first keeps a pending pass from refilling the emptied store.
    cancel();
    core_->store.clear();
}

// Null for an unknown name, and also for XML that became an atlas, since building the atlas takes
// the document out of the store.
std::shared_ptr<pugi::xml_document> AssetManager::getXml(std::string_view name) const {
    return lookup(core_->store.xml, name);
}

std::shared_ptr<nlohmann::json> AssetManager::getObject(std::string_view name) const {
    return lookup(core_->store.objects, name);
}

std::shared_ptr<Texture> AssetManager::getTexture(std::string_view name) const {
    return core_->store.findTexture(name);
}

std::vector<std::shared_ptr<Texture>> AssetManager::getTextures(std::string_view prefix) const {
    std::vector<std::shared_ptr<Texture>> textures;
    for (const auto& name : core_->store.textureNames(prefix)) {
        if (auto texture = core_->store.findTexture(name)) textures.push_back(std::move(texture));
    }
    return textures;
}

std::vector<std::string> AssetManager::getTextureNames(std::string_view prefix) const {
    return core_->store.textureNames(prefix);
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(std::string_view name) const {
    return lookup(core_->store.atlases, name);
}

std::shared_ptr<Sound> AssetManager::getSound(std::string_view name) const {
    return lookup(core_->store.sounds, name);
}

std::vector<std::string> AssetManager::getSoundNames() const {
    return namesOf(core_->store.sounds);
}

std::shared_ptr<BitmapFont> AssetManager::getBitmapFont(std::string_view name) const {
    return lookup(core_->store.fonts(), name);
}

std::vector<std::string> AssetManager::getObjectNames() const {
    return namesOf(core_->store.objects);
}

std::vector<std::string> AssetManager::getTextureAtlasNames() const {
    return namesOf(core_->store.atlases);
}

void AssetManager::addXml(const std::string& name, std::shared_ptr<pugi::xml_document> doc) {
    replace(core_->store.xml, name, std::move(doc));
}

void AssetManager::addObject(const std::string& name, std::shared_ptr<nlohmann::json> value) {
    replace(core_->store.objects, name, std::move(value));
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    replace(core_->store.atlases, name, std::move(atlas));
}

// An unknown name is ignored; pointers handed out earlier keep their document alive.
void AssetManager::removeXml(std::string_view name) {
    erase(core_->store.xml, name);
}
void AssetManager::removeTextureAtlas(std::string_view name) {
    erase(core_->store.atlases, name);
}
}  // namespace platform
