/*
 * Turns the nodes of an entity element into a live, touchable picture and moves it between its
 * named states. reset applies the file's params, then the saved arguments, then the saved state,
 * so later sources win over earlier ones. Each state change asks the engine for a deferred write
 * and applies the state's initParams; callbacks are looked up in the current state, then in
 * "default", and their command nodes go to the engine in one batch. A touch that ends inside the
 * hit rectangle starts "actCb". init must run before reset, which uses the picture without
 * checking for it.
 */
#include "core/GameEntity.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/GameUtils.h"
#include "core/Command.h"
#include "core/DisplayDefaults.h"
#include "core/EntityPicture.h"
#include "core/EntityProperties.h"
#include "core/GameEngine.h"
#include "core/ImageAnim.h"
#include "core/SpriteSheet.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/NumberText.h"
#include "platform/tween/TweenRunner.h"

namespace nt = platform::number_text;
using platform::Point;
using platform::Rect;

namespace {

// A path "area/scene/entity" split at its last "/".
std::pair<std::string, std::string> splitSource(const std::string& path) {
    // "town/hall/door" gives "town/hall" and "door"; a plain "door" gives an empty scene part and
    // "door".
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

GameEntity::GameEntity() = default;
GameEntity::~GameEntity() = default;

// Works only while a shared_ptr already owns the entity, so it must not be called from the
// constructor.
std::shared_ptr<GameEntity> GameEntity::self() {
    return std::static_pointer_cast<GameEntity>(shared_from_this());
}

// The picture starts on the engine's empty texture and sits at child index 0. It survives recycle,
// so one init serves many rounds of reset and recycle until dispose drops it.
void GameEntity::init() {
    hit_ = {};
    image_ = std::make_shared<ImageAnim>();
    addChildAt(image_, 0);
    image_->init(GameEngine::instance()->empty_txtr());
}

void GameEntity::reset(const pugi::xml_node& entity_xml, const pugi::xml_node& sprite_xml,
                       const pugi::xml_node& savedState_xml) {
    // 1. Clear.
    sheet_.reset();
    touch_.reset();
    state_xml_ = pugi::xml_node();
    entity_xml_ = entity_xml;
    // Clearing comes before the params are applied, because the params may set these same
    // properties.
    prevState_ = nextState_ = UNDEFINED;
    enabled_ = false;
    numUses_ = 0;
    animTicking_ = false;
    isInteractive_ = true;
    resetDisplayProperties(*this);
    // An empty rectangle neither adds nor removes the touch listener, so a reused entity keeps the
    // one it has.
    setHit({});
    commands_.clear();

    // 2. Params.
    pugi::xml_node params = entity_xml.child("params");
    GameUtils::setProperties(*this, params);

    // 3-7. The picture.
    EntityPicture::setUp(sheet_, *image_, name(), sprite_xml, entity_xml);
    GameEngine& engine = *GameEngine::instance();

    // 8. Saved arguments.
    if (pugi::xml_node args = savedState_xml.child("args")) GameUtils::setProperties(*this, args);

    // 9, 10. The state to enter.
    std::string state = savedState_xml.attribute("state").value();
    // Tests that the attribute exists, since a missing attribute and an empty one both read as "".
    bool hasState = static_cast<bool>(savedState_xml.attribute("state"));
    // With "srcEntity" the entity takes over another entity's saved state. Its own saved state is
    // then ignored, even when the source has none: hasState turns false and no state is entered.
    if (pugi::xml_attribute source = params.attribute("srcEntity")) {
        auto [sceneName, entityName] = splitSource(source.value());
        pugi::xml_node sourceNode = engine.readState(sceneName, entityName);
        hasState = static_cast<bool>(sourceNode.attribute("state"));
        state = sourceNode.attribute("state").value();
    }
    // Without a state the picture stays as reset left it: cell 0 at full opacity.
    if (entity_xml.child("states") && hasState) setState(state, false);
}

void GameEntity::refreshTexture(const platform::AssetManager* sceneAssets) {
    // There is no sheet before the first reset or after recycle, and then nothing happens.
    if (sheet_) EntityPicture::refreshTexture(*sheet_, *image_, sceneAssets);
}

// The write is requested before the name is looked up, so it also happens for an entity without
// states. A name that matches no state leaves the entity without a current state: setNextState and
// setPrevState then do nothing, and lookups use "default" alone.
void GameEntity::setState(const std::string& stateName_str, bool isTrigger) {
    GameEngine::instance()->updateState(sceneName_, name(), stateName_str);
    pugi::xml_node states = entity_xml_.child("states");
    if (!states) return;
    state_xml_ = states.find_child_by_attribute("state", "name", stateName_str.c_str());
    if (!state_xml_) return;
    // The links belong to the state being left, so they are cleared first; the new state's
    // initParams may then set its own.
    prevState_ = nextState_ = UNDEFINED;
    GameUtils::setProperties(*this, state_xml_.child("initParams"));
    // The engine's guard is asked only for triggered entries, so restoring a state in reset does
    // not count towards its limit.
    if (isTrigger && GameEngine::instance()->mayTriggerState(sceneName_, name())) {
        triggerCallback("initCb", self());
    }
}

// An explicit next state wins, then the following state in file order, then the first one. With
// states "shut", "open" and "broken", "broken" goes on to "shut"; a single state re-enters itself.
void GameEntity::setNextState(bool isTrigger) {
    if (!state_xml_) return;
    std::string target = nextState_;
    if (target == UNDEFINED) {
        pugi::xml_node next = state_xml_.next_sibling("state");
        if (!next) next = entity_xml_.child("states").child("state");
        target = next.attribute("name").value();
    }
    setState(target, isTrigger);
}

void GameEntity::setPrevState(bool isTrigger) {
    if (!state_xml_) return;
    std::string target = prevState_;
    if (target == UNDEFINED) {
        // The first state has none before it: the entity stays where it is.
        pugi::xml_node prev = state_xml_.previous_sibling("state");
        if (!prev) prev = state_xml_;
        target = prev.attribute("name").value();
    }
    // At the first state this enters the same state again, so its initParams are applied once more
    // and "initCb" may fire when isTrigger is set.
    setState(target, isTrigger);
}

// From here on tick advances the picture; recycle or the next reset stops that.
void GameEntity::setAnim(const std::string& label) {
    image_->setAnim(label);
    animTicking_ = true;
}

// pugixml answers a lookup on an empty node with another empty node, so a missing "states" or
// "default" needs no check and simply yields an empty result.
pugi::xml_node GameEntity::findInStates(const char* kind, const std::string& name_str) const {
    if (state_xml_) {
        if (auto node = state_xml_.find_child_by_attribute(kind, "name", name_str.c_str())) {
            return node;
        }
    }
    pugi::xml_node fallback =
        entity_xml_.child("states").find_child_by_attribute("state", "name", "default");
    return fallback.find_child_by_attribute(kind, "name", name_str.c_str());
}

// The two sources are never mixed: if the current state has two matches and "default" has one, the
// result is the two. "default" counts only when the current state has none.
std::vector<pugi::xml_node> GameEntity::findAllInStates(const char* kind,
                                                        const std::string& name_str) const {
    auto collect = [&](const pugi::xml_node& state) {
        std::vector<pugi::xml_node> found;
        for (pugi::xml_node node : state.children(kind)) {
            if (name_str == node.attribute("name").value()) found.push_back(node);
        }
        return found;
    };
    std::vector<pugi::xml_node> found;
    if (state_xml_) found = collect(state_xml_);
    if (found.empty()) {
        found = collect(
            entity_xml_.child("states").find_child_by_attribute("state", "name", "default"));
    }
    return found;
}

bool GameEntity::triggerFeedback(const std::string& name_str,
                                 const std::shared_ptr<GameEntity>& invoker) {
    pugi::xml_node feedback = findInStates("feedback", name_str);
    if (!feedback) return false;
    GameEngine& engine = *GameEngine::instance();
    std::string sfx = feedback.attribute("sfx").value();
    if (!sfx.empty()) engine.playSfx(sfx);
    engine.showMessage(feedback.attribute("message").value(), feedback.attribute("avatar").value());
    // The feedback comes from this entity's states, but the animation plays on the invoker;
    // without an invoker it is skipped.
    if (pugi::xml_attribute anim = feedback.attribute("anim"); anim && invoker) {
        invoker->setAnim(anim.value());
    }
    return true;
}

bool GameEntity::triggerCallback(const std::string& name_str,
                                 const std::shared_ptr<GameEntity>& invoker) {
    // Firing commands may lead to this entity being released, so a reference is held until the
    // call returns. It is also passed on as the owner of the commands.
    std::shared_ptr<GameEntity> keep = self();
    std::vector<pugi::xml_node> callbacks = findAllInStates("callback", name_str);
    // The guard is asked only when a callback exists, so a name that has just a feedback is not
    // counted. A refusal still returns true, because the callback was found.
    if (!callbacks.empty() &&
        !GameEngine::instance()->mayFireCallback(sceneName_, name(), name_str)) {
        return true;
    }
    triggerFeedback(name_str, invoker);
    if (callbacks.empty()) return false;
    // The commands of all matching callbacks are joined in file order and fired as one batch,
    // after the feedback.
    std::vector<pugi::xml_node> commands;
    for (const pugi::xml_node& callback : callbacks) {
        for (pugi::xml_node command : callback.children("command")) commands.push_back(command);
    }
    GameEngine::instance()->fireCommands(commands, invoker, keep);
    return true;
}

void GameEntity::tick(std::uint32_t frame) {
    // Commands run before the picture, so an animation started by a command in this tick already
    // advances in it.
    commands_.tick(frame);
    if (animTicking_) image_->tick();
}

void GameEntity::addCommand(std::unique_ptr<Command> command) {
    commands_.add(std::move(command));
}

void GameEntity::purgeCommands() {
    commands_.purge();
}

// Readies the entity for the pool but keeps its picture and touch listener for the next use.
// Tweens go first, so that none goes on changing an entity that is back in the pool.
void GameEntity::recycle() {
    platform::TweenRunner::main().removeTweensOf(this);
    purgeCommands();
    sheet_.reset();
    touch_.reset();
    // The nodes are only handles into a document owned elsewhere, so they are dropped before that
    // document can go away.
    entity_xml_ = state_xml_ = pugi::xml_node();
    fullName_.clear();
    sceneName_.clear();
    prevState_ = nextState_ = UNDEFINED;
    enabled_ = false;
    numUses_ = 0;
    animTicking_ = false;
    isInteractive_ = false;
    if (image_) image_->recycle();
}

// Unlike recycle, this gives up the picture and the listener; init is needed before another reset.
// Clearing listening_ lets a later setHit add the listener again.
void GameEntity::dispose() {
    if (listening_) {
        removeEventListener(platform::event_type::kTouch,
                            platform::EventHandler(this, &GameEntity::touchCb));
        listening_ = false;
    }
    platform::TweenRunner::main().removeTweensOf(this);
    if (image_) {
        image_->removeFromParent(true);
        image_.reset();
    }
    sheet_.reset();
    commands_.dispose();
    entity_xml_ = state_xml_ = pugi::xml_node();
    touch_.reset();
    Sprite::dispose();
}

// Any target other than the entity itself, null included, gets the rectangle moved by the
// position, without scale or rotation. At (100, 50) a hit of (-10, -20, 20, 40) gives (90, 30, 20,
// 40).
Rect GameEntity::getBounds(const platform::DisplayObject* targetSpace) const {
    if (targetSpace == this) return hit_;
    return Rect{x() + hit_.x, y() + hit_.y, hit_.width, hit_.height};
}

platform::DisplayObject* GameEntity::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    // Left and top edges count as inside, right and bottom do not, so an empty rectangle is never
    // hit.
    bool inside = local.x >= hit_.x && local.x < hit_.x + hit_.width && local.y >= hit_.y &&
                  local.y < hit_.y + hit_.height;
    return inside ? this : nullptr;
}

void GameEntity::touchCb(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent) return;
    const platform::Touch* touch = touchEvent->getTouch(this);
    if (!touch) return;
    // The latest touch is kept in every phase, while only the end of a touch goes further.
    touch_ = *touch;
    if (touch->phase() != platform::TouchPhase::Ended) return;
    std::shared_ptr<GameEntity> keep = self();
    double gx = touch->globalX();
    double gy = touch->globalY();
    GameEngine::instance()->showTouch(gx, gy);
    double left = x() + hit_.x;
    double top = y() + hit_.y;
    // The finger may have moved off since the touch began, so the end point is tested again. The
    // marker is shown either way.
    if (gx >= left && gx < left + hit_.width && gy >= top && gy < top + hit_.height) {
        triggerCallback("actCb", keep);
    }
}

