/*
 * Loads a scene's atlases, builds its entities from them, and moves the finished scene on and off
 * the stage. reset starts the load, its completion runs build, and build ends by dispatching the
 * event that tells listeners the scene is ready. moveIn and moveOut pick a tween by transition
 * name, and the tween's completion calls movedInCb or movedOutCb, which put the live entities back
 * in place of any still picture. The generation counter ties a load to the reset that started it,
 * because a pooled scene object is used again for other scenes. recycle undoes all of this and
 * hands the entities back to the engine.
 */
#include "core/GameScene.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "common/Enums.h"
#include "core/EntityPicture.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "infra/data/GameVars.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/SafeName.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace nt = platform::number_text;

namespace {

// Centre of the 512 by 384 stage. movedInCb makes it both pivot and position, so a scene at rest
// fills the stage exactly.
constexpr double HOME_X = 256;
constexpr double HOME_Y = 192;
// Used on both sides of the default cross-fade; the other transitions take the tween's own default
// ease.
constexpr const char* LINEAR = "Linear.easeNone";

}  // namespace

GameScene::GameScene() = default;
GameScene::~GameScene() = default;

// Sets up what lasts across pooled uses: the asset manager, the render texture and the picture
// that shows it. The entity layer sits at index 0 and the picture at 1, so the picture is drawn
// over the layer.
void GameScene::init() {
    GameSceneBase::init();
    assets_ = std::make_unique<platform::AssetManager>(2);
    addChildAt(entities_sprt_, 0);
    render_txtr_ = platform::RenderTexture::create(512, 384, RENDER_TEXTURE_SCALE_FACTOR);
    render_img_ = std::make_shared<platform::Image>(render_txtr_);
    // The corners are pinned in stage units, in the order top left, top right, bottom left, bottom
    // right, so the picture covers the entity layer one to one whatever the texture's scale
    // factor.
    render_img_->setVertexPosition(0, {0, 0});
    render_img_->setVertexPosition(1, {512, 0});
    render_img_->setVertexPosition(2, {0, 384});
    render_img_->setVertexPosition(3, {512, 384});
    render_img_->setVisible(false);
    // The picture spans the whole stage and would otherwise take the touches meant for the
    // entities.
    render_img_->setTouchable(false);
    addChildAt(render_img_, 1);
}

void GameScene::reset(const std::shared_ptr<platform::Texture>& empty_txtr,
                      const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                      const pugi::xml_node& sceneState_xml, double texturesScale) {
    GameSceneBase::reset(empty_txtr, sceneName_str, scene_xml, sceneState_xml, texturesScale);
    // Must come before loadAtlases, which captures the new value; a load begun by an earlier reset
    // then no longer matches and is ignored.
    ++*generation_;
    isSnapshot_ = false;
    isBuilt_ = false;
    render_img_->setVisible(false);
    entities_sprt_->setVisible(true);
    loadAtlases();
}

void GameScene::loadAtlases() {
    std::set<std::string> atlases;
    for (pugi::xml_node sprite : scene_xml().child("sprites").children("sprite")) {
        pugi::xml_attribute atlas = sprite.child("texture").attribute("atlas");
        // The application's atlases are not the scene folder's to give.
        if (atlas && !EntityPicture::isAppAtlas(atlas.value())) atlases.insert(atlas.value());
    }
    for (const std::string& atlas : atlases) {
        // The name comes from the scene file and becomes part of a path. A refused name is logged
        // and skipped, while the other atlases still load.
        if (!platform::isSafeRelativeName(atlas)) {
            platform::logLine("GameScene: refused atlas name \"" + atlas + "\" in scene " +
                              sceneName_str());
            continue;
        }
        assets_->enqueue(std::string(ATLAS_FOLDER) + atlas + ".atf");
        assets_->enqueue(std::string(ATLAS_FOLDER) + atlas + ".xml");
    }
    // A weak pointer alone is not enough: the object can be alive but already reset for another
    // scene. The callback therefore also compares the generation it captured with the current one.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    std::uint64_t generation = *generation_;
    std::weak_ptr<std::uint64_t> counter = generation_;
    assets_->loadQueue([weak, counter, generation](double ratio) {
        auto current = counter.lock();
        auto self = std::static_pointer_cast<GameScene>(weak.lock());
        // Ratios below 1 are progress reports; build may run only when the whole queue is done.
        if (ratio < 1 || !self || !current || *current != generation) return;
        self->atlasesLoadedCb();
    });
}

