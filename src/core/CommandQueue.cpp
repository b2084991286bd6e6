#include "core/CommandQueue.h"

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
    std::uint64_t generation = generation_;
    int executed = 0;
    for (std::size_t i = 0; i < commands_.size() && generation == generation_;) {
        Command& command = *commands_[i];
        command.tick(frame);
        if (command.delayFrames() > 0) {
            ++i;
            continue;
        }
        if (executed >= MAX_COMMANDS_PER_PASS) break;
        std::unique_ptr<Command> due = std::move(commands_[i]);
        commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(i));
        ++executed;
        due->executeGuardedAndDispose();
    }
}

void CommandQueue::fastForward(std::uint32_t frame, const std::function<void()>& alongside) {
    if (commands_.empty()) return;
    bool anyDue = false;
    while (!anyDue) {
        for (auto& command : commands_) {
            command->tick(frame);
            if (command->delayFrames() <= 1) anyDue = true;
        }
        if (alongside) alongside();
    }
}

void CommandQueue::clear() {
    std::vector<std::unique_ptr<Command>> commands = std::move(commands_);
    commands_.clear();
    ++generation_;
    for (auto& command : commands) command->dispose();
}

bool CommandQueue::fallIdle() {
    if (!commands_.empty() || !isBusy_) return false;
    isBusy_ = false;
    return true;
}