void GameEntity::setPos(const Point& p) {
    setX(p.x);
    setY(p.y);
}

void GameEntity::setHit(const Rect& r) {
    hit_ = r;
    // The listener is added once, with the first rectangle that has an area, and stays when the
    // rectangle is emptied later.
    if (!listening_ && r.width > 0 && r.height > 0) {
        addEventListener(platform::event_type::kTouch,
                         platform::EventHandler(this, &GameEntity::touchCb));
        listening_ = true;
    }
    if (r.width > 0 && r.height > 0 && parent()) {
        GameEngine::instance()->updateHitQuads(*this, getBounds(nullptr));
    }
}

void GameEntity::setNumUses(double v) {
    numUses_ = nt::toInt32(v);
}

double GameEntity::rotationAng() const {
    return rotation() * 180 / std::numbers::pi;
}
// Callers use degrees while the display object keeps radians: 90 is stored as about 1.571.
void GameEntity::setRotationAng(double degrees) {
    setRotation(degrees * std::numbers::pi / 180);
}

void GameEntity::setIsInteractive(bool v) {
    isInteractive_ = v;
    // hitTest reads the touchable flag, so a non-interactive entity receives no hits.
    setTouchable(v);
}

std::string GameEntity::anim() const {
    return image_ ? image_->anim() : std::string();
}

double GameEntity::animFrame() const {
    return image_ ? image_->frame() : -1;
}

void GameEntity::setAnimFrame(double keyFrame) {
    if (image_) image_->setFrame(nt::toInt32(keyFrame));
}

std::string GameEntity::stateName() const {
    return state_xml_.attribute("name").value();
}

void GameEntity::setAutoAlpha(double alpha) {
    setAlpha(alpha);
    // At zero alpha the entity is also hidden, which makes hitTest pass it over.
    setVisible(alpha > 0);
}

int GameEntity::index() const {
    return parent() ? parent()->getChildIndex(this) : -1;
}

const platform::PropertyClass& GameEntity::classProperties() {
    return EntityProperties::table();
}

const platform::PropertyClass& GameEntity::propertyClass() const {
    return classProperties();
}
