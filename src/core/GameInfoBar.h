#pragma once

#include <string>

#include "platform/display/DisplayObjectContainer.h"

// The message bar at the top of the play area. This class holds only what the engine drives so
// far; the lines, their timing, the avatar and the buttons are built on top of it.
class GameInfoBar : public platform::Sprite {
public:
    GameInfoBar() = default;

    void init(double fontScale);
    // text_str: the localised text, lines split on "|"; avatar_str empty for none.
    void showMessage(const std::string& text_str, const std::string& avatar_str = "");
    // Drops the lines still waiting; the line on show finishes its time.
    void clearMessage();
    void dispose() override;

    double fontScale() const { return fontScale_; }

private:
    double fontScale_ = 1;
};
