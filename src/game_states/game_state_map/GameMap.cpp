/*
 * Builds the map as three layers, the background, the thumbnails and the marker, and places all of
 * them from one content offset. Each change of the offset ends in place(), which slides the
 * background through its texture coordinates and moves the other two layers. Thumbnails are stored
 * under their display name, and both the lookup and the solution effect rely on that name. The
 * fades run on the shared main tween runner, so dispose takes them off it before it drops the
 * layers.
 */
#include "game_states/game_state_map/GameMap.h"

#include <cstring>
#include <regex>

#include "game_states/game_state_map/GameMapMarker.h"
#include "game_states/game_state_map/GameMapScene.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/TextureAtlas.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace game_states {

namespace {

// "col,row" with two whole numbers; false for anything else.
bool readCell(const std::string& text, int& col, int& row) {
    // The limit of six digits keeps std::stoi below from overflowing. The whole text must match:
    // "3,2" gives column 3 and row 2, while "3, 2", "-1,2" and an empty text are refused.
    static const std::regex cell("([0-9]{1,6}),([0-9]{1,6})");
    std::smatch match;
    if (!std::regex_match(text, match, cell)) return false;
    col = std::stoi(match[1].str());
    row = std::stoi(match[2].str());
    return true;
}

}  // namespace

// Only the first slash changes, so "a/b/c" becomes "a_b/c". The result is both the texture name in
// the atlas and the child name of the thumbnail, so every lookup must use the same conversion.
std::string GameMap::displayName(std::string sceneName_str) {
    if (const auto slash = sceneName_str.find('/'); slash != std::string::npos) {
        sceneName_str[slash] = '_';
    }
    return sceneName_str;
}

void GameMap::loadAssets() {
    platform::AssetManager* assets = _assetManager;
    if (!assets) return;
    // Only empty slots are filled, so textures handed over through setAssets win over the asset
    // manager's.
    if (!_assets.tile) _assets.tile = assets->getTexture("map_tile");
    if (!_assets.map) _assets.map = assets->getTextureAtlas("map");
    if (!_assets.ui) _assets.ui = assets->getTextureAtlas("ui");
}

void GameMap::init(const pugi::xml_node& gameState) {
    loadAssets();
    if (!_assets.tile) platform::logLine("GameMap: no texture \"map_tile\"");
    _bck_img = std::make_shared<platform::Image>(_assets.tile);
    _bck_img->setTouchable(false);
    if (_assets.tile) {
        _bck_img->setWidth(VIEW_SIZE);
        _bck_img->setHeight(VIEW_SIZE);
    }
    addChild(_bck_img);

    _scenes_sprt = std::make_shared<platform::Sprite>();
    _scenes_sprt->setTouchable(false);
    addChild(_scenes_sprt);

    // An empty node handle tests as false, which is how the default argument selects the live
    // tree.
    const pugi::xml_node tree =
        gameState ? gameState : InterfaceFactory::instance().getGameData().gameState_xml();
    // The search goes through the descendants of the tree, not the tree node itself. Without a
    // match the result is an empty node and the loop below runs zero times.
    const pugi::xml_node scenes = tree.find_node(
        [](const pugi::xml_node& n) { return std::strcmp(n.name(), "scenes") == 0; });
    for (const pugi::xml_node& scene : scenes.children("scene")) {
        // The presence of the attribute counts here, not its value: a scene with isVisited="false"
        // still gets a thumbnail, though a hidden one, while a scene without the attribute gets
        // none.
        if (scene.attribute("isVisited")) addScene(scene);
    }

    _marker = std::make_shared<GameMapMarker>(_assets.ui);
    _marker->init();
    _marker->setTouchable(false);
    addChild(_marker);
    place();
}

void GameMap::addScene(const pugi::xml_node& scene) {
    const std::string name = scene.attribute("name").value();
    const std::string display = displayName(name);
    auto texture = _assets.map ? _assets.map->getTexture(display) : nullptr;
    int col = 0, row = 0;
    if (!texture || !readCell(scene.attribute("mapPos").value(), col, row)) {
        platform::logLine("GameMap: scene \"" + name + "\" left off the map: " +
                          (texture
                               ? "its mapPos \"" + std::string(scene.attribute("mapPos").value()) +
                                     "\" is not two whole numbers"
                               : "no thumbnail \"" + display + "\" in the atlas \"map\""));
        return;
    }
    auto thumbnail = std::make_shared<GameMapScene>(texture);
    _scenes_sprt->addChild(thumbnail);
    thumbnail->setName(display);
    thumbnail->setFileName_str(name);
    thumbnail->setType_str(scene.attribute("type").value());
    thumbnail->setWidth(GameMapScene::SCENE_W);
    thumbnail->setHeight(GameMapScene::SCENE_H);
    // The cell is scaled to content units: "3,2" puts the top left corner at x 384, y 192.
    thumbnail->setX(GameMapScene::SCENE_W * col);
    thumbnail->setY(GameMapScene::SCENE_H * row);
    thumbnail->init();
    // Only the exact text "true" enables the thumbnail. The type is set earlier because a solution
    // stays hidden even when enabled.
    thumbnail->setEnabled(std::strcmp(scene.attribute("isVisited").value(), "true") == 0);
}

