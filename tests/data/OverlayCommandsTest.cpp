// The commands that open a message window, a scrolling text, a movie or an
// image: their fields from the file and from scripts, and the rule that
// places them (priority, priorityType and the older priorityMostFront).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "data/ObjectCommandScrollMessageShowData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Command = ObjectCommandData;
using Type = Command::EnumObjCommandType;

// static_cast checks nothing at run time, so K has to be the record class of c's own kind. Callers
// choose K inside the matching case of a switch over getCommandType(); any other class would read
// fields through an unrelated type.
template <class K>
const K& as(const Command& c) {
    return static_cast<const K&>(c);
}

// priority and priorityType of any of the four kinds.
Values placement(const Command& c) {
    // Each case casts to its own record class and reads the same two getters from it. The order,
    // priority and then its type, is the order of the file and script columns in kPriorityCases.
    switch (c.getCommandType()) {
        case Type::MessageShow: {
            const auto& k = as<ObjectCommandMessageShowData>(c);
            return values(k.getPriority(), k.getPriorityType());
        }
        case Type::ScrollMessageShow: {
            const auto& k = as<ObjectCommandScrollMessageShowData>(c);
            return values(k.getPriority(), k.getPriorityType());
        }
        case Type::MovieShow: {
            const auto& k = as<ObjectCommandMovieShowData>(c);
            return values(k.getPriority(), k.getPriorityType());
        }
        case Type::ImageShow: {
            const auto& k = as<ObjectCommandImageShowData>(c);
            return values(k.getPriority(), k.getPriorityType());
        }
        // Another kind gives an empty list. Each row of the table expects two values, so a record
        // of the wrong kind shows up as a failed comparison.
        default:
            return {};
    }
}

// Wraps bare members in the file form of a command. The key of the sub-object comes from
// getCommandTypeKey(), so it follows the type number written before it. The members go in
// verbatim, and an empty string gives an empty sub-object, as in the MovieShow row without
// members.
std::string commandJson(Type type, const std::string& members) {
    return R"({"id": 1, "commandType": )" + std::to_string(static_cast<int>(type)) + R"(, ")" +
           Command::getCommandTypeKey(type) + R"(": {)" + members + "}}";
}

// One row feeds both tests. The keys are quoted, which JSON demands and a script object literal
// also accepts, so the same text fits either form. Where the two result columns differ, an absent
// member is treated differently: a lone "priority": true on a message gives 0, 1 from the file and
// 1, 1 from a script.
struct PriorityCase {
    Type type;
    const char* members;  // file: sub-object members; script: the object literal's members
    Values file;          // priority, priorityType
    Values script;
};

// The same members on both roads. Messages take the old flag as priority
// (type 1); movies and images keep priority and take the flag as type 1 or 0.
const PriorityCase kPriorityCases[] = {
    {Type::MessageShow, R"("priorityMostFront": true)", {1, 1}, {1, 1}},
    {Type::ScrollMessageShow, R"("priorityMostFront": true)", {1, 1}, {1, 1}},
    {Type::MovieShow, R"("priority": false, "priorityMostFront": true)", {0, 1}, {0, 1}},
    {Type::ImageShow, R"("priority": true, "priorityMostFront": false)", {1, 0}, {1, 0}},
    {Type::ImageShow, R"("priorityMostFront": false)", {0, 0}, {0, 0}},
    // "priorityType" wins over the old flag on every kind.
    {Type::MessageShow, R"("priority": true, "priorityType": 2, "priorityMostFront": false)", {1, 2}, {1, 2}},
    {Type::MovieShow, R"("priority": true, "priorityType": 0, "priorityMostFront": true)", {1, 0}, {1, 0}},
    {Type::ScrollMessageShow, R"("priorityType": 0)", {0, 0}, {0, 0}},
    // Neither "priorityType" nor the flag. From the file the flag reads as
    // false (messages lose "priority", media get type 0); a script keeps
    // its defaults.
    {Type::MessageShow, R"("priority": true)", {0, 1}, {1, 1}},
    {Type::ImageShow, R"("priority": true)", {1, 0}, {1, 1}},
    {Type::MovieShow, "", {0, 0}, {0, 1}},
    {Type::ScrollMessageShow, "", {0, 1}, {0, 1}},
};