void GameScene::atlasesLoadedCb() {
    build();
}

// Works in three steps: create all entities, run their "initCb", then give them textures. Each
// entity's work is guarded separately, so one that throws is reported and the others are still
// built.
void GameScene::build() {
    std::shared_ptr<GameEngine> engine = GameEngine::instance();
    pugi::xml_node scene = scene_xml();
    pugi::xml_node sprites = scene.child("sprites");
    pugi::xml_node entities = scene.child("entities");
    const std::string file = "scene " + sceneName_str();

    // First pass: take, reset and name every entity.
    for (pugi::xml_node entity_xml : entities.children("entity")) {
        std::string entityName = entity_xml.attribute("name").value();
        std::shared_ptr<GameEntity> entity;
        bool exhausted = !platform::ErrorHub::instance().guard(
            file + ": entity " + entityName, [&] { entity = engine->getEntity(); });
        // When the pool cannot supply an entity, the rest of the list is given up, but those
        // already made still go through the later steps.
        if (exhausted) break;
        // Added and named before its reset, so that an entity whose reset throws is still in the
        // layer, where recycle finds it and returns it to the pool.
        entities_sprt_->addChild(entity);
        entity->setName(entityName);
        platform::ErrorHub::instance().guard(file + ": entity " + entityName, [&] {
            pugi::xml_node sprite_xml = sprites.find_child_by_attribute(
                "sprite", "type", entity_xml.child("sprite").attribute("type").value());
            pugi::xml_node saved =
                sceneState_xml().find_child_by_attribute("entity", "name", entityName.c_str());
            // With "srcEntity" the saved state is read from another entity instead of the one of
            // this name. The path splits at its last slash: "cellar/lamp" gives scene "cellar" and
            // entity "lamp", while plain "lamp" gives an empty scene name.
            if (pugi::xml_attribute source = entity_xml.child("params").attribute("srcEntity")) {
                std::string path = source.value();
                std::size_t slash = path.rfind('/');
                std::string sceneName = slash == std::string::npos ? "" : path.substr(0, slash);
                std::string sourceName = slash == std::string::npos ? path : path.substr(slash + 1);
                saved = engine->readState(sceneName, sourceName);
            }
            entity->reset(entity_xml, sprite_xml, saved);
            entity->setSceneName(sceneName_str());
            entity->setFullName(sceneName_str() + "." + entityName);
            // The entity named "return" ignores its file position and goes to the lower left,
            // above the bottom padding. With a padding of 40 and a hit height of 60, y is 384 - 20
            // - 56 - 60 = 248.
            if (entityName == "return") {
                double paddingY = GameVars::instance().getNumber(Enums::GAME_VAR_PADDING_Y);
                if (!std::isfinite(paddingY)) paddingY = 0;
                entity->setX(0);
                entity->setY(384 - paddingY / 2 - 56 - entity->hit().height);
            }
        });
    }

    // Second pass: each entity's "initCb", on the first entity of that name.
    for (pugi::xml_node entity_xml : entities.children("entity")) {
        std::string entityName = entity_xml.attribute("name").value();
        // By now the first pass is complete, so a callback can reach entities that stand later in
        // the file.
        if (auto entity = getEntityByName(entityName)) {
            platform::ErrorHub::instance().guard(file + ": initCb of " + entityName, [&] {
                entity->triggerCallback("initCb", entity);
            });
        }
    }

    // Hands over this scene's own asset manager, which holds the atlases loaded for it.
    for (const auto& child : entities_sprt_->children()) {
        if (auto* entity = dynamic_cast<GameEntity*>(child.get())) {
            platform::ErrorHub::instance().guard(file + ": texture of " + entity->name(),
                                                 [&] { entity->refreshTexture(assets_.get()); });
        }
    }
    // Set before the dispatch, so a listener that asks isBuilt gets true.
    isBuilt_ = true;
    dispatchEventWith(Enums::EVT_SCENE_THUMB_LOADED);
}

