#pragma once

#include "platform/runtime/EventDispatcher.h"
#include "platform/runtime/Singleton.h"

namespace platform {

// The application's life cycle as the game sees it: event_type::kActivate, kDeactivate and
// kExiting, each sent only on a real transition. The window layer feeds it raw window
// changes; focus lost and minimised arriving together give one deactivate. The application
// starts active (focused, not minimised). After exiting, every input is ignored.
class Lifecycle : public EventDispatcher {
public:
    explicit Lifecycle(Singleton<Lifecycle>::Token) {}
    static Lifecycle& instance();

    void focusGained();
    void focusLost();
    void minimised();
    void restored();
    // Sends deactivate (when active), then exiting, once.
    void closeRequested();

    // When true, focus changes no longer matter (minimising still does).
    void setKeepRunningUnfocused(bool keepRunning);
    bool keepRunningUnfocused() const { return keepRunningUnfocused_; }

    bool isActive() const { return active_; }
    bool hasExited() const { return exited_; }

private:
    void update();

    bool focused_ = true;
    bool minimised_ = false;
    bool keepRunningUnfocused_ = false;
    bool active_ = true;
    bool exited_ = false;
};

}  // namespace platform
