#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/Event.h"

namespace platform {

// A listener with an identity, so that adding it twice counts once and removing it finds it.
// Bound to a member function, its identity is (object, method); for an object owned by a
// shared_ptr the dispatcher holds it alive during the call and skips it once it is gone.
class EventHandler {
public:
    using Fn = std::function<void(Event&)>;

    template <class T>
    EventHandler(T* owner, void (T::*method)(Event&)) : owner_(owner) {
        static_assert(sizeof(method) <= sizeof(key_));
        std::memcpy(key_.data(), &method, sizeof(method));
        fn_ = [owner, method](Event& e) { (owner->*method)(e); };
        if constexpr (requires { owner->weak_from_this(); }) {
            lifeline_ = owner->weak_from_this();
        }
    }
    // A callable keyed by (owner, tag): the same pair names the same listener.
    EventHandler(const void* owner, int tag, Fn fn) : owner_(owner), fn_(std::move(fn)) {
        std::memcpy(key_.data(), &tag, sizeof(tag));
    }

    bool operator==(const EventHandler& other) const {
        return owner_ == other.owner_ && key_ == other.key_;
    }
    const void* owner() const { return owner_; }

private:
    friend class EventDispatcher;
    const void* owner_;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    Fn fn_;
    std::weak_ptr<void> lifeline_;
};

// Dispatches events to listeners in registration order. A listener removed during a dispatch
// does not run later in it; one added during a dispatch runs from the next dispatch on.
// Bubbling follows the parent chain captured when the dispatch starts; the dispatcher keeps
// every object of that chain alive until the dispatch returns.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    void addEventListener(const std::string& type, EventHandler handler);
    void removeEventListener(const std::string& type, const EventHandler& handler);
    // Removes every listener of the type, or of every type when type is empty.
    void removeEventListeners(const std::string& type = "");
    bool hasEventListener(const std::string& type) const;

    void dispatchEvent(Event& event);
    void dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

protected:
    // The next object up the bubbling chain; display objects return their parent.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // A strong reference that keeps this object alive during a dispatch (empty when the object
    // is not owned by a shared_ptr).
    virtual std::shared_ptr<void> keepAlive() { return {}; }

private:
    struct Listener {
        EventHandler handler;
        bool removed = false;
    };
    using ListenerList = std::vector<std::shared_ptr<Listener>>;

    void invokeListeners(Event& event);

    std::map<std::string, ListenerList, std::less<>> listeners_;
};

}  // namespace platform
