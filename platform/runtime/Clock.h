#pragma once

#include <cstdint>

namespace platform {

// A source of time in milliseconds. Monotonic clocks measure spans; wall clocks give epoch
// milliseconds for stored time stamps only.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

// Steady time since an arbitrary origin, in milliseconds.
class SystemMonotonicClock final : public Clock {
public:
    double nowMs() const override;
};

// Milliseconds since the Unix epoch.
class SystemWallClock final : public Clock {
public:
    double nowMs() const override;
};

// A clock that moves only when told; headless runs advance it by 1000/60 ms a frame.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double startMs = 0) : now_(startMs) {}
    double nowMs() const override { return now_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

private:
    double now_;
};

// The two clocks every part of the program reads. Defaults to the system clocks; headless runs
// and tests install virtual ones. The clocks installed must outlive their use.
class Clocks {
public:
    static const Clock& monotonic();
    static const Clock& wall();
    static void install(const Clock* monotonic, const Clock* wall);  // nullptr: system clock
};

}  // namespace platform
