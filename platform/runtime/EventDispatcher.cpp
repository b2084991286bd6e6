/*
 * Delivers events to registered listeners and up the chain of bubble parents. Listeners sit in
 * shared records, grouped by event type. A dispatch walks a copy of the list, so removal has to do
 * two things: take the record out of the list and set its removed flag, which a running dispatch
 * checks before each call. dispatchEvent fixes the chain, then invokeListeners runs once per
 * object until a listener stops the event.
 */
#include "platform/runtime/EventDispatcher.h"

#include <algorithm>

namespace platform {

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so a payload of
// another type or a null const char* yields "".
std::string Event::dataText() const {
    if (auto* s = std::any_cast<std::string>(&data_)) return *s;
    if (auto* c = std::any_cast<const char*>(&data_)) return *c ? *c : "";
    return "";
}

namespace {
// Tells a weak_ptr that was never bound from one whose object has died; expired() is true for
// both. Handlers without a lifeline must still run, while those with a dead one must be skipped.
bool isEmpty(const std::weak_ptr<void>& w) {
    std::weak_ptr<void> empty;
    return !w.owner_before(empty) && !empty.owner_before(w);
}
}  // namespace

EventDispatcher::~EventDispatcher() {
    for (auto& [type, list] : listeners_) {
        for (auto& l : list) l->removed = true;
    }
}

void EventDispatcher::addEventListener(const std::string& type, EventHandler handler) {
    auto& list = listeners_[type];
    for (const auto& l : list) {
        // The first registration wins: it keeps its place in the order and its callable, even if
        // the new handler has the same owner and tag but another function.
        if (l->handler == handler) return;
    }
    list.push_back(std::make_shared<Listener>(Listener{std::move(handler)}));
}

void EventDispatcher::removeEventListener(const std::string& type, const EventHandler& handler) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    for (auto li = list.begin(); li != list.end(); ++li) {
        if ((*li)->handler == handler) {
            (*li)->removed = true;
            // Erasing invalidates li, so the loop must end here; addEventListener admits no equal
            // handlers, so there is no second match.
            list.erase(li);
            break;
        }
    }
    if (list.empty()) listeners_.erase(it);
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    if (type.empty()) {
        for (auto& [t, list] : listeners_) {
            for (auto& l : list) l->removed = true;
        }
        listeners_.clear();
        return;
    }
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    for (auto& l : it->second) l->removed = true;
    listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

void EventDispatcher::invokeListeners(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    ListenerList copy = it->second;  // the list may change while listeners run
    event.currentTarget_ = this;
    for (auto& l : copy) {
        if (l->removed) continue;
        std::shared_ptr<void> hold;
        if (!isEmpty(l->handler.lifeline_)) {
            hold = l->handler.lifeline_.lock();
            if (!hold) continue;  // the listening object is gone
        }
        auto fn = l->handler.fn_;  // the listener may remove itself while running
        fn(event);
        if (event.stopsImmediately_) break;
    }
}

void EventDispatcher::dispatchEvent(Event& event) {
    // Capture the chain first, with strong references, so that listeners may move or dispose
    // objects of the chain while the event travels.
    std::vector<EventDispatcher*> chain{this};
    // An object without shared ownership gives an empty hold, so its owner must keep it alive
    // until the dispatch returns.
    std::vector<std::shared_ptr<void>> holds{keepAlive()};
    if (event.bubbles()) {
        for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) {
            chain.push_back(p);
            holds.push_back(p->keepAlive());
        }
    }
    EventDispatcher* previousTarget = event.target_;
    event.target_ = this;
    for (EventDispatcher* d : chain) {
        d->invokeListeners(event);
        if (event.stopsPropagation_) break;
    }
    // When a listener dispatches the same event again from another object, the outer dispatch gets
    // its own target back.
    event.target_ = previousTarget ? previousTarget : this;
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Event event(type, bubbles, std::move(data));
    dispatchEvent(event);
}

}  // namespace platform