// Reads the zoom point from the first two arguments, falling back to the stage centre for a
// missing or non-finite one. At scale 2 the stage shows a 256 by 192 part of the scene, so the
// point must stay 128 and 96 from the edges or empty space would show. For example, (100, 300)
// becomes (128, 288).
platform::Point GameScene::zoomCentre(const std::vector<std::string>& transArgs) const {
    double x = transArgs.size() > 0 ? nt::toNumber(transArgs[0]) : HOME_X;
    double y = transArgs.size() > 1 ? nt::toNumber(transArgs[1]) : HOME_Y;
    if (!std::isfinite(x)) x = HOME_X;
    if (!std::isfinite(y)) y = HOME_Y;
    return {std::clamp(x, 128.0, 384.0), std::clamp(y, 96.0, 288.0)};
}

// Changes the order among the parent's children only; a scene with no parent is left as it is.
void GameScene::raiseToTop() {
    if (parent()) parent()->setChildIndex(this, parent()->numChildren() - 1);
}

void GameScene::putAtBottom() {
    if (parent()) parent()->setChildIndex(this, 0);
}

// Places the scene at its starting pose and tweens it to rest, with movedInCb on completion. An
// unknown transition name falls through to the cross-fade.
void GameScene::moveIn(const std::string& transName_str,
                       const std::vector<std::string>& transArgs) {
    platform::TweenRunner& tweenRunner = platform::TweenRunner::main();
    // An earlier move still running would pull at the same properties, so it is dropped first.
    tweenRunner.removeTweensOf(this);
    std::shared_ptr<platform::PropertyHolder> self = shared_from_this();
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    // Holds the scene weakly, so the callback does nothing once the scene is gone.
    auto done = [weak] {
        if (auto scene = std::static_pointer_cast<GameScene>(weak.lock())) scene->movedInCb();
    };
    std::shared_ptr<platform::Tween> tween;
    if (transName_str == GameEngine::TRANS_TYPE_FLY_FROM_L ||
        transName_str == GameEngine::TRANS_TYPE_FLY_FROM_R) {
        // With the pivot at 256, x = -256 puts the scene across -512 to 0, just off the left edge,
        // and 768 puts it just off the right. The vertical case does the same with -192 and 576.
        setX(transName_str == GameEngine::TRANS_TYPE_FLY_FROM_L ? -256 : 768);
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("x", HOME_X).setRoundToInt(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_FLY_FROM_T ||
               transName_str == GameEngine::TRANS_TYPE_FLY_FROM_B) {
        setY(transName_str == GameEngine::TRANS_TYPE_FLY_FROM_T ? -192 : 576);
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("y", HOME_Y).setRoundToInt(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_ZOOM_IN) {
        // The outgoing scene does the zooming; this tween lasts as long, so movedInCb comes when
        // the zoom ends.
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("alpha", 1).setFadeWithVisibility(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_ZOOM_OUT) {
        // Starts at double size with the chosen point in the middle of the stage, then shrinks.
        // Ending with pivot and position both at that point and scale 1 leaves the scene exactly
        // filling the stage.
        platform::Point centre = zoomCentre(transArgs);
        isSnapshot_ = true;
        raiseToTop();
        setX(HOME_X);
        setY(HOME_Y);
        setPivotX(centre.x);
        setPivotY(centre.y);
        setScaleX(2);
        setScaleY(2);
        setAlpha(0);
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->moveTo(centre.x, centre.y)
            .scaleTo(1)
            .animate("alpha", 1)
            .setFadeWithVisibility(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_OVERLAY_IN) {
        isSnapshot_ = true;
        raiseToTop();
        setAlpha(0);
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("alpha", 1).setFadeWithVisibility(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_OVERLAY_OUT) {
        // The incoming scene does not move.
    } else {
        // Cross-fade: this scene lies fully opaque at the bottom while the outgoing one fades away
        // above it.
        isSnapshot_ = true;
        putAtBottom();
        setAlpha(1);
        tween = platform::Tween::create(self, TRANS_FRAMES, LINEAR);
        tween->animate("alpha", 1).setFadeWithVisibility(true);
    }
    // The overlay-out case leaves the tween null, so movedInCb is not called from here.
    if (tween) {
        tween->onComplete(done);
        tweenRunner.add(tween);
    }
    if (isSnapshot_) takeSnapshot();
}

// Counterpart of moveIn for the scene that leaves, called with the same transition name. Ambience
// stops at the start of the move, whereas the incoming scene's ambience starts at the end of its
// own.
void GameScene::moveOut(const std::string& transName_str,
                        const std::vector<std::string>& transArgs) {
    platform::TweenRunner& tweenRunner = platform::TweenRunner::main();
    tweenRunner.removeTweensOf(this);
    ambienceOff();
    std::shared_ptr<platform::PropertyHolder> self = shared_from_this();
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    auto done = [weak] {
        if (auto scene = std::static_pointer_cast<GameScene>(weak.lock())) scene->movedOutCb();
    };
    std::shared_ptr<platform::Tween> tween;
    if (transName_str == GameEngine::TRANS_TYPE_FLY_FROM_L ||
        transName_str == GameEngine::TRANS_TYPE_FLY_FROM_R) {
        tween = platform::Tween::create(self, TRANS_FRAMES);
        // Leaves on the side opposite to the one the new scene comes from, so both travel in the
        // same direction.
        tween->animate("x", transName_str == GameEngine::TRANS_TYPE_FLY_FROM_L ? 768 : -256)
            .setRoundToInt(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_FLY_FROM_T ||
               transName_str == GameEngine::TRANS_TYPE_FLY_FROM_B) {
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("y", transName_str == GameEngine::TRANS_TYPE_FLY_FROM_T ? 576 : -192)
            .setRoundToInt(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_ZOOM_IN) {
        platform::Point centre = zoomCentre(transArgs);
        raiseToTop();
        // At scale 1, moving pivot and position to the same point does not shift the picture, so
        // the zoom starts without a jump. It then brings that point to the stage centre at double
        // size.
        setPivotX(centre.x);
        setPivotY(centre.y);
        setX(centre.x);
        setY(centre.y);
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->moveTo(HOME_X, HOME_Y).scaleTo(2).animate("alpha", 0).setFadeWithVisibility(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_ZOOM_OUT) {
        // The incoming scene shrinks into place above this one. The tween mainly holds this scene
        // for the 30 frames until movedOutCb hides it.
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("alpha", 1).setFadeWithVisibility(true);
    } else if (transName_str == GameEngine::TRANS_TYPE_OVERLAY_IN) {
        // The outgoing scene stays as it is, under the incoming one.
    } else if (transName_str == GameEngine::TRANS_TYPE_OVERLAY_OUT) {
        tween = platform::Tween::create(self, TRANS_FRAMES);
        tween->animate("alpha", 0).setFadeWithVisibility(true);
    } else {
        isSnapshot_ = true;
        tween = platform::Tween::create(self, TRANS_FRAMES, LINEAR);
        tween->animate("alpha", 0);
    }
    // The overlay-in case has no tween, so movedOutCb does not run and this scene stays visible
    // underneath.
    if (tween) {
        tween->onComplete(done);
        tweenRunner.add(tween);
    }
    // The flag is cleared only by reset, so a scene that came in as a picture also leaves as one,
    // whatever the transition.
    if (isSnapshot_) takeSnapshot();
}

// Swaps the live layer for one flat picture, so that a fade or zoom acts on the scene as a whole.
void GameScene::takeSnapshot() {
    entities_sprt_->setVisible(false);
    // The texture is reused from move to move and may still hold the previous picture.
    render_txtr_->clear();
    render_txtr_->draw(*entities_sprt_, platform::Matrix{});
    render_img_->setVisible(true);
}

// Brings the scene to its resting pose. After a zoom around (128, 96) pivot and position are both
// at that point; setting both to the stage centre restores the common pose without moving anything
// on screen.
void GameScene::movedInCb() {
    setPivotX(HOME_X);
    setPivotY(HOME_Y);
    setX(HOME_X);
    setY(HOME_Y);
    render_img_->setVisible(false);
    if (render_txtr_) render_txtr_->release();  // until the next move takes a snapshot
    entities_sprt_->setVisible(true);
    ambienceOn();
}

void GameScene::movedOutCb() {
    render_img_->setVisible(false);
    if (render_txtr_) render_txtr_->release();
    entities_sprt_->setVisible(true);
    // Moved out for good: it waits in the layer, beside or under the stage, until it goes back
    // to the pool, and a shake of the layer must not show a strip of it.
    setVisible(false);
}

void GameScene::activate() {
    ambienceOn();
}

void GameScene::deactivate() {
    ambienceOff();
}

// Reached from both activate and movedInCb; the flag keeps the sounds from being started twice.
// Without scene data it returns with the flag still off, so a later call can start them.
void GameScene::ambienceOn() {
    pugi::xml_node scene = scene_xml();
    if (isAmbienceOn_ || !scene) return;
    isAmbienceOn_ = true;
    std::shared_ptr<GameEngine> engine = GameEngine::instance();
    for (pugi::xml_node ambience : scene.children("ambience")) {
        for (pugi::xml_node sfx : ambience.children("sfx")) {
            double volume = nt::toNumber(sfx.attribute("volume").value());
            // A volume that is not finite counts as 0.
            engine->playSfx(sfx.attribute("name").value(), std::isfinite(volume) ? volume : 0, 0,
                            AMBIENCE_LOOPS);
        }
    }
}

// Stops the sounds by the names in the scene data, so it has to run while that data is still
// there.
void GameScene::ambienceOff() {
    pugi::xml_node scene = scene_xml();
    if (!isAmbienceOn_ || !scene) return;
    isAmbienceOn_ = false;
    std::shared_ptr<GameEngine> engine = GameEngine::instance();
    for (pugi::xml_node ambience : scene.children("ambience")) {
        for (pugi::xml_node sfx : ambience.children("sfx")) {
            engine->stopSfx(sfx.attribute("name").value(), 1);
        }
    }
}

void GameScene::purge() {
    for (const auto& child : entities_sprt_->children()) {
        if (auto* entity = dynamic_cast<GameEntity*>(child.get())) entity->purgeCommands();
    }
}

// Returns the scene to an empty, reusable state. The generation goes up first, so a load still
// under way can no longer build into it.
void GameScene::recycle() {
    ++*generation_;
    platform::TweenRunner::main().removeTweensOf(this);
    std::shared_ptr<GameEngine> engine = GameEngine::instance();
    // Takes children from the front until none is left; those that are not entities are only
    // removed.
    while (entities_sprt_->numChildren() > 0) {
        auto child = entities_sprt_->removeChildAt(0);
        if (auto entity = std::dynamic_pointer_cast<GameEntity>(child))
            engine->recycleEntity(entity);
    }
    // Comes after the entities have left, since they were given textures from these assets.
    if (assets_) assets_->purge();
    // Comes before the base class's recycle because it still reads the scene data.
    ambienceOff();
    isBuilt_ = false;
    if (render_img_) render_img_->setVisible(false);
    if (render_txtr_) render_txtr_->release();
    entities_sprt_->setVisible(true);
    GameSceneBase::recycle();
}

// Recycles first, while the parts that recycle works on still exist, and then lets go of them.
void GameScene::dispose() {
    recycle();
    if (render_img_) render_img_->removeFromParent(true);
    render_img_.reset();
    render_txtr_.reset();
    assets_.reset();
    GameSceneBase::dispose();
}
