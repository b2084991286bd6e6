#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/runtime/Properties.h"

class GameVars;

namespace platform {
class RenderTexture;
class TextField;
class Texture;
}  // namespace platform

// Static helpers shared by every part of the game: stage fit, random whole numbers, play-time
// text, class names, deep copies, typed property setting from XML attributes and conditional
// scene names. No instance.
class GameUtils {
public:
    GameUtils() = delete;

    // The larger of screenW / stateW and screenH / stateH: the stage covers the screen.
    static double calcScaleFactor(double screenW, double screenH, double stateW, double stateH);

    // A whole number from rangeLow to rangeHigh inclusive, each with equal chance.
    static double calcRandomInt(double rangeLow, double rangeHigh);

    // Language 0 draws with the bitmap font "main_font" at fontScale times its own size; any
    // other with the system sans font at 24 x fontScale.
    static void setTextFieldFont(platform::TextField& textField, int languageType = 0,
                                 double fontScale = 1);

    // "HH:" only when there are hours, then "MM" and ":SS" as asked. The fields that are shown
    // are joined by ":". A negative or non-finite time prints as 0.
    static std::string timeToHHMMSS(double timeMs, bool showMM = true, bool showSS = true);
    static std::string doubleDigitFormat(unsigned num);

    // The qualified name of a class or of an object's class: "game_states::GameStateMenu".
    template <class T>
    static std::string getClassName() {
        return demangle(typeid(T).name());
    }
    template <class T>
    static std::string getClassName(const T& object) {
        return demangle(typeid(object).name());
    }

    // A new tree equal to the source, sharing nothing with it.
    static nlohmann::json clone(const nlohmann::json& source_obj) { return source_obj; }

    // setProperty for each attribute of the element, in order.
    static void setProperties(platform::PropertyHolder& object_obj, const pugi::xml_node& element,
                              platform::PropertyHolder* ref_obj = nullptr);
    static void setProperties(platform::PropertyHolder& object_obj,
                              const std::vector<std::pair<std::string, std::string>>& attributes,
                              platform::PropertyHolder* ref_obj = nullptr);

    // Sets object_obj's property from a text, typed by the current value of the same property
    // of ref_obj (object_obj itself when none). A name the reference lacks, or an empty text,
    // changes nothing. A plain record as object_obj takes keys it lacks. Throws std::runtime_error
    // when the reference's value is null or of a kind that has no text form.
    static void setProperty(platform::PropertyHolder& object_obj, std::string_view propertyName_str,
                            std::string_view propertyVal_str,
                            platform::PropertyHolder* ref_obj = nullptr);

    // Resolves "var==1?area/scene:area/scene" against the game variables; any other name comes
    // back unchanged.
    static std::string evalConditionalScene(const std::string& sceneFileName_str,
                                            const GameVars& gameVars);

    // Fills the canvas with cells of a slice texture that holds a 3 x 3 grid (corners, edges,
    // centre), one batched pass; the first and last column (row) take the end cells when
    // isEndH (isEndV) is set, every other cell the middle ones. A canvas smaller than one cell
    // gets nothing; a remainder smaller than a cell stays transparent.
    static void create9SliceTexture(platform::RenderTexture& canvas,
                                    const std::shared_ptr<platform::Texture>& slice,
                                    bool isEndH = true, bool isEndV = true);
    // The grid column (row) 0, 1 or 2 for cell `index` of `count`.
    static int sliceGridIndex(int index, int count, bool isEnd);

    static std::vector<std::string> split(std::string_view text, char separator);

private:
    static std::string demangle(const char* mangled);
};
