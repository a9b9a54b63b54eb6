/*
 * Runs script expressions against the Zerv object and compares each outcome with expected text:
 * the JSON of the value, or STOPS where the call ends the script instead of returning. The first
 * fixture loads a project from JSON text and then builds Zerv; the second builds Zerv and then
 * puts a project, its play data and a running scene into GameManager. Script variables set with
 * run stay available to later expressions of the same test, so the order of statements and table
 * entries matters. Several tests take the project or the scene away midway, which separates values
 * copied into script objects from those looked up again at each call.
 */
#include <string>

#include <js/Object.h>
#include <jsapi.h>

#include "../data/SceneChangeJson.h"
#include "../object/ObjectTestSupport.h"
#include "ScriptTestSupport.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// Objects: Hero (bullets off, viewports on; switches in a folder) at the
// top, a folder holding Slime (bullets on); player character lists.
constexpr const char* kDefinitions = R"(
  "tileWidth": 16, "tileHeight": 8,
  "playerCharacter": [[1, 2], [], [], [2, 1, 1]],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "animationId": 7, "operatable": true,
     "fireBulletSettingFlag": false, "fireBulletSettingList": [{"id": 1, "name": "Shot"}],
     "viewportLightSettingFlag": true,
     "viewportLightSettingList": [{"id": 2, "name": "Lamp"}, {"id": 0, "name": "Torch"}],
     "actionList": [{"id": 1, "name": "Stand"}, {"id": 3, "name": "Walk"}, {"id": 4, "name": "Walk"}],
     "switchList": [{"id": 5, "name": "dir", "folder": true, "children": [
                      {"id": 6, "name": "Guard", "folder": false}]},
                    {"id": 4, "name": "Open", "folder": false}],
     "variableList": [{"id": 2, "name": "Hp", "folder": false}]},
    {"id": 20, "name": "Enemies", "folder": true, "children": [
      {"id": 2, "name": "Slime", "folder": false, "fireBulletSettingFlag": true,
       "fireBulletSettingList": [{"id": 1, "name": "Spit"}]}]},
    {"id": 3, "name": "Door", "folder": false}],
)";


// A placed part of the kind "others" on the layer with that index.
std::string othersPart(int id, const std::string& name, int layerIndex, int othersType, const std::string& record) {
    // The record is spliced in as a finished JSON member, key included, such as "camera": {}.
    // Nothing is escaped, so a name holding a quote would break the document. The layer index
    // counts from 0 while script layer ids count from 1: the parts with index 0 turn up on layer
    // 1.
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "folder": false, "partType": 2,
        "layerIndex": )" + std::to_string(layerIndex) + R"(, "visible": true, "locked": false, "priority": 1,
        "othersType": )" + std::to_string(othersType) + ", " + record + "}";
}

// Scenes (Field of 2 x 1 screens with three layers, a camera and two slopes
// on layer 1, one slope on layer 2; a folder holding Cave), a tileset of
// 4 x 2 tiles with wall bits, texts in two languages with a tag, sounds and
// portals with folders. Cells are 16 x 8 on screens of 320 x 180: 40 columns
// and 23 rows for Field.
std::string sceneDefinitions() {
    // The result is a run of members without outer braces, and its trailing comma leaves room for
    // a further member, as in kDefinitions. The data holds its own edge cases: two scenes share
    // the name Field, tile "39,22" sits in the last cell of 40 x 23, the tileset has seven wall
    // entries for eight tiles, and text 3 refers to itself.
    return std::string(R"(
  "tileWidth": 16, "tileHeight": 8,
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {"1,2": {"tilesetId": 5, "x": 3, "y": 1},
                                          "39,22": {"tilesetId": 6, "x": 0, "y": 0}}},
     "layer2": {"name": "middle", "tile": {}}, "layer3": {"name": "back", "tile": {}},
     "scenePartList": [)") +
           othersPart(10, "cam", 0, 0, R"("camera": {})") + "," +
           othersPart(11, "ramp", 0, 4, R"("slope": {"startX": 1.9, "startY": -2.7, "endX": 30, "endY": 8})") +
           "," + othersPart(12, "hill", 0, 4, R"("slope": {"startX": 0, "startY": 0, "endX": 4, "endY": 4})") +
           "," + othersPart(13, "down", 1, 4, R"("slope": {"startX": 5, "startY": 6, "endX": 7, "endY": 8})") +
           R"(]},
    {"id": 30, "name": "Stages", "folder": true, "children": [
      {"id": 2, "name": "Cave", "folder": false, "horzScreenCount": 1, "vertScreenCount": 3,
       "layer1": {"name": "front", "tile": {}}}]},
    {"id": 4, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1}],
  "tilesetList": [
    {"id": 5, "name": "field", "folder": false, "tilesetType": 3, "imageId": 1, "horzTileCount": 4,
     "vertTileCount": 2, "wallSetting": [0, 1, 15, 5, 15, 15, 15]},
    {"id": 8, "name": "more", "folder": true, "children": [
      {"id": 6, "name": "water", "folder": false, "tilesetType": 3, "imageId": 2, "horzTileCount": 1,
       "vertTileCount": 1, "wallSetting": [15]}]}],
  "textList": [
    {"id": 1, "name": "Greeting", "folder": false, "fontId": 3, "letterSpacing": 1, "lineSpacing": 2,
     "text": {"en_US": "Hello \\T[2]!", "ja_JP": "Konnichiwa \\T[2]", "fr_FR": "Bonjour"}},
    {"id": 9, "name": "names", "folder": true, "children": [
      {"id": 2, "name": "Name", "folder": false, "text": {"en_US": "Bob", "ja_JP": "Bobu"}},
      {"id": 3, "name": "Loop", "folder": false, "text": {"en_US": "me \\T[3]."}}]}],
  "seList": [
    {"id": 1, "name": "Jump", "folder": false, "filename": "se/jump.ogg"},
    {"id": 5, "name": "dir", "folder": true, "children": [
      {"id": 2, "name": "Hit", "folder": false, "filename": "se/hit.ogg"}]}],
  "voiceList": [{"id": 3, "name": "Hey", "folder": false, "filename": "voice/hey.ogg"}],
  "transitionPortalList": [)" +
           zerv::data::test::portalText(3, "Gate", 1, 0, 2, 0) + R"(,
    {"id": 7, "name": "dir", "folder": true, "children": [)" +
           zerv::data::test::portalText(8, "Inner", 1, 0, 1, 1) + "]}," +
           zerv::data::test::portalText(4, "Back", 2, 0, 1, 2) + "],";
}