TEST(OverlayCommands, PriorityFromTheProjectFile) {
    for (const PriorityCase& c : kPriorityCases) {
        const std::string json = commandJson(c.type, c.members);
        SCOPED_TRACE(json);
        const auto command = Command::create(parseJson(json));
        // This check is fatal because the next line dereferences the command. It ends the whole
        // test, so the rows after a failing one are not run.
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(placement(*command), c.file);
    }
}

using OverlayCommandsFromScripts = test::ScriptObjects;

TEST_F(OverlayCommandsFromScripts, PriorityFromScripts) {
    for (const PriorityCase& c : kPriorityCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        // The object stays rooted while createFromScript reads it, since SpiderMonkey may collect
        // an unrooted object whenever a call allocates. The table holds bare members, so the
        // braces are added here.
        JS::RootedObject o(cx(), object(std::string("{") + c.members + "}"));
        // The literal carries no "commandType", so the kind is passed as an argument; on the file
        // road it is part of the JSON.
        const auto command = Command::createFromScript(c.type, cx(), o);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(placement(*command), c.script);
    }
}

// The argument order is the column order of the expected rows, 37 values long, so a getter added
// or moved here has to be matched in each MessageShow row of both field tests. The margins stand
// before the two alignments, at places 27 and 28. Priority is left out because placement() covers
// it.
Values message(const ObjectCommandMessageShowData& k) {
    return values(k.getTextFlag(), k.getTextId(), k.getVariableObjectId(), k.getVariableQualifierId(),
                  k.getVariableId(), k.getFontId(), k.getDigitFlag(), k.getDigits(), k.getZeroPadding(), k.getComma(),
                  k.getWithoutDecimalPlaces(), k.getColorA(), k.getColorR(), k.getColorG(), k.getColorB(),
                  k.getWindowType(), k.getTemplateId(), k.getImageId(), k.getWindowTransparency(),
                  k.getWindowWidth(), k.getWindowHeight(), k.getPositionType(), k.getUseConnect(), k.getConnectId(),
                  k.getAdjustX(), k.getAdjustY(), k.getTopBottomMargin(), k.getLeftRightMargin(), k.getHorzAlign(),
                  k.getVertAlign(), k.getDuration300(), k.getDurationUnlimited(), k.getActionChangeHide(),
                  k.getCloseByKey(), k.getKeyId(), k.getObjectStop(), k.getGameStop());
}

// Gives 26 values. Unlike in message(), the horizontal alignment comes before the margins: the 1,
// 2, 2, 8, 9 in the file row are adjustX 1, adjustY 2, horzAlign 2 and the margins 8 and 9.
Values scroll(const ObjectCommandScrollMessageShowData& k) {
    return values(k.getTextId(), k.getColorA(), k.getColorR(), k.getColorG(), k.getColorB(), k.getBackgroundType(),
                  k.getTemplateId(), k.getImageId(), k.getBackgroundTransparency(), k.getBackgroundWidth(),
                  k.getBackgroundHeight(), k.getPositionType(), k.getUseConnect(), k.getConnectId(), k.getAdjustX(),
                  k.getAdjustY(), k.getHorzAlign(), k.getTopBottomMargin(), k.getLeftRightMargin(),
                  k.getScrollSpeed(), k.getScrollUp(), k.getActionChangeHide(), k.getSpeedUpByKey(), k.getKeyId(),
                  k.getObjectStop(), k.getGameStop());
}

// Gives 17 values, with the vertical alignment before the horizontal one, the reverse of
// message(). In the file row the 1, 2 after connect id -1 are therefore vertAlign 1 and horzAlign
// 2.
Values movie(const ObjectCommandMovieShowData& k) {
    return values(k.getMovieId(), k.getLoop(), k.getVolume(), k.getDefaultSize(), k.getWidth(), k.getHeight(),
                  k.getPositionType(), k.getUseConnect(), k.getConnectId(), k.getVertAlign(), k.getHorzAlign(),
                  k.getAdjustX(), k.getAdjustY(), k.getHideOnObjectActionChange(), k.getStopObject(),
                  k.getStopGame(), k.getFillBlack());
}

