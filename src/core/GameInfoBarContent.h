#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/IPoolableObject.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class Image;
class TextField;
class TextureAtlas;
}  // namespace platform

class UiButton;

// One line of the message bar: an avatar, the text and a row of up to three buttons, with an
// entry and an exit. Pooled by the bar: built once (init), prepared per line (reset), cleaned
// when handed back (recycle). Its exit ends with "evt_infobar_content_hide" (not bubbling).
// Only the buttons take touches. Its pivot and position are both (256, 40), so its coordinates
// are the bar's.
class GameInfoBarContent : public platform::Sprite, public IPoolableObject {
public:
    static constexpr double AVATAR_SIZE = 64;
    static constexpr int MAX_NUM_BUTTONS = 3;
    static constexpr double BUTTON_W = 128;
    static constexpr double BUTTON_H = 48;

    // ui_atlas: the user interface atlas ("empty", "lrgt_btn"); avatars_atlas: the speakers'
    // faces (may be null). Neither is owned alone.
    GameInfoBarContent(std::shared_ptr<platform::TextureAtlas> ui_atlas,
                       std::shared_ptr<platform::TextureAtlas> avatars_atlas);

    const std::string& name() const override { return DisplayObject::name(); }
    // Builds the parts; once, when the pool is filled.
    void init() override;
    // Stores the scale and sets the fonts of the text and the button labels by the current
    // language.
    void setFontScale(double fontScale);
    double fontScale() const { return _fontScale; }
    bool isModal() const { return _isModal; }
    void setIsModal(bool isModal) { _isModal = isModal; }

    // An empty avatar name keeps the face shown last; labels beyond the third are not shown.
    void reset(const std::string& text_str, const std::string& avatarName_str = "",
               const std::vector<std::string>& buttonsLabel_vec = {}, bool isModal = false);
    // The line's entry.
    void show();
    // The line's exit; ends with "evt_infobar_content_hide". The buttons stop taking touches
    // at once.
    void hide();
    // Stops every tween of the parts.
    void stopTweens();
    // Clears the text and hides the buttons.
    void recycle() override;
    void dispose() override;

    const std::shared_ptr<platform::Image>& avatar_img() const { return _avatar_img; }
    const std::shared_ptr<platform::TextField>& text_txt() const { return _text_txt; }
    const std::shared_ptr<platform::Sprite>& buttons_sprt() const { return _buttons_sprt; }
    // Null when the skin had no button texture.
    const std::shared_ptr<UiButton>& button(int index) const;

private:
    void textHiddenCb();

    std::shared_ptr<platform::TextureAtlas> _ui_atlas;
    std::shared_ptr<platform::TextureAtlas> _avatars_atlas;
    std::shared_ptr<platform::Image> _avatar_img;
    std::shared_ptr<platform::TextField> _text_txt;
    std::shared_ptr<platform::Sprite> _buttons_sprt;
    std::array<std::shared_ptr<UiButton>, MAX_NUM_BUTTONS> _buttons_arr;
    double _fontScale = 1;
    bool _isModal = false;
};
