#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Command;

// The commands addressed to one entity: one due now runs at once, a later one waits for its
// delay to run out on the entity's ticks. Knows nothing of the entity itself.
class EntityCommands {
public:
    EntityCommands() = default;
    EntityCommands(const EntityCommands&) = delete;
    EntityCommands& operator=(const EntityCommands&) = delete;
    ~EntityCommands();

    // Runs a command with no delay left at once; keeps any other. A null command is ignored.
    void add(std::unique_ptr<Command> command);
    // Every waiting command counts down once; those due then run, in queueing order.
    void tick(std::uint32_t frame);
    // Empties the list: the state changes ("setState", "updateState") still waiting run, the
    // one with the least delay first, so that the saved state is the one the script meant;
    // the rest are dropped.
    void purge();
    // Forgets every waiting command unrun (a new use of the entity).
    void clear();
    // Disposes every waiting command unrun.
    void dispose();

private:
    std::vector<std::unique_ptr<Command>> commands_;
};
