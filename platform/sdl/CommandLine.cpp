/*
 * Turns the argument list into options and an outcome, reading left to right and stopping at the
 * first error or help request. An option with a value consumes the argument after it, and a
 * repeated option overwrites its earlier value. Numbers go through one strict helper that accepts
 * only digits.
 */
#include "platform/sdl/CommandLine.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/runtime/NumberText.h"

namespace platform {

namespace {

// A whole number in [low, high], or -1.
long long wholeNumber(const std::string& text, long long low, long long high) {
    // Refuses signs, spaces, points and exponents before converting: "-5" and "1e3" both give -1.
    // The callers' lower bounds are 0 and 1, so -1 can't be mistaken for a result.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    double value = number_text::toNumber(text);
    // Checked as a double before the cast, since casting a value that long long can't hold is
    // undefined.
    if (!std::isfinite(value) || value < static_cast<double>(low) ||
        value > static_cast<double>(high)) {
        return -1;
    }
    return static_cast<long long>(value);
}

}  // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args,
                                       const std::string& defaultData) {
    Result result;
    result.options.dataDir = defaultData;
    // Returns a copy of result, so options read before the error are still in it; outcome tells
    // whether they count.
    auto fail = [&](std::string why) {
        result.outcome = Outcome::Error;
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i past the value so that the loop doesn't read it as an option. Whatever follows
        // is taken, even text that starts with dashes; an empty argument counts as missing.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return !out.empty();
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            result.outcome = Outcome::Help;
            // Later arguments are not looked at, so a mistake after --help goes unreported, while
            // one before it wins.
            return result;
        } else if (arg == "--headless") {
            result.options.headless = true;
        } else if (arg == "--keep-running-unfocused") {
            result.options.keepRunningUnfocused = true;
        } else if (arg == "--full-redraw") {
            result.options.fullRedraw = true;
        } else if (arg == "--data") {
            if (!value(result.options.dataDir)) return fail("--data needs a folder");
        } else if (arg == "--save-dir") {
            if (!value(result.options.saveDir)) return fail("--save-dir needs a folder");
        } else if (arg == "--script") {
            if (!value(result.options.scriptFile)) return fail("--script needs a file");
        } else if (arg == "--screenshot") {
            if (!value(result.options.screenshotFile)) return fail("--screenshot needs a file");
        } else if (arg == "--frames") {
            if (!value(v)) return fail("--frames needs a number");
            long long frames = wholeNumber(v, 0, 1'000'000'000'000LL);
            if (frames < 0) return fail("--frames: '" + v + "' is no frame count");
            result.options.frames = frames;
        } else if (arg == "--size") {
            if (!value(v)) return fail("--size needs WxH");
            // Splits at the first x: "800x600" gives 800 and 600. "800" has no x, "800x" has an
            // empty height, and "1x2x3" leaves "2x3", which is not all digits, so these three
            // fail.
            auto x = v.find('x');
            long long w = x == std::string::npos ? -1 : wholeNumber(v.substr(0, x), 1, 16384);
            long long h = x == std::string::npos ? -1 : wholeNumber(v.substr(x + 1), 1, 16384);
            if (w < 0 || h < 0) return fail("--size: '" + v + "' is not WxH (1 to 16384 each)");
            result.options.width = static_cast<int>(w);
            result.options.height = static_cast<int>(h);
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    return result;
}

// The text is written by hand, so an option added to parse() needs its own line here.
std::string CommandLine::usage(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "  --data DIR                the adventure's data folder (default: data/ beside the\n"
           "                            program, else the source tree's)\n"
           "  --save-dir DIR            where saves are kept (default: the user's preference\n"
           "                            folder)\n"
           "  --size WxH                window size in pixels (default 1024x600)\n"
           "  --headless                no display: offscreen drawing, no sound, virtual clock\n"
           "  --frames N                stop after N frames\n"
           "  --script FILE             replay input: lines 'FRAME tap X Y' or\n"
           "                            'FRAME down|move|up X Y' (stage units, frames from 1)\n"
           "  --screenshot FILE.png     write the last frame as a picture\n"
           "  --keep-running-unfocused  keep playing when the window loses focus\n"
           "  --full-redraw             draw and present every frame whole, changed or not\n"
           "  --help                    show this text\n";
}

std::string CommandLine::programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    // SDL allocated the string, so it is copied first and then given back through SDL's own free.
    SDL_free(base);
    return folder;
}

}  // namespace platform