using scripttest::STOPS;

// Keeps project loading and Zerv registration in one step, start, so that a test can choose its
// definitions. A test that needs Zerv without a project calls buildZerv itself.
class ScriptDefinitionObjectsTest : public scripttest::ZervFixture {
protected:
    // The settings are read at registration: the project comes first.
    void start(const std::string& members = kDefinitions) {
        loadProject(members);
        ASSERT_TRUE(buildZerv());
    }

    std::string className(const std::string& expression) {
        // Evaluation and the new value need a current realm; this one is left again when the
        // function returns.
        JSAutoRealm realm(cx(), core()->getGlobalObject());
        // Rooted, because evaluating a script can start a garbage collection that would otherwise
        // free or move the object behind the value.
        JS::RootedValue value(cx());
        if (!core()->evalString(expression, &value) || !value.isObject()) return "<none>";
        return JS::GetClass(&value.toObject())->name;
    }
};

// Checks that settings carry the project's numbers as plain members, while player characters are
// reached through calls. The four lists have 2, 0, 0 and 3 entries, so the data covers an empty
// list as well as a repeated id.
TEST_F(ScriptDefinitionObjectsTest, SettingsHoldTheProjectValuesAndThePlayerCharacterLists) {
    start();
    // The outer get cuts a fraction, so 3.9 gives list 3, but the inner get stops on 1.5.
    // Positions run from 0 to the count less one: list 3 is [2, 1, 1], so position 2 gives 1 and
    // position 3 stops. The calls made with another receiver show that the list is chosen by the
    // receiver's index member: index 3 counts three entries and index 9 stops.
    checkOutcomes({
        {"Zerv.settings", R"({"playerCharacters":{},"tileWidth":16,"tileHeight":8,"screenWidth":320,)"
                          R"("screenHeight":180,"projectPath":")" + folder + R"("})"},
        {"Object.getOwnPropertyNames(Zerv.settings.playerCharacters)", R"(["getCount","get"])"},
        {"Zerv.settings.playerCharacters.getCount()", "4"},
        {"Zerv.settings.playerCharacters.get()", STOPS},
        {"Zerv.settings.playerCharacters.get('1')", STOPS},
        {"Zerv.settings.playerCharacters.get(4)", STOPS},
        {"Zerv.settings.playerCharacters.get(-1)", STOPS},
        {"Zerv.settings.playerCharacters.get(3.9).index", "3"},
        {"Zerv.settings.playerCharacters.get(0)", R"({"index":0})"},
        {"Zerv.settings.playerCharacters.get(0).getCount()", "2"},
        {"Zerv.settings.playerCharacters.get(1).getCount()", "0"},
        {"Zerv.settings.playerCharacters.get(3).get(0)", "2"},
        {"Zerv.settings.playerCharacters.get(3).get(2)", "1"},
        {"Zerv.settings.playerCharacters.get(3).get(3)", STOPS},
        {"Zerv.settings.playerCharacters.get(3).get(-1)", STOPS},
        // A position must be an int32.
        {"Zerv.settings.playerCharacters.get(3).get(1.5)", STOPS},
        {"Zerv.settings.playerCharacters.get(1).get(0)", STOPS},
        {"Zerv.settings.playerCharacters.get(0).getCount.call({index: 3})", "3"},
        {"Zerv.settings.playerCharacters.get(0).getCount.call({index: 9})", STOPS},
        {"Zerv.settings.playerCharacters.get(0).get.call({index: 'x'}, 0)", STOPS},
    });
    EXPECT_EQ(className("Zerv.settings.playerCharacters.get(2)"), "playerCharacter");
}

