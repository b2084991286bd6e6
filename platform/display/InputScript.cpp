/*
 * Turns a text script into pointer steps sorted by frame and hands them out as frames pass. parse
 * gives up on the whole script at the first bad line; takeUpTo then moves a cursor through the
 * sorted steps, so each is handed out once.
 */
#include "platform/display/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/runtime/NumberText.h"

namespace platform {

std::optional<InputScript> InputScript::parse(std::string_view text, std::string* error) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // Counted before lines are skipped, so error messages match the line numbers of the text.
        ++lineNumber;
        std::istringstream words(line);
        std::string frameText, action, xText, yText, extra;
        if (!(words >> frameText) || frameText[0] == '#') continue;
        // Exactly four words are accepted; a trailing remark fails the line.
        if (!(words >> action >> xText >> yText) || (words >> extra)) {
            return fail("expected FRAME tap|down|move|up X Y");
        }
        double frame = number_text::toNumber(frameText);
        double x = number_text::toNumber(xText);
        double y = number_text::toNumber(yText);
        // Whole numbers up to 1e15 are exact in a double and fit 64 bits, so the cast below loses
        // nothing.
        if (!std::isfinite(frame) || frame < 0 || frame != std::floor(frame) || frame > 1e15) {
            return fail("bad frame '" + frameText + "'");
        }
        if (!std::isfinite(x) || !std::isfinite(y)) return fail("bad position");
        auto f = static_cast<std::uint64_t>(frame);
        if (action == "tap") {
            script.steps_.push_back({f, TouchPhase::Began, x, y});
            script.steps_.push_back({f, TouchPhase::Ended, x, y});
        } else if (action == "down") {
            script.steps_.push_back({f, TouchPhase::Began, x, y});
        } else if (action == "move") {
            script.steps_.push_back({f, TouchPhase::Moved, x, y});
        } else if (action == "up") {
            script.steps_.push_back({f, TouchPhase::Ended, x, y});
        } else {
            return fail("unknown action '" + action + "'");
        }
    }
    // takeUpTo stops at the first later frame and relies on this order. The sort must be stable,
    // or a tap's release could come before its press.
    std::stable_sort(script.steps_.begin(), script.steps_.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return script;
}

// Skipped frames are caught up: with steps at 1, 3 and 5, asking for 4 returns the first two, and
// asking again returns none.
std::vector<InputScript::Step> InputScript::takeUpTo(std::uint64_t frame) {
    std::vector<Step> due;
    while (next_ < steps_.size() && steps_[next_].frame <= frame) due.push_back(steps_[next_++]);
    return due;
}

}  // namespace platform
