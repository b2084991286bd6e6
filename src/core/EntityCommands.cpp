/*
 * Runs commands without delay at once and holds the others until their countdown ends. Commands
 * leave the list before they run, so one that adds to or clears the list does not disturb a loop
 * over it.
 */
#include "core/EntityCommands.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/Command.h"

EntityCommands::~EntityCommands() = default;

void EntityCommands::add(std::unique_ptr<Command> command) {
    if (!command) return;
    if (command->delayFrames() <= 0) {
        command->executeGuardedAndDispose();
        return;
    }
    commands_.push_back(std::move(command));
}

void EntityCommands::tick(std::uint32_t frame) {
    if (commands_.empty()) return;
    std::vector<std::unique_ptr<Command>> due;
    for (auto& command : commands_) {
        command->tick(frame);
        if (command->delayFrames() <= 0) due.push_back(std::move(command));
    }
    // Commands that moved to due left null entries behind; these go after the loop, which keeps
    // its iterators valid, and before any due command runs.
    std::erase(commands_, nullptr);
    for (auto& command : due) command->executeGuardedAndDispose();
}

void EntityCommands::purge() {
    std::vector<std::unique_ptr<Command>> commands = std::move(commands_);
    commands_.clear();
    // The loop below takes from the back, so the longest delay goes first: delays 5, 0, 2 become
    // 5, 2, 0 and are taken as 0, 2, 5.
    std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) {
        return a->delayFrames() > b->delayFrames();
    });
    while (!commands.empty()) {
        std::unique_ptr<Command> command = std::move(commands.back());
        commands.pop_back();
        // Only the state changes are played out; the rest is dropped.
        const std::string& name = command->commandName_str();
        if (name == "setState" || name == "updateState") {
            command->executeGuardedAndDispose();
        } else {
            command->dispose();
        }
    }
}

void EntityCommands::clear() {
    commands_.clear();
}

void EntityCommands::dispose() {
    for (auto& command : commands_) command->dispose();
    commands_.clear();
}
