/*
 * Stores each variable as null, a number holder or a text, and converts it on the way out. setVar
 * turns plain values into the stored form and getVar turns them back; the typed reads build on
 * getVar, so they share its view of absent and null keys.
 */
#include "infra/data/GameVars.h"

#include <limits>
#include <memory>

#include "platform/runtime/NumberText.h"

GameVars& GameVars::instance() {
    return platform::Singleton<GameVars>::instance();
}

void GameVars::setVar(std::string_view key, const Value& value) {
    auto it = vars_.find(key);
    if (const double* number = std::get_if<double>(&value)) {
        if (it != vars_.end()) {
            // A key that already holds a number keeps its holder and only gets a new value; a null
            // or text is replaced by a fresh holder.
            if (auto* holder = std::get_if<platform::NumberHolder>(&it->second)) {
                holder->setValue(*number);
            } else {
                it->second = platform::NumberHolder(*number);
            }
        } else {
            vars_.emplace(std::string(key), platform::NumberHolder(*number));
        }
        return;
    }
    // Starts as std::monostate, so it stays null unless the value is a text.
    Stored stored;
    if (const auto* text = std::get_if<std::string>(&value)) stored = *text;
    if (it != vars_.end()) {
        it->second = std::move(stored);
    } else {
        vars_.emplace(std::string(key), std::move(stored));
    }
}

std::optional<GameVars::Value> GameVars::getVar(std::string_view key) const {
    auto it = vars_.find(key);
    if (it == vars_.end()) return std::nullopt;
    if (const auto* holder = std::get_if<platform::NumberHolder>(&it->second)) {
        return Value(holder->value());
    }
    if (const auto* text = std::get_if<std::string>(&it->second)) return Value(*text);
    return Value(std::monostate{});
}

bool GameVars::hasVar(std::string_view key) const {
    return vars_.find(key) != vars_.end();
}

double GameVars::toNumber(const std::optional<Value>& value) {
    if (!value) return std::numeric_limits<double>::quiet_NaN();
    if (const double* number = std::get_if<double>(&*value)) return *number;
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return platform::number_text::toNumber(*text);
    }
    return 0;
}

double GameVars::getNumber(std::string_view key) const {
    return toNumber(getVar(key));
}

// Wraps instead of clamping: 4294967297 gives 1 and 3000000000 gives -1294967296. An absent key
// becomes NaN and then 0, so use hasVar to tell it from a stored 0.
int GameVars::getInt(std::string_view key) const {
    return platform::number_text::toInt32(getNumber(key));
}

std::string GameVars::getText(std::string_view key) const {
    auto value = getVar(key);
    if (!value) return "undefined";
    if (const double* number = std::get_if<double>(&*value)) {
        return platform::number_text::toText(*number);
    }
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    return "null";
}

std::map<std::string, GameVars::Value> GameVars::vars_dict() const {
    std::map<std::string, Value> all;
    // The keys come from vars_ itself, so getVar cannot return nullopt here. The result is a copy,
    // and changing it leaves the store as it was.
    for (const auto& [key, stored] : vars_) all.emplace(key, *getVar(key));
    return all;
}
