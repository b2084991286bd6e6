/*
 * Stateless helpers, apart from one random engine shared by all calls. Text from XML attributes or
 * name/value pairs goes through setProperty, which takes the type from a reference value and uses
 * split for points, rectangles and string lists. Conditional scene names are parsed by
 * ConditionalSceneName and decided here against GameVars. The slice drawing tiles a canvas with
 * one reused image, with sliceGridIndex choosing which third of the texture each cell shows.
 */
#include "GameUtils.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

#include "ConditionalSceneName.h"
#include "infra/data/GameVars.h"
#include "platform/display/Image.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

// For a 1024 x 600 screen and a 512 x 384 stage the ratios are 2 and 1.5625; the result 2 fills
// the width and lets the height overflow.
double GameUtils::calcScaleFactor(double screenW, double screenH, double stateW, double stateH) {
    return std::max(screenW / stateW, screenH / stateH);
}

double GameUtils::calcRandomInt(double rangeLow, double rangeHigh) {
    static std::mt19937_64 engine{std::random_device{}()};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The + 1 gives the top value a full share, since unit stays below 1: for 1 to 3, a draw of
    // 0.7 gives 1 + 3 * 0.7 = 3.1, floored to 3.
    return std::floor(rangeLow + (rangeHigh - rangeLow + 1) * unit(engine));
}

std::string GameUtils::doubleDigitFormat(unsigned num) {
    return num < 10 ? "0" + std::to_string(num) : std::to_string(num);
}

