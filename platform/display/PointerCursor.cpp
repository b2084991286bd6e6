/*
 * Keeps the pointer's shape and one listener in a process-wide singleton, and calls the listener
 * when the stored shape changes.
 */
#include "platform/display/PointerCursor.h"

#include <utility>

#include "platform/runtime/Singleton.h"

namespace platform {

namespace {

struct State {
    PointerCursor::Shape shape = PointerCursor::Shape::Arrow;
    std::function<void(PointerCursor::Shape)> listener;
};

State& state() {
    return Singleton<State>::instance();
}

}  // namespace

PointerCursor::Shape PointerCursor::shape() {
    return state().shape;
}

void PointerCursor::setShape(Shape shape) {
    if (shape == state().shape) return;
    // Stored before the listener is called, so a listener that reads shape() gets the new value.
    state().shape = shape;
    if (state().listener) state().listener(shape);
}

void PointerCursor::setListener(std::function<void(Shape)> listener) {
    state().listener = std::move(listener);
    if (state().listener) state().listener(state().shape);
}

}  // namespace platform
