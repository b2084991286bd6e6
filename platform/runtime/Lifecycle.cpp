/*
 * Folds focus, minimise and close input into one active state and sends an event when that state
 * changes. Window changes set a flag and run update(), which compares the outcome with active_;
 * closing bypasses update() and ends the cycle for good.
 */
#include "platform/runtime/Lifecycle.h"

#include "platform/runtime/ErrorHub.h"

namespace platform {

Lifecycle& Lifecycle::instance() {
    return Singleton<Lifecycle>::instance();
}

void Lifecycle::focusGained() {
    focused_ = true;
    update();
}

void Lifecycle::focusLost() {
    focused_ = false;
    update();
}

void Lifecycle::minimised() {
    minimised_ = true;
    update();
}

void Lifecycle::restored() {
    minimised_ = false;
    update();
}

void Lifecycle::setKeepRunningUnfocused(bool keepRunning) {
    // May itself cause a transition: switched on while unfocused but not minimised, it sends
    // activate.
    keepRunningUnfocused_ = keepRunning;
    update();
}

void Lifecycle::closeRequested() {
    if (exited_) return;
    if (active_) {
        active_ = false;
        ErrorHub::instance().guard("lifecycle",
                                   [this] { dispatchEventWith(event_type::kDeactivate); });
    }
    // Set before the event goes out, so a listener that requests closing again returns at once.
    exited_ = true;
    ErrorHub::instance().guard("lifecycle", [this] { dispatchEventWith(event_type::kExiting); });
}

void Lifecycle::update() {
    if (exited_) return;
    bool active = !minimised_ && (focused_ || keepRunningUnfocused_);
    if (active == active_) return;
    // Stored before the dispatch, so listeners that ask isActive() get the new state.
    active_ = active;
    const char* type = active ? event_type::kActivate : event_type::kDeactivate;
    ErrorHub::instance().guard("lifecycle", [this, type] { dispatchEventWith(type); });
}

}  // namespace platform
