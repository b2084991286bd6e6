#pragma once

namespace platform {

// Where a loop pass gets its outside input. The window layer implements it: pump() drains the
// window system's events, feeds the life cycle and queues pointer input as touches.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void pump() = 0;
};

}  // namespace platform
