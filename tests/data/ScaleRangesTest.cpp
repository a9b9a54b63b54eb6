// Scalings read from project.json: every scale a made game uses is taken
// (a 1-pixel picture stretched across a 4K screen is 384,000 %), up to the
// top of its kind without a word; one past it is refused with one line
// naming the member, and reads as the default.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "DataTestSupport.h"
#include "data/FrameData.h"
#include "data/ObjectAdditionalDisplayData.h"
#include "data/ObjectCommandCameraAreaChangeData.h"
#include "data/ObjectViewportLightSettingData.h"
#include "data/OthersCameraData.h"
#include "data/PhysicsDiskData.h"
#include "data/NumberKind.h"
#include "data/ScenePartObjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// The member as read from a record holding `value` for it; NaN when no
// record is made.
using Read = std::function<double(const std::string& value)>;

struct Member {
    const char* name;  // as the refusal names it
    const NumberKind& kind;
    Read read;
    double fallback;  // what a refused value reads as
};

void PrintTo(const Member& m, std::ostream* out) {
    *out << m.name;
}

template <class Record>
double made(const engine::RefPtr<Record>& record, double (*get)(const Record&)) {
    return record ? get(*record) : std::nan("");
}

const Member kMembers[] = {
    {"scalingX", NumberKind::Scaling,
     [](const std::string& v) {
         return made<ScenePartObjectData>(
             ScenePartObjectData::create(parseJson(R"({"id": 3, "objectId": 1, "scalingX": )" + v + "}")),
             [](const ScenePartObjectData& r) { return r.getScalingX(); });
     },
     0.0},
    {"scalingY", NumberKind::Scaling,
     [](const std::string& v) {
         return made<FrameData>(FrameData::create(parseJson(R"({"id": 1, "scalingY": )" + v + "}")),
                                [](const FrameData& r) { return r.getScalingY(); });
     },
     0.0},
    {"scaleX", NumberKind::Scaling,
     [](const std::string& v) {
         return made<ObjectAdditionalDisplayData>(
             ObjectAdditionalDisplayData::create(parseJson(R"({"id": 1, "scaleX": )" + v + "}")),
             [](const ObjectAdditionalDisplayData& r) { return r.getScaleX(); });
     },
     0.0},
    {"scaleY", NumberKind::Scaling,
     [](const std::string& v) {
         return made<ObjectViewportLightSettingData>(
             ObjectViewportLightSettingData::create(
                 parseJson(R"({"id": 1, "radius": 8, "scaleY": )" + v + "}")),
             [](const ObjectViewportLightSettingData& r) { return static_cast<double>(r.getScaleY()); });
     },
     0.0},
    {"maxScaling", NumberKind::Scaling,
     [](const std::string& v) {
         return made<OthersCameraData>(OthersCameraData::create(parseJson(R"({"maxScaling": )" + v + "}")),
                                       [](const OthersCameraData& r) { return r.getMaxScaling(); });
     },
     0.0},
    {"xRate", NumberKind::ScaleFactor,
     [](const std::string& v) {
         return made<ObjectCommandCameraAreaChangeData>(
             ObjectCommandCameraAreaChangeData::create(
                 parseJson(R"({"id": 5, "commandType": 24, "cameraAreaChange": {"xRate": )" + v + "}}")),
             [](const ObjectCommandCameraAreaChangeData& r) { return r.getXRate(); });
     },
     0.0},
    // A physics part refuses its record for a member outside.
    {"scaling", NumberKind::ScaleFactor,
     [](const std::string& v) {
         return made<PhysicsDiskData>(
             PhysicsDiskData::create(parseJson(
                 R"({"coloring": false, "a": 255, "r": 1, "g": 2, "b": 3, "imageId": 1, "placementType": 3,
                     "placementX": 0, "placementY": 0, "invisible": false, "x": 1, "y": 2, "width": 30,
                     "height": 40, "rotation": 0, "density": 1, "mass": 1, "friction": 0.5, "repulsion": 0.5,
                     "scaling": )" +
                 v + "}")),
             [](const PhysicsDiskData& r) { return r.getScaling(); });
     },
     std::nan("")},
};

std::string text(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

class ScaleRangesTest : public ::testing::TestWithParam<Member> {};

TEST_P(ScaleRangesTest, TheTopIsTakenWithoutALineAndOnePastIsRefusedNamingTheMember) {
    const Member& m = GetParam();
    for (const double top : {m.kind.hi, m.kind.lo}) {
        LogCapture log(LogCapture::Filter::WarningsAndErrors);
        EXPECT_EQ(m.read(text(top)), top) << top;
        EXPECT_EQ(log.count("is outside"), 0) << log.all();
    }
    for (const double past : {m.kind.hi + 1.0, m.kind.lo - 1.0}) {
        LogCapture log(LogCapture::Filter::WarningsAndErrors);
        const double read = m.read(text(past));
        if (std::isnan(m.fallback)) {
            EXPECT_TRUE(std::isnan(read)) << "the record is refused: " << past;
        } else {
            EXPECT_EQ(read, m.fallback) << past;
        }
        const std::string line = "\"" + std::string(m.name) + "\" " + text(past) + " is outside " +
                                 text(m.kind.lo) + " to " + text(m.kind.hi);
        EXPECT_EQ(log.count(line), 1) << line << "\n" << log.all();
    }
}

INSTANTIATE_TEST_SUITE_P(Members, ScaleRangesTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& info) {
                             return std::string(info.param.name);
                         });

// What a made game means lies far inside: the widest picture (a 1-pixel
// one across a 4K screen, and across the largest scene), and no value no
// game means.
TEST(ScaleRanges, HoldEveryScaleAMadeGameMeansAndNoHostileOne) {
    for (const double percent : {192000.0, 384000.0, 1048576.0 * 100.0, -1048576.0 * 100.0}) {
        EXPECT_TRUE(NumberKind::Scaling.holds(percent)) << percent;
        EXPECT_TRUE(NumberKind::ScaleFactor.holds(percent / 100.0)) << percent;
    }
    for (const double hostile :
         {1e18, -1e18, 2147483647.0, -2147483648.0, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
        EXPECT_FALSE(NumberKind::Scaling.holds(hostile)) << hostile;
        EXPECT_FALSE(NumberKind::ScaleFactor.holds(hostile)) << hostile;
    }
}

}  // namespace
}  // namespace zerv::data
