// Every number of the demo's project.json, set in turn to values no game
// means, and to the top of its kind's range and one past it, through the
// player: the project is loaded again, each scene is started and played a few
// frames, and drawn once. Whatever a number holds, the player neither crashes
// nor stalls, stays within a memory budget, and tells each refusal once; a
// member takes its kind's top without a word and tells the value past it.
//
// Members are taken once per kind of record: their paths in the document,
// with list positions, tile keys and layer numbers left out, so that
// "sceneList[].layer#.tile.#.x" stands for the x of every placed tile. A case
// sets the member in every record that holds it, and may log one line for
// each.
//
// A member that only scenes hold is played in those scenes alone: no other
// scene reads it. A member of objects is played in the scenes where those
// objects exist (see ObjectScenes), a member of animations where the objects
// that show them exist; every other member in every scene.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/NumberKind.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Frames each scene plays once it shows; the last one is drawn. Every frame
// before it only updates: what a member changes in the drawing shows in the
// one frame as it would in each (software drawing is most of a frame's cost).
constexpr int FRAMES_PER_SCENE = 4;
// Frames a scene may take to show after its start was asked for.
constexpr int FRAMES_TO_SHOW = 30;

// What one case may take beyond the unchanged demo: the peak of resident
// memory above where the case started, and the processor time of loading
// the project and playing every scene. A loaded machine and the address
// sanitizer stay far inside both; a member that sizes or loops by what it
// holds does not.
constexpr long MEMORY_BUDGET_KB = 384 * 1024;
constexpr double TIME_BUDGET_S = 30.0;
// Past these the case is stopped at once (a runaway would take the machine
// down before its end).
constexpr long MEMORY_HARD_KB = 3 * 1024 * 1024;
constexpr double TIME_HARD_S = 120.0;

struct Hostile {
    const char* name;
    double value;
    bool whole;
    // Beyond every range but that of a variable's value: each member that
    // is read with a range refuses it.
    bool beyondRanges;
};
const Hostile kValues[] = {
    {"IntMax", 2147483647.0, true, false},
    {"IntMin", -2147483648.0, true, false},
    {"Huge", 1e18, false, true},
    {"MinusHuge", -1e18, false, true},
    {"Tiny", 1e-9, false, false},
};

// The demo's members that take any number, and so refuse none: values set
// to variables, the parameters of a plugin (its script reads them as they
// stand) and two light settings the player leaves at 0 whatever the file
// holds. Every other member tells a value beyond its range, so one whose
// range is lost fails its case.
const std::set<std::string> kTakenAsAnyNumber = {
    "objectList[].actionList[].objCommandList[].switchVariableChange.assignValue",
    "objectList[].viewportLightSettingList[].defocusSide",
    "objectList[].viewportLightSettingList[].intensityOffset",
    "pluginList[].paramValueJson.color[]",
    "pluginList[].paramValueJson.size",
    "pluginList[].paramValueJson.x",
    "pluginList[].paramValueJson.y",
    "variableList[].initialValue",
};

// The values at the top of a member's kind, after the hostile ones: the top
// itself, which the member takes without a line, and the next value past it,
// which it refuses with a line naming it. A member that takes any number has
// no value past its top.
enum Edge : size_t { TOP = std::size(kValues), PAST_TOP, VALUE_COUNT };
const char* const kEdgeNames[] = {"Top", "PastTop"};

