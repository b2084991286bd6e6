#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "infra/uiStar/UiComponent.h"

namespace platform {
class Event;
class Image;
class TextField;
class Texture;
class Timer;
}  // namespace platform

// A skinned push or toggle button: a vertical strip of frames cut from one texture (part 0), an
// optional icon over it (part 1) and an optional text label. A press that began on the button
// and is released over it dispatches "triggered" (bubbling, no data); a toggle flips its
// selection first. A disabled button takes no touches, and disabling it cancels a press in
// progress. Throws std::runtime_error when the atlas lacks a part.
class UiButton : public UiComponent {
public:
    UiButton(std::shared_ptr<platform::TextureAtlas> skin_txtr,
             std::vector<std::string> skinPartNames_vec);
    ~UiButton() override;

    // The framework's size setters (they scale face, icon and label), then the pivot again.
    void setWidth(double v) override;
    void setHeight(double v) override;

    bool isDown() const { return _isDown; }
    bool isFocused() const { return _isFocused; }
    void setIsFocused(bool isFocused);
    bool isSelected() const { return _isSelected; }
    void setIsSelected(bool isSelected);
    bool isToggle() const { return _isToggle; }
    void setIsToggle(bool isToggle) { _isToggle = isToggle; }

    // Each setter creates the label when there is none; the getters read the defaults
    // ("arial", 0, 0) while there is none.
    std::string label_str() const;
    void setLabel_str(const std::string& label_str);
    std::string labelFont() const;
    void setLabelFont(const std::string& labelFont);
    double labelFontSize() const;
    void setLabelFontSize(double labelFontSize);
    std::uint32_t labelColor() const;
    void setLabelColor(std::uint32_t labelColor);
    // Null until a label property is set.
    const std::shared_ptr<platform::TextField>& label_txt() const { return _label_txt; }

    // Only for a button built with an icon part.
    void setIcon(std::shared_ptr<platform::Texture> icon_txtr);
    // After 3 s, 2 x repeatCount + 1 flips of the selection at 500 ms intervals.
    void flicker(int repeatCount = 0) override;

    const std::shared_ptr<platform::Image>& bck_img() const { return _bck_img; }
    const std::shared_ptr<platform::Image>& icon_img() const { return _icon_img; }
    // The frame shown, -1 before the first.
    int state() const { return _state; }

    void dispose() override;

    const platform::PropertyClass& propertyClass() const override;
    static const platform::PropertyClass& classProperties();

protected:
    static constexpr int STATE_UP = 0;
    static constexpr int STATE_DOWN = 1;
    static constexpr int STATE_UP_DISABLED = 2;
    static constexpr int STATE_DOWN_DISABLED = 3;
    static constexpr int STATE_UP_HOVER = 4;
    static constexpr int STATE_DOWN_HOVER = 5;
    static constexpr int STATE_LAST = 5;
    // Frame by index: 8 down, 4 selected, 2 enabled, 1 hover.
    static constexpr std::array<int, 16> STATE_ARRAY = {2, 2, 0, 4, 3, 3, 1, 5,
                                                        2, 2, 1, 5, 3, 3, 1, 5};

    // The last step of construction. Not virtual: a constructor would not reach an override.
    void init();
    void redraw() override;
    void setEnabled(bool isEnabled) override;
    void setHoverable(bool isHoverable) override;

    void touchCb(platform::Event& evt);
    void flickerTimerCb(platform::Event& evt);
    // Shows the frame of the down, selected and enabled flags.
    void updateState();
    void setButtonState(int state, bool isRefresh = false);
    void createLabel();
    // The frame size from the skin (four frames, six when hoverable); both images take it.
    void sizeParts();

    std::shared_ptr<platform::Image> _bck_img;
    std::shared_ptr<platform::Image> _icon_img;
    std::shared_ptr<platform::TextField> _label_txt;
    std::shared_ptr<platform::Timer> _flicker_timer;
    double _frameW = 32;
    double _frameH = 32;
    double _btnW = 32;
    double _btnH = 32;
    int _state = -1;
    bool _isDown = false;
    bool _isToggle = false;
    bool _isFocused = false;
    bool _isSelected = false;
    // Whether this button put the hand cursor up, so that only it takes it down again.
    bool _hasSetCursor = false;
};
