#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AssetManager;
class Event;
class Image;
class RenderTexture;
}  // namespace platform

class GameInfoBarContent;

// The message bar across the top of the stage: a text split into lines on "|", each shown by
// one of three pooled line contents for a time that grows with its length (frames), with the
// speaker's avatar; the last line of a modal message stays until its owner moves on and may
// offer up to three buttons, whose "triggered" bubbles up through the bar. Sends
// "evt_infobar_next_line", "evt_infobar_last_line" and "evt_infobar_hide" (not bubbling).
// Only the buttons take touches.
class GameInfoBar : public platform::Sprite {
public:
    static constexpr int PER_SENTENCE_DELAY_FR = 90;
    static constexpr int PER_CHAR_DELAY_FR = 3;
    static constexpr double AVATAR_SIZE = 64;
    static constexpr int MAX_NUM_BUTTONS = 3;
    static constexpr unsigned NUM_CONTENTS = 3;
    // Frames of a modal last line: in effect, never over.
    static constexpr std::int64_t MODAL_LINE_FR = 4294967295;

    GameInfoBar() = default;
    ~GameInfoBar() override;

    // The asset manager with the atlases "ui" and "avatars" (the application's, handed in by
    // the screen); without one the bar has no pictures. Call before init.
    void setAssetManager(platform::AssetManager* assetManager) { _assets = assetManager; }

    // Reads the language factor, builds the background and the three line contents, and
    // starts counting frames. fontScale: the scale of every line's fonts.
    void init(double fontScale = 1);
    // Shows the first line at once; the rest follow. Replaces the lines of a running message.
    // Nothing happens for no text. Frame counts may be 0 (a line of 0 frames ends at the next
    // frame).
    void showMessage(const std::optional<std::string>& message_str,
                     const std::string& avatarName_str = "",
                     int perSentenceDelayFr = PER_SENTENCE_DELAY_FR,
                     int perCharDelayFr = PER_CHAR_DELAY_FR,
                     const std::vector<std::string>& buttonsLabel_vec = {}, bool isModal = false);
    // Shows the next line at once, or ends the message after the last.
    void ffMessage();
    // Drops the lines not yet shown; the line on show runs its time.
    void clearMessage();
    // Sends the lines on show into their exits and stops the countdown; the lines not yet shown
    // stay for a later ffMessage. May be called from a listener of the bar's own events, the
    // hide report included (which then is not sent again).
    void hide();
    // Stops the content, takes it off the display and returns it to the pool. A content that
    // is not on display is left alone.
    void recycleContent(const std::shared_ptr<GameInfoBarContent>& content);
    void dispose() override;

    double fontScale() const { return fontScale_; }
    // Frames left for the current line.
    std::int64_t textTimeFr() const { return _textTimeFr; }
    bool isActive() const { return _isActive; }
    const std::deque<std::string>& textLines_arr() const { return _textLines_arr; }
    // The contents on display, the earliest shown at the bottom.
    const std::shared_ptr<platform::Sprite>& contents_sprt() const { return _contents_sprt; }
    unsigned numFreeContents() const { return _contents_pool.objectCounter(); }
    const std::shared_ptr<platform::Image>& bck_img() const { return _bck_img; }

private:
    void enterFrameCb(platform::Event& evt);
    void contentHideCb(platform::Event& evt);
    void showNextLine();
    void addLine(const std::string& line_str, bool isLast);
    void exitContents();
    void reportHide();
    void fadeBackground(double alpha, int delayFr = 0);

    platform::AssetManager* _assets = nullptr;
    double fontScale_ = 1;
    double _langFactor = 1;
    std::deque<std::string> _textLines_arr;
    std::string _avatarName_str;
    int _perSentenceDelayFr = PER_SENTENCE_DELAY_FR;
    int _perCharDelayFr = PER_CHAR_DELAY_FR;
    std::vector<std::string> _buttonsLabel_vec;
    bool _isModal = false;
    // Signed, so that a line time of 0 ends the line instead of wrapping around.
    std::int64_t _textTimeFr = 0;
    bool _isActive = false;
    bool _isInit = false;
    bool _isReportingHide = false;
    ObjectPool _contents_pool;
    std::shared_ptr<platform::Sprite> _contents_sprt;
    std::shared_ptr<platform::RenderTexture> _bck_txtr;
    std::shared_ptr<platform::Image> _bck_img;
};
