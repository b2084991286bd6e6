#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Command;

// The engine's queue of scripted commands, in queueing order, and its busy flag: busy from the
// first command queued until the queue is found empty again. Runs the due commands once per
// pass and skips waiting time on request; knows nothing of what the commands do or of what
// busy locks.
class CommandQueue {
public:
    // Commands executed in one pass at most; the rest run in the next pass.
    static constexpr int MAX_COMMANDS_PER_PASS = 10000;

    CommandQueue() = default;
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    ~CommandQueue();

    // Appends the command; true when the queue was idle and has become busy. A null command is
    // ignored.
    bool add(std::unique_ptr<Command> command);
    // Walks the queue from the front while it grows: every command is ticked once, and one
    // whose delay has reached 0 or less is executed, disposed and removed at once. The walk
    // stops when the queue is emptied under it (a scene load) or after MAX_COMMANDS_PER_PASS.
    void runDue(std::uint32_t frame);
    // Ticks every command without executing any, as many steps as it takes until one has a
    // delay of 1 or less (at least one), all at once; alongside is told the number of steps.
    // Nothing happens on an empty queue.
    void fastForward(std::uint32_t frame, const std::function<void(int steps)>& alongside);
    // Disposes every queued command unrun; the queue is empty and a walk over it stops.
    void clear();
    // True when the queue is empty while busy: it is idle from now on.
    bool fallIdle();
    // Idle, whatever is queued (a new stay begins).
    void resetBusy() { isBusy_ = false; }

    bool isBusy() const { return isBusy_; }
    std::size_t size() const { return commands_.size() + waiting_.size(); }

private:
    std::deque<std::unique_ptr<Command>> commands_;
    // The commands that the running walk has ticked and kept, in queueing order.
    std::vector<std::unique_ptr<Command>> waiting_;
    // Bumped whenever the queue is emptied, so that a walk over it stops.
    std::uint64_t generation_ = 0;
    bool isBusy_ = false;
};
