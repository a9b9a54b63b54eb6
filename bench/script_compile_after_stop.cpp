// What turning a plugin off costs the plugins that go on, and what the
// turning off itself costs.
//
// BM_RunTimeCompilesAfterAStop: a valid plugin (plugins/compiler.js) that
// compiles a hundred small functions a frame with `new Function` and
// evaluates a hundred expressions with `eval`, each text new and each
// function called once, as expression and template plugins do. Its frames
// run in two states of the host, in turns within one run: with no stop, and
// after another plugin's file (plugins/greeting.js) was silenced as the
// host silences a plugin it turns off. The host is restarted before every
// turn (an untimed step), so each turn starts from the same heap. The goal:
// the frames after a stop take at most 1.25 times as long as with none
// (after_to_before).
//
// BM_SilenceFileAmongOtherFiles: one silencing of plugins/greeting.js in a
// host that holds many scripts of other files (2,000 functions of 20 files,
// half of them called) against one that holds few (20 functions of 2
// files), in turns. Once as the first silencing of the host (the debugger is
// made with it) and once as a later one (a file silenced before). A
// silencing that walks only the silenced file's scripts takes as long in
// both hosts (many_to_few near 1).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "TimedTurns.h"
#include "engine/files/FileUtils.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"

namespace {

constexpr const char* kGreetingFile = "plugins/greeting.js";
constexpr const char* kCompilerFile = "plugins/compiler.js";
constexpr const char* kLaterFile = "plugins/later.js";

// The plugin turned off: a few functions, some of them called before.
const char* const kGreeting = R"(
var greeting = {
  text: 'Hello from a script plugin!', shown: 0,
  show: function () { this.shown++; return this.text; },
  place: function (x, y) { return { x: x + 16, y: y + 32 }; },
  colour: function () { return [255, 224, 0]; },
  fade: function (t) { return Math.max(0, 1 - t); },
  update: function () { this.show(); return this.place(1, 2); }
};
greeting.update();
)";

// The plugin that goes on. Its texts are new every frame (the frame's
// number is in them), so that no cache of the engine's serves them.
const char* const kCompiler = R"(
var compiler = {
  frame: 0, sum: 0,
  update: function () {
    var base = this.frame++ * 100;
    for (var i = 0; i < 100; i++) {
      var n = base + i;
      var f = new Function('x', 'y', 'return x * ' + n + ' + y - ' + (n % 7) + ';');
      this.sum += f(i, 1);
      this.sum += eval('(' + n + ' + 0.5) * 2 - ' + i);
    }
    return this.sum;
  }
};
)";

// A plugin silenced before the one timed, in the later silencing's hosts.
const char* const kLater = R"(
var later = { tick: function () { return 1; }, tock: function () { return 2; } };
later.tick();
)";

constexpr int FRAMES = 50;
constexpr int WARM_FRAMES = 2;
constexpr int ROUNDS = 30;

engine::ScriptingCore* startHost() {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ZERV_SOURCE_DIR) + "/resources/"});
    engine::js_module_register();
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    core->start();
    // As the player has it: each plugin's file is its owner's.
    core->setOwnerOfFile([](std::string_view file) {
        if (file == kGreetingFile) return 1;
        if (file == kCompilerFile) return 2;
        return -1;
    });
    return core;
}

bool runAs(engine::ScriptingCore* core, const std::string& source, const std::string& file) {
    JS::RootedValue ignored(core->getGlobalContext());
    return core->evalString(source, &ignored, file);
}

// A fresh host with both plugins loaded, plugins/greeting.js silenced when
// `stopped`, and the compiler's update run a few times.
bool prepareFrames(engine::ScriptingCore* core, bool stopped) {
    if (!core->restart() || !runAs(core, kGreeting, kGreetingFile) || !runAs(core, kCompiler, kCompilerFile))
        return false;
    JS::RootedValue ignored(core->getGlobalContext());
    // Silenced, the greeting's functions give undefined at once.
    if (stopped && !(core->silenceFile(kGreetingFile) && core->evalString("greeting.show()", &ignored) &&
                     ignored.isUndefined()))
        return false;
    for (int frame = 0; frame < WARM_FRAMES; ++frame)
        if (!core->evalString("compiler.update()", &ignored)) return false;
    return true;
}

// The compiler's frames, each one outermost call of its update as the
// player makes it; false when one fails.
bool runFrames(engine::ScriptingCore* core) {
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue compiler(cx);
    if (!core->getObjectMember(core->getGlobalHandle(), "compiler", &compiler)) return false;
    JS::RootedObject compilerObject(cx, &compiler.toObject());
    bool ok = true;
    for (int frame = 0; frame < FRAMES; ++frame) {
        JS::RootedValue sum(cx);
        ok = core->callName(compilerObject, "update", &sum) && sum.isNumber() && ok;
    }
    return ok;
}

