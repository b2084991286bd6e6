#pragma once

#include <any>
#include <string>

namespace platform {

class EventDispatcher;

// Event type names used across the platform.
namespace event_type {
inline constexpr const char* kComplete = "complete";
inline constexpr const char* kChange = "change";
inline constexpr const char* kTriggered = "triggered";
inline constexpr const char* kEnterFrame = "enterFrame";
inline constexpr const char* kAdded = "added";
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemoved = "removed";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
inline constexpr const char* kTouch = "touch";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kDeactivate = "deactivate";
inline constexpr const char* kExiting = "exiting";
inline constexpr const char* kRootCreated = "rootCreated";
inline constexpr const char* kContextCreated = "context3DCreate";
inline constexpr const char* kTimer = "timer";
inline constexpr const char* kTimerComplete = "timerComplete";
inline constexpr const char* kSoundComplete = "soundComplete";
inline constexpr const char* kIoError = "ioError";
inline constexpr const char* kProgress = "progress";
}  // namespace event_type

// An event: a type, a bubbles flag and an optional payload. The dispatcher sets target and
// current target while it runs; they are not owned and valid only during dispatch.
class Event {
public:
    explicit Event(std::string type, bool bubbles = false, std::any data = {})
        : type_(std::move(type)), bubbles_(bubbles), data_(std::move(data)) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    const std::any& data() const { return data_; }
    // The payload when it is a text (std::string or const char*), else "".
    std::string dataText() const;

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopsPropagation_ = true; }
    void stopImmediatePropagation() { stopsPropagation_ = stopsImmediately_ = true; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    std::any data_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopsPropagation_ = false;
    bool stopsImmediately_ = false;
};

}  // namespace platform