// The null checks let the position be set before init and after dispose; init calls this at its
// end to apply an offset set early.
void GameMap::place() {
    if (_bck_img) {
        const double n = _numTiles;
        // The background never moves; the offset is turned into tiles and negated, because content
        // that moves right must sample further left. An offset of x -128 gives u 0.5, so the image
        // spans 0.5 to 2.5, two tiles over 512 units. This needs a texture that repeats.
        const double u = -_pos_pt.x / TILE_SIZE, v = -_pos_pt.y / TILE_SIZE;
        _bck_img->setTexCoords(0, {u, v});
        _bck_img->setTexCoords(1, {n + u, v});
        _bck_img->setTexCoords(2, {u, n + v});
        _bck_img->setTexCoords(3, {n + u, n + v});
    }
    if (_scenes_sprt) {
        _scenes_sprt->setX(_pos_pt.x);
        _scenes_sprt->setY(_pos_pt.y);
    }
    if (_marker) {
        // The marker is not a child of the thumbnail layer, so the offset is added by hand:
        // content x 448 at offset -192 lands at 256.
        _marker->setX(_markerPos_pt.x + _pos_pt.x);
        _marker->setY(_markerPos_pt.y + _pos_pt.y);
    }
}

void GameMap::moveTo(platform::Point position) {
    _pos_pt = position;
    place();
}

void GameMap::moveBy(platform::Point vector) {
    _pos_pt.x += vector.x;
    _pos_pt.y += vector.y;
    place();
}

void GameMap::setPosX(double x) {
    _pos_pt.x = x;
    place();
}

void GameMap::setPosY(double y) {
    _pos_pt.y = y;
    place();
}

std::shared_ptr<GameMapScene> GameMap::getMapScene(const std::string& displayName) const {
    if (!_scenes_sprt || displayName.empty()) return nullptr;
    return std::dynamic_pointer_cast<GameMapScene>(_scenes_sprt->getChildByName(displayName));
}

void GameMap::showMarker(double x, double y, int showDelayFr, int hideDelayFr) {
    // Kept in content coordinates, so that the marker follows its scene when the map scrolls
    // later.
    _markerPos_pt = {x, y};
    place();
    if (_marker) _marker->show(showDelayFr, hideDelayFr);
}

void GameMap::showSolution(const std::string& sceneName_str) {
    auto thumbnail = getMapScene(displayName(sceneName_str));
    if (!thumbnail) return;
    thumbnail->setEnabled(true);
    // The last child index is drawn on top of the others.
    _scenes_sprt->setChildIndex(thumbnail.get(), _scenes_sprt->numChildren() - 1);
    auto& tweens = platform::TweenRunner::main();
    // This must come before the two adds, or it would remove the new fades too. It also stops an
    // earlier call's fades from mixing with these.
    tweens.removeTweensOf(thumbnail.get());
    auto in = platform::Tween::create(thumbnail, SOLUTION_FADE_FR);
    in->fadeTo(1).setDelay(SOLUTION_IN_DELAY_FR).setFadeWithVisibility(true);
    tweens.add(in);
    // Both delays count from now, so the thumbnail is fully shown from frame 90 to frame 360.
    auto out = platform::Tween::create(thumbnail, SOLUTION_FADE_FR);
    out->fadeTo(0).setDelay(SOLUTION_OUT_DELAY_FR).setFadeWithVisibility(true);
    tweens.add(out);
}

void GameMap::dispose() {
    auto& tweens = platform::TweenRunner::main();
    tweens.removeTweensOf(this);
    if (_scenes_sprt) {
        // The layer must still exist here, since its child list is the way to find the thumbnails'
        // fades.
        for (const auto& child : _scenes_sprt->children()) tweens.removeTweensOf(child.get());
    }
    if (_marker) _marker->dispose();
    _marker.reset();
    _scenes_sprt.reset();
    _bck_img.reset();
    platform::Sprite::dispose();
}

// Makes posX and posY known by name, so that a tween can animate them. Writing goes through the
// setters, which place the layers again at each step.
const platform::PropertyClass& GameMap::classProperties() {
    static const platform::PropertyClass properties = [] {
        platform::PropertyClass p("GameMap", &platform::Sprite::classProperties());
        p.number<GameMap>("posX", &GameMap::posX, &GameMap::setPosX);
        p.number<GameMap>("posY", &GameMap::posY, &GameMap::setPosY);
        return p;
    }();
    return properties;
}

const platform::PropertyClass& GameMap::propertyClass() const {
    return classProperties();
}

}  // namespace game_states
