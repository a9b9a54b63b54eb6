/*
 * Checks the script objects under Zerv that look up project resources by id or name and list their
 * ids. Each test loads the JSON project below, runs expressions against it and compares their
 * results, mostly as JSON text. An argument of the wrong kind stops the script, while a well-typed
 * one that matches nothing gives null or -1. Motions, directions and tracks find their parent
 * through id properties on the receiver, so changing those properties redirects later calls.
 */
#include <string>

#include <js/Object.h>
#include <jsapi.h>

#include "ScriptTestSupport.h"

namespace {

// BGMs with a folder (ids listed 1, 3, 0, 2); images; a movie; a font in a
// folder; animations: a folder holding animation 1 (motions: two named
// "Walk" and one "walk"), animation 2 of motions and animation 3 of type 1.
constexpr const char* kResources = R"(
  "bgmList": [
    {"id": 1, "name": "Title", "folder": false, "filename": "bgm/title.ogg"},
    {"id": 10, "name": "Stage", "folder": true, "children": [
      {"id": 3, "name": "Boss", "folder": false, "filename": "bgm/boss.ogg"},
      {"id": 0, "name": "Zero", "folder": false, "filename": "bgm/zero.ogg"}]},
    {"id": 2, "name": "End", "folder": false, "filename": "bgm/end.ogg"}],
  "imageList": [
    {"id": 1, "name": "Hero", "folder": false, "filename": "img/hero.png"},
    {"id": 2, "name": "Sky", "folder": false, "filename": "img/sky.png"}],
  "movieList": [{"id": 4, "name": "Intro", "folder": false, "filename": "mov/intro.mp4"}],
  "fontList": [{"id": 1, "name": "dir", "folder": true, "children": [
    {"id": 2, "name": "Pixel", "folder": false, "imageFontFlag": false, "imageId": 3, "fontName": "Mono",
     "ttfName": "mono.ttf", "fontSize": 12, "fixedWidth": true, "hankakuWidth": 6, "zenkakuWidth": 12,
     "letterLayout": "AB\nCD"}]}],
  "animationList": [
    {"id": 5, "name": "Actors", "folder": true, "children": [
      {"id": 1, "name": "Hero", "folder": false, "type": 0, "motionList": [
        {"id": 0, "name": "Walk", "directionList": [
          {"id": 0, "name": "Left", "timelineInfoList": [
            {"id": 0, "name": "wall", "timelineType": 0}, {"id": 1, "name": "hit", "timelineType": 1}]},
          {"id": 1, "name": "Right", "timelineInfoList": [{"id": 2, "name": "sword", "timelineType": 2}]}]},
        {"id": 1, "name": "Walk", "directionList": []},
        {"id": 2, "name": "walk", "directionList": []}]}]},
    {"id": 2, "name": "Boss", "folder": false, "type": 0, "motionList": [
      {"id": 0, "name": "Idle", "directionList": [{"id": 3, "name": "Up", "timelineInfoList": []}]}]},
    {"id": 3, "name": "Spark", "folder": false, "type": 1}],
)";

using scripttest::STOPS;

class ScriptResourceObjectsTest : public scripttest::ZervFixture {
protected:
    // The base set-up has to come first, as buildZerv works on what it prepares. A fatal assertion
    // in SetUp keeps the test body from running, so no test goes on without Zerv.
    void SetUp() override {
        ZervFixture::SetUp();
        ASSERT_TRUE(buildZerv());
    }

    std::string className(const std::string& expression) {
        JSAutoRealm realm(cx(), core()->getGlobalObject());
        JS::RootedValue value(cx());
        if (!core()->evalString(expression, &value) || !value.isObject()) return "<none>";
        return JS::GetClass(&value.toObject())->name;
    }
};

