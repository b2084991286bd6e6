#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "common/NineSlice.h"
#include "common/PropertyText.h"
#include "platform/runtime/Properties.h"

class GameVars;

namespace platform {
class RenderTexture;
class TextField;
class Texture;
}  // namespace platform

// Static helpers shared by every part of the game: stage fit, random whole numbers, play-time
// text, class names, deep copies and conditional scene names, and the faces of typed property
// setting (PropertyText) and nine-slice drawing (NineSlice). No instance.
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

    // Typed property setting from texts (PropertyText).
    static void setProperties(platform::PropertyHolder& object_obj, const pugi::xml_node& element,
                              platform::PropertyHolder* ref_obj = nullptr) {
        PropertyText::setProperties(object_obj, element, ref_obj);
    }
    static void setProperties(platform::PropertyHolder& object_obj,
                              const std::vector<std::pair<std::string, std::string>>& attributes,
                              platform::PropertyHolder* ref_obj = nullptr) {
        PropertyText::setProperties(object_obj, attributes, ref_obj);
    }
    static void setProperty(platform::PropertyHolder& object_obj, std::string_view propertyName_str,
                            std::string_view propertyVal_str,
                            platform::PropertyHolder* ref_obj = nullptr) {
        PropertyText::setProperty(object_obj, propertyName_str, propertyVal_str, ref_obj);
    }

    // Resolves "var==1?area/scene:area/scene" against the game variables; any other name comes
    // back unchanged.
    static std::string evalConditionalScene(const std::string& sceneFileName_str,
                                            const GameVars& gameVars);

    // Nine-slice drawing of a panel background (NineSlice).
    static void create9SliceTexture(platform::RenderTexture& canvas,
                                    const std::shared_ptr<platform::Texture>& slice,
                                    bool isEndH = true, bool isEndV = true) {
        NineSlice::draw(canvas, slice, isEndH, isEndV);
    }

    static std::vector<std::string> split(std::string_view text, char separator);

private:
    static std::string demangle(const char* mangled);
};
