/*
 * Keeps the installed decoder as a bare atomic pointer, which any thread may read; nothing here
 * owns it.
 */
#include "platform/assets/ImageDecoder.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<const ImageDecoder*> installedDecoder{nullptr};
}

const ImageDecoder* ImageDecoder::installed() {
    return installedDecoder.load();
}

void ImageDecoder::install(const ImageDecoder* decoder) {
    installedDecoder.store(decoder);
}

}  // namespace platform