// Tells the two kinds of setting apart: tileWidth was copied at registration and survives the loss
// of the project, whereas player character calls go back to the project and stop without one.
TEST_F(ScriptDefinitionObjectsTest, SettingsStayAsRegisteredAndNeedAProjectForPlayerCharacters) {
    start();
    // Taken while the project is still there, so that the later calls on pc fail for want of the
    // project and not for want of the object.
    run("var pc = Zerv.settings.playerCharacters.get(0);");
    GameManager::getInstance()->setProjectData(nullptr);
    checkOutcomes({
        {"Zerv.settings.tileWidth", "16"},
        {"Zerv.settings.playerCharacters.getCount()", STOPS},
        {"Zerv.settings.playerCharacters.get(0)", STOPS},
        {"pc.getCount()", STOPS},
        {"pc.get(0)", STOPS},
    });
}

TEST_F(ScriptDefinitionObjectsTest, SettingsRegisteredWithoutAProjectHoldNoValues) {
    // Calls buildZerv directly, since start would load a project first. The numeric members are
    // then absent rather than zero, which is why the expected JSON holds nothing but
    // playerCharacters.
    ASSERT_TRUE(buildZerv());
    EXPECT_EQ(outcome("Zerv.settings"), R"({"playerCharacters":{}})");
    EXPECT_EQ(outcome("Zerv.settings.playerCharacters.getCount()"), STOPS);
}

// Covers lookup by id and by name, the shape of a definition, and the five lists that hang from
// it. An unknown id gives null and an unknown name -1, while an argument of the wrong type stops
// the script.
TEST_F(ScriptDefinitionObjectsTest, ObjectsGiveDefinitionsWithTheirFiveRecordLists) {
    start();
    run("var hero = Zerv.objects.get(1);");
    // The id list names the top-level entries, so folder 20 is there and Slime is not, yet the
    // search by name goes into the folder and finds 2. Of the two actions called Walk the first,
    // id 3, wins. Hero does have a bullet record, but its flag is off, so the list behaves as
    // empty. Switch folder 5 gives way to its content, hence [6,4]. With objectId 2 as receiver,
    // action 1 is looked for in Slime, which has no actions.
    checkOutcomes({
        // Folders stand for their contents.
        {"Zerv.objects.getIdList()", "[1,20,3]"},
        {"Zerv.objects.getIdByName('Slime')", "2"},
        {"Zerv.objects.getIdByName('slime')", "-1"},
        {"Zerv.objects.getIdByName(1)", STOPS},
        {"Zerv.objects.get()", STOPS},
        {"Zerv.objects.get('1')", STOPS},
        {"Zerv.objects.get(99)", "null"},
        {"Zerv.objects.get(2.5).name", R"("Slime")"},
        {"hero", R"({"id":1,"name":"Hero","operatable":true,"animationId":7,"objectId":1,"bullets":{"objectId":1},)"
                 R"("actions":{"objectId":1},"viewports":{"objectId":1},"switches":{"objectId":1},)"
                 R"("variables":{"objectId":1}})"},
        {"Object.getOwnPropertyNames(hero.switches)", R"(["get","getIdByName","getIdList","objectId"])"},
        // Bullets of a definition whose firing flag is off.
        {"hero.bullets.get(1)", "null"},
        {"hero.bullets.getIdList()", "[]"},
        {"hero.bullets.getIdByName('Shot')", "-1"},
        {"Zerv.objects.get(2).bullets.get(1)", R"({"id":1,"name":"Spit","bulletId":1})"},
        {"Zerv.objects.get(2).bullets.getIdList()", "[1]"},
        {"hero.viewports.getIdList()", "[2,0]"},
        {"hero.viewports.get(0)", R"({"id":0,"name":"Torch","viewportId":0})"},
        {"Zerv.objects.get(2).viewports.get(0)", "null"},
        {"hero.actions.getIdList()", "[1,3,4]"},
        {"hero.actions.getIdByName('Walk')", "3"},
        {"hero.actions.get(4)", R"({"id":4,"name":"Walk","actionId":4})"},
        {"hero.actions.get(9)", "null"},
        {"hero.actions.get('1')", STOPS},
        {"hero.actions.getIdByName()", STOPS},
        // Switches and variables: the flat array, folders left out.
        {"hero.switches.getIdList()", "[6,4]"},
        {"hero.switches.getIdByName('Guard')", "6"},
        {"hero.switches.getIdByName('dir')", "-1"},
        {"hero.switches.get(6)", R"({"id":6,"name":"Guard","switchId":6})"},
        {"hero.switches.get(5)", "null"},
        {"hero.variables.get(2)", R"({"id":2,"name":"Hp","variableId":2})"},
        {"hero.variables.getIdList()", "[2]"},
        // The owner id is read back from the receiver at every call.
        {"hero.actions.get.call({objectId: 2}, 1)", "null"},
        {"hero.actions.get.call({}, 1)", STOPS},
        {"hero.actions.getIdByName.call({objectId: 'x'}, 'Walk')", STOPS},
        {"hero.actions.getIdList.call({})", "[]"},
        {"hero.actions.getIdList.call({objectId: 99})", "[]"},
    });
    // JSON output would not reveal the class. The definition itself has the general class
    // "object", while its lists and their records have classes of their own.
    EXPECT_EQ(className("hero"), "object");
    EXPECT_EQ(className("hero.bullets"), "bullets");
    EXPECT_EQ(className("hero.switches.get(6)"), "switch");
    // Filtering by type drops members that are not functions, so the check rests on the functions
    // and their order alone.
    EXPECT_EQ(eval("Object.getOwnPropertyNames(Zerv.objects).filter(n => typeof Zerv.objects[n] === 'function')"), R"(["get","getIdByName","getIdList"])");
}

