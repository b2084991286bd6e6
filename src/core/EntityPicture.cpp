/*
 * Builds an entity's picture from scene XML in two stages. setUp reads the sheet, resets the image
 * on a placeholder texture, then adds the animations and the picture's own properties.
 * refreshTexture later swaps in the atlas texture, once the asset manager can supply it. The sheet
 * and the image are given the same texture in both stages, so the two stay in step.
 */
#include "core/EntityPicture.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "common/GameUtils.h"
#include "core/GameEngine.h"
#include "core/ImageAnim.h"
#include "core/SpriteSheet.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

namespace {

// A missing attribute gives a list holding just the fallback; "3,4,5" gives {3, 4, 5}.
std::vector<int> intList(const pugi::xml_attribute& attribute, int fallback) {
    if (!attribute) return {fallback};
    std::vector<int> values;
    for (const std::string& item : GameUtils::split(attribute.value(), ',')) {
        values.push_back(nt::toInt32(nt::toNumber(item)));
    }
    return values;
}

// Same as intList, but fractions are kept: "0.5,1" gives {0.5, 1}.
std::vector<double> realList(const pugi::xml_attribute& attribute, double fallback) {
    if (!attribute) return {fallback};
    std::vector<double> values;
    for (const std::string& item : GameUtils::split(attribute.value(), ',')) {
        values.push_back(nt::toNumber(item));
    }
    return values;
}

// "rooms/hall/ui" gives "ui"; a text without a slash comes back whole.
std::string afterLastSlash(const std::string& text) {
    std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

void EntityPicture::setUp(std::unique_ptr<SpriteSheet>& sheet, ImageAnim& image,
                          const std::string& name, const pugi::xml_node& sprite_xml,
                          const pugi::xml_node& entity_xml) {
    // The sheet, on the placeholder.
    sheet = std::make_unique<SpriteSheet>();
    pugi::xml_node texture_xml = sprite_xml.child("texture");
    // Must come before the padding, source rectangle and frame size are read from the sheet
    // further down.
    GameUtils::setProperties(*sheet, texture_xml);
    GameEngine& engine = *GameEngine::instance();
    std::shared_ptr<platform::Texture> placeholder;
    if (engine.appAssets()) {
        if (auto ui = engine.appAssets()->getTextureAtlas("ui"))
            placeholder = ui->getTexture("empty");
    }
    // Covers missing application assets, a missing "ui" atlas and an atlas without an "empty"
    // texture.
    if (!placeholder) placeholder = engine.empty_txtr();
    sheet->setFrames_txtr(placeholder);

    // Padding and picture.
    double padding = name == "bck" ? 0 : std::max(1.0, sheet->framePadding());
    // std::max already turns NaN into 1, because a comparison with NaN is false; an infinite
    // padding still gets this far.
    if (!std::isfinite(padding)) padding = 1;
    image.setName(name);
    // Comes before the animations and properties, so that they are applied to the picture in its
    // new state.
    image.reset(placeholder, sheet->sourceRect(), sheet->frameSize(), padding);

    // Anims.
    for (pugi::xml_node anim : sprite_xml.child("anims").children("anim")) {
        pugi::xml_attribute loops = anim.attribute("loops");
        pugi::xml_attribute crossFade = anim.attribute("crossFade");
        // An absent list falls back to one element, so frame "0,1,2" alone goes with durations {1}
        // and alphas {1}. An absent crossFade counts as 1.
        image.addAnim(anim.attribute("name").value(), intList(anim.attribute("frame"), 0),
                      intList(anim.attribute("duration"), 1), realList(anim.attribute("alpha"), 1),
                      nt::toInt32(nt::toNumber(loops.value())),
                      crossFade ? nt::toInt32(nt::toNumber(crossFade.value())) : 1);
    }

    // Picture properties ("type" is no property of the picture).
    for (const pugi::xml_attribute& attribute : entity_xml.child("sprite").attributes()) {
        if (std::string_view(attribute.name()) == "type") continue;
        GameUtils::setProperty(image, attribute.name(), attribute.value());
    }
}

bool EntityPicture::isAppAtlas(const std::string& atlas) {
    const std::string name = afterLastSlash(atlas);
    return name == "ui" || name == "global";
}

void EntityPicture::refreshTexture(SpriteSheet& sheet, ImageAnim& image,
                                   const platform::AssetManager* sceneAssets) {
    std::string atlasName = afterLastSlash(sheet.atlas());
    const platform::AssetManager* assets =
        isAppAtlas(atlasName) ? GameEngine::instance()->appAssets() : sceneAssets;
    // Each early return leaves both sheet and image on the texture they have, so the call can be
    // repeated when more assets are there.
    if (!assets) return;
    std::shared_ptr<platform::TextureAtlas> atlas = assets->getTextureAtlas(atlasName);
    if (!atlas) return;
    std::shared_ptr<platform::Texture> texture = atlas->getTexture(sheet.subTexture());
    if (!texture) return;
    sheet.setFrames_txtr(texture);
    image.setFrames_txtr(texture);
}