std::string demoFolder() {
    return std::string(ZERV_SOURCE_DIR) + "/games/demo/";
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The member path of a document position: list positions dropped, tile keys
// ("3,5") and layer numbers ("layer2") generalised.
std::string generalised(const std::string& key) {
    static const std::regex tileKey("-?[0-9]+(,-?[0-9]+)*");
    static const std::regex layerKey("layer[0-9]+");
    if (std::regex_match(key, tileKey)) return "#";
    if (std::regex_match(key, layerKey)) return "layer#";
    return key;
}

// JSON pointer tokens escape '~' and '/'.
std::string pointerToken(const std::string& key) {
    std::string token;
    for (const char c : key) {
        if (c == '~') token += "~0";
        else if (c == '/') token += "~1";
        else token += c;
    }
    return token;
}

// The range a member is read with: its kind's range met with that of the
// type it is read as.
struct Range {
    double lo = 0.0;
    double hi = 0.0;
    bool bounded() const { return hi < std::numeric_limits<double>::max(); }
};

// The kind each member of the demo is read as, from MemberKinds.txt beside
// this file: "<member path> <kind name>[ as <type>]", the type where it
// narrows the kind's range (int, uint or float). The ranges themselves are
// the kinds' own (NumberKind::all()), so a kind's change reaches the sweep; a
// member read through another kind than the table's fails its top cases.
// Members absent from the table (taken as any number, or read by the
// plugin's script) have no top.
std::map<std::string, Range> memberRanges() {
    std::map<std::string, Range> out;
    std::ifstream in(std::string(ZERV_SOURCE_DIR) + "/tests/sweep/MemberKinds.txt");
    const auto kinds = zerv::data::NumberKind::all();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string path = line.substr(0, space);
        std::string kindName = space == std::string::npos ? "" : line.substr(space + 1);
        std::string type;
        if (const size_t as = kindName.rfind(" as "); as != std::string::npos) {
            type = kindName.substr(as + 4);
            kindName.resize(as);
        }
        const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                       [&](const zerv::data::NumberKind& k) { return kindName == k.name; });
        if (kind == kinds.end()) {
            ADD_FAILURE() << "MemberKinds.txt: " << path << " names no kind: " << kindName;
            continue;
        }
        Range range{kind->lo, kind->hi};
        if (type == "int") {
            range.lo = std::max(range.lo, double{std::numeric_limits<int32_t>::min()});
            range.hi = std::min(range.hi, double{std::numeric_limits<int32_t>::max()});
        } else if (type == "uint") {
            range.lo = std::max(range.lo, double{std::numeric_limits<int32_t>::min()});
            range.hi = std::min(range.hi, double{std::numeric_limits<uint32_t>::max()});
        } else if (type == "float") {
            range.lo = std::max(range.lo, -double{std::numeric_limits<float>::max()});
            range.hi = std::min(range.hi, double{std::numeric_limits<float>::max()});
        } else if (!type.empty()) {
            ADD_FAILURE() << "MemberKinds.txt: " << path << " is read as no type: " << type;
        }
        out[path] = range;
    }
    return out;
}

struct Member {
    std::string path;                   // generalised, for the case's name
    std::vector<std::string> pointers;  // every place that holds it
    std::optional<Range> range;         // from MemberKinds.txt
    // The positions in "sceneList" of the scenes that hold it, when only
    // scenes do; empty for a member of the project or of other records.
    std::set<size_t> scenes;
    // The positions in "objectList" of the objects that hold it, when only
    // objects do.
    std::set<size_t> objects;
    // The positions in "animationList" of the animations that hold it, when
    // only animations do.
    std::set<size_t> animations;

    // The name a refusal gives it: `"key` (a list's element is told as
    // "key[i]").
    std::string toldAs() const {
        std::string key = path.substr(path.find_last_of('.') + 1);
        key = key.substr(0, key.find('['));
        return '"' + key;
    }
};