TEST_F(ScriptResourceObjectsTest, BgmsImagesMoviesAndFontsAnswerByTheArgumentKinds) {
    loadProject(kResources);
    // The project stores "bgm/title.ogg", and the script sees it with the project folder in front.
    // The record's id appears twice, as id and under the kind's own name.
    const std::string bgm1 = R"({"id":1,"name":"Title","filename":")" + folder + R"(bgm/title.ogg","bgmId":1})";
    // Ids truncate toward zero, so 3.7 finds 3 and -0.5 finds 0. NaN and 1e10 are still numbers,
    // so they match nothing and give null, whereas the string '1' is not converted and stops the
    // script.
    checkOutcomes({
        {"Zerv.bgms.get()", STOPS},
        {"Zerv.bgms.get('1')", STOPS},
        {"Zerv.bgms.get(true)", STOPS},
        {"Zerv.bgms.get(null)", STOPS},
        {"Zerv.bgms.get(NaN)", "null"},
        {"Zerv.bgms.get(1e10)", "null"},
        {"Zerv.bgms.get(3.7).name", R"("Boss")"},
        {"Zerv.bgms.get(-0.5).name", R"("Zero")"},
        {"Zerv.bgms.get(99)", "null"},
        {"Zerv.bgms.get(1)", bgm1},
        // A folder is a record too; it has no file.
        {"Zerv.bgms.get(10)", R"({"id":10,"name":"Stage","filename":"","bgmId":10})"},
        {"Zerv.bgms.getIdByName()", STOPS},
        {"Zerv.bgms.getIdByName(3)", STOPS},
        {"Zerv.bgms.getIdByName('Boss')", "3"},
        {"Zerv.bgms.getIdByName('boss')", "-1"},
        {"Zerv.bgms.getIdByName('Stage')", "10"},
        // Folder contents at the folder's place, no folder id.
        {"Zerv.bgms.getIdList()", "[1,3,0,2]"},
        {"Zerv.bgms.getIdList('ignored', 5)", "[1,3,0,2]"},

        {"Zerv.images.get(2)", R"({"id":2,"name":"Sky","filename":")" + folder + R"(img/sky.png","imageId":2})"},
        {"Zerv.images.get('2')", STOPS},
        {"Zerv.images.getIdByName('Hero')", "1"},
        {"Zerv.images.getIdList()", "[1,2]"},
        {"Zerv.movies.get(4).filename", "\"" + folder + "mov/intro.mp4\""},
        {"Zerv.movies.get(1)", "null"},
        {"Zerv.movies.getIdByName('Intro')", "4"},
        {"Zerv.movies.getIdList()", "[4]"},

        // The letter layout keeps its line break.
        {"Zerv.fonts.get(2)",
         R"({"id":2,"name":"Pixel","imageFontFlag":false,"imageId":3,"fontName":"Mono","ttfName":"mono.ttf",)"
         R"("fontSize":12,"fixedWidth":true,"hankakuWidth":6,"zenkakuWidth":12,"letterLayout":"AB\nCD",)"
         R"("fontId":2})"},
        {"Zerv.fonts.getIdByName(2)", STOPS},
        {"Zerv.fonts.getIdByName('')", "-1"},
        {"Zerv.fonts.getIdList()", "[2]"},
    });
    // Table order of the functions, each of length 0 and not enumerable.
    EXPECT_EQ(eval("Object.getOwnPropertyNames(Zerv.bgms).filter(n => typeof Zerv.bgms[n] === 'function')"),
              R"(["get","getIdList","getIdByName"])");
    // No animation has been fetched in this test, so the names need no filter; the one for bgms
    // drops the object its earlier get calls left on the receiver. The order differs from bgms,
    // with getIdByName before getIdList.
    EXPECT_EQ(eval("Object.getOwnPropertyNames(Zerv.animations)"), R"(["get","getIdByName","getIdList"])");
    // The movie key is there because get(4) succeeded above, while animations has no enumerable
    // key yet.
    EXPECT_EQ(eval("[Zerv.fonts.get.length, Object.keys(Zerv.animations), Object.keys(Zerv.movies)]"),
              R"([0,[],["movie"]])");
}

TEST_F(ScriptResourceObjectsTest, EachGetBuildsANewObjectThatTheReceiverHoldsUntilTheNextSuccess) {
    loadProject(kResources);
    // These are script globals, so a and b stay reachable from the later eval calls.
    run("var a = Zerv.images.get(1), b = Zerv.images.get(2);");
    // Both results stay usable, but the receiver's image property refers only to the later one, b.
    EXPECT_EQ(eval("[a !== b, a.id, b.id, Zerv.images.image === b]"), "[true,1,2,true]");
    EXPECT_EQ(className("Zerv.images.image"), "image");
    // A failed lookup leaves the last object in place.
    EXPECT_EQ(eval("[Zerv.images.get(9), Zerv.images.image === b]"), "[null,true]");
    // The receiver's property: enumerable, neither assignable nor deletable.
    EXPECT_EQ(eval("Zerv.images.image = 1; delete Zerv.images.image; "
                   "[Zerv.images.image === b, Object.keys(Zerv.images), "
                   "Object.getOwnPropertyDescriptor(Zerv.images, 'image').configurable]"),
              R"([true,["image"],false])");
    // Fixed properties stay and can be written; the kind's id property goes.
    EXPECT_EQ(eval("var d = Object.getOwnPropertyDescriptor(a, 'name'); [d.enumerable, d.writable, d.configurable]"),
              "[true,true,false]");
    // The first delete has no effect, so kept is 1; the assignment then works and id becomes 7.
    // Deleting imageId does succeed, which makes the last entry false.
    EXPECT_EQ(eval("delete a.id; var kept = a.id; a.id = 7; delete a.imageId; [kept, a.id, 'imageId' in a]"),
              "[1,7,false]");
    // Nothing ties the object to the record or to the next call.
    run("Zerv.images.get(1);");
    // The 7 written to a stays on a, and the new object has id 1 again, so script writes do not
    // reach the project record.
    EXPECT_EQ(eval("[a.id, Zerv.images.image.id, Zerv.images.image !== a]"), "[7,1,true]");
}

