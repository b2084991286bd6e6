// The commands that act on the receiving entity.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/GameUtils.h"
#include "core/Commands.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "infra/data/GameVars.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Properties.h"
#include "platform/runtime/Singleton.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace nt = platform::number_text;

namespace {

// The unknown eases logged so far: each is logged once.
struct ReportedEases {
    // Kept in a singleton, so the memory of logged names outlasts the single command.
    std::set<std::string> names;
};

// The receiver when it is an entity; commands on entities do nothing otherwise.
std::shared_ptr<GameEntity> entityReceiver(const Command& command) {
    // Gives null both for a receiver that has been destroyed and for one that is not an entity, so
    // callers need just one test.
    return std::dynamic_pointer_cast<GameEntity>(command.receiver());
}

// The argument, or the fallback when it is missing or empty.
std::string argOr(const Command& command, const char* name, const char* fallback) {
    std::string value = command.arg(name);
    return value.empty() ? std::string(fallback) : value;
}

// Shared ending of solveSequence and solvePuzzle. The script may rename either callback through
// the argument of the same name. self is the target again, as a shared pointer, because the entity
// acts as its own invoker here.
void fireResult(GameEntity& target, const std::shared_ptr<GameEntity>& self, const Command& command,
                bool succeeded) {
    target.triggerCallback(succeeded ? argOr(command, "succeededCb", "succeededCb")
                                     : argOr(command, "failedCb", "failedCb"),
                           self);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// Digits count as name characters, even the first one, so in "3<5" the 3 is looked up as a
// variable name.
bool isNameChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The length of the operator at the start of text, or 0.
std::size_t operatorLength(std::string_view text) {
    // Two-character operators are tried first: otherwise "<=" would be taken as "<", and the "="
    // after it would not be a digit, so the expression would not match.
    static constexpr std::string_view twoChar[] = {"<=", ">=", "||", "&&", "=="};
    for (std::string_view op : twoChar) {
        if (text.substr(0, 2) == op) return 2;
    }
    return !text.empty() && (text[0] == '<' || text[0] == '>') ? 1 : 0;
}

bool compare(std::string_view op, double value, double number) {
    // Needed for "||" and "&&" as well: NaN differs from 0 and would otherwise count as true.
    if (std::isnan(value)) return false;
    if (op == "<") return value < number;
    if (op == ">") return value > number;
    if (op == "<=") return value <= number;
    if (op == ">=") return value >= number;
    if (op == "==") return value == number;
    if (op == "||") return value != 0 || number != 0;
    return value != 0 && number != 0;  // "&&"
}

}  // namespace

// Traced with "coins>=3": the name ends at 5, the operator is 2 long and the digits end at 8,
// which compares coins with 3. Spaces are not skipped, so "coins >= 3" gives nullopt. Only the
// first match counts: "a==1&&b==2" is decided by a==1 alone.
std::optional<bool> Commands::evalExpression(std::string_view expression,
                                             const GameVars& gameVars) {
    // Leftmost match first; at each start the name is as long as it can be, as a regular
    // expression search would take it.
    for (std::size_t start = 0; start < expression.size(); ++start) {
        if (!isNameChar(expression[start])) continue;
        std::size_t nameEnd = start;
        while (nameEnd < expression.size() && isNameChar(expression[nameEnd])) ++nameEnd;
        // A shorter name cannot be followed by an operator (it would be followed by a name
        // character), so only the longest one is tried.
        std::size_t opLength = operatorLength(expression.substr(nameEnd));
        std::size_t numberEnd = nameEnd + opLength;
        // Takes plain digits only: "x>1.5" is compared with 1, and "x>-1" does not match at all.
        while (opLength > 0 && numberEnd < expression.size() && isDigit(expression[numberEnd])) {
            ++numberEnd;
        }
        // The search goes on one character further. In "a<b==2" the start at a fails because b is
        // not a digit, and the start at b then matches "b==2".
        if (opLength == 0 || numberEnd == nameEnd + opLength) continue;
        std::string_view name = expression.substr(start, nameEnd - start);
        std::string_view op = expression.substr(nameEnd, opLength);
        double number =
            nt::toNumber(expression.substr(nameEnd + opLength, numberEnd - nameEnd - opLength));
        // NAN marks an absent variable and makes each comparison false, so a test such as "x==0"
        // does not hold for a variable that was never set.
        double value = gameVars.hasVar(name) ? gameVars.getNumber(name) : NAN;
        return compare(op, value, number);
    }
    return std::nullopt;
}

void Commands::showTouch(Command& command) {
    auto target = entityReceiver(command);
    // An entity without a touch object has no position to show.
    if (!target || !target->touch()) return;
    GameEngine::instance()->showTouch(target->touch()->globalX(), target->touch()->globalY());
}

void Commands::addToSequence(Command& command) {
    if (auto target = entityReceiver(command))
        GameEngine::instance()->addToSequence(target->name());
}

void Commands::solveSequence(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    bool solved =
        GameEngine::instance()->solveSequence(GameUtils::split(command.arg("entities"), ','));
    // The callback fires on the receiving entity whether or not the sequence was solved; solved
    // only selects which one.
    fireResult(*target, target, command, solved);
}

void Commands::solvePuzzle(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    bool solved =
        GameEngine::instance()->solvePuzzle(GameUtils::split(command.arg("entities"), ','),
                                            GameUtils::split(command.arg("states"), ','));
    fireResult(*target, target, command, solved);
}

void Commands::conditional(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    std::optional<bool> result = evalExpression(command.arg("expression"), GameVars::instance());
    // An expression that cannot be read fires neither callback, which differs from a false one:
    // that fires callbackB.
    if (!result) return;
    // The original invoker is handed on, not the target, so the callback acts for the entity that
    // started the chain.
    target->triggerCallback(command.arg(*result ? "callbackA" : "callbackB"), command.invoker());
}

void Commands::triggerCallback(Command& command) {
    if (auto target = entityReceiver(command)) {
        target->triggerCallback(command.arg("callback"), command.invoker());
    }
}

void Commands::triggerFeedback(Command& command) {
    if (auto target = entityReceiver(command)) {
        target->triggerFeedback(command.arg("feedback"), command.invoker());
    }
}

void Commands::setState(Command& command) {
    if (auto target = entityReceiver(command)) target->setState(command.arg("state"), true);
}

void Commands::setPrevState(Command& command) {
    auto target = entityReceiver(command);
    // An entity with an empty state_xml has no state to step from and is left alone.
    if (target && !target->state_xml().empty()) target->setPrevState(true);
}

void Commands::setNextState(Command& command) {
    auto target = entityReceiver(command);
    if (target && !target->state_xml().empty()) target->setNextState(true);
}

void Commands::setAnim(Command& command) {
    if (auto target = entityReceiver(command)) target->setAnim(command.arg("anim"));
}

void Commands::setParams(Command& command) {
    if (auto target = entityReceiver(command))
        GameUtils::setProperties(*target, command.args_xml());
}

// Each attribute of "args" that is not a setting names a property of the target and its end value.
// Numeric properties are animated, the others are set at the end. With a duration below 1 the same
// end values are also written directly, before the command returns.
void Commands::tweenParams(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    // Missing or below 1: the tween ends at once.
    const int frames = nt::toInt32(nt::toNumber(command.arg("durationFrames")));
    const bool atOnce = frames < 1;
    std::string easeFunc = command.arg("easeFunc");
    if (!easeFunc.empty() && !platform::Easing::find(easeFunc)) {
        // insert reports true only for a name that was not yet in the set, which limits the log to
        // one line per ease.
        if (platform::Singleton<ReportedEases>::instance().names.insert(easeFunc).second) {
            platform::logLine("tweenParams: unknown ease \"" + easeFunc +
                              "\", the default ease is used");
        }
        // The empty name makes create treat an unknown ease like a missing one.
        easeFunc.clear();
    }
    auto tween = platform::Tween::create(target, frames, easeFunc);
    int repeat = 0;
    bool autoAlpha = false;
    std::vector<std::pair<std::string, double>> ends;
    // Properties that are not numbers cannot move: they take their target value at the end.
    std::vector<std::pair<std::string, std::string>> setAtEnd;
    for (pugi::xml_attribute attribute : command.args_xml().attributes()) {
        std::string_view name = attribute.name();
        std::string_view text = attribute.value();
        if (text.empty() || name == "durationFrames" || name == "easeFunc") continue;
        if (name == "repeat") {
            // Runs after the first one; a negative count is no repeat (never endless).
            repeat = std::max(0, nt::toInt32(nt::toNumber(text)));
        } else if (name == "yoyo") {
            // Only the exact text "true" turns this on. It stays off for a tween that ends at
            // once, as that one has to finish on its end values.
            tween->setReverse(text == "true" && !atOnce);
        } else if (std::optional<platform::PropertyValue> current = target->getProperty(name)) {
            // The type of the current value decides, not the look of the text: "5" for a text
            // property is still set at the end. A name the target does not know gives no value,
            // and the attribute is passed over.
            if (!std::holds_alternative<double>(*current)) {
                // Name and text are copied into strings, because the views point into the
                // command's own XML, which is freed when the command is disposed, well before a
                // longer tween completes.
                setAtEnd.emplace_back(name, text);
                continue;
            }
            double end = nt::toNumber(text);
            if (std::isnan(end)) {
                platform::logLine("tweenParams: \"" + std::string(text) + "\" for " +
                                  std::string(name) + " of " + target->name() +
                                  " is not a number and is skipped");
                continue;
            }
            // autoAlpha is animated as alpha, with visibility tied to the fade. It is recorded
            // under "alpha" so that the direct write below reaches the same property.
            if (name == "autoAlpha") {
                tween->animate("alpha", end).setFadeWithVisibility(true);
                ends.emplace_back("alpha", end);
                autoAlpha = true;
            } else {
                tween->animate(std::string(name), end);
                ends.emplace_back(name, end);
            }
        }
    }
    if (atOnce) repeat = 0;
    // The script counts repeats after the first run, the tween counts runs: repeat 2 becomes 3.
    // The largest value is kept as it is, since adding 1 would overflow.
    tween->setRepeatCount(repeat == INT32_MAX ? repeat : repeat + 1);
    if (!setAtEnd.empty() && !atOnce) {
        // The callback holds the entity weakly, so a waiting tween does not keep it alive through
        // this capture; if it is gone, nothing is set.
        std::weak_ptr<GameEntity> weak = target;
        tween->onComplete([weak, setAtEnd] {
            if (auto entity = weak.lock()) GameUtils::setProperties(*entity, setAtEnd);
        });
    }
    // Taking over from running tweens of the same properties happens as it is added.
    platform::TweenRunner::main().add(tween);
    if (atOnce) {
        // The end values land in this pass; the tween itself completes on the next frame.
        for (const auto& [name, end] : ends) target->setProperty(name, end);
        // Has to follow the loop above, since it reads the alpha just written: an end value of 0
        // hides the target, anything above shows it.
        if (autoAlpha) target->setVisible(target->alpha() > 0);
        // No completion callback was registered in this case, so the non-numeric values are set
        // here.
        GameUtils::setProperties(*target, setAtEnd);
    }
}

// The cases are tested in order. No required item succeeds without using anything. No selected
// item fires nullCb. A fitting item is used up through useItem and succeeds. Any other item first
// tries a callback of its own, and failedCb is the last resort.
void Commands::unlock(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    platform::PropertyRecord args{{"withItem", std::string()},
                                  {"nullCb", std::string("nullCb")},
                                  {"failedCb", std::string("failedCb")},
                                  {"succeededCb", std::string("succeededCb")}};
    GameUtils::setProperties(args, command.args_xml());
    std::string withItem = args.text("withItem");
    auto engine = GameEngine::instance();
    // Held as a copy, so the name stays usable after useItem, whatever that does to the selection.
    std::string selected = engine->selectedItemName_str();
    if (withItem.empty()) {
        target->triggerCallback(args.text("succeededCb"), target);
    } else if (selected.empty()) {
        target->triggerCallback(args.text("nullCb"), target);
    } else if (selected == withItem || selected == "invMasterKey" || withItem == "any") {
        engine->useItem(selected);
        target->triggerCallback(args.text("succeededCb"), target);
    } else if (!target->triggerCallback(selected + "Cb", target)) {
        target->triggerCallback(args.text("failedCb"), target);
    }
}

void Commands::open(Command& command) {
    auto target = entityReceiver(command);
    if (!target) return;
    auto engine = GameEngine::instance();
    std::string selected = engine->selectedItemName_str();
    // The test for an empty selection matters: without it, a missing withItem and no selected item
    // would compare equal and open the target. Unlike unlock, a command without withItem therefore
    // fails here.
    if (!selected.empty() && selected == command.arg("withItem")) {
        engine->useItem(selected);
        target->triggerCallback("openSucceededCb", target);
    } else {
        target->triggerCallback("openFailedCb", target);
    }
}
