#include "core/CommandQueue.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Command.h"

CommandQueue::~CommandQueue() = default;

bool CommandQueue::add(std::unique_ptr<Command> command) {
    if (!command) return false;
    commands_.push_back(std::move(command));
    if (isBusy_) return false;
    isBusy_ = true;
    return true;
}

void CommandQueue::runDue(std::uint32_t frame) {
    const std::uint64_t generation = generation_;
    int executed = 0;
    // The walk takes the commands from the front: those still waiting move to waiting_ in
    // their order, the due ones run and go, and what they queue is appended behind and
    // reached in the same walk. Every command costs the same, however long the queue is.
    while (!commands_.empty() && generation == generation_) {
        std::unique_ptr<Command> command = std::move(commands_.front());
        commands_.pop_front();
        command->tick(frame);
        if (command->delayFrames() > 0 || executed >= MAX_COMMANDS_PER_PASS) {
            const bool capped = command->delayFrames() <= 0;
            waiting_.push_back(std::move(command));
            if (capped) break;
            continue;
        }
        ++executed;
        command->executeGuardedAndDispose();
    }
    // A clear under the walk took the waiting commands with it.
    if (generation != generation_) return;
    // The waiting commands come before the ones the walk did not reach, as they were queued.
    commands_.insert(commands_.begin(), std::make_move_iterator(waiting_.begin()),
                     std::make_move_iterator(waiting_.end()));
    waiting_.clear();
}

void CommandQueue::fastForward(std::uint32_t frame, const std::function<void(int)>& alongside) {
    if (commands_.empty()) return;
    // The steps end after the first one that leaves a command with a delay of 1 or less: as
    // many steps as bring the least delay down to 1, and at least one. They are taken at once.
    std::int32_t least = std::numeric_limits<std::int32_t>::max();
    for (const auto& command : commands_) least = std::min(least, command->delayFrames());
    const int steps = least > 2 ? least - 1 : 1;
    for (auto& command : commands_) command->tick(frame, steps);
    if (alongside) alongside(steps);
}

void CommandQueue::clear() {
    std::deque<std::unique_ptr<Command>> commands = std::move(commands_);
    std::vector<std::unique_ptr<Command>> waiting = std::move(waiting_);
    commands_.clear();
    waiting_.clear();
    ++generation_;
    for (auto& command : waiting) command->dispose();
    for (auto& command : commands) command->dispose();
}

bool CommandQueue::fallIdle() {
    if (size() != 0 || !isBusy_) return false;
    isBusy_ = false;
    return true;
}