// The main thread's processor time, in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_RunTimeCompilesAfterAStop(benchmark::State& state) {
    engine::ScriptingCore* core = startHost();
    benchsupport::TimedTurns turns;
    // The same turns' processor time of the main thread, which leaves out
    // a busy machine's waits for a core (and the engine's helper threads).
    std::vector<double> afterCpuMs, beforeCpuMs;
    bool ok = true;
    const auto frames = [&](std::vector<double>& cpuMs) {
        const double start = threadCpuMs();
        ok = runFrames(core) && ok;
        cpuMs.push_back(threadCpuMs() - start);
    };
    const auto after = [&] {
        ok = prepareFrames(core, true) && ok;
        turns.timeFirst([&] { frames(afterCpuMs); });
    };
    const auto before = [&] {
        ok = prepareFrames(core, false) && ok;
        turns.timeSecond([&] { frames(beforeCpuMs); });
    };
    // Each state leads every other round: the turn that follows another
    // runs a little slower or faster whichever it is.
    bool afterLeads = true;
    for (auto _ : state) {
        if (afterLeads) {
            after();
            before();
        } else {
            before();
            after();
        }
        afterLeads = !afterLeads;
    }
    engine::ScriptingCore::cleanup();
    if (!ok) {
        state.SkipWithError("a frame of the compiler plugin failed");
        return;
    }
    state.counters["afterFrameMs"] = turns.firstMs() / FRAMES;
    state.counters["beforeFrameMs"] = turns.secondMs() / FRAMES;
    // Per compile: a frame's 200 texts (100 functions, 100 expressions).
    state.counters["addedPerCompileUs"] = (turns.firstMs() - turns.secondMs()) * 1000.0 / FRAMES / 200;
    state.counters["after_to_before"] = turns.ratio();
    const double afterCpu = benchsupport::TimedTurns::median(afterCpuMs);
    const double beforeCpu = benchsupport::TimedTurns::median(beforeCpuMs);
    state.counters["cpu_after_to_before"] = beforeCpu > 0 ? afterCpu / beforeCpu : 0.0;
}
BENCHMARK(BM_RunTimeCompilesAfterAStop)->Unit(benchmark::kMillisecond)->Iterations(ROUNDS);

// The source of another file (lib<index>): `functions` functions, every
// other one called once.
std::string otherFile(int index, int functions) {
    const std::string name = "lib" + std::to_string(index);
    std::string source = "var " + name + " = {\n";
    for (int i = 0; i < functions; ++i)
        source +=
            "  f" + std::to_string(i) + ": function (x) { return x * " + std::to_string(i) + " + 1; },\n";
    source +=
        "};\nfor (var i = 0; i < " + std::to_string(functions) + "; i += 2) " + name + "['f' + i](i);\n";
    return source;
}

struct HostSize {
    int files;
    int functions;
};
constexpr HostSize MANY{20, 100};
constexpr HostSize FEW{2, 10};

// A fresh host holding the greeting plugin and the other files, collected
// so that no garbage of the loading is left to walk; with plugins/later.js
// silenced first when `later`.
bool prepareSilencing(engine::ScriptingCore* core, HostSize size, bool later) {
    if (!core->restart() || !runAs(core, kGreeting, kGreetingFile) || !runAs(core, kLater, kLaterFile))
        return false;
    for (int file = 0; file < size.files; ++file)
        if (!runAs(core, otherFile(file, size.functions), "lib/file" + std::to_string(file) + ".js"))
            return false;
    if (later && !core->silenceFile(kLaterFile)) return false;
    core->garbageCollect();
    return true;
}

void BM_SilenceFileAmongOtherFiles(benchmark::State& state) {
    engine::ScriptingCore* core = startHost();
    benchsupport::TimedTurns first;
    benchsupport::TimedTurns later;
    bool ok = true;
    const auto silence = [&] { ok = core->silenceFile(kGreetingFile) && ok; };
    for (auto _ : state) {
        ok = prepareSilencing(core, MANY, false) && ok;
        first.timeFirst(silence);
        ok = prepareSilencing(core, FEW, false) && ok;
        first.timeSecond(silence);
        ok = prepareSilencing(core, MANY, true) && ok;
        later.timeFirst(silence);
        ok = prepareSilencing(core, FEW, true) && ok;
        later.timeSecond(silence);
    }
    engine::ScriptingCore::cleanup();
    if (!ok) {
        state.SkipWithError("a silencing failed");
        return;
    }
    const double otherScripts = MANY.files * MANY.functions - FEW.files * FEW.functions;
    state.counters["firstManyMs"] = first.firstMs();
    state.counters["firstFewMs"] = first.secondMs();
    state.counters["first_many_to_few"] = first.ratio();
    state.counters["laterManyMs"] = later.firstMs();
    state.counters["laterFewMs"] = later.secondMs();
    state.counters["later_many_to_few"] = later.ratio();
    // What each function of another file adds to a later silencing.
    state.counters["laterPerOtherFunctionUs"] = (later.firstMs() - later.secondMs()) * 1000.0 / otherScripts;
}
BENCHMARK(BM_SilenceFileAmongOtherFiles)->Unit(benchmark::kMillisecond)->Iterations(ROUNDS);

}  // namespace
