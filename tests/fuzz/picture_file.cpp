// A picture file loaded as a texture through the asset manager, decoded by SDL_image.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/runtime/FileStore.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/sdl/SdlImageDecoder.h"

namespace {

// An install folder of its own, the decoder installed and the log quiet, for the process.
struct PictureFolder {
    PictureFolder() {
        platform::setLogSink([](std::string_view) {});
        dir =
            std::filesystem::temp_directory_path() / ("fuzz_picture_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::ImageDecoder::install(&decoder);
    }
    ~PictureFolder() {
        platform::ImageDecoder::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    platform::SdlImageDecoder decoder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PictureFolder folder;
    platform::FileStore::instance().setInstallDir(folder.dir.string());
    std::ofstream(folder.dir / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<long>(size));
    platform::AssetManager manager;
    manager.enqueue("picture.png");
    manager.loadQueue([](double) {});
    for (int pass = 0; pass < 100 && !platform::TaskQueue::main().empty(); ++pass) {
        platform::TaskQueue::main().runDue(0);
    }
    (void)manager.getTexture("picture");
    return 0;
}
