// The animation clock of many objects: one frame (1/60 s) of 500 image
// players whose motions interpolate every value linearly or on a spline,
// with two area timelines per direction; and one spline of four points
// built and evaluated, as a spline frame value does it.
//
// Target: a frame of 500 players takes at most 1 ms of CPU (a sixteenth of
// a 1/60 s frame), spline values included (each spline value builds its
// own small spline, as the frame values ask).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "animation/CubicSpline.h"
#include "animation/ImagePlayer.h"
#include "data/AnimationData.h"
#include "engine/base/Log.h"

namespace {

constexpr int kPlayers = 500;
constexpr float kFrame = 1.0f / 60.0f;

// Eight frames of 20/300 s, every value moving, and two area tracks.
std::string animationJson(int interpType) {
    std::string frames;
    for (int i = 0; i < 8; ++i) {
        if (i) frames += ", ";
        frames += R"({"id": )" + std::to_string(i + 1) + R"(, "frameCount300": 20, "interpType": )" +
                  std::to_string(interpType) + R"(, "alpha": )" + std::to_string(100 + i * 20) +
                  R"(, "r": 255, "g": )" + std::to_string(i * 30) + R"(, "b": 0, "scalingX": )" +
                  std::to_string(100 + i * 5) + R"(, "scalingY": 100, "rotation": )" + std::to_string(i * 10) +
                  R"(, "offsetX": )" + std::to_string(i) + R"(, "offsetY": 2, "centerX": 16, "centerY": 16})";
    }
    const std::string area = R"({"frame": 0, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true, "interpType": 1},
                                {"frame": 16, "x": 8, "y": 4, "width": 24, "height": 28, "valid": true, "interpType": 1},
                                {"frame": 32, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true})";
    return R"({"id": 1, "name": "runner", "folder": false, "type": 0,
               "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 4, "vdivCount": 2}],
               "motionList": [{"id": 1, "name": "run", "infiniteLoop": true, "directionList": [
                 {"id": 1, "name": "right", "resourceInfoId": 1, "frameList": [)" +
           frames + R"(], "timelineInfoList": [
                   {"id": 1, "name": "hit", "timelineType": 1, "areaList": [)" +
           area + R"(]},
                   {"id": 2, "name": "attack", "timelineType": 2, "areaList": [)" +
           area + R"(]}]}]}]})";
}

void BM_PlayersFrame(benchmark::State& state) {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    rapidjson::Document doc;
    doc.Parse(animationJson(static_cast<int>(state.range(0))).c_str());
    const auto animation = zerv::data::AnimationData::create(doc);
    std::vector<engine::RefPtr<zerv::ImagePlayer>> players;
    for (int i = 0; i < kPlayers; ++i) {
        auto player = zerv::ImagePlayer::createWithAnimationData(animation.get(), animation->getResourceInfoData(1));
        player->setPositionCallback([](float, float) {});
        player->setScaleCallback([](float, float) {});
        player->setRotationCallback([](float) {});
        player->play(1, 1, static_cast<float>(i % 8) * kFrame, false, false);
        players.push_back(std::move(player));
    }
    for (auto _ : state) {
        for (const auto& player : players) player->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kPlayers);
    engine::Log::setSink(nullptr);
}
BENCHMARK(BM_PlayersFrame)->Arg(1)->Arg(2)->ArgName("interp")->Unit(benchmark::kMicrosecond);

void BM_SplineOfFourPoints(benchmark::State& state) {
    float x = 0.0f;
    for (auto _ : state) {
        zerv::CubicSpline spline;
        spline.addPoint(0, 10.0f);
        spline.addPoint(20, 40.0f);
        spline.addPoint(40, 35.0f);
        spline.addPoint(60, 0.0f);
        benchmark::DoNotOptimize(spline.interpolate(20.0f + x));
        x = x < 19.0f ? x + 1.0f : 0.0f;
    }
}
BENCHMARK(BM_SplineOfFourPoints);

}  // namespace
