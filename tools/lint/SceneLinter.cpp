/*
 * Walks a scene document from the root down and collects a finding for each departure from the
 * format, going on after most of them so that one run shows many. The SceneContext carries the
 * results between steps: lintSprite fills its sprites, lint its entities, and lintEntity and the
 * cycle linters read them, so the order in lint matters. References to sounds, texts and avatars
 * go to the ReferenceChecker and script commands to the CommandLinter. All of them report through
 * ctx.add into one vector.
 */
#include "tools/lint/SceneLinter.h"

#include <cmath>
#include <set>

#include "tools/lint/CallbackCycleLinter.h"
#include "tools/lint/CommandVocabulary.h"
#include "tools/lint/LintText.h"
#include "tools/lint/OneShotLinter.h"
#include "tools/lint/StateCycleLinter.h"

namespace lint {

namespace {

// A scene with 54 entities passes; the 55th brings a finding.
constexpr int MAX_ENTITIES = 54;
// Sub-texture pixels per unit of sourceRect: a sourceRect of 100 x 50 needs a sub-texture of 200 x
// 100 pixels.
constexpr int TEXTURE_SCALE = 2;

}  // namespace

// ctx.out points at the local vector, so the context must not be kept beyond this call. Only a
// wrong root element ends the check early, since there is then nothing to walk.
std::vector<LintFinding> SceneLinter::lint(const std::string& sceneName,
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
        // Only elements are judged; other nodes, such as stray text, are passed over.
        if (child.type() == pugi::node_element && name != "ambience" && name != "sprites" &&
            name != "entities") {
            ctx.add(LintText::describe(child), "unknown element");
        }
    }
    for (const auto& sfx : ctx.root.select_nodes("ambience/sfx")) {
        for (const auto& attr : sfx.node().attributes()) {
            const std::string a = attr.name();
            if (a != "name" && a != "volume" && a != "minIntervalSec" && a != "maxIntervalSec") {
                ctx.add(LintText::describe(sfx.node()), "unknown attribute \"" + a + "\"");
            }
        }
        refs_.checkSound(ctx, LintText::describe(sfx.node()), sfx.node().attribute("name").value());
    }
    // The walk goes on after this finding: the children of a missing node are an empty range, so
    // the loops below simply do nothing.
    if (!ctx.root.child("sprites") || !ctx.root.child("entities")) {
        ctx.add("scene", "a scene needs <sprites> and <entities>");
    }
    // Sprites come before entities because lintEntity looks up each entity's sprite type in
    // ctx.sprites.
    for (const auto& sprite : ctx.root.child("sprites").children()) {
        lintSprite(ctx, sprite);
    }
    // This first pass only registers the names; the checks follow in a second loop. By then
    // ctx.entities is complete, so commands are checked with the entities further down the file
    // already known. Of two entities with one name the first stays registered, but both are
    // counted and both are checked.
    int count = 0;
    for (const auto& entity : ctx.root.child("entities").children()) {
        ++count;
        const std::string name = entity.attribute("name").value();
        if (ctx.entities.count(name) > 0) {
            ctx.add(LintText::describe(entity), "a second entity of this name");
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
    // These need the finished ctx.entities, so they run after the loops above.
    StateCycleLinter::lint(ctx);
    OneShotLinter::lint(ctx, data_.sceneNode(sceneName));
    CallbackCycleLinter::lint(ctx);
    return out;
}

// Checks a sprite from its name down to its animation cells. Each early return stands where the
// next steps would need what has just proved missing, so one mistake does not set off a row of
// follow-up findings.
void SceneLinter::lintSprite(SceneContext& ctx, const pugi::xml_node& sprite) {
    const std::string where = LintText::describe(sprite);
    if (std::string(sprite.name()) != "sprite") {
        ctx.add(where, "unknown element");
        return;
    }
    const std::string type = sprite.attribute("type").value();
    // The first definition of a type wins. It is registered before its texture is checked, so a
    // bad texture does not also make the entities that use the sprite report an unknown type.
    if (ctx.sprites.count(type) == 0) {
        ctx.sprites[type] = sprite;
    }
    for (const auto& child : sprite.children()) {
        const std::string name = child.name();
        if (name != "texture" && name != "anims") {
            ctx.add(where + LintText::describe(child), "unknown element");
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
    const AssetIndex::Atlas* atlas = data_.assets().appAtlas(atlasValue);
    // Outside the inventory only "ui" and "global" may come from the app atlases; any other name
    // has to be a scene atlas, even if an app atlas is called the same. The inventory may use any
    // app atlas and falls back to the scene atlases.
    if (atlas == nullptr || (atlasValue != "ui" && atlasValue != "global" && !ctx.isInventory)) {
        // "area/file" splits into two parts and passes; "file" gives one and "a/b/c" three, and
        // both are reported.
        if (!ContentData::isSafeName(atlasValue) || LintText::split(atlasValue, '/').size() != 2) {
            ctx.add(where + "<texture>",
                    "the atlas name \"" + atlasValue +
                        "\" is not \"ui\", \"global\" or of the form area/file");
            return;
        }
        atlas = data_.assets().sceneAtlas(atlasValue);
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
    const auto rect = LintText::numbers(texture.attribute("sourceRect").value());
    const auto frame = LintText::numbers(texture.attribute("frameSize").value());
    // The sizes are tested before the elements are read. Frame sides of 0 or less must stop here
    // because they are divisors below.
    if (rect.size() != 4 || frame.size() != 2 || frame[0] <= 0 || frame[1] <= 0) {
        ctx.add(where + "<texture>", "sourceRect needs x,y,w,h and frameSize w,h above 0");
        return;
    }
    // A width of 100 with frames of 25 leaves no remainder; a width of 110 leaves 10 and is
    // reported.
    if (std::fmod(rect[2], frame[0]) != 0 || std::fmod(rect[3], frame[1]) != 0) {
        ctx.add(where + "<texture>", "the sheet is not a whole number of cells");
    }
    if (region->second.width != rect[2] * TEXTURE_SCALE ||
        region->second.height != rect[3] * TEXTURE_SCALE) {
        ctx.add(where + "<texture>", "the sub-texture is " + std::to_string(region->second.width) +
                                         " x " + std::to_string(region->second.height) +
                                         " px, not twice the sourceRect size");
    }
    // Whole cells per row times whole rows: a 100 x 50 sheet with 25 x 25 frames has 4 * 2 = 8
    // cells, numbered 0 to 7. A partly covered cell is cut off by the conversion to int.
    const int cells = static_cast<int>(rect[2] / frame[0]) * static_cast<int>(rect[3] / frame[1]);
    for (const auto& anim : sprite.child("anims").children()) {
        for (const auto& attr : anim.attributes()) {
            static const std::set<std::string> known = {"name",  "frame", "duration",
                                                        "alpha", "loops", "crossFade"};
            if (known.count(attr.name()) == 0) {
                ctx.add(where + LintText::describe(anim),
                        "unknown attribute \"" + std::string(attr.name()) + "\"");
            }
        }
        // An animation without a "frame" attribute is taken to show cell 0. With 8 cells, cell 7
        // passes and cell 8 is reported.
        for (const double cell : LintText::numbers(anim.attribute("frame").as_string("0"))) {
            if (cell < 0 || cell >= cells) {
                ctx.add(where + LintText::describe(anim),
                        "cell " + std::to_string(static_cast<int>(cell)) +
                            " is outside the sheet's " + std::to_string(cells) + " cells");
            }
        }
    }
}

// Serves both an entity's <params> and a state's <initParams>; isParams tells them apart, as
// "srcEntity" is accepted only on the former. The loop follows the attributes in document order,
// which the animFrame check relies on.
void SceneLinter::lintProperties(SceneContext& ctx, const pugi::xml_node& node, bool isParams) {
    const std::string where = LintText::describe(node.parent()) + LintText::describe(node);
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
        // Reported only if an "anim" attribute follows later in the same node: animFrame="3"
        // anim="x" is reported, while the reverse order, or animFrame alone, is accepted.
        if (name == "animFrame" && !animSeen && node.attribute("anim")) {
            ctx.add(where, "animFrame is set before anim, which starts its animation afresh");
        }
        if (name == "label") {
            refs_.checkText(ctx, where, attr.value());
        }
    }
}

// Checks the entity's own parts first, then each state, and last the entity's node in the
// game-state tree. Without <params> or <sprite> it stops early, so the states of such an entity
// are not looked at.
void SceneLinter::lintEntity(SceneContext& ctx, const pugi::xml_node& entity) {
    const std::string where = LintText::describe(entity);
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
            ctx.add(where + LintText::describe(child), "unknown element");
        }
    }
    if (!entity.child("params") || !entity.child("sprite")) {
        ctx.add(where, "an entity needs <params> and <sprite>");
        return;
    }
    lintProperties(ctx, entity.child("params"), true);
    const std::string type = entity.child("sprite").attribute("type").value();
    const auto sprite = ctx.sprites.find(type);
    // An unknown sprite type does not end the check. The end iterator is kept and tested again
    // before the animations of the sprite are read.
    if (sprite == ctx.sprites.end()) {
        ctx.add(where + "<sprite>", "no sprite definition of type \"" + type + "\"");
    }
    for (const auto& attr : entity.child("sprite").attributes()) {
        if (CommandVocabulary::imageProperties().count(attr.name()) == 0) {
            ctx.add(where + "<sprite>", "unknown attribute \"" + std::string(attr.name()) + "\"");
        }
    }
    std::set<std::string> stateNames;
    // Becomes true once a state has a name other than "default"; only then is a node in the
    // game-state tree required.
    bool stateful = false;
    for (const auto& state : entity.child("states").children()) {
        const std::string stateWhere = where + LintText::describe(state);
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
                // Skipped when the sprite is unknown, which has already been reported and leaves
                // no animations to compare with.
                if (!anim.empty() && sprite != ctx.sprites.end() &&
                    !sprite->second.child("anims").find_child_by_attribute("anim", "name",
                                                                           anim.c_str())) {
                    ctx.add(stateWhere + "<initParams>",
                            "the sprite has no animation \"" + anim + "\"");
                }
            } else if (name == "callback") {
                if (ctx.isInventory && child.child("command")) {
                    ctx.add(stateWhere + LintText::describe(child),
                            "an inventory item's state holds commands, which the bar would run");
                }
                // Other elements are reported and skipped, so the command linter receives only
                // <command> nodes, along with the entity that holds them.
                for (const auto& command : child.children()) {
                    if (std::string(command.name()) != "command") {
                        ctx.add(
                            stateWhere + LintText::describe(child) + LintText::describe(command),
                            "unknown element");
                        continue;
                    }
                    commands_.lint(ctx, command, entity);
                }
            } else if (name == "feedback") {
                const std::string fbWhere = stateWhere + LintText::describe(child);
                for (const auto& attr : child.attributes()) {
                    static const std::set<std::string> known = {"name", "sfx", "message", "avatar",
                                                                "anim"};
                    if (known.count(attr.name()) == 0) {
                        ctx.add(fbWhere, "unknown attribute \"" + std::string(attr.name()) + "\"");
                    }
                }
                // Each of the three may be absent: the attribute then reads as "", which the
                // reference checks let pass.
                refs_.checkSound(ctx, fbWhere, child.attribute("sfx").value());
                refs_.checkText(ctx, fbWhere, child.attribute("message").value());
                refs_.checkAvatar(ctx, fbWhere, child.attribute("avatar").value());
            } else if (child.type() == pugi::node_element) {
                ctx.add(stateWhere + LintText::describe(child), "unknown element");
            }
        }
    }
    if (!stateful) {
        return;
    }
    const std::string src = entity.child("params").attribute("srcEntity").value();
    std::string nodeScene = ctx.sceneName;
    std::string nodeEntity = entity.attribute("name").value();
    // srcEntity names another entity's node. It is cut at the last '/', because scene names
    // contain one themselves: "area/scene/door" gives the scene "area/scene" and the entity
    // "door". Without a '/' the scene is "" and the whole value is the entity.
    if (!src.empty()) {
        const auto cut = src.rfind('/');
        nodeScene = cut == std::string::npos ? "" : src.substr(0, cut);
        nodeEntity = cut == std::string::npos ? src : src.substr(cut + 1);
    }
    // A scene without a node and a scene without this entity both end in a null node, so one test
    // covers them.
    const auto node =
        data_.sceneNode(nodeScene).find_child_by_attribute("entity", "name", nodeEntity.c_str());
    if (!node) {
        // The saved state is compared only when the entity uses its own node. With srcEntity the
        // node belongs to another entity, and it is enough that it exists.
        ctx.add(where, "the entity has states but no node in gameState.xml (scene \"" + nodeScene +
                           "\", entity \"" + nodeEntity + "\")");
    } else if (src.empty() && stateNames.count(node.attribute("state").value()) == 0) {
        ctx.add(where, "its saved state \"" + std::string(node.attribute("state").value()) +
                           "\" in gameState.xml is none of its states");
    }
}

}  // namespace lint
