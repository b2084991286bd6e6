/*
 * Builds a table that maps property names to the getters and setters of an entity, chained to the
 * table of the sprite class. Code that knows only a name and a value can thus read or change an
 * entity without calling its methods directly. Plain numbers, texts and booleans use the typed
 * helpers; points, rectangles and entries that need special treatment bring their own functions.
 */
#include "core/EntityProperties.h"

#include <string>

#include "core/GameEntity.h"

using platform::Point;
using platform::PropertyHolder;
using platform::PropertyValue;
using platform::Rect;

const platform::PropertyClass& EntityProperties::table() {
    // Built on the first call and then shared, so the returned reference stays valid and the
    // entries exist once for the whole class.
    static const platform::PropertyClass properties = [] {
        using E = GameEntity;
        platform::PropertyClass p("GameEntity", &platform::Sprite::classProperties());
        p.text<E>("sceneName", &E::sceneName, &E::setSceneName)
            .text<E>("fullName", &E::fullName, &E::setFullName)
            .add(
                "pos",
                [](const PropertyHolder& h) {
                    // The cast is unchecked, here and in the entries below: this table may be used
                    // only with a holder that really is a GameEntity.
                    return PropertyValue(static_cast<const E&>(h).pos());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // A value of another kind, such as a text, leaves the position as it is.
                    if (auto* pt = std::get_if<Point>(&v)) static_cast<E&>(h).setPos(*pt);
                })
            .add(
                "hit",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const E&>(h).hit());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // As with the position, only a rectangle is accepted and other kinds change
                    // nothing.
                    if (auto* r = std::get_if<Rect>(&v)) static_cast<E&>(h).setHit(*r);
                })
            .number<E>("numUses", &E::numUses, &E::setNumUses)
            .text<E>("label", &E::label, &E::setLabel)
            .number<E>("rotationAng", &E::rotationAng, &E::setRotationAng)
            .boolean<E>("isInteractive", &E::isInteractive, &E::setIsInteractive)
            .boolean<E>("isVisible", &E::isVisible, &E::setIsVisible)
            .add(
                "anim",
                [](const PropertyHolder& h) {
                    return PropertyValue(static_cast<const E&>(h).anim());
                },
                [](PropertyHolder& h, const PropertyValue& v) {
                    if (auto* s = std::get_if<std::string>(&v)) static_cast<E&>(h).setAnim(*s);
                })
            .number<E>("animFrame", &E::animFrame, &E::setAnimFrame)
            .text<E>("prevState", &E::prevState, &E::setPrevStateName)
            .text<E>("nextState", &E::nextState, &E::setNextStateName)
            .add(
                "stateName",
                [](const PropertyHolder& h) {
                    // The entry has no setter, so the name of the current state can be read but
                    // not written by this route, unlike the previous and next ones.
                    return PropertyValue(static_cast<const E&>(h).stateName());
                },
                nullptr)
            .add(
                "autoAlpha", [](const PropertyHolder&) { return PropertyValue(1.0); },
                [](PropertyHolder& h, const PropertyValue& v) {
                    // Writing goes to the entity, but the getter above answers a fixed 1 and does
                    // not tell the entity's present alpha.
                    if (auto* d = std::get_if<double>(&v)) static_cast<E&>(h).setAutoAlpha(*d);
                })
            .add(
                "repeat", [](const PropertyHolder&) { return PropertyValue(0.0); }, nullptr)
            .add(
                "yoyo", [](const PropertyHolder&) { return PropertyValue(false); }, nullptr)
            .add(
                "touch",
                [](const PropertyHolder&) { return PropertyValue(platform::OpaqueValue{}); },
                nullptr)
            .add(
                "index",
                [](const PropertyHolder& h) {
                    // Numbers travel as double in a property value, so the index is converted.
                    return PropertyValue(static_cast<double>(static_cast<const E&>(h).index()));
                },
                nullptr)
            .boolean<E>("enabled", &E::enabled, &E::setEnabled)
            .add(
                "userData", [](const PropertyHolder&) { return PropertyValue(); }, nullptr);
        return p;
    }();
    return properties;
}