void collect(const rapidjson::Value& value, const std::string& path, const std::string& pointer,
             std::map<std::string, std::vector<std::string>>& out) {
    if (value.IsObject()) {
        for (const auto& m : value.GetObject()) {
            const std::string key(m.name.GetString(), m.name.GetStringLength());
            collect(m.value, path + "." + generalised(key), pointer + "/" + pointerToken(key), out);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
            collect(value[i], path + "[]", pointer + "/" + std::to_string(i), out);
    } else if (value.IsNumber()) {
        out[path.substr(1)].push_back(pointer);
    }
}

// The positions in the list (`"sceneList"`, `"objectList"`) that the places
// lie under; none when any place lies outside it.
std::set<size_t> positionsHolding(const std::vector<std::string>& pointers, const std::string& list) {
    const std::regex inList("/" + list + "/([0-9]+)/.*");
    std::set<size_t> out;
    for (const std::string& pointer : pointers) {
        std::smatch match;
        if (!std::regex_match(pointer, match, inList)) return {};
        out.insert(std::stoul(match[1].str()));
    }
    return out;
}

const std::vector<Member>& members() {
    static const std::vector<Member> list = [] {
        rapidjson::Document doc;
        doc.Parse(readText(demoFolder() + "data/project.json").c_str());
        std::map<std::string, std::vector<std::string>> paths;
        if (!doc.HasParseError()) collect(doc, "", "", paths);
        const std::map<std::string, Range> ranges = memberRanges();
        std::vector<Member> out;
        for (auto& [path, pointers] : paths) {
            const auto range = ranges.find(path);
            std::set<size_t> scenes = positionsHolding(pointers, "sceneList");
            std::set<size_t> objects = positionsHolding(pointers, "objectList");
            std::set<size_t> animations = positionsHolding(pointers, "animationList");
            out.push_back({path, std::move(pointers),
                           range == ranges.end() ? std::nullopt : std::optional<Range>(range->second),
                           std::move(scenes), std::move(objects), std::move(animations)});
        }
        return out;
    }();
    return list;
}

struct Case {
    size_t member;
    size_t value;
};

// Under the address sanitizer, which takes several times the time, every
// member still runs, with one of the values in turn.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOneValuePerMember = true;
#else
constexpr bool kOneValuePerMember = false;
#endif

// The values a member is played with: the hostile ones, and where its kind
// is known its top and (where it has one) the value past it.
std::vector<size_t> valuesOf(const Member& member) {
    std::vector<size_t> out;
    for (size_t v = 0; v < std::size(kValues); ++v) out.push_back(v);
    if (member.range) out.push_back(TOP);
    if (member.range && member.range->bounded()) out.push_back(PAST_TOP);
    return out;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (size_t m = 0; m < members().size(); ++m) {
        const std::vector<size_t> values = valuesOf(members()[m]);
        for (size_t i = 0; i < values.size(); ++i) {
            if (!kOneValuePerMember || i == m % values.size()) out.push_back({m, values[i]});
        }
    }
    return out;
}

const char* valueName(size_t value) {
    return value < std::size(kValues) ? kValues[value].name : kEdgeNames[value - TOP];
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char c : members()[info.param.member].path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + valueName(info.param.value);
}

// The number a case sets: a hostile value, the top of the member's range, or
// the next number past it that a double tells apart.
double numberOf(const Member& member, size_t value) {
    if (value < std::size(kValues)) return kValues[value].value;
    const double hi = member.range->hi;
    if (value == TOP) return hi;
    return hi + std::max(1.0, std::fabs(hi) * 0x1p-40);
}
// Whether the case writes its number as a whole one (the top of a range is
// written as the file would hold it: whole where it is).
bool isWhole(size_t value, double number) {
    if (value < std::size(kValues)) return kValues[value].whole;
    return std::trunc(number) == number && std::fabs(number) < 0x1p62;
}

// Ends the process with the case's name when a case runs away, so that the
// sweep fails on it instead of taking the machine's memory or time.
class Watchdog {
public:
    Watchdog()
        : _thread([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    void begin(std::string name) {
        std::lock_guard lock(_mutex);
        _name = std::move(name);
        _start = testsupport::ResourceMeter::cpuSeconds();
        _running = true;
    }
    void end() {
        std::lock_guard lock(_mutex);
        _running = false;
    }

private:
    void watch() {
        std::unique_lock lock(_mutex);
        while (!_stop) {
            _wake.wait_for(lock, std::chrono::milliseconds(50));
            if (!_running) continue;
            const int64_t rss = testsupport::ResourceMeter::statusKiB("VmRSS:");
            const double spent = testsupport::ResourceMeter::cpuSeconds() - _start;
            if (rss > MEMORY_HARD_KB || spent > TIME_HARD_S) {
                std::fprintf(stderr, "\nnumber sweep: %s ran away (%lld kB resident, %.1f s of processor time)\n",
                             _name.c_str(), static_cast<long long>(rss), spent);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::string _name;
    double _start = 0.0;
    bool _running = false;
    bool _stop = false;
    std::thread _thread;
};

// The ids held under `value` by the keys that `names` takes (whatever their
// case), whether one number or a list of them.
template <typename Names>
void idsNamed(const rapidjson::Value& value, const Names& names, bool named, std::set<int>& out) {
    if (value.IsObject()) {
        for (const auto& m : value.GetObject()) {
            std::string key(m.name.GetString(), m.name.GetStringLength());
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
            idsNamed(m.value, names, named || names(key), out);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) idsNamed(element, names, named, out);
    } else if (named && value.IsInt()) {
        out.insert(value.GetInt());
    }
}

// The ids held under `value` by keys that name an object ("objectId",
// "bulletObjectId", ...).
void objectIdsNamed(const rapidjson::Value& value, std::set<int>& out) {
    idsNamed(value, [](const std::string& key) { return key.find("objectid") != std::string::npos; }, false, out);
}

// The ids held under `value` by "animationId", "effectId" and "particleId",
// the keys by which an object shows an animation.
void animationIdsNamed(const rapidjson::Value& value, std::set<int>& out) {
    static const std::set<std::string> keys = {"animationid", "effectid", "particleid"};
    idsNamed(value, [](const std::string& key) { return keys.contains(key); }, false, out);
}

// The positions in "sceneList" where each object of the demo (by its
// position in "objectList") exists.
//
// A member of object X takes effect only where an X exists; loading reads it
// whatever scene comes first, and the first scene a case plays loads the
// project. Whether an X exists in a scene is decided by other records (the
// scene's placements, the objects that make an X, the player's character,
// tiles), which X's cases leave as they are. So the unchanged demo tells it:
// the scenes whose records name X, those where an X was seen while the demo
// played the frames the cases play (each scene alone from loading, as a case
// plays one, and all in turn), and, closed over, those where an object exists
// whose record names X (it may make an X in frames the demo did not show).
// An object found in no scene is played in every scene.
class ObjectScenes {
public:
    using Seen = std::map<size_t, std::set<int>>;  // scene position: object ids

    ObjectScenes(const rapidjson::Document& demo, const Seen& seen) {
        std::map<int, std::set<size_t>> where;  // object id: scene positions
        for (const auto& [scene, ids] : seen) {
            for (const int id : ids) where[id].insert(scene);
        }
        const auto& sceneList = demo["sceneList"].GetArray();
        for (rapidjson::SizeType i = 0; i < sceneList.Size(); ++i) {
            std::set<int> named;
            objectIdsNamed(sceneList[i], named);
            for (const int id : named) where[id].insert(i);
        }
        const auto& objectList = demo["objectList"].GetArray();
        std::vector<std::pair<int, std::set<int>>> names;  // object id: the ids its record names
        for (const auto& object : objectList) {
            std::set<int> named;
            objectIdsNamed(object, named);
            names.emplace_back(object["id"].GetInt(), std::move(named));
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [id, named] : names) {
                const std::set<size_t> scenes = where[id];
                for (const int other : named) {
                    for (const size_t scene : scenes) grew |= where[other].insert(scene).second;
                }
            }
        }
        for (rapidjson::SizeType k = 0; k < objectList.Size(); ++k) _scenes[k] = where[objectList[k]["id"].GetInt()];
    }

    // The scenes where the objects at these positions exist; none (every
    // scene) when one of them exists in none.
    std::set<size_t> of(const std::set<size_t>& objects) const {
        std::set<size_t> out;
        for (const size_t k : objects) {
            const auto it = _scenes.find(k);
            if (it == _scenes.end() || it->second.empty()) return {};
            out.insert(it->second.begin(), it->second.end());
        }
        return out;
    }

private:
    std::map<size_t, std::set<size_t>> _scenes;
};

// The objects (by position in "objectList") whose records show each
// animation of the demo (by position in "animationList"): as the object's
// own animation, or as an effect or particle its commands show. An animation
// takes effect only where such an object exists; one that no object names
// is played in every scene.
class AnimationObjects {
public:
    explicit AnimationObjects(const rapidjson::Document& demo) {
        const auto& animationList = demo["animationList"].GetArray();
        std::map<int, size_t> position;  // animation id: its position
        for (rapidjson::SizeType i = 0; i < animationList.Size(); ++i) position[animationList[i]["id"].GetInt()] = i;
        const auto& objectList = demo["objectList"].GetArray();
        for (rapidjson::SizeType k = 0; k < objectList.Size(); ++k) {
            std::set<int> named;
            animationIdsNamed(objectList[k], named);
            for (const int id : named) {
                if (const auto it = position.find(id); it != position.end()) _objects[it->second].insert(k);
            }
        }
    }

    // The objects that show the animations at these positions; none (every
    // scene) when one of them is shown by none.
    std::set<size_t> of(const std::set<size_t>& animations) const {
        std::set<size_t> out;
        for (const size_t a : animations) {
            const auto it = _objects.find(a);
            if (it == _objects.end()) return {};
            out.insert(it->second.begin(), it->second.end());
        }
        return out;
    }

private:
    std::map<size_t, std::set<size_t>> _objects;
};

// One player for the whole program, on a copy of the demo folder whose
// project.json each case writes anew.
class SweptPlayer {
public:
    SweptPlayer() {
        GameManager::setApplicationPath(_dir.path());
        std::filesystem::copy(demoFolder(), _dir.path() + "demo", std::filesystem::copy_options::recursive);
        _project = _dir.path() + "demo/data/project.json";
        _original = readText(_project);
        _app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", _project});
        _app->initGLContextAttrs();
        _started = _app->applicationDidFinishLaunching();
        _document.Parse(_original.c_str());
        const auto& sceneList = _document["sceneList"].GetArray();
        for (rapidjson::SizeType i = 0; i < sceneList.Size(); ++i) {
            const auto& scene = sceneList[i];
            if (!(scene.HasMember("folder") && scene["folder"].IsTrue())) _scenes.push_back({i, scene["id"].GetInt()});
        }
        for (const auto& object : _document["objectList"].GetArray()) _objectIds.push_back(object["id"].GetInt());
    }
    ~SweptPlayer() {
        _app.reset();
        GameManager::purge();
        engine::Renderer::destroyInstance();
        engine::Director::purge();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        GameManager::setApplicationPath("");
    }

    bool started() const { return _started; }
    const std::string& original() const { return _original; }
    const rapidjson::Document& demo() const { return _document; }
    std::vector<size_t> sceneIndices() const {
        std::vector<size_t> out;
        for (const auto& scene : _scenes) out.push_back(scene.first);
        return out;
    }

    // The project with every place of the member set to the number; the
    // parsed demo stays as it was.
    std::string edited(const Member& member, double number, bool whole) {
        std::vector<std::pair<rapidjson::Value*, rapidjson::Value>> kept;
        for (const std::string& pointer : member.pointers) {
            rapidjson::Value* place = rapidjson::Pointer(pointer.c_str()).Get(_document);
            if (!place) continue;
            kept.emplace_back(place, rapidjson::Value(*place, _document.GetAllocator()));
            if (whole) place->SetInt64(static_cast<int64_t>(number));
            else place->SetDouble(number);
        }
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        _document.Accept(writer);
        for (auto& [place, value] : kept) *place = value;
        return text.GetString();
    }

    // Loads `text` as the project and plays each scene of the demo a few
    // frames, drawing the last; only those at the positions `only` in the
    // scene list where it names any (the first scene where it names none
    // that plays: the project is loaded all the same). With `seen`, adds
    // the ids of the objects that exist in the shown scene after each frame.
    void play(const std::string& text, const std::set<size_t>& only = {}, ObjectScenes::Seen* seen = nullptr) {
        apptest::writeFile(_project, text);
        std::vector<int> played;
        for (const auto& [index, id] : _scenes) {
            if (only.empty() || only.contains(index)) played.push_back(id);
        }
        if (played.empty() && !_scenes.empty()) played.push_back(_scenes.front().second);
        bool load = true;
        for (const int id : played) {
            GameManager* manager = GameManager::getInstance();
            if (load) manager->loadAndStartScene(_project, id);
            else manager->startScene(id);
            load = false;
            for (int frame = 0; frame < FRAMES_TO_SHOW && currentSceneId() != id; ++frame) {
                updateFrame();
                if (seen) see(*seen);
            }
            for (int frame = 1; frame < FRAMES_PER_SCENE; ++frame) {
                updateFrame();
                if (seen) see(*seen);
            }
            drawFrame();
            if (seen) see(*seen);
        }
    }

private:
    // A frame that updates the scene and leaves the window as it is.
    static void updateFrame() {
        engine::Director::getInstance()->setDrawHook(nullptr);
        engine::Director::getInstance()->mainLoop(FRAME);
        engine::Renderer::getInstance()->clear();
    }
    static void drawFrame() {
        engine::Renderer* renderer = engine::Renderer::getInstance();
        engine::Director::getInstance()->setDrawHook([renderer](engine::Scene& scene) { renderer->drawScene(scene); });
        engine::Director::getInstance()->mainLoop(FRAME);
    }
    void see(ObjectScenes::Seen& seen) const {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        const int sceneId = currentSceneId();
        const auto shown = std::find_if(_scenes.begin(), _scenes.end(),
                                        [&](const std::pair<size_t, int>& s) { return s.second == sceneId; });
        if (!scene || shown == _scenes.end()) return;
        for (const int id : _objectIds) {
            if (!scene->getObjectAll(id, zerv::SceneLayer::EnumType::SceneAndMenu, -1).empty())
                seen[shown->first].insert(id);
        }
    }
    static int currentSceneId() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }

    apptest::TempDir _dir;
    apptest::EnvOverride _dataHome{"XDG_DATA_HOME", _dir.path() + "xdg"};
    // No case reads a pixel back: the software renderer is asked (before the
    // window's context is made) to skip texturing, blending and depth for
    // each pixel, so a case's drawing costs the player's work of drawing, not
    // the filling of pixels nobody looks at. Other drivers ignore it.
    apptest::EnvOverride _pixels{"LP_PERF", "no_tex,no_blend,no_depth"};
    // What is left to draw is too little to share out: the renderer's own
    // threads cost more in waking and in the kernel's page-table work than
    // they save, most of all with other programs beside it.
    apptest::EnvOverride _threads{"LP_NUM_THREADS", "0"};
    std::string _project;
    std::string _original;
    rapidjson::Document _document;  // the demo's project, parsed once
    std::unique_ptr<AppDelegate> _app;
    std::vector<std::pair<size_t, int>> _scenes;  // position in the list, id
    std::vector<int> _objectIds;                  // of "objectList", in turn
    bool _started = false;
};

class NumberSweepTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) return;
        _watchdog = new Watchdog();
        _player = new SweptPlayer();
        // What the unchanged demo logs, which no case is charged for.
        ObjectScenes::Seen seen;
        {
            testsupport::WarningCapture log;
            _player->play(_player->original(), {}, &seen);
            _baseline = new std::vector<std::string>(log.lines);
        }
        for (const size_t scene : _player->sceneIndices()) _player->play(_player->original(), {scene}, &seen);
        _objectScenes = new ObjectScenes(_player->demo(), seen);
        _animationObjects = new AnimationObjects(_player->demo());
    }
    static void TearDownTestSuite() {
        delete _player;
        delete _watchdog;
        delete _baseline;
        delete _objectScenes;
        delete _animationObjects;
        _objectScenes = nullptr;
        _animationObjects = nullptr;
        _player = nullptr;
        _watchdog = nullptr;
        _baseline = nullptr;
    }
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(_player && _player->started());
    }

    // The lines of `lines` that the unchanged demo does not log.
    static std::vector<std::string> beyondBaseline(std::vector<std::string> lines) {
        for (const std::string& known : *_baseline) {
            const auto it = std::find(lines.begin(), lines.end(), known);
            if (it != lines.end()) lines.erase(it);
        }
        return lines;
    }

    static SweptPlayer* _player;
    static Watchdog* _watchdog;
    static std::vector<std::string>* _baseline;
    static ObjectScenes* _objectScenes;
    static AnimationObjects* _animationObjects;

    // The scenes where the member takes effect; none for every scene.
    static std::set<size_t> scenesOf(const Member& member) {
        if (!member.scenes.empty()) return member.scenes;
        if (!member.objects.empty()) return _objectScenes->of(member.objects);
        return _objectScenes->of(_animationObjects->of(member.animations));
    }
};

