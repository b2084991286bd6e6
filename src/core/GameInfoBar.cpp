#include "core/GameInfoBar.h"

void GameInfoBar::init(double fontScale) {
    fontScale_ = fontScale;
}

void GameInfoBar::showMessage(const std::string&, const std::string&) {}

void GameInfoBar::clearMessage() {}

void GameInfoBar::dispose() {
    Sprite::dispose();
}
