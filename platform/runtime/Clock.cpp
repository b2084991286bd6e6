/*
 * Supplies the program's time through two replaceable pointers, which begin at the system clocks.
 */
#include "platform/runtime/Clock.h"

#include <chrono>

namespace platform {

double SystemMonotonicClock::nowMs() const {
    using namespace std::chrono;
    // Fractions of a millisecond are kept here, whereas the wall clock below yields whole ones.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double SystemWallClock::nowMs() const {
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

namespace {
const SystemMonotonicClock systemMonotonic;
const SystemWallClock systemWall;
const Clock* installedMonotonic = &systemMonotonic;
const Clock* installedWall = &systemWall;
}  // namespace

const Clock& Clocks::monotonic() {
    return *installedMonotonic;
}
const Clock& Clocks::wall() {
    return *installedWall;
}

// Both clocks are replaced on each call, so passing only a monotonic clock also puts the wall
// clock back to the system one.
void Clocks::install(const Clock* monotonic, const Clock* wall) {
    installedMonotonic = monotonic ? monotonic : &systemMonotonic;
    installedWall = wall ? wall : &systemWall;
}

}  // namespace platform