SweptPlayer* NumberSweepTest::_player = nullptr;
Watchdog* NumberSweepTest::_watchdog = nullptr;
std::vector<std::string>* NumberSweepTest::_baseline = nullptr;
ObjectScenes* NumberSweepTest::_objectScenes = nullptr;
AnimationObjects* NumberSweepTest::_animationObjects = nullptr;

TEST_P(NumberSweepTest, IsTakenOrRefusedOnceWithinItsBudgets) {
    const Member& member = members()[GetParam().member];
    const size_t value = GetParam().value;
    const double number = numberOf(member, value);
    const std::string text = _player->edited(member, number, isWhole(value, number));
    const std::string named = member.path + " = " + valueName(value) + " (" + std::to_string(number) + ")";

    testsupport::WarningCapture log;
    const testsupport::ResourceMeter meter;
    _watchdog->begin(named);
    _player->play(text, scenesOf(member));
    const double spent = meter.elapsedCpuSeconds();
    _watchdog->end();
    const int64_t peakGrowth = meter.growthBytes() / 1024;

    EXPECT_LE(peakGrowth, MEMORY_BUDGET_KB + testsupport::ResourceMeter::FREED_HELD_BYTES / 1024) << named;
    EXPECT_LE(spent, TIME_BUDGET_S) << named;
    // The member's own refusal: at most once for each record that holds it,
    // and at least once where the value lies beyond its range.
    const std::vector<std::string> lines = beyondBaseline(log.lines);
    std::string shown;
    size_t refusals = 0;
    size_t naming = 0;
    for (const std::string& line : lines) {
        shown += line + "\n";
        if (line.find("project.json: ") == std::string::npos) continue;
        ++refusals;
        naming += line.find(member.toldAs()) != std::string::npos;
    }
    EXPECT_LE(refusals, member.pointers.size()) << named << " in " << member.pointers.size() << " records:\n" << shown;
    const bool beyondRanges = value < std::size(kValues) && kValues[value].beyondRanges;
    // A top case that fails tells of a member read through another kind
    // than MemberKinds.txt names.
    if ((beyondRanges && !kTakenAsAnyNumber.contains(member.path)) || value == PAST_TOP) {
        EXPECT_GE(naming, 1u) << named << " is taken without a line:\n" << shown;
    }
    if (value == TOP) {
        EXPECT_EQ(naming, 0u) << named << " is the top of its kind in MemberKinds.txt, yet refused:\n" << shown;
    }
    if (lines.size() > refusals)
        std::printf("number sweep: %s: %zu further lines\n", named.c_str(), lines.size() - refusals);
}

INSTANTIATE_TEST_SUITE_P(DemoMembers, NumberSweepTest, ::testing::ValuesIn(cases()), caseName);

}  // namespace
