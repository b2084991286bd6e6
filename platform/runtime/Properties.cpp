/*
 * Reads and writes values by name along two routes. PropertyHolder asks its propertyClass() for an
 * entry, searched up the parent chain, and calls the getter or setter found there; PropertyRecord
 * overrides the accessors and uses its own map instead. In both, an unknown name is reported
 * through the return value and changes nothing.
 */
#include "platform/runtime/Properties.h"

namespace platform {

PropertyClass::PropertyClass(std::string className, const PropertyClass* parent)
    : className_(std::move(className)), parent_(parent) {}

// The nearest class wins: an entry here hides a parent's entry of the same name completely, so a
// read-only one also hides the parent's setter.
const PropertyClass::Property* PropertyClass::find(std::string_view name) const {
    for (const PropertyClass* c = this; c; c = c->parent_) {
        auto it = c->properties_.find(name);
        if (it != c->properties_.end()) return &it->second;
    }
    return nullptr;
}

// Adding a name again replaces both its accessors. Returning the class lets calls be chained.
PropertyClass& PropertyClass::add(std::string name, Getter get, Setter set) {
    properties_[std::move(name)] = Property{std::move(get), std::move(set)};
    return *this;
}

// Ends the chain with no properties, so a holder that keeps the default propertyClass() offers
// none.
const PropertyClass& PropertyHolder::baseClassProperties() {
    static const PropertyClass base("Object", nullptr);
    return base;
}

const PropertyClass& PropertyHolder::propertyClass() const {
    return baseClassProperties();
}

std::optional<PropertyValue> PropertyHolder::getProperty(std::string_view name) const {
    const auto* p = propertyClass().find(name);
    if (!p || !p->get) return std::nullopt;
    return p->get(*this);
}

// True means that the setter was called, not that the value was taken: one made by
// PropertyClass::number() ignores a text, and the answer is still true.
bool PropertyHolder::setProperty(std::string_view name, const PropertyValue& value) {
    const auto* p = propertyClass().find(name);
    if (!p || !p->set) return false;
    p->set(*this, value);
    return true;
}

bool PropertyHolder::hasProperty(std::string_view name) const {
    return propertyClass().find(name) != nullptr;
}

std::string PropertyHolder::objectText() const {
    return "[object " + propertyClass().className() + "]";
}

std::optional<PropertyValue> PropertyRecord::getProperty(std::string_view name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool PropertyRecord::setProperty(std::string_view name, const PropertyValue& value) {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    // The new value may be of another kind; after a text replaces a number, number() gives its
    // fallback.
    it->second = value;
    return true;
}

bool PropertyRecord::hasProperty(std::string_view name) const {
    return values_.contains(name);
}

double PropertyRecord::number(std::string_view name, double fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    // Nothing is converted: a stored text "5" gives the fallback, as null does.
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    return fallback;
}

std::string PropertyRecord::text(std::string_view name, const std::string& fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

bool PropertyRecord::flag(std::string_view name, bool fallback) const {
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

}  // namespace platform
