#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AssetManager;
class Image;
class Texture;
class TextureAtlas;
}  // namespace platform

namespace game_states {

class GameMapMarker;
class GameMapScene;

// The scrollable map of the map screen, 512 x 512 stage units: an endlessly repeating
// background, one thumbnail for every scene of the game-state tree that belongs on the map
// (shown once visited) and the marker. Its position is the offset of the content in the view;
// it is not bounded. Map content coordinates are those of the thumbnail layer, on a grid of
// 128 x 96 cells.
class GameMap : public platform::Sprite {
public:
    static constexpr double TILE_SIZE = 256;
    static constexpr double VIEW_SIZE = 512;
    static constexpr int SOLUTION_FADE_FR = 30;
    static constexpr int SOLUTION_IN_DELAY_FR = 60;
    static constexpr int SOLUTION_OUT_DELAY_FR = 360;

    struct Assets {
        std::shared_ptr<platform::Texture> tile;      // "map_tile", loaded repeating
        std::shared_ptr<platform::TextureAtlas> map;  // the thumbnails
        std::shared_ptr<platform::TextureAtlas> ui;   // the marker's parts
    };

    // The application's textures unless the test gives its own. Call before init.
    void setAssets(Assets assets) { _assets = std::move(assets); }
    // Where the textures not given come from; not owned. Call before init.
    void setAssetManager(platform::AssetManager* assetManager) { _assetManager = assetManager; }

    // Builds the background, the thumbnails of the first "scenes" node of gameState (the live
    // tree of the save service when none is given) and the marker. A visited-flagged scene node
    // without a thumbnail in the "map" atlas or without a "mapPos" of two whole numbers is
    // left off the map with one log line.
    void init(const pugi::xml_node& gameState = {});

    void moveTo(platform::Point position);
    void moveBy(platform::Point vector);
    double posX() const { return _pos_pt.x; }
    void setPosX(double x);
    double posY() const { return _pos_pt.y; }
    void setPosY(double y);

    // The thumbnail of that display name (the scene name with "_" for its first "/"), or null.
    std::shared_ptr<GameMapScene> getMapScene(const std::string& displayName) const;
    // Puts the marker at the content point (x, y) and starts its sequence.
    void showMarker(double x, double y, int showDelayFr = 0, int hideDelayFr = 0);
    // Fades the solution thumbnail of the scene in over frames 60 to 90 from now and out over
    // 360 to 390, above every other thumbnail. Nothing for a scene without a thumbnail.
    void showSolution(const std::string& sceneName_str);

    // The scene name with its first "/" replaced by "_".
    static std::string displayName(std::string sceneName_str);

    const std::shared_ptr<platform::Image>& bck_img() const { return _bck_img; }
    const std::shared_ptr<platform::Sprite>& scenes_sprt() const { return _scenes_sprt; }
    const std::shared_ptr<GameMapMarker>& marker() const { return _marker; }
    platform::Point markerPos_pt() const { return _markerPos_pt; }

    void dispose() override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

private:
    void loadAssets();
    void addScene(const pugi::xml_node& scene);
    void place();

    Assets _assets;
    platform::AssetManager* _assetManager = nullptr;
    int _numTiles = static_cast<int>(VIEW_SIZE / TILE_SIZE);
    platform::Point _pos_pt;
    platform::Point _markerPos_pt;
    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Sprite> _scenes_sprt;
    std::shared_ptr<GameMapMarker> _marker;
};

}  // namespace game_states
