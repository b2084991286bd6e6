/*
 * Gives each test its own install folder on disk, a real image decoder and a task queue that moves
 * only when the test steps it. Set-up and tear-down change process-wide state, so what is
 * installed here is taken out again there. Log lines are collected in between for the tests to
 * compare.
 */
#include "AssetFixture.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "platform/assets/ImageDecoder.h"
#include "platform/display/BitmapFontRegistry.h"
#include "platform/media/AudioDevice.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlImageDecoder.h"

namespace platform::testing {

namespace {
// Installed by address, so it lives at namespace scope and outlasts each test.
const SdlImageDecoder decoder;
}

void AssetFixture::SetUp() {
    std::random_device random;
    // Random names keep test processes running at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("asset_test_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root_);
    // Comes before the install folder is set, as a later reset would drop that setting.
    platform::Singletons::resetForTests();
    FileStore::instance().setInstallDir(root_.string());
    ImageDecoder::install(&decoder);
    setLogSink([this](std::string_view line) { log_.emplace_back(line); });
}

void AssetFixture::TearDown() {
    // The sink captures this fixture and must be gone before the fixture is.
    setLogSink({});
    ImageDecoder::install(nullptr);
    platform::Singletons::resetForTests();
    std::error_code error;
    // The error_code form reports a failed removal without throwing.
    std::filesystem::remove_all(root_, error);
}

void AssetFixture::write(const std::string& relative, std::string_view contents) {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends and zero bytes as given.
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

void AssetFixture::writePng(const std::string& relative, int w, int h, std::uint32_t rgba) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Red is the top byte: 0x00ff00ff gives 0, 255, 0, 255.
        pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_NE(stbi_write_png(path.string().c_str(), w, h, 4, pixels.data(), w * 4), 0);
}

int AssetFixture::pass() {
    return TaskQueue::main().runDue(0);
}

int AssetFixture::drain(int limit) {
    int passes = 0;
    // The limit ends the loop even if tasks keep queueing new ones; the result is then the limit
    // itself.
    while (!TaskQueue::main().empty() && passes < limit) {
        pass();
        ++passes;
    }
    return passes;
}

bool AssetFixture::logged(std::string_view line) const {
    return countLogged(line) > 0;
}

int AssetFixture::countLogged(std::string_view line) const {
    // Compares whole lines, not parts of them.
    return static_cast<int>(std::count(log_.begin(), log_.end(), line));
}

}  // namespace platform::testing