// Two script values made for the same definition must agree after a write through either of them,
// which shows that operatable is an accessor on the project's data and not a copied member.
TEST_F(ScriptDefinitionObjectsTest, OperatableWritesTheSharedDefinition) {
    start();
    run("var a = Zerv.objects.get(1), b = Zerv.objects.get(1);");
    // An assignment expression yields its right-hand side whatever the setter stores, so
    // "a.operatable = 0" gives 0 while the stored flag is read through b as false. Numbers count
    // by truth, 2.5 being true. A string or null stops the script and leaves the flag as it was,
    // as the read of b after the two failures shows.
    checkOutcomes({
        {"a.operatable", "true"},
        {"a.operatable = 0", "0"},
        {"b.operatable", "false"},
        {"Zerv.objects.get(1).operatable", "false"},
        {"a.operatable = 2.5", "2.5"},
        {"b.operatable", "true"},
        {"a.operatable = false", "false"},
        {"b.operatable", "false"},
        {"a.operatable = 'yes'", STOPS},
        {"a.operatable = null", STOPS},
        {"b.operatable", "false"},
        {"Object.getOwnPropertyDescriptor(a, 'operatable').enumerable", "true"},
    });
    // Read on the native side too, since script values agreeing among themselves would not prove
    // that the project's own record changed.
    EXPECT_FALSE(GameManager::getInstance()->getProjectData()->getObjectData(1)->getOperatable());
    run("a.operatable = true;");
    EXPECT_TRUE(GameManager::getInstance()->getProjectData()->getObjectData(1)->getOperatable());
    // The accessor follows the value's objectId.
    run("a.objectId = 3;");
    // Door has no operatable member in the JSON and reads false. The write through a lands on
    // object 3, although a was fetched for object 1.
    checkOutcomes({{"a.operatable", "false"}, {"a.operatable = 1", "1"}, {"Zerv.objects.get(3).operatable", "true"}});
    // No definition has id 99, so there is nothing to read or write; both directions stop instead
    // of giving null.
    run("a.objectId = 99;");
    checkOutcomes({{"a.operatable", STOPS}, {"a.operatable = 1", STOPS}});
    // A string is refused even when it spells a valid id: '1' is not converted to 1.
    run("a.objectId = '1';");
    EXPECT_EQ(outcome("a.operatable"), STOPS);
}

// The values fetched earlier keep their ids, but their lists are looked up again at each call and
// come back empty. Lookups answer null, [] or -1 so that a script can go on; the operatable
// accessor has no such answer and stops.
TEST_F(ScriptDefinitionObjectsTest, WithoutAProjectEveryDefinitionIsMissing) {
    start();
    run("var hero = Zerv.objects.get(1);");
    GameManager::getInstance()->setProjectData(nullptr);
    checkOutcomes({
        {"Zerv.objects.get(1)", "null"},
        {"Zerv.objects.getIdList()", "[]"},
        {"Zerv.objects.getIdByName('Hero')", "-1"},
        {"hero.actions.get(1)", "null"},
        {"hero.switches.getIdList()", "[]"},
        {"hero.variables.getIdByName('Hp')", "-1"},
        {"hero.operatable", STOPS},
    });
}

