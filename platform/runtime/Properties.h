#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A list of numbers or texts that is typed: content can never set one from text.
struct TypedList {
    std::vector<std::string> items;
};

// A reference to something that is no plain value (an object, a function).
struct OpaqueValue {};

// The value of a named property. std::monostate is null. Whole-number properties report and
// take a double; their setter keeps the whole part through number_text.
using PropertyValue = std::variant<std::monostate, std::string, double, bool, Point, Rect,
                                   std::vector<std::string>, TypedList, OpaqueValue>;

class PropertyHolder;

// The named properties of one class, with its parent class's properties behind it. Each class
// that offers properties to content, tweens or commands keeps one static PropertyClass.
class PropertyClass {
public:
    using Getter = std::function<PropertyValue(const PropertyHolder&)>;
    using Setter = std::function<void(PropertyHolder&, const PropertyValue&)>;
    struct Property {
        Getter get;
        Setter set;  // empty: read-only
    };

    PropertyClass(std::string className, const PropertyClass* parent);

    const std::string& className() const { return className_; }
    const PropertyClass* parent() const { return parent_; }

    // Finds a property here or in a parent class; nullptr when none has it.
    const Property* find(std::string_view name) const;

    PropertyClass& add(std::string name, Getter get, Setter set);

    // Typed helpers for member accessors of a class T that derives from PropertyHolder.
    template <class T>
    PropertyClass& number(std::string name, double (T::*get)() const, void (T::*set)(double)) {
        return add(
            std::move(name),
            [get](const PropertyHolder& h) {
                return PropertyValue((static_cast<const T&>(h).*get)());
            },
            [set](PropertyHolder& h, const PropertyValue& v) {
                if (auto* d = std::get_if<double>(&v)) (static_cast<T&>(h).*set)(*d);
            });
    }
    template <class T>
    PropertyClass& boolean(std::string name, bool (T::*get)() const, void (T::*set)(bool)) {
        return add(
            std::move(name),
            [get](const PropertyHolder& h) {
                return PropertyValue((static_cast<const T&>(h).*get)());
            },
            [set](PropertyHolder& h, const PropertyValue& v) {
                if (auto* b = std::get_if<bool>(&v)) (static_cast<T&>(h).*set)(*b);
            });
    }
    template <class T, class R>
    PropertyClass& text(std::string name, R (T::*get)() const, void (T::*set)(const std::string&)) {
        return add(
            std::move(name),
            [get](const PropertyHolder& h) {
                return PropertyValue(std::string((static_cast<const T&>(h).*get)()));
            },
            [set](PropertyHolder& h, const PropertyValue& v) {
                if (auto* s = std::get_if<std::string>(&v)) (static_cast<T&>(h).*set)(*s);
            });
    }

private:
    std::string className_;
    const PropertyClass* parent_;
    std::map<std::string, Property, std::less<>> properties_;
};

// Something whose properties can be read and written by name: display objects, game objects,
// plain records of defaults. The default lookup goes through propertyClass(); records with
// keys of their own override the three accessors.
class PropertyHolder {
public:
    virtual ~PropertyHolder() = default;

    // nullopt when there is no property of that name.
    virtual std::optional<PropertyValue> getProperty(std::string_view name) const;
    // false when there is no property of that name or it is read-only.
    virtual bool setProperty(std::string_view name, const PropertyValue& value);
    virtual bool hasProperty(std::string_view name) const;

    // The object's text form, naming its class: "[object GameEntity]".
    virtual std::string objectText() const;

    virtual const PropertyClass& propertyClass() const;
    static const PropertyClass& baseClassProperties();
};

// A plain record of named values (defaults that attributes overwrite, parameters of a tween).
class PropertyRecord : public PropertyHolder {
public:
    PropertyRecord() = default;
    PropertyRecord(std::initializer_list<std::pair<const std::string, PropertyValue>> values)
        : values_(values) {}

    std::optional<PropertyValue> getProperty(std::string_view name) const override;
    bool setProperty(std::string_view name, const PropertyValue& value) override;
    bool hasProperty(std::string_view name) const override;
    std::string objectText() const override { return "[object Object]"; }

    // Adds or replaces a key (setProperty only replaces keys that exist).
    void put(std::string name, PropertyValue value) { values_[std::move(name)] = std::move(value); }
    const std::map<std::string, PropertyValue, std::less<>>& values() const { return values_; }

    // Typed reads; a missing key or another kind gives the fallback.
    double number(std::string_view name, double fallback = 0) const;
    std::string text(std::string_view name, const std::string& fallback = "") const;
    bool flag(std::string_view name, bool fallback = false) const;

private:
    std::map<std::string, PropertyValue, std::less<>> values_;
};

}  // namespace platform
