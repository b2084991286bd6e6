// Component XML through the builder of screen controls, then its teardown.

#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "FuzzTarget.h"
#include "infra/uiStar/IUiEventHandler.h"
#include "infra/uiStar/MouseCursor.h"
#include "infra/uiStar/UiConfigurator.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Singleton.h"
#include "platform/runtime/TaskQueue.h"
#include "platform/tween/TweenRunner.h"

namespace {

// Resolves the one callback name btnClickCb. Other names get nullopt, so the builder also meets
// components that ask for an unknown handler.
struct Handler : IUiEventHandler {
    std::optional<platform::EventHandler> getUiHandler(std::string_view name) override {
        if (name == "btnClickCb") return platform::EventHandler(this, &Handler::btnClickCb);
        return std::nullopt;
    }
    void btnClickCb(platform::Event&) {}
};

// Makes a blank 256 by 256 atlas with four regions that do not overlap: btn and icon lie side by
// side from row 0, track_e covers rows 128 to 159 and track_f rows 160 to 191.
std::shared_ptr<platform::TextureAtlas> skin() {
    auto texture =
        platform::Texture::fromPixels(256, 256, std::vector<std::uint8_t>(256 * 256 * 4), 2);
    auto atlas = std::make_shared<platform::TextureAtlas>(texture);
    atlas->addRegion("btn", {0, 0, 64, 128});
    atlas->addRegion("icon", {64, 0, 64, 64});
    atlas->addRegion("track_e", {0, 128, 256, 32});
    atlas->addRegion("track_f", {0, 160, 256, 32});
    return atlas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    pugi::xml_document doc;
    const auto input = fuzz::text(data, size);
    if (!doc.load_buffer(input.data(), input.size())) return 0;
    auto stage = std::make_shared<platform::Stage>();
    auto parent = std::make_shared<platform::Sprite>();
    stage->addChild(parent);
    Handler handler;
    auto atlas = skin();
    // pugixml accepts several top-level nodes in one buffer, so each of them is built and
    // destroyed in turn on the same parent.
    for (pugi::xml_node components = doc.first_child(); components;
         components = components.next_sibling()) {
        try {
            // When build() throws, destroy() is skipped for that node, and the loop goes on with
            // the next one on a parent that may hold part of its controls.
            UiConfigurator::build(components, *parent, &handler, atlas);
            UiConfigurator::destroy(components, *parent, &handler);
        } catch (const std::exception&) {
            // A control that refuses its set-up raises; the screens report it as content error.
        }
    }
    // Disposal comes while handler and atlas are still alive and before the singletons are reset.
    stage->dispose();
    platform::Singletons::resetForTests();
    return 0;
}