// Walks from the scene list to a scene, its layers, their tiles and their slopes. Each step passes
// ids on in members such as sceneId and layerId, and the calls read them back from the receiver.
TEST_F(ScriptDefinitionObjectsTest, ScenesGiveTheirLayersTilesAndSlopes) {
    start(sceneDefinitions());
    run("var field = Zerv.scenes.get(1), front = field.getLayerById(1);");
    // The check of field has to come before the calls to getLayerById further down: front is the
    // newest layer value at that point, so it is the one shown under "layer". Layer index is id
    // less one, so id 2 gives 1; id 7 gives -1 for not found, but the negative id -1 gives null.
    // Field has 2 x 320 / 16 = 40 columns and 180 / 8 = 22.5, rounded up to 23 rows, so column 40
    // and row 23 are outside. Cell 2,2 is inside but empty, which also gives null.
    checkOutcomes({
        // Folder contents at the folder's place, no folder id.
        {"Zerv.scenes.getIdList()", "[1,2,4]"},
        {"Zerv.scenes.getIdByName('Field')", "1"},
        {"Zerv.scenes.getIdByName('Cave')", "2"},
        {"Zerv.scenes.getIdByName(1)", STOPS},
        {"Zerv.scenes.get('1')", STOPS},
        {"Zerv.scenes.get(99)", "null"},
        // The scene value holds its newest layer value.
        {"field", R"({"id":1,"name":"Field","horzScreenCount":2,"vertScreenCount":1,"sceneId":1,)"
                  R"("layer":{"id":1,"name":"front","sceneId":1,"layerId":1}})"},
        {"Object.getOwnPropertyNames(field).slice(0, 4)",
         R"(["getLayerIdList","getLayerIdByName","getLayerIndexById","getLayerById"])"},
        {"field.getLayerIdList()", "[1,2,3]"},
        {"field.getLayerIdByName('back')", "3"},
        {"field.getLayerIdByName('Back')", "-1"},
        {"field.getLayerIdByName()", STOPS},
        {"field.getLayerIndexById(-1)", "null"},
        {"field.getLayerIndexById(7)", "-1"},
        {"field.getLayerIndexById(2)", "1"},
        {"field.getLayerIndexById('2')", STOPS},
        {"field.getLayerById(-1)", "null"},
        {"field.getLayerById(4)", "null"},
        {"field.getLayerById(3)", R"({"id":3,"name":"back","sceneId":1,"layerId":3})"},
        // Another receiver names another scene.
        {"field.getLayerIdList.call({sceneId: 2})", "[1]"},
        {"field.getLayerIdList.call({sceneId: 99})", STOPS},
        {"field.getLayerIdList.call({sceneId: 'x'})", STOPS},
        {"field.getLayerIndexById.call({sceneId: 99}, 1)", "null"},
        {"field.getLayerIndexById.call({}, 1)", STOPS},
        {"field.getLayerIdByName.call({sceneId: 99}, 'front')", "-1"},

        {"front.getTileInfo(1, 2)", R"({"tilesetId":5,"x":3,"y":1})"},
        {"front.getTileInfo(39, 22)", R"({"tilesetId":6,"x":0,"y":0})"},
        {"front.getTileInfo(1.7, 2.2).tilesetId", "5"},
        {"front.getTileInfo(40, 0)", "null"},
        {"front.getTileInfo(0, 23)", "null"},
        {"front.getTileInfo(-1, 0)", "null"},
        {"front.getTileInfo(2, 2)", "null"},
        {"front.getTileInfo(1)", STOPS},
        {"front.getTileInfo(1, '2')", STOPS},
        {"front.getTileInfo.call({sceneId: 1, layerId: 9}, 1, 2)", "null"},
        {"front.getTileInfo.call({sceneId: 1}, 1, 2)", STOPS},

        {"front.getSlopeIdList()", "[11,12]"},
        {"field.getLayerById(2).getSlopeIdList()", "[13]"},
        {"field.getLayerById(3).getSlopeIdList()", "[]"},
        {"front.getSlopeIdList.call({sceneId: 99, layerId: 1})", "null"},
        // Truncated toward zero.
        {"front.getSlopeById(11)", R"({"startX":1,"startY":-2,"endX":30,"endY":8,"name":"ramp"})"},
        {"front.getSlopeById(12).name", R"("hill")"},
        {"front.getSlopeById(10)", STOPS},
        {"front.getSlopeById(13)", STOPS},
        {"field.getLayerById(3).getSlopeById(11)", STOPS},
        {"front.getSlopeById()", STOPS},
        {"front.getSlopeById.call({sceneId: 99, layerId: 1}, 11)", "null"},
    });
    // The damaged id is a string on a layer value that was valid when fetched, so the stop comes
    // from reading the receiver at call time.
    run("var middle = field.getLayerById(2); middle.sceneId = 'x';");
    EXPECT_EQ(outcome("middle.getSlopeIdList()"), STOPS);
    // Compares identity, not content. The last layer asked for was middle, so field.layer is that
    // same object, with the altered sceneId on it.
    EXPECT_EQ(outcome("[Zerv.scenes.scene === field, field.layer === middle]"), "[true,true]");
    // Tile and slope records are told apart by class, since their JSON shows members but no type.
    EXPECT_EQ(className("front.getTileInfo(1, 2)"), "tileInfo");
    EXPECT_EQ(className("front.getSlopeById(11)"), "slopeInfo");
    EXPECT_EQ(className("front"), "layer");
}

