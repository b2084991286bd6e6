#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Command.h"

class GameVars;

// The vocabulary of scripted commands: one operation per command name. Every operation takes
// the command, reads its arguments from the command's "args" element and acts on the engine or
// on the receiving entity. A name that is not in the table has no operation. Commands on
// entities do nothing when their receiver is not an entity.
class Commands {
public:
    Commands() = delete;

    // The operation of exactly that name (letter case counts), or an empty function.
    static Command::Fn getCommand(std::string_view commandName_str);
    // Every command name, in the order of the vocabulary.
    static std::vector<std::string_view> commandNames();

    // The first stretch "name op digits" of the expression (op one of < > <= >= == || &&),
    // compared against the game variable of that name; nullopt when there is no such stretch.
    // A variable that is absent or not a number compares false.
    static std::optional<bool> evalExpression(std::string_view expression,
                                              const GameVars& gameVars);

private:
    using Entry = std::pair<std::string_view, Command::Fn>;
    static const std::vector<Entry>& vocabulary();

    // Commands on the engine.
    static void logEvent(Command& command);
    static void rateApp(Command& command);
    static void giftizMissionComplete(Command& command);
    static void gotoUrl(Command& command);
    static void setGameState(Command& command);
    static void loadScene(Command& command);
    static void playSfx(Command& command);
    static void showMessage(Command& command);
    static void completeGame(Command& command);
    static void shake(Command& command);
    static void visitScene(Command& command);
    static void visitClue(Command& command);
    static void visitHint(Command& command);
    static void visitSceneHint(Command& command);
    static void updateState(Command& command);
    static void writeState(Command& command);
    static void setGameVar(Command& command);
    static void pickUpItem(Command& command);
    static void shiftItemsR(Command& command);
    static void shiftItemsL(Command& command);
    static void selectItem(Command& command);
    static void deselectItem(Command& command);
    static void useItem(Command& command);
    static void switchItem(Command& command);

    // Commands on the receiving entity.
    static void showTouch(Command& command);
    static void addToSequence(Command& command);
    static void solveSequence(Command& command);
    static void solvePuzzle(Command& command);
    static void conditional(Command& command);
    static void triggerCallback(Command& command);
    static void triggerFeedback(Command& command);
    static void setState(Command& command);
    static void setPrevState(Command& command);
    static void setNextState(Command& command);
    static void setAnim(Command& command);
    static void setParams(Command& command);
    static void tweenParams(Command& command);
    static void unlock(Command& command);
    static void open(Command& command);
};
