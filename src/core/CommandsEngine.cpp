// The commands that act on the engine. They ignore their receiver.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/Commands.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "infra/data/GameVars.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Properties.h"

namespace nt = platform::number_text;

namespace {

std::shared_ptr<GameEngine> engine() {
    return GameEngine::instance();
}

// The play time in whole minutes, cut towards zero (a JSON integer); 0 before the game logic
// exists or while the play time is not a number.
std::int32_t gameTimeMinutes() {
    // For example, 119999 ms is 1.99 minutes and gives 1.
    return nt::toInt32(engine()->gameTimeMs() / 60000);
}

// A whole number of uses: missing or empty gives 1, a text that is not a number 0.
int usesArg(const Command& command) {
    // The text is tested before conversion, so that a missing count (1) stays apart from an
    // unreadable one (0). A negative count is passed on as it is.
    std::string text = command.arg("numUses");
    return text.empty() ? 1 : nt::toInt32(nt::toNumber(text));
}

}  // namespace

void Commands::logEvent(Command& command) {
    // The list of name and value pairs becomes a JSON object, in which gameTime stays a number and
    // userData_str is text.
    nlohmann::json properties = {{"userData_str", command.arg("userData")},
                                 {"gameTime", gameTimeMinutes()}};
    engine()->logEvent(command.arg("eventName"), properties);
}

void Commands::rateApp(Command&) {
    engine()->rateApp();
}

void Commands::giftizMissionComplete(Command&) {
    engine()->giftizMissionComplete();
}

void Commands::gotoUrl(Command& command) {
    engine()->gotoUrl(command.arg("url"));
}

void Commands::setGameState(Command& command) {
    engine()->setGameState(command.arg("state"));
}

void Commands::loadScene(Command& command) {
    // The record starts with the defaults, and the attributes of "args" are then laid over them. A
    // command that names only a scene therefore cross-fades with the pieces "256" and "192".
    platform::PropertyRecord args{{"scene", std::string()},
                                  {"trans", std::string(GameEngine::TRANS_TYPE_CROSS_FADE)},
                                  {"transArgs", std::string("256,192")}};
    GameUtils::setProperties(args, command.args_xml());
    engine()->loadScene(args.text("scene"), args.text("trans"),
                        GameUtils::split(args.text("transArgs"), ','));
}

void Commands::playSfx(Command& command) {
    std::string sfx = command.arg("sfx");
    // Without a sound name the engine is not called at all.
    if (sfx.empty()) return;
    std::string volumeText = command.arg("volume");
    // The number is passed on without a range check: "0.5" gives 0.5 and "0" stays 0, as only a
    // missing or unreadable text falls back to 1.0.
    double volume = nt::toNumber(volumeText);
    // A missing volume, or one that is not a number, plays at full volume.
    engine()->playSfx(sfx, volumeText.empty() || std::isnan(volume) ? 1.0 : volume);
}

void Commands::showMessage(Command& command) {
    engine()->showMessage(command.arg("message"), command.arg("avatar"));
}

void Commands::completeGame(Command&) {
    engine()->completeGame();
}

void Commands::shake(Command& command) {
    // A negative count is no shake (wrapped to unsigned it would shake for days).
    double frames = nt::toNumber(command.arg("timeFrames"));
    // The comparison is also false for NaN, so a missing or unreadable count gives 0 like a
    // negative one. A fraction below 1 passes the test but is cut to 0.
    engine()->shake(frames > 0 ? nt::toUint32(frames) : 0);
}

void Commands::visitScene(Command& command) {
    engine()->visitScene(command.arg("scene"), false);
}

void Commands::visitClue(Command& command) {
    // The variable selects which set of arguments is read: at exactly 1 these are mapOnSfx,
    // mapOnMessage and mapOnAvatar, otherwise mapOffSfx, mapOffMessage and mapOffAvatar. The scene
    // argument is shared by both cases.
    bool isMapPickedUp = GameVars::instance().getNumber(Enums::GAME_VAR_IS_MAP_PICKED_UP) == 1;
    const char* prefix = isMapPickedUp ? "mapOn" : "mapOff";
    // The joined name is a temporary that lives until the call to command.arg has returned, which
    // is long enough because arg hands back its own string.
    auto arg = [&](const char* what) { return command.arg((std::string(prefix) + what).c_str()); };
    auto gameEngine = engine();
    gameEngine->playSfx(arg("Sfx"));
    gameEngine->showMessage(arg("Message"), arg("Avatar"));
    gameEngine->visitScene(command.arg("scene"), false);
}

void Commands::visitHint(Command& command) {
    engine()->visitHint(command.arg("hint"));
}

void Commands::visitSceneHint(Command& command) {
    engine()->visitSceneHint(command.arg("scene"), command.arg("hintLevel"));
}

void Commands::updateState(Command& command) {
    engine()->updateState(command.arg("scene"), command.arg("entity"), command.arg("state"));
}

void Commands::writeState(Command& command) {
    engine()->writeState(command.arg("scene"), command.arg("entity"), command.arg("state"));
}

void Commands::setGameVar(Command& command) {
    engine()->setGameVar(command.arg("key"), command.arg("val"));
}

void Commands::pickUpItem(Command& command) {
    // The invoker is held weakly and may be gone by the time a delayed command runs. The item is
    // still picked up then, with an empty entity name.
    auto invoker = command.invoker();
    engine()->pickUpItem(invoker ? invoker->name() : std::string(), command.arg("invItem"),
                         usesArg(command));
}

void Commands::shiftItemsR(Command&) {
    engine()->shiftItemsR();
}

void Commands::shiftItemsL(Command&) {
    engine()->shiftItemsL();
}

void Commands::selectItem(Command& command) {
    // The item is not an argument: the name of the entity that fired the command is the item name.
    // If that entity is gone, the selection stays unchanged.
    if (auto invoker = command.invoker()) engine()->selectItem(invoker->name());
}

void Commands::deselectItem(Command&) {
    engine()->deselectItem();
}

void Commands::useItem(Command& command) {
    engine()->useItem(command.arg("item"));
}

void Commands::switchItem(Command& command) {
    // numUses follows the same rule as in pickUpItem, so a missing count means 1 here too.
    engine()->switchItem(command.arg("fromItem"), command.arg("toItem"), usesArg(command));
}
