// Per-frame cost of the whole-mapping queries of a controller (what the input
// manager asks of every controller after each frame) against the number of
// key assignment rows: it grows in proportion to the rows.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "data/InputMappingData.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"

namespace {

engine::RefPtr<zerv::data::InputMappingData> mappingWithRows(int rows) {
    std::string list;
    for (int i = 0; i < rows; ++i) {
        list += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "keyId": )" +
                std::to_string(1 + i % 26) + R"(, "pcInput": )" + std::to_string(97 + i % 26) + "}";
    }
    rapidjson::Document json;
    json.Parse((R"({"inputMappingList": [)" + list + "]}").c_str());
    return zerv::data::InputMappingData::create(json);
}

void BM_WholeMappingQueries(benchmark::State& state) {
    const auto mapping = mappingWithRows(static_cast<int>(state.range(0)));
    const auto raw = InputDataRaw::create();
    const auto keyboard = InputController::create(0, mapping.get(), raw.get());
    keyboard->setGamepad(-1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(keyboard->isNonePressedAll());
        benchmark::DoNotOptimize(keyboard->isPressedOr(true));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WholeMappingQueries)->Arg(32)->Arg(256)->Arg(1024);

}  // namespace