// Wall bits are stored row by row, so a tile's position in the list is x + y * 4 for this tileset
// of four columns. A column or row outside the valid side gives null, whereas a valid position
// without an entry gives 0.
TEST_F(ScriptDefinitionObjectsTest, TilesetsGiveTheWallBitsOfTheirTiles) {
    start(sceneDefinitions());
    run("var field = Zerv.tilesets.get(5);");
    // Tile 3,0 is entry 3 with value 5, and tile 0,1 is entry 4 with value 15. Tile 3,1 would be
    // entry 7, but the list ends at 6, so it gives 0. Row 2147483647 times four does not fit in 32
    // bits; the answer must still be 0 and not the value of some wrapped position. Column 4 is
    // refused outright, for otherwise it would read the first tile of the next row.
    checkOutcomes({
        {"Zerv.tilesets.getIdList()", "[5,6]"},
        {"Zerv.tilesets.getIdByName('water')", "6"},
        {"Zerv.tilesets.get(7)", "null"},
        {"field", R"({"id":5,"name":"field","imageId":1,"tilesetId":5})"},
        {"[field.getWallBits(1, 0), field.getWallBits(3, 0), field.getWallBits(0, 1)]", "[1,5,15]"},
        // Tiles beyond the bits, or below the rows, have no walls.
        {"field.getWallBits(3, 1)", "0"},
        {"field.getWallBits(0, 5)", "0"},
        {"field.getWallBits(0, 2147483647)", "0"},
        {"field.getWallBits(4, 0)", "null"},
        {"field.getWallBits(-1, 0)", "null"},
        {"field.getWallBits(0, -1)", "null"},
        {"field.getWallBits(0)", STOPS},
        {"field.getWallBits(0, null)", STOPS},
        {"field.getWallBits.call({tilesetId: 99}, 0, 0)", "null"},
        {"field.getWallBits.call({}, 0, 0)", STOPS},
    });
}

// The localeText member shows the text as stored, with its tags, and getText is what expands them.
// Expansion stays in the language asked for: tag 2 becomes Bob in en_US and Bobu in ja_JP.
TEST_F(ScriptDefinitionObjectsTest, TextsGiveTheirLanguagesAndExpandTheirTags) {
    start(sceneDefinitions());
    run("var greeting = Zerv.texts.get(1);");
    // The French text is in the JSON, yet fr_FR is not among the project's languages, so it is
    // left out of localeText and getText gives an empty string. Id 9 is the folder, which has no
    // texts and gives an empty localeText. Text 3 refers to itself; its tag is replaced by
    // nothing, which leaves the blank and the full stop of "me .".
    checkOutcomes({
        {"Zerv.texts.getIdList()", "[1,2,3]"},
        {"Zerv.texts.getIdByName('Loop')", "3"},
        {"Zerv.texts.get(9).localeText", "{}"},
        // Only the project's languages, in their order.
        {"greeting", R"({"id":1,"name":"Greeting","fontId":3,"letterSpacing":1,"lineSpacing":2,)"
                     R"("localeText":{"en_US":"Hello \\T[2]!","ja_JP":"Konnichiwa \\T[2]"},"textId":1})"},
        {"greeting.getText('en_US')", R"("Hello Bob!")"},
        {"greeting.getText('ja_JP')", R"("Konnichiwa Bobu")"},
        {"greeting.getText('fr_FR')", R"("")"},
        {"greeting.getText()", STOPS},
        {"greeting.getText(1)", STOPS},
        {"greeting.getText.call({textId: 99}, 'en_US')", "null"},
        {"greeting.getText.call({}, 'en_US')", STOPS},
        // A text is not inserted into itself.
        {"Zerv.texts.get(3).getText('en_US')", R"("me .")"},
    });
    EXPECT_EQ(className("greeting.localeText"), "localeText");
}

