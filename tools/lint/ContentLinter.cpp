#include "tools/lint/ContentLinter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>

#include "tools/lint/CommandVocabulary.h"

namespace lint {

namespace fs = std::filesystem;

namespace {

constexpr int MAX_ENTITIES = 54;
constexpr int TEXTURE_SCALE = 2;

const std::set<std::string> TRANSITIONS = {"",          "crossFade", "flyFromL", "flyFromR",
                                           "flyFromT",  "flyFromB",  "zoomIn",   "zoomOut",
                                           "overlayIn", "overlayOut"};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    for (const auto& part : split(text, ',')) {
        try {
            values.push_back(std::stod(part));
        } catch (const std::exception&) {
            values.push_back(-1);
        }
    }
    return values;
}

std::string describe(const pugi::xml_node& node) {
    std::string text = "<" + std::string(node.name());
    if (const auto name = node.attribute("name")) {
        text += " name=\"" + std::string(name.value()) + "\"";
    } else if (const auto type = node.attribute("type")) {
        text += " type=\"" + std::string(type.value()) + "\"";
    }
    return text + ">";
}

// "var==1?area/a:area/b" -> {"area/a", "area/b"}; a plain name -> {name}.
std::vector<std::string> sceneChoices(const std::string& value, bool& isConditional) {
    static const std::regex pattern(
        R"(([A-Za-z0-9_]+)(<=|>=|\|\||&&|==|<|>)([0-9]+)\?([A-Za-z0-9_]+/[A-Za-z0-9_]+):([A-Za-z0-9_]+/[A-Za-z0-9_]+))");
    std::smatch match;
    isConditional = std::regex_search(value, match, pattern);
    if (isConditional) {
        return {match[4].str(), match[5].str()};
    }
    return {value};
}

}  // namespace

struct ContentLinter::SceneContext {
    std::string file;
    std::string sceneName;
    bool isInventory = false;
    pugi::xml_node root;
    std::map<std::string, pugi::xml_node> sprites;   // type -> sprite
    std::map<std::string, pugi::xml_node> entities;  // name -> first entity
    std::vector<LintFinding>* out = nullptr;
    void add(const std::string& element, const std::string& message) const {
        out->push_back({file, element, message});
    }
};

ContentLinter::ContentLinter(const fs::path& dataDir) : dataDir_(dataDir), assets_(dataDir) {
    if (!gameState_.load_file((dataDir / "game_data/gameState.xml").c_str())) {
        add("game_data/gameState.xml", "gameState", "the file does not parse");
    }
    if (!inventory_.load_file((dataDir / "game_data/scenes/_inventory.xml").c_str())) {
        add("game_data/scenes/_inventory.xml", "scene", "the file does not parse");
    }
    try {
        std::ifstream vars(dataDir / "game_data/gameVars.json");
        gameVars_ = nlohmann::json::parse(vars);
    } catch (const std::exception& error) {
        add("game_data/gameVars.json", "perInstall, perSession",
            std::string("cannot read: ") + error.what());
    }
    try {
        std::ifstream config(dataDir / "game_data/gameConfig.json");
        const auto configJson = nlohmann::json::parse(config);
        languages_ = split(configJson.at("settings").at("languages").get<std::string>(), ',');
    } catch (const std::exception& error) {
        add("game_data/gameConfig.json", "settings",
            std::string("cannot read the languages: ") + error.what());
    }
    const fs::path textDir = dataDir / "text";
    if (fs::is_directory(textDir)) {
        for (const auto& entry : fs::directory_iterator(textDir)) {
            pugi::xml_document doc;
            if (entry.path().extension() != ".xml" || !doc.load_file(entry.path().c_str())) {
                continue;
            }
            auto& keys = textKeys_[entry.path().stem().string()];
            for (const auto& node : doc.child("resources").children("string")) {
                keys.insert(node.attribute("name").value());
            }
        }
    }
}

bool ContentLinter::isSafeName(const std::string& name) {
    static const std::regex pattern("[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*");
    return std::regex_match(name, pattern);
}

void ContentLinter::add(const std::string& file, const std::string& element,
                        const std::string& message) {
    findings_.push_back({file, element, message});
}

