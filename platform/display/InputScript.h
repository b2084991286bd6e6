#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Touch.h"

namespace platform {

// Timed pointer input to replay: one line per step, "FRAME tap X Y" (a press and a release in
// that frame) or "FRAME down|move|up X Y", positions in stage units, frames counted from 1 (the
// first display frame). Lines need not be in frame order. Empty lines and lines starting with '#'
// are skipped.
class InputScript {
public:
    struct Step {
        std::uint64_t frame;
        TouchPhase phase;
        double x;
        double y;
    };

    // nullopt, with the line number and reason in error, when a line does not parse.
    static std::optional<InputScript> parse(std::string_view text, std::string* error = nullptr);

    // The steps due by the given frame that were not taken yet, in frame order (lines of one
    // frame keep their script order). Frame 0 counts as the first frame.
    std::vector<Step> takeUpTo(std::uint64_t frame);
    bool done() const { return next_ >= steps_.size(); }
    const std::vector<Step>& steps() const { return steps_; }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

}  // namespace platform
