/*
 * Turns raw values into what the game shows or loads: a stage scale, a random whole number,
 * play-time text, class names, a picked scene name and a font setting. Scene names are parsed by
 * ConditionalSceneName, then decided against a number read from GameVars. Apart from the random
 * engine, which lives on between calls, each result depends on the arguments alone.
 */
#include "common/GameUtils.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "common/ConditionalSceneName.h"
#include "infra/data/GameVars.h"
#include "platform/display/TextField.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

double GameUtils::calcScaleFactor(double screenW, double screenH, double stateW, double stateH) {
    // Taking the larger ratio leaves no bare border, at the price of cropping: 1920 x 1080 over
    // 512 x 384 gives max(3.75, 2.8125) = 3.75, so the stage is 1440 pixels high and 360 of them
    // fall outside.
    return std::max(screenW / stateW, screenH / stateH);
}

double GameUtils::calcRandomInt(double rangeLow, double rangeHigh) {
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The + 1 gives the top value a full share: for 1 to 6 the sum runs from 1 to just under 7,
    // and floor yields 1 to 6. Both bounds have to be whole numbers for this to hold.
    return std::floor(rangeLow + (rangeHigh - rangeLow + 1) * unit(engine));
}

std::string GameUtils::doubleDigitFormat(unsigned num) {
    return num < 10 ? "0" + std::to_string(num) : std::to_string(num);
}

std::string GameUtils::timeToHHMMSS(double timeMs, bool showMM, bool showSS) {
    // Must come before the casts below, since converting a negative or NaN double to unsigned is
    // undefined.
    if (!std::isfinite(timeMs) || timeMs < 0) timeMs = 0;
    const double s = timeMs / 1000;
    const auto seconds = static_cast<unsigned>(std::fmod(s, 60));
    // Minutes wrap at the hour: 3725000 ms is 3725 s, so 125 s remain past the hour, giving 2
    // minutes, 5 seconds and "01:02:05".
    const auto minutes = static_cast<unsigned>(std::floor(std::fmod(s, 3600) / 60));
    const double hours = std::floor(s / 3600);
    std::vector<std::string> fields;
    if (hours > 0) {
        fields.push_back(hours < 10 ? "0" + nt::toText(hours) : nt::toText(hours));
    }
    if (showMM) fields.push_back(doubleDigitFormat(minutes));
    if (showSS) fields.push_back(doubleDigitFormat(seconds));
    std::string text;
    for (const auto& field : fields) {
        if (!text.empty()) text += ':';
        text += field;
    }
    return text;
}

std::string GameUtils::demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the mangled name is returned as it came.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// Empty fields are kept, so n separators always give n + 1 fields: "a,,b" gives "a", "" and "b",
// and an empty text gives one empty field.
std::vector<std::string> GameUtils::split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string GameUtils::evalConditionalScene(const std::string& sceneFileName_str,
                                            const GameVars& gameVars) {
    const auto match = ConditionalSceneName::find(sceneFileName_str);
    if (!match) return sceneFileName_str;

    // With the variable at 2, "x>=2?a/b:c/d" gives "a/b". A NaN variable fails each comparison and
    // so picks the second pair. Text around the matched stretch is dropped.
    const double value = gameVars.getNumber(std::string(match->variable));
    const std::string_view op = match->op;
    const double number = nt::toNumber(std::string(match->number));
    bool holds = false;
    if (op == "<")
        holds = value < number;
    else if (op == ">")
        holds = value > number;
    else if (op == "<=")
        holds = value <= number;
    else if (op == ">=")
        holds = value >= number;
    else if (op == "==")
        holds = value == number;
    // Truth of a number: neither 0 nor NaN.
    else if (op == "||")
        holds = (value != 0 && !std::isnan(value)) || number != 0;
    else if (op == "&&")
        holds = (value != 0 && !std::isnan(value)) && number != 0;
    return std::string(holds ? match->firstPair : match->secondPair);
}

void GameUtils::setTextFieldFont(platform::TextField& textField, int languageType,
                                 double fontScale) {
    if (languageType == 0) {
        textField.setFontName("main_font");
        // The minus sign marks the size as a multiple of the bitmap font's own size, not a size in
        // units.
        textField.setFontSize(-fontScale);
    } else {
        textField.setFontName("_sans");
        textField.setFontSize(24 * fontScale);
    }
}
