/*
 * Runs the content linter over the shipped adventure data, which must pass without a finding, and
 * over data with a known fault. Scene cases build XML in memory and hand it to lintScene, with the
 * shipped data behind it for the names it refers to. Edit cases copy the shipped data to a
 * temporary folder, replace one text there and lint the whole copy. Their exact counts hold only
 * while the shipped data has no findings, so a fault in that data fails them as well. The
 * remaining tests write small folders of their own or check a single function.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tools/lint/AssetIndex.h"
#include "tools/lint/ContentLinter.h"

namespace {

namespace fs = std::filesystem;

// The shipped data in the source tree. Tests only read it; one that needs a change works on a copy
// through EditedData.
const fs::path DATA = ADVENTURE_SOURCE_DATA;

// One line for each finding, as "file: element: message". The expected parts rely on this layout,
// as some begin with the file or the element and run on into the message.
std::string joined(const std::vector<lint::LintFinding>& findings) {
    std::string text;
    for (const auto& finding : findings) {
        text += finding.file + ": " + finding.element + ": " + finding.message + "\n";
    }
    return text;
}

// The baseline for the edit cases below, which count every finding in a changed copy of this same
// data. When this test fails, look at it before them.
TEST(ContentLinter, DemoDataHasNoFindings) {
    lint::ContentLinter linter(DATA);
    const auto findings = linter.lintAll();
    EXPECT_TRUE(findings.empty()) << joined(findings);
}

// The boot screen's background and progress bar are painted by the program; the data ships no
// pictures of them that nothing would load.
TEST(ContentLinter, TheDataShipsNoBootPictures) {
    // The first path is in the data the game loads, the second in the art folder beside it in the
    // source tree. Both must stay without the folder.
    EXPECT_FALSE(fs::exists(DATA / "assets/graphics_hd/_boot"));
    EXPECT_FALSE(fs::exists(fs::path(ADVENTURE_SOURCE_DIR) / "content/art/_boot"));
}

// A scene that passes: one entity on a shared sprite, one stateless callback.
const std::string SPRITES = R"(<sprites>
    <sprite type="spot"><texture atlas="global" subTexture="hotspot" sourceRect="0,0,16,16" frameSize="16,16"/>
        <anims><anim name="a" frame="0"/></anims></sprite>
</sprites>)";
// Its sprite type "spot" is the one that SPRITES declares, and its sound "pickup" must exist in
// the shipped data. The case duplicateNames puts this entity into a scene twice to get two of the
// same name.
const std::string GOOD_ENTITY =
    R"(<entity name="spot"><params pos="1,2" hit="0,0,16,16"/><sprite type="spot"/>
    <states><state name="default"><callback name="actCb">
        <command name="playSfx" receiver="gameEngine"><args sfx="pickup"/></command>
    </callback></state></states></entity>)";

// Wraps entities into a whole scene that declares the sprite "spot". The text in extra becomes a
// child of the scene element, which is how unknownSection adds its fault. A case whose fault lies
// in the sprite section itself cannot use this and writes out its scene in full.
std::string scene(const std::string& entities, const std::string& extra = "") {
    return "<scene>" + extra + SPRITES + "<entities>" + entities + "</entities></scene>";
}

// An entity that passes by itself, so that a finding comes from callbackBody. The body sits in an
// actCb and not in an initCb, which keeps these cases clear of the rules about commands that run
// when a scene is built.
std::string entityWith(const std::string& callbackBody, const std::string& name = "e") {
    return "<entity name=\"" + name +
           "\"><params pos=\"0,0\"/><sprite type=\"spot\"/>"
           "<states><state name=\"default\"><callback name=\"actCb\">" +
           callbackBody + "</callback></state></states></entity>";
}

// The hollow's owl (saved in the game-state tree) with its "awake" state holding the given
// callbacks and feedbacks, beside the feather it can turn on.
std::string savedOwl(const std::string& awake) {
    // The callback of the feather's state "on" picks up the item and then moves on to "off".
    // Through that pickUpItem the linter can tell that turning the feather on gives the player an
    // item, which oneShotItemInSavedState expects to read in the message.
    return R"(<entity name="owl"><params pos="0,0"/><sprite type="spot"/><states>
        <state name="asleep"/><state name="awake">)" +
           awake + R"(</state></states></entity>
        <entity name="invFeather"><params pos="0,0" hit="0,0,16,16"/><sprite type="spot"/><states>
        <state name="hidden"/>
        <state name="on"><callback name="actCb">
            <command name="pickUpItem" receiver="gameEngine"><args invItem="invFeather"/></command>
            <command name="setState" receiver="this"><args state="off"/></command></callback></state>
        <state name="off"/></states></entity>)";
}

// The label also becomes the test's name, so it must be unique and hold only letters, digits and
// underscores. The scene name is part of the input: it gives the file named in the findings, and
// it decides which saved entities the scene's own are matched with, so the owl cases have to use
// "woods/hollow".
struct SceneCase {
    const char* label;
    std::string sceneName;
    std::string xml;
    const char* expected;  // a part of the one message expected; empty: no finding
};

// How a case reads in the test's output and name (in place of its raw bytes).
void PrintTo(const SceneCase& c, std::ostream* out) {
    *out << c.label << " in scene " << c.sceneName;
}

// Adds nothing to the base; it only ties the parameter type to a suite name of its own.
class ContentLinterScene : public testing::TestWithParam<SceneCase> {};

// With an empty expected text the scene must have no findings at all. Otherwise the text must
// occur somewhere in the joined findings, and further findings are allowed as long as each names
// this scene's file and some element.
TEST_P(ContentLinterScene, ReportsTheFault) {
    const auto& c = GetParam();
    pugi::xml_document doc;
    // Stops at XML that does not parse, so that a slip in a case's text is not taken for a result
    // of the linter.
    ASSERT_TRUE(doc.load_string(c.xml.c_str())) << c.xml;
    lint::ContentLinter linter(DATA);
    const auto findings = linter.lintScene(c.sceneName, doc);
    if (std::string(c.expected).empty()) {
        EXPECT_TRUE(findings.empty()) << joined(findings);
        return;
    }
    // Ends the test when the list is empty, since the loop below would then check nothing.
    ASSERT_FALSE(findings.empty()) << "expected: " << c.expected;
    EXPECT_NE(joined(findings).find(c.expected), std::string::npos) << joined(findings);
    // A finding is of use only when it leads to the place, so each one must carry the path
    // relative to the data folder and an element.
    for (const auto& finding : findings) {
        EXPECT_EQ(finding.file, "game_data/scenes/" + c.sceneName + ".xml");
        EXPECT_FALSE(finding.element.empty());
    }
}

// Names the entities e0, e1 and so on, so that no two share a name and only their number can be at
// fault: 54 gives e0 to e53.
std::string manyEntities(int count) {
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += "<entity name=\"e" + std::to_string(i) +
               "\"><params pos=\"0,0\"/><sprite type=\"spot\"/></entity>";
    }
    return xml;
}

// The two cases of many entities sit on either side of the limit: 54 pass and 55 are reported. In
// partCells the sheet is 16 wide and a frame 6, which leaves 4 over after two frames. In
// statesRetriggerEachOther entering a.y sets b to z, and entering b.z sets a to y again, so the
// ring reads a.y -> b.z -> a.y. A conditional scene name is checked in both branches:
// village/square exists, so the finding names village/nowhere. The last argument turns each label
// into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLinterScene,
    testing::Values(
        SceneCase{"good", "fixture/test", scene(GOOD_ENTITY), ""},
        SceneCase{"fiftyFourEntities", "fixture/test", scene(manyEntities(54)), ""},
        SceneCase{"fiftyFiveEntities", "fixture/test", scene(manyEntities(55)), "at most 54"},
        SceneCase{"unknownSection", "fixture/test", scene(GOOD_ENTITY, "<music/>"),
                  "<music>: unknown element"},
        SceneCase{"unknownParam", "fixture/test",
                  scene(R"(<entity name="e"><params pos_pt="0,0"/><sprite type="spot"/></entity>)"),
                  "unknown attribute \"pos_pt\""},
        SceneCase{"unknownCommand", "fixture/test",
                  scene(entityWith(R"(<command name="loadscene" receiver="gameEngine"/>)")),
                  "unknown command \"loadscene\""},
        SceneCase{"noReceiver", "fixture/test", scene(entityWith(R"(<command name="rateApp"/>)")),
                  "no receiver"},
        SceneCase{"receiverNotInScene", "fixture/test",
                  scene(entityWith(R"(<command name="setNextState" receiver="this,door"/>)")),
                  "receiver \"door\" is no entity"},
        SceneCase{
            "entityCommandOnEngine", "fixture/test",
            scene(entityWith(
                R"(<command name="setAnim" receiver="gameEngine"><args anim="a"/></command>)")),
            "acts on an entity"},
        SceneCase{"duplicateNames", "fixture/test", scene(GOOD_ENTITY + GOOD_ENTITY),
                  "a second entity"},
        SceneCase{
            "animFrameBeforeAnim", "fixture/test",
            scene(
                R"(<entity name="e"><params pos="0,0" animFrame="1" anim="a"/><sprite type="spot"/></entity>)"),
            "animFrame is set before anim"},
        SceneCase{
            "partCells", "fixture/test",
            "<scene><sprites><sprite type=\"spot\"><texture atlas=\"global\" "
            "subTexture=\"hotspot\" "
            "sourceRect=\"0,0,16,16\" frameSize=\"6,16\"/></sprite></sprites><entities/></scene>",
            "not a whole number of cells"},
        SceneCase{"atlasOutsideForm", "fixture/test",
                  "<scene><sprites><sprite type=\"spot\"><texture atlas=\"../village/square\" "
                  "subTexture=\"bck\" "
                  "sourceRect=\"0,0,512,384\" "
                  "frameSize=\"512,384\"/></sprite></sprites><entities/></scene>",
                  "is not \"ui\", \"global\" or of the form area/file"},
        SceneCase{
            "sceneNameOutsideForm", "fixture/test",
            scene(entityWith(
                R"(<command name="loadScene" receiver="gameEngine"><args scene="../../x"/></command>)")),
            "not of the allowed form"},
        SceneCase{
            "conditionalSceneChecksBoth", "fixture/test",
            scene(entityWith(
                R"(<command name="loadScene" receiver="gameEngine"><args scene="game_var_is_demo==1?village/square:village/nowhere"/></command>)")),
            "no scene file for \"village/nowhere\""},
        SceneCase{
            "conditionalOnUnknownVariable", "fixture/test",
            scene(entityWith(
                R"(<command name="conditional" receiver="this"><args expression="game_var_no_such==1"/></command>)")),
            "\"game_var_no_such\" is not in gameVars.json"},
        SceneCase{
            "statefulWithoutNode", "fixture/test",
            scene(
                R"(<entity name="lever"><params pos="0,0"/><sprite type="spot"/><states><state name="up"/><state name="down"/></states></entity>)"),
            "no node in gameState.xml"},
        SceneCase{
            "missingTextKey", "fixture/test",
            scene(entityWith(
                R"(<command name="showMessage" receiver="gameEngine"><args message="no_such_key"/></command>)")),
            "\"no_such_key\" is missing from ENG.xml"},
        SceneCase{
            "unknownSound", "fixture/test",
            scene(entityWith(
                R"(<command name="playSfx" receiver="gameEngine"><args sfx="no_such_sound"/></command>)")),
            "no asset provides the sound \"no_such_sound\""},
        SceneCase{
            "unknownSubTexture", "fixture/test",
            "<scene><sprites><sprite type=\"spot\"><texture atlas=\"global\" "
            "subTexture=\"nothing\" "
            "sourceRect=\"0,0,16,16\" frameSize=\"16,16\"/></sprite></sprites><entities/></scene>",
            "has no sub-texture \"nothing\""},
        SceneCase{
            "stateRetriggersItself", "fixture/test",
            scene(
                R"(<entity name="lamp"><params pos="0,0"/><sprite type="spot"/><states><state name="on"><callback name="initCb">
                        <command name="setNextState" receiver="this"/></callback></state></states></entity>)"),
            "lamp.on -> lamp.on"},
        SceneCase{
            "statesRetriggerEachOther", "fixture/test",
            scene(
                R"(<entity name="a"><params pos="0,0"/><sprite type="spot"/><states><state name="x"/><state name="y"><callback name="initCb">
                        <command name="setState" receiver="b"><args state="z"/></command></callback></state></states></entity>
                   <entity name="b"><params pos="0,0"/><sprite type="spot"/><states><state name="z"><callback name="initCb">
                        <command name="setState" receiver="a"><args state="y"/></command></callback></state></states></entity>)"),
            "a.y -> b.z -> a.y"},
        SceneCase{"oneShotMessageInSavedState", "woods/hollow",
                  scene(savedOwl(R"(<callback name="initCb">
                        <command name="showMessage" receiver="gameEngine"><args message="woods_hollow_owl_awake_initCb"/></command></callback>)")),
                  "<command name=\"showMessage\">: runs again each time the scene is built with "
                  "\"owl\" in its saved state \"awake\""},
        SceneCase{"oneShotSoundInSavedState", "woods/hollow",
                  scene(savedOwl(R"(<callback name="initCb">
                        <command name="playSfx" receiver="gameEngine"><args sfx="hoot"/></command></callback>)")),
                  "<command name=\"playSfx\">: runs again"},
        SceneCase{"oneShotItemInSavedState", "woods/hollow",
                  scene(savedOwl(R"(<callback name="initCb">
                        <command name="setState" receiver="invFeather"><args state="on"/></command></callback>)")),
                  "turns on \"invFeather\" (it gives \"invFeather\", which the player may "
                  "already hold) again"},
        // The one-shot form: the state's initCb leaves the state, so a rebuild never sees it.
        SceneCase{"oneShotStateLeftByItsInitCb", "woods/hollow",
                  scene(savedOwl(R"(<callback name="initCb">
                        <command name="showMessage" receiver="gameEngine"><args message="woods_hollow_owl_awake_initCb"/></command>
                        <command name="setState" receiver="invFeather"><args state="on"/></command>
                        <command name="setState" receiver="this" delay="10"><args state="asleep"/></command></callback>)")),
                  ""},
        // A state's feedback is how it looks and sounds on every visit.
        SceneCase{
            "initFeedbackInSavedState", "woods/hollow",
            scene(savedOwl(
                R"(<feedback name="initCb" sfx="hoot" message="woods_hollow_owl_awake_initCb"/>)")),
            ""},
        // An entity without a saved state is built afresh each visit, with its effects.
        SceneCase{
            "initCbOfUnsavedEntity", "fixture/test",
            scene(
                R"(<entity name="pot"><params pos="0,0"/><sprite type="spot"/><states><state name="default"><callback name="initCb">
                        <command name="playSfx" receiver="gameEngine"><args sfx="hoot"/></command></callback></state></states></entity>)"),
            ""},
        SceneCase{
            "itemStateWithCommands", "_inventory",
            scene(
                R"(<entity name="invMap"><params/><sprite type="spot"/><states><state name="off"><callback name="initCb">
                        <command name="rateApp" receiver="gameEngine"/></callback></state></states></entity>)"),
            "inventory item's state holds commands"},
        SceneCase{
            "tweenWithListedEase", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" x="1.5e1" easeFunc="BounceOut.easeNone"/></command>)")),
            ""},
        SceneCase{
            "tweenWithUnknownEase", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" x="1" easeFunc="Elastic.easeOut"/></command>)")),
            "unknown ease \"Elastic.easeOut\""},
        SceneCase{
            "tweenOfAnEaseNoneItsClassLacks", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" x="1" easeFunc="Quad.easeNone"/></command>)")),
            "unknown ease \"Quad.easeNone\""},
        SceneCase{
            "tweenOfAFlag", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" visible="false"/></command>)")),
            "\"visible\" is not a number"},
        SceneCase{
            "tweenOfAPoint", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" pos="3,4"/></command>)")),
            "\"pos\" is not a number"},
        SceneCase{
            "tweenToText", "fixture/test",
            scene(entityWith(
                R"(<command name="tweenParams" receiver="this"><args durationFrames="5" alpha="half"/></command>)")),
            "\"half\" for \"alpha\" is not a number"}),
    [](const testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.label); });

// The shipped data copied to a folder of the test's own, with one text of one file replaced.
class EditedData {
public:
    // Every early return leaves edited_ false, so a test has to ask edited() before it trusts the
    // copy. The text in from must match the file to the letter, and only its first occurrence is
    // replaced.
    EditedData(const std::string& file, const std::string& from, const std::string& to) {
        // mkdtemp writes the folder's real name over the six X characters, which is why the string
        // is not const and is passed through data().
        std::string pattern = (fs::temp_directory_path() / "content-lint-edit-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        // Set only once the folder exists, so that the destructor has nothing to remove when
        // mkdtemp failed.
        dir_ = pattern;
        fs::copy(DATA, dir_, fs::copy_options::recursive);
        std::ifstream in(dir_ / file);
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as a function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = text.find(from);
        // Reached when the shipped text has changed and a case has not followed. The test then
        // fails on edited() with the text it missed, and not on a puzzling count of findings.
        if (at == std::string::npos) return;
        text.replace(at, from.size(), to);
        // The temporary stream flushes and closes at the end of this statement, before a linter
        // opens the file.
        std::ofstream(dir_ / file, std::ios::trunc) << text;
        edited_ = true;
    }
    // Uses the overload with an error code, since an exception must not leave a destructor. A
    // folder that cannot be removed is left behind without a word.
    ~EditedData() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // True once the folder was made and the text found and replaced.
    bool edited() const { return edited_; }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
    bool edited_ = false;
};

// The label becomes the test's name here too, so it must be unique and free of spaces and
// punctuation. The file is relative to the data folder.
struct EditCase {
    const char* label;
    const char* file;
    const char* from;
    const char* to;
    std::size_t findings;  // all of them: the shipped data has none
    const char* expected;  // a part of one of them; empty when none is expected
};

// GoogleTest finds this overload by the argument's type, so it must stay in the same namespace as
// EditCase.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.label;
}

class ContentLinterEdit : public testing::TestWithParam<EditCase> {};

// Lints the whole copy and not one scene, since an edit to the map or to a text can show up in the
// findings of other files.
TEST_P(ContentLinterEdit, ReportsWhatTheEditBreaks) {
    const auto& c = GetParam();
    EditedData data(c.file, c.from, c.to);
    ASSERT_TRUE(data.edited()) << c.file << " holds no \"" << c.from << "\"";
    lint::ContentLinter linter(data.dir());
    const auto findings = linter.lintAll();
    // The exact count catches both a finding that fails to come and a needless extra one. For the
    // cases that expect zero it is the whole test.
    EXPECT_EQ(findings.size(), c.findings) << joined(findings);
    if (std::string(c.expected).empty()) return;
    EXPECT_NE(joined(findings).find(c.expected), std::string::npos) << joined(findings);
}

// These three texts must equal the opening tags in gameState.xml, with attributes in the same
// order and the same spacing; whoever moves a scene on the map has to change them too. A position
// is column, then row counted downwards: the gate at 2,1 lies above woods/path at 2,2.
const char* const GATE_NODE =
    R"(<scene name="hill/gate" type="scene" isVisited="false" mapPos="2,1">)";
// The square at 1,2 is the cell directly left of woods/path at 2,2.
const char* const SQUARE_NODE =
    R"(<scene name="village/square" type="scene" isVisited="false" mapPos="1,2">)";
// The cottage lies at 0,2, one more cell to the left.
const char* const COTTAGE_NODE =
    R"(<scene name="village/cottage" type="scene" isVisited="false" mapPos="0,2">)";

// The transition's direction tells where the new scene must lie: flyFromT above the present one,
// flyFromL to its left. From woods/path at 2,2 the way up must lead to 2,1, so a gate moved to 3,1
// is reported; the way left must lead to 1,2, so a square moved to 1,3 is too. The hint cases turn
// on the whole answer: "moon, star, sun" in a hint is reported, while naming only the moon is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLinterEdit,
    testing::Values(
        // Up from the path, down back to it, and right to the hut and back: four ways that the
        // gate's cell beside the hut no longer matches.
        EditCase{"mapExitUpToACellAside", "game_data/gameState.xml", GATE_NODE,
                 R"(<scene name="hill/gate" type="scene" isVisited="false" mapPos="3,1">)", 4,
                 "game_data/scenes/woods/path.xml: <entity name=\"brambles\"><command "
                 "name=\"loadScene\">: flyFromT leads to \"hill/gate\" as the scene above "
                 "\"woods/path\" (map cell 2,2), but its map cell is 3,1, not 2,1"},
        // The way left from the path names the square in one branch of a conditional name.
        EditCase{"mapExitInAConditionalName", "game_data/gameState.xml", SQUARE_NODE,
                 R"(<scene name="village/square" type="scene" isVisited="false" mapPos="1,3">)", 2,
                 "flyFromL leads to \"village/square\" as the scene left of \"woods/path\""},
        // A fade into the cottage says nothing of where it lies.
        EditCase{"mapExitWithoutDirection", "game_data/gameState.xml", COTTAGE_NODE,
                 R"(<scene name="village/cottage" type="scene" isVisited="false" mapPos="5,5">)", 0,
                 ""},
        EditCase{"hintNamesTheDialsAnswer", "text/ENG.xml",
                 "The note in the hollow tells how to turn the dials.",
                 "Turn the dials on the gate: moon, star, sun.", 1,
                 "text/ENG.xml: <string name=\"solve_gate\">: the hint of a puzzle with a "
                 "solution names its whole answer (moon, star, sun)"},
        EditCase{"hintNamesTheMushroomsAnswer", "text/ENG.xml",
                 "The book in the cottage tells the order of the mushrooms.",
                 "Tap the mushrooms: blue, then red, then yellow.", 1,
                 "names its whole answer (blue, red, yellow)"},
        EditCase{"hintNamesPartOfTheAnswer", "text/ENG.xml",
                 "The note in the hollow tells how to turn the dials.",
                 "The note in the hollow starts with the moon.", 0, ""},
        // A hint without a solution is the answer's only source.
        EditCase{"hintWithoutSolutionNamesAnAnswer", "text/ENG.xml",
                 "A note is pinned to the tree in the hollow.",
                 "A note in the hollow says moon, star, sun.", 0, ""}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.label); });

// Writes two pictures that differ in a single byte, so that only the alpha value can decide
// between them.
TEST(AssetIndex, MapTileMustBeOpaque) {
    const fs::path dir = fs::temp_directory_path() / "content_lint_opaque";
    fs::create_directories(dir);
    // Two by two pixels of four bytes each, red, green, blue and alpha: 16 bytes in all.
    unsigned char pixels[2 * 2 * 4];
    std::fill(std::begin(pixels), std::end(pixels), 255);
    // The last argument is the length of a row in bytes: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png((dir / "opaque.png").c_str(), 2, 2, 4, pixels, 8));
    // Byte 7 is the alpha of the second pixel, as 4 * 1 + 3 = 7. At 254 it is one short of opaque,
    // so the check must look at every pixel and allow no tolerance.
    pixels[7] = 254;
    ASSERT_TRUE(stbi_write_png((dir / "holed.png").c_str(), 2, 2, 4, pixels, 8));
    EXPECT_TRUE(lint::AssetIndex::isOpaquePng(dir / "opaque.png"));
    EXPECT_FALSE(lint::AssetIndex::isOpaquePng(dir / "holed.png"));
    // A file that cannot be read counts as not opaque and raises no error.
    EXPECT_FALSE(lint::AssetIndex::isOpaquePng(dir / "missing.png"));
    fs::remove_all(dir);
}

// Two sounds in different folders share the file name tune.ogg. The asset name does not include
// the folder, so the two collide.
TEST(AssetIndex, NamesMustBeUniqueAcrossTheStartUpFolders) {
    const fs::path dir = fs::temp_directory_path() / "content_lint_names";
    fs::create_directories(dir / "assets/sound/sfx");
    fs::create_directories(dir / "assets/sound/music");
    // One byte is enough as content, because the clash lies in the names alone.
    std::ofstream(dir / "assets/sound/sfx/tune.ogg") << "x";
    std::ofstream(dir / "assets/sound/music/tune.ogg") << "x";
    lint::AssetIndex index(dir);
    std::string messages;
    for (const auto& finding : index.findings()) {
        messages += finding.file + ": " + finding.message + "\n";
    }
    // Also fixes the order: the file under sfx holds the name, and the one under music is reported
    // as the second to claim it.
    EXPECT_NE(messages.find("assets/sound/music/tune.ogg: the asset name is already given by "
                            "assets/sound/sfx/tune.ogg"),
              std::string::npos)
        << messages;
    fs::remove_all(dir);
}

// Builds a data folder with two languages, ENG first, and a font too small for their texts. The
// font must cover all texts of the first language, but of another language only its name. The
// folder lacks much else that a full one has, so the test looks for single messages and not for an
// exact list.
TEST(ContentLinter, BitmapFontMustCoverTheFirstLanguageAndEveryLanguageName) {
    const fs::path dir = fs::temp_directory_path() / "content_lint_font";
    fs::create_directories(dir / "assets/fonts_hd/ENG");
    fs::create_directories(dir / "text");
    fs::create_directories(dir / "game_data/scenes");
    std::ofstream(dir / "game_data/gameConfig.json") << R"({"settings": {"languages": "ENG,CHN"}})";
    // Glyphs for "A", "B" and the space only.
    std::ofstream(dir / "assets/fonts_hd/ENG/main_font.fnt")
        << R"(<font><chars><char id="65"/><char id="66"/><char id="32"/></chars></font>)";
    // "AB BA" needs only the glyphs the font has. "ABC" also needs C, which is character 67, or 43
    // in hexadecimal, hence the U+43 below.
    std::ofstream(dir / "text/ENG.xml")
        << R"(<resources><string name="a">AB BA</string><string name="b">ABC</string></resources>)";
    // The bytes are UTF-8: E4 B8 AD is U+4E2D, in an ordinary text, and E6 96 87 is U+6587, in the
    // language's name. The font has neither, so only the kind of text decides which one is
    // reported. A hex escape takes in every hex digit that follows it; here the "<" of the closing
    // tag ends it.
    std::ofstream(dir / "text/CHN.xml")
        << "<resources><string name=\"a\">\xE4\xB8\xAD</string>"
           "<string name=\"settings_lang_CHN\">\xE6\x96\x87</string></resources>";
    lint::ContentLinter linter(dir);
    const std::string messages = joined(linter.lintAll());
    EXPECT_NE(messages.find("no glyph for U+43 used by \"b\" in ENG.xml"), std::string::npos)
        << messages;
    EXPECT_NE(messages.find("no glyph for U+6587 used by \"settings_lang_CHN\" in CHN.xml"),
              std::string::npos)
        << messages;
    // The ordinary Chinese text must cause no finding although its glyph is missing from the font
    // too.
    EXPECT_EQ(messages.find("U+4E2D"), std::string::npos) << "other languages use the system font";
    fs::remove_all(dir);
}

// Names in the data become paths to files, so the allowed form is narrow. The good names show one
// or more parts of letters, digits and underscores, joined by single slashes.
TEST(ContentLinter, SafeNames) {
    for (const char* good : {"village/square", "a", "a_b/c1/d"}) {
        EXPECT_TRUE(lint::ContentLinter::isSafeName(good)) << good;
    }
    // Each name breaks the form in its own way: no text at all, a step up to the parent folder, an
    // empty part in the middle, at the start and at the end, a space, a backslash, and a dot. The
    // last one means that a name is given without its file extension.
    for (const char* bad : {"", "../x", "a//b", "/a", "a/", "a b", "a\\b", "a.xml"}) {
        EXPECT_FALSE(lint::ContentLinter::isSafeName(bad)) << bad;
    }
}

}  // namespace