std::string GameUtils::timeToHHMMSS(double timeMs, bool showMM, bool showSS) {
    // This has to come before the casts below: converting a NaN or a negative number to unsigned
    // is undefined or meaningless.
    if (!std::isfinite(timeMs) || timeMs < 0) timeMs = 0;
    const double s = timeMs / 1000;
    // For 3725000 ms, s is 3725: seconds are 5, minutes are 125 / 60 floored to 2, hours are 1,
    // and the text is "01:02:05".
    const auto seconds = static_cast<unsigned>(std::fmod(s, 60));
    const auto minutes = static_cast<unsigned>(std::floor(std::fmod(s, 3600) / 60));
    const double hours = std::floor(s / 3600);
    std::vector<std::string> fields;
    if (hours > 0) {
        // Hours stay a double and do not wrap at 24, so long play times keep counting up.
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
    // __cxa_demangle returns a malloc'ed buffer that the caller owns, hence std::free as the
    // deleter. If it fails, the mangled name is returned as it is.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

std::vector<std::string> GameUtils::split(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        // Empty fields are kept: "a,,b" gives "a", "" and "b", a trailing separator adds an empty
        // last field, and an empty text gives one empty field.
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void GameUtils::setProperties(platform::PropertyHolder& object_obj, const pugi::xml_node& element,
                              platform::PropertyHolder* ref_obj) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        // If setProperty throws, the attributes before this one stay set and the later ones are
        // not reached.
        setProperty(object_obj, attribute.name(), attribute.value(), ref_obj);
    }
}

void GameUtils::setProperties(platform::PropertyHolder& object_obj,
                              const std::vector<std::pair<std::string, std::string>>& attributes,
                              platform::PropertyHolder* ref_obj) {
    for (const auto& [name, value] : attributes) setProperty(object_obj, name, value, ref_obj);
}

namespace {
// A missing field becomes NaN instead of an out-of-range read, so "10" for a point gives x = 10
// and y = NaN. Surplus fields are ignored.
double fieldNumber(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? nt::toNumber(fields[index])
                                 : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

void GameUtils::setProperty(platform::PropertyHolder& object_obj, std::string_view propertyName_str,
                            std::string_view propertyVal_str, platform::PropertyHolder* ref_obj) {
    platform::PropertyHolder& ref = ref_obj ? *ref_obj : object_obj;
    std::optional<platform::PropertyValue> current = ref.getProperty(propertyName_str);
    // Because an empty text stops here, a string property cannot be cleared this way.
    if (!current || propertyVal_str.empty()) return;

    platform::PropertyValue next;
    if (std::holds_alternative<std::string>(*current)) {
        next = std::string(propertyVal_str);
    } else if (std::holds_alternative<double>(*current)) {
        next = nt::toNumber(propertyVal_str);
    } else if (std::holds_alternative<bool>(*current)) {
        // Only the exact text "true" gives true; "TRUE" and "1" both give false.
        next = propertyVal_str == "true";
    } else if (std::holds_alternative<platform::Point>(*current)) {
        auto fields = split(propertyVal_str, ',');
        next = platform::Point{fieldNumber(fields, 0), fieldNumber(fields, 1)};
    } else if (std::holds_alternative<platform::Rect>(*current)) {
        auto fields = split(propertyVal_str, ',');
        next = platform::Rect{fieldNumber(fields, 0), fieldNumber(fields, 1),
                              fieldNumber(fields, 2), fieldNumber(fields, 3)};
    } else if (std::holds_alternative<std::vector<std::string>>(*current)) {
        next = split(propertyVal_str, ',');
    } else if (std::holds_alternative<platform::TypedList>(*current)) {
        // Typed lists are left as they are, without an error, unlike the kinds that reach the
        // throw below.
        return;
    } else {
        throw std::runtime_error(" can't set null property '" + std::string(propertyName_str) +
                                 "' for " + object_obj.objectText());
    }
    if (!object_obj.setProperty(propertyName_str, next)) {
        // A plain record takes the keys its reference names (a fresh record of arguments).
        if (auto* record = dynamic_cast<platform::PropertyRecord*>(&object_obj)) {
            // The value is moved only here, after the setProperty call above has finished with it.
            record->put(std::string(propertyName_str), std::move(next));
        }
    }
}

std::string GameUtils::evalConditionalScene(const std::string& sceneFileName_str,
                                            const GameVars& gameVars) {
    const auto match = ConditionalSceneName::find(sceneFileName_str);
    if (!match) return sceneFileName_str;

    const double value = gameVars.getNumber(std::string(match->variable));
    const std::string_view op = match->op;
    const double number = nt::toNumber(std::string(match->number));
    // Stays false for an operator not handled below, which then selects the second scene. A NaN
    // variable also fails each of the five comparisons.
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
    // For "var==1?a/b:c/d", a variable equal to 1 gives "a/b" and any other value gives "c/d".
    return std::string(holds ? match->firstPair : match->secondPair);
}

void GameUtils::setTextFieldFont(platform::TextField& textField, int languageType,
                                 double fontScale) {
    if (languageType == 0) {
        textField.setFontName("main_font");
        // The negative sign marks a multiple of the bitmap font's own size rather than an absolute
        // size: -1.5 means one and a half times.
        textField.setFontSize(-fontScale);
    } else {
        textField.setFontName("_sans");
        textField.setFontSize(24 * fontScale);
    }
}

int GameUtils::sliceGridIndex(int index, int count, bool isEnd) {
    // Starts at the middle cell and shifts outwards at the ends: a count of 4 gives 0, 1, 1, 2.
    // With a count of 1 both shifts apply and cancel out, so the single cell is the middle one.
    int grid = 1;
    if (isEnd && index == 0) grid -= 1;
    if (isEnd && index == count - 1) grid += 1;
    return grid;
}

void GameUtils::create9SliceTexture(platform::RenderTexture& canvas,
                                    const std::shared_ptr<platform::Texture>& slice, bool isEndH,
                                    bool isEndV) {
    if (!slice) return;
    // One cell of the grid at the art's own pixel density (texture scale 2).
    const double cellW = slice->nativeWidth() / 6;
    // Six is three grid cells times two pixels per unit: a slice 96 pixels high gives cells 16
    // units high.
    const double cellH = slice->nativeHeight() / 6;
    // Written as a negated comparison so that NaN is rejected along with zero, before the
    // divisions below.
    if (!(cellW > 0) || !(cellH > 0)) return;
    // Only whole cells count: a canvas 100 wide with cells of 16 gets 6 columns and leaves 4 units
    // undrawn.
    const int cols = static_cast<int>(std::floor(canvas.width() / cellW));
    const int rows = static_cast<int>(std::floor(canvas.height() / cellH));
    if (cols < 1 || rows < 1) return;

    auto brush = std::make_shared<platform::Image>(slice);
    const platform::Rect own = brush->localRect();
    // The image's full rectangle is shrunk to one cell; the texture coordinates, not the size,
    // pick the part shown. An own width of 48 and a cell of 16 give a scale of 1/3.
    const double sx = cellW / own.width;
    const double sy = cellH / own.height;
    canvas.drawBundled([&] {
        for (int r = 0; r < rows; ++r) {
            const double v = sliceGridIndex(r, rows, isEndV) / 3.0;
            for (int c = 0; c < cols; ++c) {
                const double h = sliceGridIndex(c, cols, isEndH) / 3.0;
                // The corners run top left, top right, bottom left, bottom right. They are set
                // again before each draw because every cell shares this one brush.
                brush->setTexCoords(0, {h, v});
                brush->setTexCoords(1, {h + 1.0 / 3, v});
                brush->setTexCoords(2, {h, v + 1.0 / 3});
                brush->setTexCoords(3, {h + 1.0 / 3, v + 1.0 / 3});
                // The offsets are in canvas units and are not scaled by sx or sy, so neighbouring
                // cells meet edge to edge.
                canvas.draw(*brush, platform::Matrix{sx, 0, 0, sy, c * cellW, r * cellH});
            }
        }
    });
    brush->dispose();
}