// Also gives 17 values, so the length of a row does not tell an image from a movie; the meaning of
// the places differs from the second one on.
Values image(const ObjectCommandImageShowData& k) {
    return values(k.getImageId(), k.getDefaultSize(), k.getWidth(), k.getHeight(), k.getPositionType(),
                  k.getUseConnect(), k.getConnectId(), k.getVertAlign(), k.getHorzAlign(), k.getAdjustX(),
                  k.getAdjustY(), k.getDuration300(), k.getDurationUnlimited(), k.getHideOnObjectActionChange(),
                  k.getCloseByOk(), k.getStopObject(), k.getStopGame());
}

// Picks the list by the record's own kind, not by the kind a test asked for. The order of values
// is set by the four functions above, and an unexpected kind gives an empty list that matches no
// row.
Values fields(const Command& c) {
    switch (c.getCommandType()) {
        case Type::MessageShow:
            return message(as<ObjectCommandMessageShowData>(c));
        case Type::ScrollMessageShow:
            return scroll(as<ObjectCommandScrollMessageShowData>(c));
        case Type::MovieShow:
            return movie(as<ObjectCommandMovieShowData>(c));
        case Type::ImageShow:
            return image(as<ObjectCommandImageShowData>(c));
        default:
            return {};
    }
}

// The two tests using this fill members differently: the file test gives bare members, which
// commandJson() wraps, while the script test gives a complete object literal with its braces.
struct FieldCase {
    Type type;
    const char* members;
    Values expected;
};

// An absent key reads as 0 or false from the file, not as the script default. The second message
// row names three keys, and the other 34 places are 0, including the colours and the duration that
// a script would set to 255 and 300.
TEST(OverlayCommands, FieldsFromTheProjectFile) {
    const FieldCase cases[] = {
        // Without the margin keys the margins are 0.
        {Type::MessageShow,
         R"("textFlag": false, "textId": 3, "variableObjectId": 0, "variableQualifierId": -1, "variableId": 4,
            "fontId": 2, "digitFlag": true, "digits": 5, "zeroPadding": true, "comma": true, "colorA": 200,
            "colorR": 10, "colorG": 20, "colorB": 30, "windowType": -1, "templateId": 2, "imageId": 6,
            "windowTransparency": 25, "windowWidth": 320, "windowHeight": 64, "positionType": 1, "useConnect": true,
            "connectId": 1, "adjustX": -3, "adjustY": 4, "horzAlign": 1, "vertAlign": 2, "duration300": 600,
            "durationUnlimited": true, "actionChangeHide": true, "closeByKey": true, "keyId": 7, "objectStop": true,
            "gameStop": true)",
         {0, 3, 0, -1, 4, 2, 1, 5, 1, 1, 0, 200, 10, 20, 30, -1, 2, 6, 25, 320, 64, 1, 1, 1, -3, 4, 0, 0, 1, 2, 600,
          1, 1, 1, 7, 1, 1}},
        {Type::MessageShow, R"("withoutDecimalPlaces": true, "topBottomMargin": 4, "leftRightMargin": 6)",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 6, 0, 0, 0,
          0, 0, 0, 0, 0, 0}},
        {Type::ScrollMessageShow,
         R"("textId": 2, "colorA": 1, "colorR": 2, "colorG": 3, "colorB": 4, "backgroundType": 1, "templateId": 0,
            "imageId": 5, "backgroundTransparency": 10, "backgroundWidth": 100, "backgroundHeight": 50,
            "positionType": 0, "useConnect": true, "connectId": 3, "adjustX": 1, "adjustY": 2, "topBottomMargin": 8,
            "leftRightMargin": 9, "horzAlign": 2, "scrollSpeed": 2.5, "scrollUp": true, "actionChangeHide": true,
            "speedUpByKey": true, "keyId": 4, "objectStop": true, "gameStop": false)",
         {2, 1, 2, 3, 4, 1, 0, 5, 10, 100, 50, 0, 1, 3, 1, 2, 2, 8, 9, 2.5, 1, 1, 1, 4, 1, 0}},
        {Type::MovieShow,
         R"("movieId": 1, "loop": true, "volume": 70, "defaultSize": true, "width": 640, "height": 360,
            "positionType": 1, "useConnect": false, "connectId": -1, "vertAlign": 1, "horzAlign": 2, "adjustX": 5,
            "adjustY": 6, "hideOnObjectActionChange": true, "stopObject": true, "stopGame": true, "fillBlack": true)",
         {1, 1, 70, 1, 640, 360, 1, 0, -1, 1, 2, 5, 6, 1, 1, 1, 1}},
        // Alignment and the action-change flag are optional for images.
        {Type::ImageShow,
         R"("imageId": 4, "defaultSize": false, "width": 32, "height": 16, "positionType": 0, "useConnect": true,
            "connectId": 2, "adjustX": 7, "adjustY": 8, "duration300": 90, "durationUnlimited": true,
            "closeByOk": true, "stopObject": false, "stopGame": true)",
         {4, 0, 32, 16, 0, 1, 2, 0, 0, 7, 8, 90, 1, 0, 1, 0, 1}},
        {Type::ImageShow, R"("vertAlign": 2, "horzAlign": 1, "hideOnObjectActionChange": true)",
         {0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const FieldCase& c : cases) {
        const std::string json = commandJson(c.type, c.members);
        SCOPED_TRACE(json);
        const auto command = Command::create(parseJson(json));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(fields(*command), c.expected);
    }
}

