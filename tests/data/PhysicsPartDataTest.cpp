/*
 * Checks how a physics part is built from project JSON and what is left out when members are
 * absent. The string constants hold member lists, part() wraps one of them into a whole part, and
 * makePart() parses that text and hands it to PhysicsPartData::create(). Failure has two levels: a
 * part lacking a member of its own gives null, while an unusable kind object gives a part whose
 * getPhysicsData() is null. Several tests cut or replace exact pieces of the shared strings, so
 * their spelling and spacing matter.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/PhysicsAxisData.h"
#include "data/PhysicsDiskData.h"
#include "data/PhysicsExplosionData.h"
#include "data/PhysicsForceData.h"
#include "data/PhysicsPartData.h"
#include "data/PhysicsPinData.h"
#include "data/PhysicsRectangleData.h"
#include "data/PhysicsRopeData.h"
#include "data/PhysicsSpringData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// Members every body and joint needs.
const std::string kBase =
    R"("coloring": true, "a": 255, "r": 10, "g": 20, "b": 30, "imageId": -1, "placementType": 2,
       "placementX": 4, "placementY": 5, "scaling": 1.5, "invisible": false)";
// Has to stay below kBase: constants in one source file are initialised in the order of their
// definitions, and this one copies the text of the other.
const std::string kBody = kBase + R"(, "x": 1, "y": 2, "width": 30, "height": 40, "rotation": 45,
    "density": 1, "mass": 2.5, "friction": 0.5, "repulsion": 0.25)";
// Does not build on kBase, so the explosion and force rows carry no colour or placement members.
// The band width test searches for the exact "rangeType": 1 and "bandWidth": 64 in this text.
const std::string kForceBase =
    R"("rotateAccordingToConnectedObject": true, "limitDirectionRange": true, "enableBySwitch": false,
       "strength": 3, "direction": 90, "rangeType": 1, "fanAngle": 30, "bandWidth": 64, "connectId": 2,
       "connectX": 0, "connectY": 0, "useVerificationKey": false)";

// The type number and the key of the kind object are separate arguments, so a test can make them
// disagree. "dispPriority" is never written, which leaves its default to be checked. The layer
// index is 0 and the name "p" for each part; the name comes back in the band width warning.
std::string part(int type, const std::string& kindKey, const std::string& kindMembers, int id = 1,
                 int priority = 0) {
    return R"({"id": )" + std::to_string(id) + R"(, "partType": 1, "layerIndex": 0, "name": "p",
        "priority": )" +
           std::to_string(priority) + R"(, "type": )" + std::to_string(type) + R"(, ")" + kindKey +
           R"(": {)" + kindMembers + "}}";
}

// The parsed document is a temporary that is gone once this returns, so what the tests read later
// has to be held by the part itself.
engine::RefPtr<PhysicsPartData> makePart(const std::string& json) {
    return PhysicsPartData::create(parseJson(json));
}

TEST(PhysicsPartData, ReadsThePartAndItsKind) {
    struct Case {
        int type;
        const char* key;
        std::string members;
        // The class to ask for is a template argument and differs from row to row, so each row
        // brings its own check. The lambdas capture nothing and therefore convert to a plain
        // function pointer.
        bool (*isKind)(const PhysicsPartData&);
    };
    const Case cases[] = {
        {0, "disk", kBody,
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsDiskData>() != nullptr; }},
        // A rectangle reads exactly the disk's members.
        {1, "rectangle", kBody,
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsRectangleData>() != nullptr; }},
        {2, "pin", kBase + R"(, "width": 8, "height": 8, "upperId": 1, "upperX": 0, "upperY": 0, "lowerId": 2,
            "lowerX": 0, "lowerY": 0)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsPinData>() != nullptr; }},
        {3, "rope", kBase + R"(, "length": 100, "width": 2, "connectId1": 1, "connectX1": 0, "connectY1": 0,
            "connectId2": 2, "connectX2": 0, "connectY2": 0)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsRopeData>() != nullptr; }},
        {4, "spring", kBase + R"(, "fixConnectAngle1": true, "fixConnectAngle2": false, "springConstant": 1,
            "dampingCoefficient": 0.5, "naturalLength": 50, "width": 4, "connectId1": 1, "connectX1": 0,
            "connectY1": 0, "connectId2": 2, "connectX2": 0, "connectY2": 0)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsSpringData>() != nullptr; }},
        {5, "axis", kBase + R"(, "width": 8, "height": 8, "addRightRotation": true, "reverseDirection": false,
            "addBrakeFunction": true, "enableBySwitch": true, "rpm": 60, "torque": 10, "dampingRatio": 0.1,
            "rightRotationSwitchId": 1, "rightRotationSwitchObjectId": 0, "rightRotationSwitchQualifierId": 0,
            "leftRotationSwitchId": 2, "leftRotationSwitchObjectId": 0, "leftRotationSwitchQualifierId": 0,
            "brakeSwitchId": 3, "brakeSwitchObjectId": 0, "brakeSwitchQualifierId": 0, "upperId": 1,
            "upperX": 0, "upperY": 0, "lowerId": 2, "lowerX": 0, "lowerY": 0, "useVerificationKey": true,
            "rightRotationKeyId": 4, "leftRotationKeyId": 5, "brakeKeyId": 6)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsAxisData>() != nullptr; }},
        {6, "explosion", kForceBase + R"(, "duration300": 150, "effectiveDistance": 200,
            "effectiveInfinite": false, "switchId": 1, "switchObjectId": 0, "switchQualifierId": 0, "keyId": 3)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsExplosionData>() != nullptr; }},
        {7, "force", kForceBase + R"(, "attractiveForce": true, "constantForce": false, "distance": 120,
            "infinite": false, "attractiveForceSwitchId": 1, "attractiveForceSwitchObjectId": 0,
            "attractiveForceSwitchQualifierId": 0, "repulsiveForceSwitchId": 2,
            "repulsiveForceSwitchObjectId": 0, "repulsiveForceSwitchQualifierId": 0,
            "attractiveForceKeyId": 7, "repulsiveForceKeyId": 8)",
         [](const PhysicsPartData& p) { return p.getPhysicsDataAs<PhysicsForceData>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Id 9 and priority 3 differ from the defaults of part(), so the getters below cannot
        // match by way of a default.
        const auto made = makePart(part(c.type, c.key, c.members, 9, 3));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getId(), 9);
        EXPECT_EQ(made->getPriority(), 3);
        // "partType" is the number 1 in the text and still reads as true, unlike "coloring", where
        // the number 1 reads as false in a later test.
        EXPECT_TRUE(made->getPartType());
        EXPECT_EQ(made->getDispPriority(), 0);
        EXPECT_EQ(static_cast<int>(made->getType()), c.type);
        ASSERT_NE(made->getPhysicsData(), nullptr);
        EXPECT_TRUE(c.isKind(*made));
    }
}

TEST(PhysicsPartData, AKindLackingAMemberHasNoPhysicsData) {
    // The disk lacks "mass": the part is made, its body is not.
    std::string body = kBody;
    // The 13 characters are "mass": 2.5 with its quotes, the comma and the space after it, which
    // leaves valid JSON. If kBody were reworded, find() would return npos and replace() would
    // throw instead of quietly testing a complete disk.
    body.replace(body.find(R"("mass": 2.5, )"), 13, "");
    LogCapture log;
    const auto noMass = makePart(part(0, "disk", body));
    ASSERT_NE(noMass, nullptr);
    EXPECT_EQ(noMass->getPhysicsData(), nullptr);
    EXPECT_TRUE(log.contains("\"mass\""));

    // A base member missing fails every kind; an absent kind object too.
    const auto noColoring = makePart(part(1, "rectangle", kBody.substr(kBody.find("\"a\""))));
    ASSERT_NE(noColoring, nullptr);
    EXPECT_EQ(noColoring->getPhysicsData(), nullptr);
    // Type 0 looks for its object under "disk". The members under "rectangle" are complete, but
    // the key does not belong to the type, so they are not used.
    const auto wrongKey = makePart(part(0, "rectangle", kBody));
    ASSERT_NE(wrongKey, nullptr);
    EXPECT_EQ(wrongKey->getPhysicsData(), nullptr);

    // Kinds beyond 7 have no record.
    const auto unknown = makePart(part(8, "disk", kBody));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getPhysicsData(), nullptr);

    // A rope without "pointList" has no points but still needs its connections.
    const std::string rope = kBase + R"(, "length": 100, "width": 2, "connectId1": 1, "connectX1": 0,
        "connectY1": 0, "connectId2": 2, "connectX2": 0)";
    // Only "connectY2" is missing here. The next part adds it with the value 5 and gets its data,
    // which shows that the absent "pointList" was not the cause.
    const auto ropeMissing = makePart(part(3, "rope", rope));
    ASSERT_NE(ropeMissing, nullptr);
    EXPECT_EQ(ropeMissing->getPhysicsData(), nullptr);
    const auto ropeFull = makePart(part(3, "rope", rope + R"(, "connectY2": 5)"));
    const auto* ropeData = ropeFull->getPhysicsDataAs<PhysicsRopeData>();
    ASSERT_NE(ropeData, nullptr);
    EXPECT_TRUE(ropeData->getPointList().empty());
    EXPECT_EQ(ropeData->getConnectY2(), 5);
}

TEST(PhysicsPartData, APartLackingOneOfItsOwnMembersIsNotMade) {
    const std::string full = part(0, "disk", kBody);
    // The complete text has to give a part first; otherwise a null in the loop would prove nothing
    // about the removed key.
    ASSERT_NE(makePart(full), nullptr);
    for (const char* key : {"id", "partType", "layerIndex", "name", "priority", "type"}) {
        SCOPED_TRACE(key);
        // Parsed anew for each key, so exactly one member is missing in each round.
        rapidjson::Document doc = parseJson(full);
        doc.RemoveMember(key);
        EXPECT_EQ(PhysicsPartData::create(doc), nullptr);
    }
    // "dispPriority" is optional.
    rapidjson::Document doc = parseJson(full);
    doc.AddMember("dispPriority", 12, doc.GetAllocator());
    EXPECT_EQ(PhysicsPartData::create(doc)->getDispPriority(), 12);
}

TEST(PhysicsPartData, OptionalConnectionPointsFlagsAndGroups) {
    const std::string pin = kBase + R"(, "width": 8, "height": 8, "upperId": 1, "upperX": 0, "upperY": 0,
        "lowerId": 2, "lowerX": 0, "lowerY": 0)";
    const auto plain = makePart(part(2, "pin", pin));
    // This pointer is read again near the end of the test, so the part is kept in a variable of
    // its own and not made as a temporary.
    const auto* plainPin = plain->getPhysicsDataAs<PhysicsPinData>();
    ASSERT_NE(plainPin, nullptr);
    EXPECT_EQ(plainPin->getUpperSubId(), PhysicsBaseData::NO_CONNECT_SUB_ID);
    EXPECT_EQ(plainPin->getLowerSubId(), -1);
    // Only the upper point is given. The lower one stays at -1, so the two are read independently.
    const auto withSub = makePart(part(2, "pin", pin + R"(, "upperSubId": 2)"));
    EXPECT_EQ(withSub->getPhysicsDataAs<PhysicsPinData>()->getUpperSubId(), 2);
    EXPECT_EQ(withSub->getPhysicsDataAs<PhysicsPinData>()->getLowerSubId(), -1);

    // Absent and empty group lists both give an empty list.
    EXPECT_TRUE(plainPin->getNonCollisionGroup().empty());
    const auto empty = makePart(part(2, "pin", pin + R"(, "nonCollisionGroup": [])"));
    EXPECT_TRUE(empty->getPhysicsDataAs<PhysicsPinData>()->getNonCollisionGroup().empty());
    const auto groups = makePart(part(2, "pin", pin + R"(, "nonCollisionGroup": [3, 1])"));
    // The list keeps the order of the file: 3 before 1, not sorted.
    EXPECT_EQ(groups->getPhysicsDataAs<PhysicsPinData>()->getNonCollisionGroup(), (std::vector<int>{3, 1}));

    // Only JSON true is a true flag.
    std::string numericFlag = pin;
    // The 16 characters are "coloring": true with its quotes. The pin is still made with the
    // number 1 in that place; only the flag turns out false.
    numericFlag.replace(numericFlag.find("\"coloring\": true"), 16, "\"coloring\": 1");
    const auto numeric = makePart(part(2, "pin", numericFlag));
    ASSERT_NE(numeric->getPhysicsData(), nullptr);
    EXPECT_FALSE(numeric->getPhysicsDataAs<PhysicsPinData>()->getColoring());
    EXPECT_TRUE(plainPin->getColoring());
    EXPECT_EQ(plainPin->getPlacementType(), PhysicsBaseData::EnumPlacement::Tile);

    const auto explosion = makePart(part(6, "explosion", kForceBase + R"(, "duration300": 150,
        "effectiveDistance": 200, "effectiveInfinite": false, "switchId": 1, "switchObjectId": 0,
        "switchQualifierId": 0, "keyId": 3)"));
    const auto* field = explosion->getPhysicsDataAs<PhysicsExplosionData>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getConnectSubId(), -1);
    EXPECT_EQ(field->getrangeType(), PhysicsForceBaseData::EnumRangeType::Band);
    EXPECT_FALSE(field->isFanShaped());
    EXPECT_EQ(field->getDuration300(), 150);
}

TEST(PhysicsPartData, ABandWiderThanTheRaysReachIsToldOnceAndKept) {
    struct Case {
        const char* name;
        std::string rangeMembers;
        bool told;
    };
    const Case cases[] = {
        {"a band of 2048", R"("rangeType": 1, "bandWidth": 2048)", false},
        {"a band of a million", R"("rangeType": 1, "bandWidth": 1000000)", true},
        {"a fan with a wide band width", R"("rangeType": 0, "bandWidth": 1000000)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string members = kForceBase;
        // The order of the two edits is free only while no row's band width starts with 64. The
        // new members stand before the old "bandWidth": 64, and a width such as 640 would be found
        // first by the next line, which would cut the wrong text.
        members.replace(members.find(R"("rangeType": 1)"), 14, c.rangeMembers);
        // Removes the original width, so the object does not hold two members named "bandWidth".
        members.replace(members.find(R"(, "bandWidth": 64)"), 17, "");
        // Made anew for each row, so the counts below cover this one part.
        LogCapture log;
        const auto made = makePart(part(7, "force", members + R"(, "attractiveForce": true,
            "constantForce": true, "distance": 100, "infinite": false, "attractiveForceSwitchId": 0,
            "attractiveForceSwitchObjectId": 0, "attractiveForceSwitchQualifierId": 0, "repulsiveForceSwitchId": 0,
            "repulsiveForceSwitchObjectId": 0, "repulsiveForceSwitchQualifierId": 0, "attractiveForceKeyId": 0,
            "repulsiveForceKeyId": 0)",
                                        9));
        const auto* field = made->getPhysicsDataAs<PhysicsForceData>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(log.count("physics part 9 \"p\": its band is 1000000 pixels wide; only its middle 2048 "
                            "pixels cast rays"),
                  c.told ? 1 : 0)
            << log.all();
        // The text counted above names a width of 1000000, so it could not catch a message about
        // the 2048 band. Requiring no log lines at all for the untold rows does, and for the told
        // row it rules out a second message.
        EXPECT_EQ(log.lines.size(), c.told ? 1u : 0u) << log.all();
    }
}

TEST(PhysicsRopeData, PointsWithFewerThanTwoNumbersReadMissingValuesAsZero) {
    const std::string rope = kBase + R"(, "length": 100, "width": 2, "connectId1": 1, "connectX1": 0,
        "connectY1": 0, "connectId2": 2, "connectX2": 0, "connectY2": 0,
        "pointList": [[1.5, 2.5], [7], [], 4, [3, 4, 5], ["a", 6]])";
    LogCapture log;
    const auto made = makePart(part(3, "rope", rope));
    const auto* data = made->getPhysicsDataAs<PhysicsRopeData>();
    ASSERT_NE(data, nullptr);
    // Each entry of the list gives one point, whatever its form, so the places of later points do
    // not shift. [7] gives 7, 0; the bare 4 gives 0, 0; [3, 4, 5] drops its 5; and ["a", 6] gives
    // 0, 6.
    const std::vector<PhysicsRopeData::Point> expected = {{1.5, 2.5}, {7, 0}, {0, 0}, {0, 0}, {3, 4}, {0, 6}};
    EXPECT_EQ(data->getPointList(), expected);
    EXPECT_EQ(data->getPointList()[0][PhysicsRopeData::POINT_Y], 2.5);
    EXPECT_TRUE(log.contains("fewer than two numbers"));
}

TEST(PhysicsPartData, ObjectListsAreKeyedByPriority) {
    const rapidjson::Document doc =
        parseJson("[" + part(0, "disk", kBody, 1, 5) + "," + part(1, "rectangle", kBody, 2, 3) + "," +
                  part(0, "disk", kBody, 3, 5) + "," + R"({"id": 4})" + "]");
    const IdTable<PhysicsPartData> table =
        PhysicsPartData::createTableByPriority(std::span<const rapidjson::Value>(doc.Begin(), doc.Size()));
    // Two parts of priority 5: the later is kept, and it is iterated last.
    ASSERT_EQ(table.size(), 2u);
    std::vector<std::pair<int64_t, int>> order;
    // Pairs each key with the part's id. Id 1 was replaced by id 3 under key 5, so the result is 3
    // with id 2 and then 5 with id 3.
    for (const auto& [key, p] : table) order.emplace_back(key, p->getId());
    EXPECT_EQ(order, (std::vector<std::pair<int64_t, int>>{{3, 2}, {5, 3}}));
}

}  // namespace
}  // namespace zerv::data
