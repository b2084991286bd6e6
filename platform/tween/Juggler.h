#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Properties.h"

namespace platform {

class Tween;

// Advances tweens and delayed calls once per frame.
class Juggler {
public:
    static Juggler& main();
    static void resetForTests();

    void add(std::shared_ptr<Tween> tween);
    void remove(const std::shared_ptr<Tween>& tween);
    // Removes every tween of the target, waiting ones too; no completion runs.
    void removeTweensOf(const PropertyHolder* target);
    bool containsTweens(const PropertyHolder* target) const;
    void purge();
    void advanceFrame();

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace platform
