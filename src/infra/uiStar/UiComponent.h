#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/IUiItem.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextureAtlas.h"

// The base of every control: a sprite skinned from a texture atlas, with the caller's id, an
// alignment of its pivot, enabled and hover flags and a scale factor. It draws nothing itself;
// the controls look up their parts in the atlas. Made with std::make_shared.
class UiComponent : public platform::Sprite, public IUiItem {
public:
    static constexpr const char* ALIGN_TOP_LEFT = "align_top_left";
    static constexpr const char* ALIGN_CENTER = "align_center";

    // The base uses no parts; the atlas may be null for a bare container.
    explicit UiComponent(std::shared_ptr<platform::TextureAtlas> skin_txtr,
                         std::vector<std::string> skinPartNames_vec = {});

    std::int32_t id() const { return _id; }
    void setId(std::int32_t id) { _id = id; }
    const std::any& userData() const { return _userData; }
    void setUserData(std::any userData) { _userData = std::move(userData); }
    const std::string& align_str() const { return _align_str; }
    void setAlign_str(const std::string& align_str);
    // Not a number until set.
    double scaleFactor() const { return _scaleFactor; }
    void setScaleFactor(double scaleFactor);
    bool isEnabled() const { return _isEnabled; }
    void setIsEnabled(bool isEnabled) { setEnabled(isEnabled); }
    bool isHoverable() const { return _isHoverable; }
    void setIsHoverable(bool isHoverable) { setHoverable(isHoverable); }
    const std::shared_ptr<platform::TextureAtlas>& skin_txtr() const { return _skin_txtr; }

    virtual void flicker(int numTimes = 0) { (void)numTimes; }
    // x becomes 2 x axis - x.
    void mirror(double mirrorAxisPosX = 0) override;
    // Forgets the user data, then the framework's dispose.
    void dispose() override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

protected:
    // Top-left alignment puts the pivot at (0, 0), any other at the centre of the unscaled
    // bounds.
    virtual void redraw();
    virtual void setEnabled(bool isEnabled);
    virtual void setHoverable(bool isHoverable) { (void)isHoverable; }

    std::shared_ptr<platform::TextureAtlas> _skin_txtr;
    double _scaleFactor;
    std::int32_t _id = -1;
    std::string _align_str = ALIGN_TOP_LEFT;
    std::any _userData;
    bool _isEnabled = true;
    bool _isHoverable = true;
};
