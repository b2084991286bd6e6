#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/Singleton.h"
#include "platform/services/NumberHolder.h"

// The store of game variables: key to value, where a value is null, a number or a text. Numbers
// are kept scrambled in a number holder and read back bit for bit. A key never set is absent,
// which differs from null. One shared instance.
class GameVars {
public:
    // What a key holds: std::monostate is null.
    using Value = std::variant<std::monostate, double, std::string>;

    explicit GameVars(platform::Singleton<GameVars>::Token) {}
    static GameVars& instance();

    // A number replaces the number a key holds or gives it a new holder; any other value
    // replaces what the key held.
    void setVar(std::string_view key, const Value& value);
    void setVar(std::string_view key, double value) { setVar(key, Value(value)); }
    void setVar(std::string_view key, int value) { setVar(key, Value(double(value))); }
    void setVar(std::string_view key, const char* text) { setVar(key, Value(std::string(text))); }
    void setVar(std::string_view key, const std::string& text) { setVar(key, Value(text)); }
    // nullopt for a key never set.
    std::optional<Value> getVar(std::string_view key) const;
    bool hasVar(std::string_view key) const;

    // Typed reads through the one conversion module: absent gives NaN, null 0, a text its
    // number (empty 0, not a number NaN).
    double getNumber(std::string_view key) const;
    // The number wrapped to 32 bits; NaN and the infinities give 0.
    int getInt(std::string_view key) const;
    // A text as it is, a number in its shortest form, null "null", absent "undefined".
    std::string getText(std::string_view key) const;

    // Every key and its value (numbers unscrambled).
    std::map<std::string, Value> vars_dict() const;

    static double toNumber(const std::optional<Value>& value);

private:
    using Stored = std::variant<std::monostate, platform::NumberHolder, std::string>;
    std::map<std::string, Stored, std::less<>> vars_;
};
