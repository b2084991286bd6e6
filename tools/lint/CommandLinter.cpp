/*
 * Checks a single command node of a scene against the command vocabulary, the entities of the
 * scene and the game data. The name is looked up first, since the allowed arguments and receivers
 * depend on it; an unknown command ends the check there. Attributes, receivers and arguments
 * follow, then the rules of the particular command, and last the checks on the entities collected
 * as targets. Problems are reported through ctx.add and do not stop the later checks. Linting a
 * visitHint command also changes data_, which records the hint as visited.
 */
#include "tools/lint/CommandLinter.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/tween/Easing.h"
#include "tools/lint/CommandVocabulary.h"
#include "tools/lint/LintText.h"

namespace lint {

namespace {

// The empty name is in the set because a loadScene without a trans argument is accepted.
const std::set<std::string> TRANSITIONS = {"",          "crossFade", "flyFromL", "flyFromR",
                                           "flyFromT",  "flyFromB",  "zoomIn",   "zoomOut",
                                           "overlayIn", "overlayOut"};

// The whole text has to be a number, with blanks allowed around it: "1.5", ".5" and "-2e3" pass,
// "5px" and the empty text do not.
bool isNumberText(const std::string& text) {
    static const std::regex number(R"(\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?\s*)");
    return std::regex_match(text, number);
}

}  // namespace

// Extra checks for tweenParams, run after lint has checked the argument names. A missing ease is
// accepted.
void CommandLinter::lintTween(SceneContext& ctx, const std::string& where,
                              const pugi::xml_node& args) {
    const std::string ease = args.attribute("easeFunc").value();
    if (!ease.empty() && platform::Easing::find(ease) == nullptr) {
        ctx.add(where, "unknown ease \"" + ease + "\": the default ease is used");
    }
    const auto& entityProps = CommandVocabulary::entityProperties();
    const auto& numbers = CommandVocabulary::numberProperties();
    for (const auto& attr : args.attributes()) {
        const std::string a = attr.name();
        const std::string value = attr.value();
        // Only entity properties with a value are examined here. Names that are not entity
        // properties are left to the argument check in lint, which reports the unknown ones.
        if (a == "yoyo" || value.empty() || entityProps.count(a) == 0) continue;
        if (numbers.count(a) == 0) {
            ctx.add(where + "<args>", "\"" + a +
                                          "\" is not a number: it is not tweened but set when "
                                          "the tween ends");
        } else if (!isNumberText(value)) {
            ctx.add(where + "<args>", "\"" + value + "\" for \"" + a + "\" is not a number");
        }
    }
}

void CommandLinter::lint(SceneContext& ctx, const pugi::xml_node& command,
                         const pugi::xml_node& owner) {
    // Joins the descriptions of owner, parent and command, so that a finding can be traced to its
    // place in the scene.
    const std::string where = LintText::describe(owner) + LintText::describe(command.parent()) +
                              LintText::describe(command);
    const std::string name = command.attribute("name").value();
    const auto* vocabulary = CommandVocabulary::find(name);
    if (vocabulary == nullptr) {
        ctx.add(where, "unknown command \"" + name + "\"");
        return;
    }
    for (const auto& attr : command.attributes()) {
        const std::string a = attr.name();
        if (a != "name" && a != "receiver" && a != "delay") {
            ctx.add(where, "unknown attribute \"" + a + "\"");
        }
    }
    const std::string receivers = command.attribute("receiver").value();
    if (receivers.empty()) {
        ctx.add(where, "the command has no receiver and is skipped");
    }
    // The entity nodes the command acts on, for the state and callback checks at the end. The
    // engine adds no node, and neither does an unknown receiver.
    std::vector<pugi::xml_node> targets;
    for (const auto& receiver : LintText::split(receivers, ',')) {
        if (receiver == "gameEngine") {
            if (vocabulary->needsEntity) {
                ctx.add(where, "\"" + name + "\" acts on an entity, not on the engine");
            }
        } else if (receiver == "this") {
            targets.push_back(owner);
        } else if (ctx.entities.count(receiver) == 0) {
            ctx.add(where, "the receiver \"" + receiver + "\" is no entity of the scene");
        } else {
            // Reached only after count() has found the name, so the lookup adds no empty entry.
            targets.push_back(ctx.entities[receiver]);
        }
    }
    // A command without args gives a null node. It has no attributes and its values read as empty,
    // so the code below needs no special case.
    const auto args = command.child("args");
    for (const auto& attr : args.attributes()) {
        const std::string a = attr.name();
        // Commands that take entity properties accept these on top of their own arguments.
        const bool known =
            vocabulary->args.count(a) > 0 ||
            (vocabulary->takesEntityProps && CommandVocabulary::entityProperties().count(a) > 0);
        if (!known) {
            ctx.add(where + "<args>", "unknown argument \"" + a + "\"");
        }
    }
    // A missing argument and an empty one both come back as "", so the checks below cannot tell
    // them apart.
    auto arg = [&](const char* key) { return std::string(args.attribute(key).value()); };
    if (name == "loadScene") {
        refs_.checkSceneReference(ctx, where, arg("scene"), true);
        if (TRANSITIONS.count(arg("trans")) == 0) {
            ctx.add(where, "unknown transition \"" + arg("trans") + "\"");
        }
    } else if (name == "visitScene" || name == "visitClue" || name == "visitSceneHint") {
        if (!data_.sceneNode(arg("scene"))) {
            ctx.add(where, "no scene node \"" + arg("scene") + "\" in gameState.xml");
        }
    } else if (name == "visitHint") {
        // Recorded before the lookup, so a hint missing from gameState.xml is noted as visited as
        // well.
        data_.visitedHints().insert(arg("hint"));
        if (!data_.gameState().select_node(("//hint[@message='" + arg("hint") + "']").c_str())) {
            ctx.add(where, "no hint \"" + arg("hint") + "\" in gameState.xml");
        }
    } else if (name == "updateState" || name == "writeState") {
        // If the scene node is missing, the search in the null node finds nothing either, so one
        // message covers both cases.
        if (!data_.sceneNode(arg("scene"))
                 .find_child_by_attribute("entity", "name", arg("entity").c_str())) {
            ctx.add(where, "no entity node \"" + arg("scene") + "\" / \"" + arg("entity") +
                               "\" in gameState.xml");
        }
    } else if (name == "conditional") {
        // For "game_var_hex_broken==1" the first group holds game_var_hex_broken, the name looked
        // up below. No blanks may stand around the operator. The search stops at the first match,
        // so only the first variable of a longer expression is checked.
        static const std::regex expression(R"(([A-Za-z0-9_]+)(<=|>=|\|\||&&|==|<|>)([0-9]+))");
        std::smatch match;
        const std::string text = arg("expression");
        if (!std::regex_search(text, match, expression)) {
            // A variable may be declared in either section; only one found in neither is reported.
            // The default object stands in for a section the file does not have.
            ctx.add(where, "the expression \"" + text + "\" has no variable, operator and number");
        } else if (!data_.gameVars()
                        .value("perSession", nlohmann::json::object())
                        .contains(match[1].str()) &&
                   !data_.gameVars()
                        .value("perInstall", nlohmann::json::object())
                        .contains(match[1].str())) {
            ctx.add(where, "the game variable \"" + match[1].str() + "\" is not in gameVars.json");
        }
    } else if (name == "tweenParams") {
        lintTween(ctx, where, args);
    } else if (name == "setGameVar") {
        if (!data_.gameVars().value("perSession", nlohmann::json::object()).contains(arg("key")) &&
            !data_.gameVars().value("perInstall", nlohmann::json::object()).contains(arg("key"))) {
            ctx.add(where, "the game variable \"" + arg("key") +
                               "\" is not in gameVars.json and is never saved");
        }
    }
    // From here on arguments are checked by their key, whichever command carries them. An absent
    // item is skipped, and "any" is accepted without a lookup in the inventory.
    for (const char* key : {"invItem", "item", "fromItem", "toItem", "withItem"}) {
        const std::string item = arg(key);
        if (!item.empty() && item != "any" &&
            !data_.inventory()
                 .child("scene")
                 .child("entities")
                 .find_child_by_attribute("entity", "name", item.c_str())) {
            ctx.add(where, "no inventory item \"" + item + "\"");
        }
    }
    // The checks of sounds, texts and avatars are called for every key, and get an empty string
    // where the argument is absent.
    for (const char* key : {"sfx", "mapOnSfx", "mapOffSfx"}) {
        refs_.checkSound(ctx, where, arg(key));
    }
    for (const char* key : {"message", "mapOnMessage", "mapOffMessage"}) {
        refs_.checkText(ctx, where, arg(key));
    }
    for (const char* key : {"avatar", "mapOnAvatar", "mapOffAvatar"}) {
        refs_.checkAvatar(ctx, where, arg(key));
    }
    // Runs once per target, so a setState sent to two entities can give two findings.
    for (const auto& target : targets) {
        auto hasState = [&](const std::string& state) {
            return static_cast<bool>(
                target.child("states").find_child_by_attribute("state", "name", state.c_str()));
        };
        if (name == "setState" && !hasState(arg("state"))) {
            ctx.add(where, "the entity \"" + std::string(target.attribute("name").value()) +
                               "\" has no state \"" + arg("state") + "\"");
        }
        // The callback may belong to any state of the entity, not just to a particular one.
        if (name == "triggerCallback" &&
            !target.select_node(
                ("states/state/callback[@name='" + arg("callback") + "']").c_str())) {
            ctx.add(where, "the entity \"" + std::string(target.attribute("name").value()) +
                               "\" has no callback \"" + arg("callback") + "\"");
        }
    }
}

}  // namespace lint
