#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/EntityCommands.h"
#include "core/IPoolableObject.h"
#include "core/IReceiver.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Touch.h"

namespace platform {
class AssetManager;
class Event;
}  // namespace platform

class Command;
class ImageAnim;
class SpriteSheet;

// One thing of a scene or one inventory item: an animated picture on a sprite sheet, a touch
// rectangle and the named states of its "entity" element, each with properties applied on
// entry, callbacks (commands) and feedbacks (sound, message, animation). Pooled by the engine;
// reset from the file for each use. Its bounds are its hit rectangle moved by its position,
// and only it is ever hit, never its picture.
class GameEntity : public platform::Sprite, public IReceiver, public IPoolableObject {
public:
    static constexpr const char* UNDEFINED = "undefined";

    GameEntity();
    ~GameEntity() override;

    const std::string& name() const override { return DisplayObject::name(); }
    void init() override;
    // entity_xml: the "entity" element (of the scene's own copy, which must outlive the use);
    // sprite_xml: its sprite definition; savedState_xml: the saved entity node, or none.
    void reset(const pugi::xml_node& entity_xml, const pugi::xml_node& sprite_xml,
               const pugi::xml_node& savedState_xml);
    // Gives the picture its atlas texture: "ui" and "global" from the application's assets,
    // any other atlas from the given manager. The placeholder stays when either is missing.
    void refreshTexture(const platform::AssetManager* sceneAssets);

    void setState(const std::string& stateName_str, bool isTrigger = false);
    void setNextState(bool isTrigger = false);
    void setPrevState(bool isTrigger = false);
    void setAnim(const std::string& label);
    // Fires the feedback of that name, then queues the commands of the callbacks of that name
    // (current state first, else "default"). True when a callback was found. A callback that
    // has fired itself again past any honest count while the engine stays busy is found but
    // neither fired nor given its feedback (GameEngine::mayFireCallback).
    bool triggerCallback(const std::string& name_str, const std::shared_ptr<GameEntity>& invoker);
    bool triggerFeedback(const std::string& name_str, const std::shared_ptr<GameEntity>& invoker);
    void tick(std::uint32_t frame);

    void addCommand(std::unique_ptr<Command> command) override;
    void purgeCommands();
    void recycle() override;
    void dispose() override;

    platform::Rect getBounds(const platform::DisplayObject* targetSpace) const override;
    platform::Rect getHitBounds(const platform::DisplayObject* targetSpace) const {
        return getBounds(targetSpace);
    }
    platform::DisplayObject* hitTest(platform::Point local) override;

    // Properties (also reachable by name).
    const std::string& sceneName() const { return sceneName_; }
    void setSceneName(const std::string& v) { sceneName_ = v; }
    const std::string& fullName() const { return fullName_; }
    void setFullName(const std::string& v) { fullName_ = v; }
    platform::Point pos() const { return {x(), y()}; }
    void setPos(const platform::Point& p);
    const platform::Rect& hit() const { return hit_; }
    void setHit(const platform::Rect& r);
    double numUses() const { return numUses_; }
    void setNumUses(double v);
    const std::string& label() const { return label_; }
    void setLabel(const std::string& v) { label_ = v; }
    double rotationAng() const;
    void setRotationAng(double degrees);
    bool isInteractive() const { return isInteractive_; }
    void setIsInteractive(bool v);
    bool isVisible() const { return visible(); }
    void setIsVisible(bool v) { setVisible(v); }
    std::string anim() const;
    double animFrame() const;
    void setAnimFrame(double keyFrame);
    const std::string& prevState() const { return prevState_; }
    void setPrevStateName(const std::string& v) { prevState_ = v; }
    const std::string& nextState() const { return nextState_; }
    void setNextStateName(const std::string& v) { nextState_ = v; }
    // Empty while the entity has no current state.
    std::string stateName() const;
    void setAutoAlpha(double alpha);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { enabled_ = v; }
    const std::optional<platform::Touch>& touch() const { return touch_; }
    int index() const;

    ImageAnim* imageAnim() const { return image_.get(); }
    const pugi::xml_node& entity_xml() const { return entity_xml_; }
    const pugi::xml_node& state_xml() const { return state_xml_; }
    bool isAnimTicking() const { return animTicking_; }

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();
    std::string objectText() const override { return "[object GameEntity]"; }

protected:
    void touchCb(platform::Event& event);

private:
    std::shared_ptr<GameEntity> self();
    pugi::xml_node findInStates(const char* kind, const std::string& name_str) const;
    std::vector<pugi::xml_node> findAllInStates(const char* kind,
                                                const std::string& name_str) const;

    std::shared_ptr<ImageAnim> image_;
    std::unique_ptr<SpriteSheet> sheet_;
    pugi::xml_node entity_xml_;
    pugi::xml_node state_xml_;
    std::optional<platform::Touch> touch_;
    EntityCommands commands_;
    std::string sceneName_;
    std::string fullName_;
    platform::Rect hit_;
    double numUses_ = 0;
    std::string label_ = UNDEFINED;
    bool isInteractive_ = true;
    std::string prevState_ = UNDEFINED;
    std::string nextState_ = UNDEFINED;
    bool enabled_ = false;
    bool animTicking_ = false;
    bool listening_ = false;
};