// An empty literal shows the defaults, and the rows with members show that a given member changes
// its own place only. In the second message row textFlag goes from 1 to 0, windowType from 0 to
// -1, topBottomMargin from 10 to 2 and keyId from -1 to 3, while leftRightMargin stays 10.
TEST_F(OverlayCommandsFromScripts, FieldsTakeTheScriptDefaults) {
    const FieldCase cases[] = {
        // Margins 10, a 256 by 256 window on template 0.
        {Type::MessageShow, "{}",
         {1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, -1, 0, 256, 256, 0, 0, -1, 0, 0, 10, 10,
          0, 0, 300, 0, 0, 0, -1, 0, 0}},
        {Type::MessageShow, "{textFlag: false, topBottomMargin: 2, windowType: -1, keyId: 3}",
         {0, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 255, 255, 255, 255, -1, 0, -1, 0, 256, 256, 0, 0, -1, 0, 0, 2, 10,
          0, 0, 300, 0, 0, 0, 3, 0, 0}},
        // Upwards at speed 1.0 on template 1 with a 256 by 256 background.
        {Type::ScrollMessageShow, "{}",
         {-1, 255, 255, 255, 255, 0, 1, -1, 0, 256, 256, 0, 0, -1, 0, 0, 0, 10, 10, 1, 1, 0, 0, -1, 0, 0}},
        {Type::ScrollMessageShow, "{scrollSpeed: 0.5, scrollUp: false}",
         {-1, 255, 255, 255, 255, 0, 1, -1, 0, 256, 256, 0, 0, -1, 0, 0, 0, 10, 10, 0.5, 0, 0, 0, -1, 0, 0}},
        {Type::MovieShow, "{}", {-1, 0, 100, 1, 256, 256, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Type::ImageShow, "{}", {-1, 1, 256, 256, 0, 0, -1, 0, 0, 0, 0, 300, 0, 0, 0, 0, 0}},
        {Type::ImageShow, "{imageId: 3, duration300: 30, durationUnlimited: true, closeByOk: true}",
         {3, 1, 256, 256, 0, 0, -1, 0, 0, 0, 0, 30, 1, 0, 1, 0, 0}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        JS::RootedObject o(cx(), object(c.members));
        const auto command = Command::createFromScript(c.type, cx(), o);
        ASSERT_NE(command, nullptr);
        // Checked apart from the fields because fields() follows the kind the record reports. A
        // wrong kind is named here directly instead of appearing only as a puzzling list of
        // values.
        EXPECT_EQ(command->getCommandType(), c.type);
        EXPECT_EQ(fields(*command), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