TEST_F(ScriptResourceObjectsTest, AnimationsListTheTopEntriesAndNestMotionsDirectionsAndTracks) {
    loadProject(kResources);
    // Both globals are reused below, and the later steps change motions in place, so the order of
    // the blocks matters.
    run("var hero = Zerv.animations.get(1), motions = hero.motions;");
    // Unlike bgms, getIdList gives folder 5 itself and not its child 1, although get and
    // getIdByName still find animation 1 inside it. Animation 3 has type 1 and gets no motions
    // property at all. With no parent id on the receiver, get stops but getIdList returns an empty
    // list.
    checkOutcomes({
        {"Zerv.animations.getIdList()", "[5,2,3]"},
        {"Zerv.animations.getIdByName('Hero')", "1"},
        {"Object.keys(hero)", R"(["id","name","type","animationId","motions"])"},
        {"[hero.type, hero.motions.animationId]", "[0,1]"},
        {"'motions' in Zerv.animations.get(3)", "false"},
        {"Zerv.animations.get(3).type", "1"},
        {"Zerv.animations.get('1')", STOPS},
        {"motions.getIdList()", "[0,1,2]"},
        // Case-sensitive, the first of two equal names.
        {"[motions.getIdByName('Walk'), motions.getIdByName('walk'), motions.getIdByName('WALK')]", "[0,2,-1]"},
        {"motions.getIdByName(0)", STOPS},
        {"motions.get(0)", R"({"animationId":1,"id":0,"name":"Walk","motionId":0,"directions":{"motionId":0,)"
                           R"("animationId":1}})"},
        {"motions.get(7)", "null"},
        {"motions.get(0).directions.get(1).tracks.get(2)",
         R"({"animationId":1,"motionId":0,"directionId":1,"id":2,"name":"sword","timelineType":2,"trackId":2})"},
        {"motions.get(0).directions.get(1).tracks",
         R"({"directionId":1,"animationId":1,"motionId":0})"},
        {"motions.get(0).directions.getIdList()", "[0,1]"},
        {"motions.get(0).directions.get(0).tracks.getIdList()", "[0,1]"},
        {"motions.get(0).directions.get(0).tracks.getIdByName('hit')", "1"},
        // Another receiver carrying the parent ids addresses that parent.
        {"motions.get.call({animationId: 2}, 0).name", R"("Idle")"},
        {"motions.get.call({}, 0)", STOPS},
        {"motions.getIdList.call({})", "[]"},
    });
    // The parent ids are read back from the receiver at every call.
    run("motions.animationId = 2;");
    // Animations 1 and 2 both have a motion 0, so only the parent id decides between "Walk" and
    // "Idle". The new id also carries down: directions now lists 3, from animation 2.
    checkOutcomes({{"motions.get(0).name", R"("Idle")"}, {"motions.get(0).directions.getIdList()", "[3]"}});
    run("motions.animationId = 99;");
    // 99 is a valid number without a record, so the lookups answer null, -1 and an empty list
    // instead of stopping.
    checkOutcomes({{"motions.get(0)", "null"}, {"motions.getIdByName('Walk')", "-1"}, {"motions.getIdList()", "[]"}});
    // The tracks are fetched afresh from Zerv.animations because motions no longer points at a
    // real animation. Their animationId and motionId stay valid, so one bad id at the deepest
    // level is enough to make get stop.
    run("motions.animationId = 'x'; var tracks = Zerv.animations.get(1).motions.get(0).directions.get(0).tracks;"
        "tracks.directionId = 'x';");
    // A parent id that is not a number stops get and getIdByName, but getIdList still answers with
    // an empty list.
    checkOutcomes({{"motions.getIdList()", "[]"},
           {"motions.get(0)", STOPS},
           {"motions.getIdByName('Walk')", STOPS},
           {"tracks.getIdList()", "[]"},
           {"tracks.get(0)", STOPS}});
    // The container has the plural class name and a single entry the singular one.
    EXPECT_EQ(className("Zerv.animations.get(1).motions"), "motions");
    EXPECT_EQ(className("Zerv.animations.get(1).motions.get(0).directions.get(0)"), "direction");
}

TEST_F(ScriptResourceObjectsTest, WithoutAProjectEveryRecordIsMissing) {
    loadProject(kResources);
    // Fetched while the project is still loaded, since Zerv.animations.get(1) gives null
    // afterwards. It keeps animationId 1, a valid number, so the calls on m below find nothing
    // rather than stop.
    run("var m = Zerv.animations.get(1).motions;");
    // The script objects stay as they are; only the project is removed, which shows that lookups
    // consult the current project at each call.
    GameManager::getInstance()->setProjectData(nullptr);
    checkOutcomes({{"Zerv.bgms.get(1)", "null"},
           {"Zerv.fonts.getIdByName('Pixel')", "-1"},
           {"Zerv.images.getIdList()", "[]"},
           {"Zerv.animations.get(1)", "null"},
           {"Zerv.animations.getIdList()", "[]"},
           {"m.get(0)", "null"},
           {"m.getIdList()", "[]"}});
}

}  // namespace