std::vector<std::string> ContentLinter::sceneNames() const {
    std::vector<std::string> names;
    const fs::path root = dataDir_ / "game_data/scenes";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".xml" && entry.path().filename() != "_inventory.xml") {
            names.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool ContentLinter::sceneFileExists(const std::string& sceneName) const {
    return isSafeName(sceneName) &&
           fs::exists(dataDir_ / "game_data/scenes" / (sceneName + ".xml"));
}

pugi::xml_node ContentLinter::sceneNode(const std::string& sceneName) const {
    return gameState_.child("gameState")
        .child("scenes")
        .find_child_by_attribute("scene", "name", sceneName.c_str());
}

std::vector<LintFinding> ContentLinter::lintAll() {
    for (const auto& name : sceneNames()) {
        const std::string file = "game_data/scenes/" + name + ".xml";
        if (!isSafeName(name)) {
            add(file, "scene", "the scene name \"" + name + "\" is not of the allowed form");
            continue;
        }
        pugi::xml_document doc;
        if (!doc.load_file((dataDir_ / file).c_str())) {
            add(file, "scene", "the file does not parse");
            continue;
        }
        auto found = lintScene(name, doc);
        findings_.insert(findings_.end(), found.begin(), found.end());
    }
    auto found = lintScene("_inventory", inventory_);
    findings_.insert(findings_.end(), found.begin(), found.end());
    lintGameState();
    lintTexts();
    lintScreenAssets();
    lintFontGlyphs();
    findings_.insert(findings_.end(), assets_.findings().begin(), assets_.findings().end());
    return findings_;
}

std::set<std::string> ContentLinter::usedCommands() const {
    std::set<std::string> used;
    for (const auto& name : sceneNames()) {
        pugi::xml_document doc;
        doc.load_file((dataDir_ / "game_data/scenes" / (name + ".xml")).c_str());
        for (const auto& command : doc.select_nodes("//command")) {
            used.insert(command.node().attribute("name").value());
        }
    }
    return used;
}

std::set<std::string> ContentLinter::usedArgs(const std::string& command,
                                              const std::string& arg) const {
    std::set<std::string> values;
    for (const auto& name : sceneNames()) {
        pugi::xml_document doc;
        doc.load_file((dataDir_ / "game_data/scenes" / (name + ".xml")).c_str());
        for (const auto& node : doc.select_nodes("//command")) {
            if (node.node().attribute("name").value() == command) {
                values.insert(node.node().child("args").attribute(arg.c_str()).value());
            }
        }
    }
    return values;
}

std::vector<LintFinding> ContentLinter::lintScene(const std::string& sceneName,
                                                  const pugi::xml_document& doc) {
    std::vector<LintFinding> out;
    SceneContext ctx;
    ctx.file = "game_data/scenes/" + sceneName + ".xml";
    ctx.sceneName = sceneName;
    ctx.isInventory = sceneName == "_inventory";
    ctx.root = doc.child("scene");
    ctx.out = &out;
    if (!ctx.root) {
        ctx.add("scene", "the root element is not <scene>");
        return out;
    }
    for (const auto& child : ctx.root.children()) {
        const std::string name = child.name();
        if (child.type() == pugi::node_element && name != "ambience" && name != "sprites" &&
            name != "entities") {
            ctx.add(describe(child), "unknown element");
        }
    }
    for (const auto& sfx : ctx.root.select_nodes("ambience/sfx")) {
        for (const auto& attr : sfx.node().attributes()) {
            const std::string a = attr.name();
            if (a != "name" && a != "volume" && a != "minIntervalSec" && a != "maxIntervalSec") {
                ctx.add(describe(sfx.node()), "unknown attribute \"" + a + "\"");
            }
        }
        checkSound(ctx, describe(sfx.node()), sfx.node().attribute("name").value());
    }
    if (!ctx.root.child("sprites") || !ctx.root.child("entities")) {
        ctx.add("scene", "a scene needs <sprites> and <entities>");
    }
    for (const auto& sprite : ctx.root.child("sprites").children()) {
        lintSprite(ctx, sprite);
    }
    int count = 0;
    for (const auto& entity : ctx.root.child("entities").children()) {
        ++count;
        const std::string name = entity.attribute("name").value();
        if (ctx.entities.count(name) > 0) {
            ctx.add(describe(entity), "a second entity of this name");
        } else {
            ctx.entities[name] = entity;
        }
    }
    if (count > MAX_ENTITIES) {
        ctx.add("entities", std::to_string(count) + " entities; a scene may hold at most " +
                                std::to_string(MAX_ENTITIES));
    }
    for (const auto& entity : ctx.root.child("entities").children()) {
        lintEntity(ctx, entity);
    }
    return out;
}

void ContentLinter::lintSprite(SceneContext& ctx, const pugi::xml_node& sprite) {
    const std::string where = describe(sprite);
    if (std::string(sprite.name()) != "sprite") {
        ctx.add(where, "unknown element");
        return;
    }
    const std::string type = sprite.attribute("type").value();
    if (ctx.sprites.count(type) == 0) {
        ctx.sprites[type] = sprite;
    }
    for (const auto& child : sprite.children()) {
        const std::string name = child.name();
        if (name != "texture" && name != "anims") {
            ctx.add(where + describe(child), "unknown element");
        }
    }
    const auto texture = sprite.child("texture");
    for (const auto& attr : texture.attributes()) {
        static const std::set<std::string> known = {"atlas", "subTexture", "sourceRect",
                                                    "frameSize", "framePadding"};
        if (known.count(attr.name()) == 0) {
            ctx.add(where + "<texture>", "unknown attribute \"" + std::string(attr.name()) + "\"");
        }
    }
    const std::string atlasValue = texture.attribute("atlas").value();
    const AssetIndex::Atlas* atlas = assets_.appAtlas(atlasValue);
    if (atlas == nullptr || (atlasValue != "ui" && atlasValue != "global" && !ctx.isInventory)) {
        if (!isSafeName(atlasValue) || split(atlasValue, '/').size() != 2) {
            ctx.add(where + "<texture>",
                    "the atlas name \"" + atlasValue +
                        "\" is not \"ui\", \"global\" or of the form area/file");
            return;
        }
        atlas = assets_.sceneAtlas(atlasValue);
    }
    if (atlas == nullptr) {
        ctx.add(where + "<texture>", "no asset provides the atlas \"" + atlasValue + "\"");
        return;
    }
    const std::string sub = texture.attribute("subTexture").value();
    const auto region = atlas->find(sub);
    if (region == atlas->end()) {
        ctx.add(where + "<texture>",
                "the atlas \"" + atlasValue + "\" has no sub-texture \"" + sub + "\"");
        return;
    }
    const auto rect = numbers(texture.attribute("sourceRect").value());
    const auto frame = numbers(texture.attribute("frameSize").value());
    if (rect.size() != 4 || frame.size() != 2 || frame[0] <= 0 || frame[1] <= 0) {
        ctx.add(where + "<texture>", "sourceRect needs x,y,w,h and frameSize w,h above 0");
        return;
    }
    if (std::fmod(rect[2], frame[0]) != 0 || std::fmod(rect[3], frame[1]) != 0) {
        ctx.add(where + "<texture>", "the sheet is not a whole number of cells");
    }
    if (region->second.width != rect[2] * TEXTURE_SCALE ||
        region->second.height != rect[3] * TEXTURE_SCALE) {
        ctx.add(where + "<texture>", "the sub-texture is " + std::to_string(region->second.width) +
                                         " x " + std::to_string(region->second.height) +
                                         " px, not twice the sourceRect size");
    }
    const int cells = static_cast<int>(rect[2] / frame[0]) * static_cast<int>(rect[3] / frame[1]);
    for (const auto& anim : sprite.child("anims").children()) {
        for (const auto& attr : anim.attributes()) {
            static const std::set<std::string> known = {"name",  "frame", "duration",
                                                        "alpha", "loops", "crossFade"};
            if (known.count(attr.name()) == 0) {
                ctx.add(where + describe(anim),
                        "unknown attribute \"" + std::string(attr.name()) + "\"");
            }
        }
        for (const double cell : numbers(anim.attribute("frame").as_string("0"))) {
            if (cell < 0 || cell >= cells) {
                ctx.add(where + describe(anim), "cell " + std::to_string(static_cast<int>(cell)) +
                                                    " is outside the sheet's " +
                                                    std::to_string(cells) + " cells");
            }
        }
    }
}

void ContentLinter::lintProperties(SceneContext& ctx, const pugi::xml_node& node, bool isParams) {
    const std::string where = describe(node.parent()) + describe(node);
    bool animSeen = false;
    for (const auto& attr : node.attributes()) {
        const std::string name = attr.name();
        const bool known = CommandVocabulary::entityProperties().count(name) > 0 ||
                           (isParams && name == "srcEntity");
        if (!known) {
            ctx.add(where, "unknown attribute \"" + name + "\"");
        }
        if (name == "anim") {
            animSeen = true;
        }
        if (name == "animFrame" && !animSeen && node.attribute("anim")) {
            ctx.add(where, "animFrame is set before anim, which starts its animation afresh");
        }
        if (name == "label") {
            checkText(ctx, where, attr.value());
        }
    }
}

void ContentLinter::lintEntity(SceneContext& ctx, const pugi::xml_node& entity) {
    const std::string where = describe(entity);
    if (std::string(entity.name()) != "entity") {
        ctx.add(where, "unknown element");
        return;
    }
    for (const auto& attr : entity.attributes()) {
        if (std::string(attr.name()) != "name" && std::string(attr.name()) != "type") {
            ctx.add(where, "unknown attribute \"" + std::string(attr.name()) + "\"");
        }
    }
    for (const auto& child : entity.children()) {
        const std::string name = child.name();
        if (name != "params" && name != "sprite" && name != "states") {
            ctx.add(where + describe(child), "unknown element");
        }
    }
    if (!entity.child("params") || !entity.child("sprite")) {
        ctx.add(where, "an entity needs <params> and <sprite>");
        return;
    }
    lintProperties(ctx, entity.child("params"), true);
    const std::string type = entity.child("sprite").attribute("type").value();
    const auto sprite = ctx.sprites.find(type);
    if (sprite == ctx.sprites.end()) {
        ctx.add(where + "<sprite>", "no sprite definition of type \"" + type + "\"");
    }
    for (const auto& attr : entity.child("sprite").attributes()) {
        if (CommandVocabulary::imageProperties().count(attr.name()) == 0) {
            ctx.add(where + "<sprite>", "unknown attribute \"" + std::string(attr.name()) + "\"");
        }
    }
    std::set<std::string> stateNames;
    bool stateful = false;
    for (const auto& state : entity.child("states").children()) {
        const std::string stateWhere = where + describe(state);
        if (std::string(state.name()) != "state") {
            ctx.add(stateWhere, "unknown element");
            continue;
        }
        const std::string stateName = state.attribute("name").value();
        stateNames.insert(stateName);
        stateful = stateful || stateName != "default";
        for (const auto& child : state.children()) {
            const std::string name = child.name();
            if (name == "initParams") {
                lintProperties(ctx, child, false);
                const std::string anim = child.attribute("anim").value();
                if (!anim.empty() && sprite != ctx.sprites.end() &&
                    !sprite->second.child("anims").find_child_by_attribute("anim", "name",
                                                                           anim.c_str())) {
                    ctx.add(stateWhere + "<initParams>",
                            "the sprite has no animation \"" + anim + "\"");
                }
            } else if (name == "callback") {
                if (ctx.isInventory && child.child("command")) {
                    ctx.add(stateWhere + describe(child),
                            "an inventory item's state holds commands, which the bar would run");
                }
                for (const auto& command : child.children()) {
                    if (std::string(command.name()) != "command") {
                        ctx.add(stateWhere + describe(child) + describe(command),
                                "unknown element");
                        continue;
                    }
                    lintCommand(ctx, command, entity);
                }
            } else if (name == "feedback") {
                const std::string fbWhere = stateWhere + describe(child);
                for (const auto& attr : child.attributes()) {
                    static const std::set<std::string> known = {"name", "sfx", "message", "avatar",
                                                                "anim"};
                    if (known.count(attr.name()) == 0) {
                        ctx.add(fbWhere, "unknown attribute \"" + std::string(attr.name()) + "\"");
                    }
                }
                checkSound(ctx, fbWhere, child.attribute("sfx").value());
                checkText(ctx, fbWhere, child.attribute("message").value());
                checkAvatar(ctx, fbWhere, child.attribute("avatar").value());
            } else if (child.type() == pugi::node_element) {
                ctx.add(stateWhere + describe(child), "unknown element");
            }
        }
    }
    if (!stateful) {
        return;
    }
    const std::string src = entity.child("params").attribute("srcEntity").value();
    std::string nodeScene = ctx.sceneName;
    std::string nodeEntity = entity.attribute("name").value();
    if (!src.empty()) {
        const auto cut = src.rfind('/');
        nodeScene = cut == std::string::npos ? "" : src.substr(0, cut);
        nodeEntity = cut == std::string::npos ? src : src.substr(cut + 1);
    }
    const auto node =
        sceneNode(nodeScene).find_child_by_attribute("entity", "name", nodeEntity.c_str());
    if (!node) {
        ctx.add(where, "the entity has states but no node in gameState.xml (scene \"" + nodeScene +
                           "\", entity \"" + nodeEntity + "\")");
    } else if (src.empty() && stateNames.count(node.attribute("state").value()) == 0) {
        ctx.add(where, "its saved state \"" + std::string(node.attribute("state").value()) +
                           "\" in gameState.xml is none of its states");
    }
}

void ContentLinter::lintCommand(SceneContext& ctx, const pugi::xml_node& command,
                                const pugi::xml_node& owner) {
    const std::string where = describe(owner) + describe(command.parent()) + describe(command);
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
    std::vector<pugi::xml_node> targets;
    for (const auto& receiver : split(receivers, ',')) {
        if (receiver == "gameEngine") {
            if (vocabulary->needsEntity) {
                ctx.add(where, "\"" + name + "\" acts on an entity, not on the engine");
            }
        } else if (receiver == "this") {
            targets.push_back(owner);
        } else if (ctx.entities.count(receiver) == 0) {
            ctx.add(where, "the receiver \"" + receiver + "\" is no entity of the scene");
        } else {
            targets.push_back(ctx.entities[receiver]);
        }
    }
    const auto args = command.child("args");
    for (const auto& attr : args.attributes()) {
        const std::string a = attr.name();
        const bool known =
            vocabulary->args.count(a) > 0 ||
            (vocabulary->takesEntityProps && CommandVocabulary::entityProperties().count(a) > 0);
        if (!known) {
            ctx.add(where + "<args>", "unknown argument \"" + a + "\"");
        }
    }
    auto arg = [&](const char* key) { return std::string(args.attribute(key).value()); };
    if (name == "loadScene") {
        lintSceneReference(ctx, where, arg("scene"), true);
        if (TRANSITIONS.count(arg("trans")) == 0) {
            ctx.add(where, "unknown transition \"" + arg("trans") + "\"");
        }
    } else if (name == "visitScene" || name == "visitClue" || name == "visitSceneHint") {
        if (!sceneNode(arg("scene"))) {
            ctx.add(where, "no scene node \"" + arg("scene") + "\" in gameState.xml");
        }
    } else if (name == "visitHint") {
        visitedHints_.insert(arg("hint"));
        if (!gameState_.select_node(("//hint[@message='" + arg("hint") + "']").c_str())) {
            ctx.add(where, "no hint \"" + arg("hint") + "\" in gameState.xml");
        }
    } else if (name == "updateState" || name == "writeState") {
        if (!sceneNode(arg("scene"))
                 .find_child_by_attribute("entity", "name", arg("entity").c_str())) {
            ctx.add(where, "no entity node \"" + arg("scene") + "\" / \"" + arg("entity") +
                               "\" in gameState.xml");
        }
    } else if (name == "conditional") {
        static const std::regex expression(R"(([A-Za-z0-9_]+)(<=|>=|\|\||&&|==|<|>)([0-9]+))");
        std::smatch match;
        const std::string text = arg("expression");
        if (!std::regex_search(text, match, expression)) {
            ctx.add(where, "the expression \"" + text + "\" has no variable, operator and number");
        } else if (!gameVars_.value("perSession", nlohmann::json::object())
                        .contains(match[1].str()) &&
                   !gameVars_.value("perInstall", nlohmann::json::object())
                        .contains(match[1].str())) {
            ctx.add(where, "the game variable \"" + match[1].str() + "\" is not in gameVars.json");
        }
    } else if (name == "setGameVar") {
        if (!gameVars_.value("perSession", nlohmann::json::object()).contains(arg("key")) &&
            !gameVars_.value("perInstall", nlohmann::json::object()).contains(arg("key"))) {
            ctx.add(where, "the game variable \"" + arg("key") +
                               "\" is not in gameVars.json and is never saved");
        }
    }
    for (const char* key : {"invItem", "item", "fromItem", "toItem", "withItem"}) {
        const std::string item = arg(key);
        if (!item.empty() && item != "any" &&
            !inventory_.child("scene")
                 .child("entities")
                 .find_child_by_attribute("entity", "name", item.c_str())) {
            ctx.add(where, "no inventory item \"" + item + "\"");
        }
    }
    for (const char* key : {"sfx", "mapOnSfx", "mapOffSfx"}) {
        checkSound(ctx, where, arg(key));
    }
    for (const char* key : {"message", "mapOnMessage", "mapOffMessage"}) {
        checkText(ctx, where, arg(key));
    }
    for (const char* key : {"avatar", "mapOnAvatar", "mapOffAvatar"}) {
        checkAvatar(ctx, where, arg(key));
    }
    for (const auto& target : targets) {
        auto hasState = [&](const std::string& state) {
            return static_cast<bool>(
                target.child("states").find_child_by_attribute("state", "name", state.c_str()));
        };
        if (name == "setState" && !hasState(arg("state"))) {
            ctx.add(where, "the entity \"" + std::string(target.attribute("name").value()) +
                               "\" has no state \"" + arg("state") + "\"");
        }
        if (name == "triggerCallback" &&
            !target.select_node(
                ("states/state/callback[@name='" + arg("callback") + "']").c_str())) {
            ctx.add(where, "the entity \"" + std::string(target.attribute("name").value()) +
                               "\" has no callback \"" + arg("callback") + "\"");
        }
    }
}

void ContentLinter::lintSceneReference(SceneContext& ctx, const std::string& where,
                                       const std::string& value, bool conditionalAllowed) {
    bool isConditional = false;
    const auto choices = sceneChoices(value, isConditional);
    if (isConditional && !conditionalAllowed) {
        ctx.add(where, "a conditional scene name is not allowed here");
    }
    for (const auto& scene : choices) {
        if (!isSafeName(scene)) {
            ctx.add(where, "the scene name \"" + scene + "\" is not of the allowed form");
        } else if (!sceneFileExists(scene)) {
            ctx.add(where, "no scene file for \"" + scene + "\"");
        }
    }
}

void ContentLinter::checkText(SceneContext& ctx, const std::string& where, const std::string& key) {
    if (key.empty()) {
        return;
    }
    for (const auto& language : languages_) {
        if (textKeys_[language].count(key) == 0) {
            ctx.add(where, "the text key \"" + key + "\" is missing from " + language + ".xml");
        }
    }
}

void ContentLinter::checkSound(SceneContext& ctx, const std::string& where,
                               const std::string& name) {
    if (!name.empty() && !assets_.hasSound(name)) {
        ctx.add(where, "no asset provides the sound \"" + name + "\"");
    }
}

void ContentLinter::checkAvatar(SceneContext& ctx, const std::string& where,
                                const std::string& name) {
    const auto* avatars = assets_.appAtlas("avatars");
    if (!name.empty() && (avatars == nullptr || avatars->count(name) == 0)) {
        ctx.add(where, "no avatar \"" + name + "\" in the atlas \"avatars\"");
    }
}

void ContentLinter::lintGameState() {
    SceneContext ctx;
    ctx.file = "game_data/gameState.xml";
    ctx.out = &findings_;
    const auto scenes = gameState_.child("gameState").child("scenes");
    lintSceneReference(ctx, "<scenes currentScene>", scenes.attribute("currentScene").value(),
                       true);
    const auto* map = assets_.appAtlas("map");
    for (const auto& scene : scenes.children("scene")) {
        const std::string name = scene.attribute("name").value();
        const std::string where = describe(scene);
        const bool overlay =
            name.size() > 5 && (name.ends_with("_clue") || name.ends_with("_solution"));
        if (name != "_inventory" && !overlay && !sceneFileExists(name)) {
            ctx.add(where, "no scene file of this name");
        }
        if (!scene.attribute("isVisited")) {
            continue;
        }
        std::string display = name;
        if (const auto slash = display.find('/'); slash != std::string::npos) {
            display[slash] = '_';
        }
        if (map == nullptr || map->count(display) == 0) {
            ctx.add(where, "no map thumbnail \"" + display + "\" in the atlas \"map\"");
        }
        static const std::regex cell("[0-9]+,[0-9]+");
        if (!std::regex_match(std::string(scene.attribute("mapPos").value()), cell)) {
            ctx.add(where, "mapPos is not two whole numbers separated by \",\"");
        }
        static const std::set<std::string> types = {"scene", "clue", "solution"};
        if (types.count(scene.attribute("type").value()) == 0) {
            ctx.add(where, "type is not \"scene\", \"clue\" or \"solution\"");
        }
    }
    for (const auto& hint : gameState_.select_nodes("/gameState/hints//hint")) {
        const auto node = hint.node();
        const std::string where = describe(node) + "[" + node.attribute("message").value() + "]";
        checkText(ctx, where, node.attribute("message").value());
        const std::string scene = node.attribute("scene").value();
        if (!scene.empty() && !sceneNode(scene).attribute("isVisited")) {
            ctx.add(where, "the hint's scene \"" + scene + "\" is not on the map");
        }
        if (const auto solution = node.attribute("solution");
            solution && !sceneNode(solution.value())) {
            ctx.add(where,
                    "no scene node for the solution \"" + std::string(solution.value()) + "\"");
        }
        if (visitedHints_.count(node.attribute("message").value()) == 0) {
            ctx.add(where, "no scene script marks this hint visited, so the map offers it forever");
        }
        const std::string visited = node.attribute("isVisited").value();
        if (visited != "false" && visited != "true") {
            ctx.add(where,
                    "isVisited is neither \"false\" nor \"true\", so the hint is never offered");
        }
    }
}

void ContentLinter::lintTexts() {
    SceneContext ctx;
    ctx.file = "text";
    ctx.out = &findings_;
    std::vector<std::string> screenKeys = {
        "init_start_allowed", "menu_play",    "settings_reset",   "settings_cancel_reset",
        "map_no_more_hints",  "map_solution", "map_solution_yes", "map_solution_no"};
    for (const auto& language : languages_) {
        screenKeys.push_back("settings_lang_" + language);
        if (textKeys_.count(language) == 0) {
            ctx.add(language + ".xml", "the text table of a listed language is missing");
        }
    }
    for (const auto& key : screenKeys) {
        checkText(ctx, "<string name=\"" + key + "\">", key);
    }
    for (const auto& [language, keys] : textKeys_) {
        for (const auto& [other, otherKeys] : textKeys_) {
            for (const auto& key : keys) {
                if (otherKeys.count(key) == 0) {
                    ctx.add(other + ".xml",
                            "the key \"" + key + "\" of " + language + ".xml is missing");
                }
            }
        }
    }
}

void ContentLinter::lintScreenAssets() {
    const std::string file = "assets";
    const auto* ui = assets_.appAtlas("ui");
    const char* uiNames[] = {"sml_btn",
                             "lrg_btn",
                             "xlrg_btn",
                             "lrgt_btn",
                             "xsml_btn",
                             "settings_icon",
                             "info_icon",
                             "giftiz_icon",
                             "giftiz_badge_icon",
                             "giftiz_warning_icon",
                             "home_icon",
                             "inventory_closed",
                             "close_icon",
                             "hint_icon",
                             "admin_icon",
                             "sfx_icon",
                             "music_icon",
                             "sliderEmpty",
                             "sliderFull",
                             "bck9SliceLrg",
                             "bck9SliceSml",
                             "selectedItem",
                             "empty",
                             "touch",
                             "busy",
                             "marker_0",
                             "marker_1",
                             "marker_2",
                             "marker_3"};
    for (const char* name : uiNames) {
        if (ui == nullptr || ui->count(name) == 0) {
            add(file, "atlas ui", std::string("no texture \"") + name + "\"");
        }
    }
    for (const char* atlas : {"bck_menu", "bck_play", "bck_settings", "bck_info"}) {
        const auto* found = assets_.appAtlas(atlas);
        if (found == nullptr || found->count("bck") == 0) {
            add(file, std::string("atlas ") + atlas, "no texture \"bck\"");
        }
    }
    for (const char* atlas : {"global", "avatars", "inventory", "map"}) {
        if (assets_.appAtlas(atlas) == nullptr) {
            add(file, std::string("atlas ") + atlas, "the atlas is missing");
        }
    }
    if (const auto* avatars = assets_.appAtlas("avatars");
        avatars == nullptr || avatars->count("elf") == 0) {
        add(file, "atlas avatars", "no avatar \"elf\", which the map's hints speak with");
    }
    for (const char* sound :
         {"_ui_button_click", "_ui_slider_drag", "_ui_inventory_open", "_ui_inventory_close",
          "_ui_inventory_item_select", "_ui_inventory_shift", "_ui_map_open", "_ui_map_close",
          "_ui_map_mark", "_game_start", "witch_laugh_R2C", "bck_loop"}) {
        if (!assets_.hasSound(sound)) {
            add(file, std::string("sound ") + sound, "no asset provides the sound");
        }
    }
    if (!assets_.hasFont("main_font")) {
        add(file, "font main_font", "the bitmap font is missing");
    }
    const fs::path tile = dataDir_ / "assets/graphics_hd/_tiles/map_tile.png";
    if (!assets_.hasTexture("map_tile")) {
        add(file, "texture map_tile", "the map tile is missing");
    } else if (!AssetIndex::isOpaquePng(tile)) {
        add("assets/graphics_hd/_tiles/map_tile.png", "map_tile", "the map tile is not opaque");
    }
    for (const char* boot :
         {"assets/graphics_hd/_boot/boot_bck.png", "assets/graphics_hd/_boot/progressBar.png",
          "assets/graphics_hd/_boot/progressBar.xml"}) {
        if (!fs::exists(dataDir_ / boot)) {
            add(boot, "boot picture", "the file is missing");
        }
    }
}

// The bitmap font draws language 0 and every language's own name on the settings screen.
void ContentLinter::lintFontGlyphs() {
    const std::string fontFile = "assets/fonts_hd/ENG/main_font.fnt";
    pugi::xml_document font;
    if (languages_.empty() || !font.load_file((dataDir_ / fontFile).c_str())) {
        return;
    }
    std::set<std::uint32_t> glyphs;
    for (const auto& ch : font.child("font").child("chars").children("char")) {
        glyphs.insert(ch.attribute("id").as_uint());
    }
    std::set<std::uint32_t> reported;
    for (const auto& entry : fs::directory_iterator(dataDir_ / "text")) {
        pugi::xml_document doc;
        if (entry.path().extension() != ".xml" || !doc.load_file(entry.path().c_str())) {
            continue;
        }
        const bool isFirst = entry.path().stem() == languages_.front();
        for (const auto& node : doc.child("resources").children("string")) {
            const std::string key = node.attribute("name").value();
            if (!isFirst && key.rfind("settings_lang_", 0) != 0) {
                continue;
            }
            const std::string text = node.text().get();
            for (size_t i = 0; i < text.size();) {
                const auto c = static_cast<unsigned char>(text[i]);
                const int extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                                       : 3;
                std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
                for (int k = 1; k <= extra && i + k < text.size(); ++k) {
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                }
                i += static_cast<size_t>(extra) + 1;
                if (cp >= 32 && glyphs.count(cp) == 0 && reported.insert(cp).second) {
                    std::ostringstream hex;
                    hex << std::hex << std::uppercase << cp;
                    add(fontFile, "main_font",
                        "no glyph for U+" + hex.str() + " used by \"" + key + "\" in " +
                            entry.path().filename().string());
                }
            }
        }
    }
}

}  // namespace lint
