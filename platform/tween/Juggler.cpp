/*
 * Holds shared tweens in the order added, with one main instance made on first use and made anew
 * after a reset.
 */
#include "platform/tween/Juggler.h"

namespace platform {

namespace {
std::unique_ptr<Juggler>& mainInstance() {
    static std::unique_ptr<Juggler> instance;
    return instance;
}
}  // namespace

Juggler& Juggler::main() {
    auto& instance = mainInstance();
    if (!instance) instance = std::make_unique<Juggler>();
    return *instance;
}

// A reference taken from main before this call must not be used afterwards.
void Juggler::resetForTests() { mainInstance().reset(); }

void Juggler::add(std::shared_ptr<Tween> tween) { tweens_.push_back(std::move(tween)); }

// add lets a tween in twice; this takes out every copy.
void Juggler::remove(const std::shared_ptr<Tween>& tween) { std::erase(tweens_, tween); }

void Juggler::removeTweensOf(const PropertyHolder*) {}

bool Juggler::containsTweens(const PropertyHolder*) const { return false; }

void Juggler::purge() { tweens_.clear(); }

void Juggler::advanceFrame() {}

}  // namespace platform