// Sounds and portals treat folders differently: sound 2 is found inside its folder, while portal 8
// is not found by id, by name or in the list.
TEST_F(ScriptDefinitionObjectsTest, SoundsAndPortalsFollowTheirLists) {
    start(sceneDefinitions());
    // The filename is given with the project folder in front, although the JSON stores it
    // relative. Both sides of a portal carry the id of the whole portal beside their own scene, so
    // a side passed around alone still names its portal. The movable member comes as the number 1
    // or 0, not as a boolean, which the typeof check pins down.
    checkOutcomes({
        {"Zerv.ses.getIdList()", "[1,2]"},
        {"Zerv.ses.getIdByName('Hit')", "2"},
        {"Zerv.ses.get(2)", R"({"id":2,"name":"Hit","filename":")" + folder + R"(se/hit.ogg","seId":2})"},
        {"Zerv.ses.get('2')", STOPS},
        {"Zerv.voices.get(3)", R"({"id":3,"name":"Hey","filename":")" + folder + R"(voice/hey.ogg","voiceId":3})"},
        {"Zerv.voices.getIdList()", "[3]"},
        {"Zerv.voices.getIdByName('Jump')", "-1"},
        // Top-level portals only.
        {"Zerv.portals.getIdList()", "[3,4]"},
        {"Zerv.portals.get(8)", "null"},
        {"Zerv.portals.getIdByName('Inner')", "-1"},
        {"Zerv.portals.getIdByName('Back')", "4"},
        {"Zerv.portals.get()", STOPS},
        {"Zerv.portals.get(3)",
         R"({"id":3,"name":"Gate","a":{"sceneId":1,"x":10,"y":20,"width":30,"height":40,"movable":1,"portalId":3},)"
         R"("b":{"sceneId":2,"x":10,"y":20,"width":30,"height":40,"movable":0,"portalId":3},"portalId":3})"},
        {"typeof Zerv.portals.get(4).a.movable", R"("number")"},
    });
    EXPECT_EQ(className("Zerv.portals.get(3).b"), "portal");
    EXPECT_EQ(className("Zerv.ses.get(1)"), "se");
    // The order differs from that of Zerv.objects: here getIdList comes before getIdByName.
    EXPECT_EQ(eval("Object.getOwnPropertyNames(Zerv.portals).filter(n => typeof Zerv.portals[n] === 'function')"), R"(["get","getIdList","getIdByName"])");
}

// Companion to the object test without a project, with one value of each kind fetched beforehand.
TEST_F(ScriptDefinitionObjectsTest, WithoutAProjectScenesAndTheOtherDefinitionsAreMissing) {
    start(sceneDefinitions());
    // These have to be fetched before the project goes, because afterwards the same calls give
    // null. The name field5 stands for tileset 5, not for a scene.
    run("var field = Zerv.scenes.get(1), front = field.getLayerById(1), field5 = Zerv.tilesets.get(5),"
        "greeting = Zerv.texts.get(1);");
    GameManager::getInstance()->setProjectData(nullptr);
    // The answers are not uniform: getLayerIdList stops the script, while getLayerIdByName gives
    // -1 and the other calls on layers give null.
    checkOutcomes({
        {"Zerv.scenes.get(1)", "null"},
        {"Zerv.scenes.getIdList()", "[]"},
        {"field.getLayerIdList()", STOPS},
        {"field.getLayerIdByName('front')", "-1"},
        {"field.getLayerIndexById(1)", "null"},
        {"field.getLayerById(1)", "null"},
        {"front.getTileInfo(1, 2)", "null"},
        {"front.getSlopeIdList()", "null"},
        {"front.getSlopeById(11)", "null"},
        {"field5.getWallBits(0, 0)", "null"},
        {"greeting.getText('en_US')", "null"},
        {"Zerv.ses.getIdByName('Jump')", "-1"},
        {"Zerv.portals.get(3)", "null"},
        {"Zerv.portals.getIdList()", "[]"},
    });
}

// The object project of the object tests with its scene 1 (layers "front"
// and "back") running.
class ScriptSceneInstancesTest : public scripttest::ZervFixture {
protected:
    // Zerv is built before there is a project, which suffices here because the current scene is
    // looked up when a script asks for it. The project goes into GameManager first, then the play
    // data made from it, and the scene comes last.
    void SetUp() override {
        ZervFixture::SetUp();
        ASSERT_TRUE(buildZerv());
        rapidjson::Document doc;
        doc.Parse(objecttest::kProject);
        ASSERT_FALSE(doc.HasParseError());
        project = zerv::data::ProjectData::create(doc, "");
        ASSERT_TRUE(project);
        GameManager* manager = GameManager::getInstance();
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the scene goes before the base fixture takes down what it set
        // up first.
        endScene();
        ZervFixture::TearDown();
    }
    void endScene() {
        // May run twice, since a test can end the scene itself before TearDown does. It also
        // covers a SetUp that failed before the scene was created, because TearDown runs in that
        // case too.
        if (!scene) return;
        // Scene layers and menu layers are kept in separate lists, and both have to be ended.
        for (const auto* layers : {&scene->getSceneLayerList(), &scene->getMenuLayerList()})
            for (const auto& entry : *layers) entry.second->end();
        // Cleared before the reference below is dropped, so that GameManager does not go on naming
        // a scene that this fixture has released.
        GameManager::getInstance()->setCurrentScene(nullptr);
        scene = nullptr;
    }
    void collect() {
        for (int i = 0; i < 2; ++i) core()->garbageCollect();
    }

    // Play data is created from a bare pointer to the project, so the fixture holds a reference
    // for the length of the test.
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<zerv::Scene> scene;
};

// Checks that a script receives the engine's own layer object, the same one at each call, and not
// a record copied from it.
TEST_F(ScriptSceneInstancesTest, LayersOfTheCurrentSceneComeAsTheirEngineLayerObjects) {
    ASSERT_FALSE(scene->getMenuLayerList().empty());
    // Read from the running scene rather than written as a number, so the test does not depend on
    // how menu layers get their ids.
    const int menuLayerId = scene->getMenuLayerList().begin()->second->getLayerId();
    run("var current = Zerv.sceneInstances.getCurrent();");
    // The scene has two layers, so index 2 is the first one past the end and gives null, as the
    // largest int32 does. A fraction stops the script here, unlike Zerv.objects.get(2.5), which
    // cuts it.
    checkOutcomes({
        {"current", R"({"sceneId":1})"},
        {"Object.getOwnPropertyNames(current)", R"(["getLayerByIndex","getMenuLayerById","sceneId"])"},
        {"current.getLayerByIndex(0) === current.getLayerByIndex(0)", "true"},
        {"current.getLayerByIndex(0) !== current.getLayerByIndex(1)", "true"},
        {"current.getLayerByIndex(0) instanceof cc.Layer", "true"},
        {"current.getLayerByIndex(2)", "null"},
        {"current.getLayerByIndex(-1)", "null"},
        {"current.getLayerByIndex(2147483647)", "null"},
        {"current.getLayerByIndex(0.5)", STOPS},
        {"current.getLayerByIndex('0')", STOPS},
        {"current.getLayerByIndex()", STOPS},
        {"current.getMenuLayerById(" + std::to_string(menuLayerId) + ") instanceof cc.Layer", "true"},
        {"current.getMenuLayerById(-5)", "null"},
        {"current.getMenuLayerById(1.5)", STOPS},
        // The receiver does not choose the scene.
        {"current.getLayerByIndex.call({}, 0) === current.getLayerByIndex(0)", "true"},
    });
    // The same object after a full collection, with what a script put on it.
    run("current.getLayerByIndex(0).mark = 5;");
    // No script variable holds the layer, and the listed members of current do not include one.
    // The mark can therefore survive only if the engine side keeps the script object alive.
    collect();
    EXPECT_EQ(outcome("Zerv.sceneInstances.getCurrent().getLayerByIndex(0).mark"), "5");

    // Hidden with the layer's own flag too, which its render step applies.
    run("Zerv.sceneInstances.getCurrent().getLayerByIndex(0).setVisible(false);");
    // Script index 0 is engine layer 1. Layer 2 is checked as well, to show that hiding one layer
    // leaves the other alone.
    EXPECT_FALSE(scene->getSceneLayer(1)->isVisible());
    EXPECT_FALSE(scene->getSceneLayer(1)->getIsVisible());
    EXPECT_TRUE(scene->getSceneLayer(2)->isVisible());
    EXPECT_TRUE(scene->getSceneLayer(2)->getIsVisible());
    run("Zerv.sceneInstances.getCurrent().getLayerByIndex(0).setVisible(true);");
    EXPECT_TRUE(scene->getSceneLayer(1)->isVisible());
    EXPECT_TRUE(scene->getSceneLayer(1)->getIsVisible());
}

TEST_F(ScriptSceneInstancesTest, ALayerHiddenThroughItsVisiblePropertyStaysHidden) {
    // The property form of the engine script, as the player runs it.
    ASSERT_TRUE(core()->runScript("script/jsb_boot.js")) << lastError();
    // The boot script runs first, and both must have run before the property form is used below.
    ASSERT_TRUE(core()->runScript("script/jsb.js")) << lastError();
    zerv::SceneLayer* front = scene->getSceneLayer(1);
    run("var front = Zerv.sceneInstances.getCurrent().getLayerByIndex(0); front.visible = false;");
    EXPECT_EQ(outcome("front.visible"), "false");
    // Runs the render step on purpose: it applies the layer's own flag, so a property that changed
    // the node's visibility alone would be undone here and the layer would show again.
    scene->updateSceneRenderTextureList(0.0f, false);
    EXPECT_FALSE(front->isVisible()) << "the render step keeps it hidden";
    EXPECT_FALSE(front->getIsVisible());
    EXPECT_EQ(outcome("front.visible"), "false");

    run("front.visible = true;");
    scene->updateSceneRenderTextureList(0.0f, false);
    EXPECT_TRUE(front->isVisible());
    EXPECT_EQ(outcome("front.visible"), "true");

    // A plain node keeps the plain setter.
    run("var plain = new cc.Node(); plain.visible = false;");
    EXPECT_EQ(outcome("plain.visible"), "false");
}

TEST_F(ScriptSceneInstancesTest, WithoutACurrentSceneThereIsNoInstanceAndNoLayer) {
    // Both values sit in global script variables, so they survive the collection below and can be
    // tried after the scene has ended.
    run("var current = Zerv.sceneInstances.getCurrent(), front = current.getLayerByIndex(0);");
    endScene();
    collect();
    checkOutcomes({
        {"Zerv.sceneInstances.getCurrent()", "null"},
        {"current.getLayerByIndex(0)", "null"},
        {"current.getMenuLayerById(1)", "null"},
        // A wrapper kept after its scene ended still holds its layer.
        {"front.setVisible(true), front.isVisible()", "true"},
    });
}

}  // namespace
