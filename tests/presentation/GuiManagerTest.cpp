/*
 * Checks the on-screen message windows, scrolling messages, gauges and parameter texts, from
 * number formatting up to drawn pixels. Most tests create objects in the fixture's scene, hand
 * command data to the shared GUI manager, step it by one fixed frame at a time and then look at
 * its list, at parents, positions or shown strings. The manager's list is the state that the tests
 * and helpers share, and several helpers look at entry 0, so a test that opens windows in turn
 * empties the list between them. Later groups drive the whole scene, the input manager or a real
 * GL window instead of the manager alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/GLTestWindow.h"
#include "input/ControllerTestSupport.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/EffectManager.h"
#include "presentation/ActionCommandScrollMessageTextUi.h"
#include "presentation/GuiTestProject.h"
#include "presentation/ObjectParameterGaugeUi.h"
#include "presentation/ObjectParameterTextUi.h"

namespace {

using guitest::GuiFixture;
using zerv::ActionCommandMessageTextUi;
using zerv::data::ObjectCommandMessageShowData;

// Starts from an empty JSON object and sets the five formatting fields itself, so the expected
// texts do not depend on what the command reads from its JSON. The arguments come in the order of
// the columns of Case below, after the value.
engine::RefPtr<ObjectCommandMessageShowData> format(bool digitFlag, int digits, bool zeroPadding, bool comma,
                                                    bool withoutDecimals) {
    rapidjson::Document doc;
    doc.Parse("{}");
    auto data = ObjectCommandMessageShowData::create(doc);
    data->setDigitFlag(digitFlag);
    data->setDigits(digits);
    data->setZeroPadding(zeroPadding);
    data->setComma(comma);
    data->setWithoutDecimalPlaces(withoutDecimals);
    return data;
}

// Each row goes through one call. With digits 3, 1234.5 keeps the last three digits of its whole
// part and gives 234.50; with digits 6 and zero padding the whole part becomes 001234 first and
// 001,234 after it. The comma never lands behind a minus sign: -1234.5 gives -1,234.50.
TEST(MessageValueFormat, DigitsCommasAndTwoDecimalsCutFromTheSixDecimalPrintout) {
    struct Case {
        double value;
        bool digitFlag;
        int digits;
        bool zeroPadding;
        bool comma;
        bool withoutDecimals;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1234.5, false, 0, false, true, false, "1,234.50"},
        {1234.5, true, 3, false, false, false, "234.50"},
        {1234.5, true, 6, true, true, false, "001,234.50"},  // zero fill before the commas
        {-5, false, 0, false, false, false, "-5.00"},
        {-5, false, 0, false, false, true, "-5"},
        {2.999, false, 0, false, false, false, "2.99"},      // cut, not rounded
        {2.9999999, false, 0, false, false, false, "3.00"},  // the printout already rounded
        {12.5, true, 0, false, false, false, "50"},          // digits 0 empty the whole part
        {-12.5, true, 0, false, false, false, "50"},
        {1234567, false, 0, false, true, true, "1,234,567"},
        {-1234.5, false, 0, false, true, false, "-1,234.50"},
        {nan, false, 0, false, false, false, ""},
    };
    for (const Case& c : cases) {
        // Only the value is traced, so rows that share one, such as the three for 1234.5, are told
        // apart by the expected text in the failure message.
        SCOPED_TRACE(c.value);
        const auto data = format(c.digitFlag, c.digits, c.zeroPadding, c.comma, c.withoutDecimals);
        EXPECT_EQ(ActionCommandMessageTextUi::formatValue(c.value, *data), c.text);
    }
}

// Guards the extreme lengths: a buffer or digit loop sized for ordinary numbers would cut or
// overrun here. 309 digits form 103 groups of three, hence 102 commas, and the whole text has 414
// characters.
TEST(MessageValueFormat, TheLargestDoublePrintsWhole) {
    const auto data = format(false, 0, false, true, false);
    const std::string text = ActionCommandMessageTextUi::formatValue(1e308, *data);
    // 309 digits (the double's exact value), 102 commas, the point and two
    // decimals.
    EXPECT_EQ(text.size(), 309u + 102u + 3u);
    EXPECT_EQ(text.substr(0, 4), "100,");
    // 1e308 has no exact double, so its last digits are those of the nearest one and not zeros.
    // The ending shows that the digits come from the stored value.
    EXPECT_EQ(text.substr(text.size() - 7), ",336.00");
    // Four digits keep 8336, the end of the whole part, and the minus sign stays in front. That
    // differs from digits 0 in the table above, where the sign goes with the whole part.
    EXPECT_EQ(ActionCommandMessageTextUi::formatValue(-1e308, *format(true, 4, false, false, true)), "-8336");
    // A digit count from a broken command pads only as far as a double goes.
    EXPECT_EQ(ActionCommandMessageTextUi::formatValue(7, *format(true, 2000000000, true, false, true)).size(), 400u);
}

// Unlike the message format, this one chooses the decimals by the value: 7 stays 7, while 7.5 gets
// two places. 7.005 is not whole, so it keeps its point even though the two places left after the
// cut are zeros.
TEST(ParameterValueFormat, WholeValuesWithoutDecimalsOthersWithTwoCut) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{7, "7"}, {7.5, "7.50"}, {7.005, "7.00"}, {-3.25, "-3.25"}, {-0.5, "-0.50"}, {0, "0"},
                 {std::numeric_limits<double>::quiet_NaN(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(zerv::ObjectParameterTextUi::formatValue(c.value), c.text);
    }
    // The value is whole, so the text is the digits alone, with neither commas nor decimals.
    EXPECT_EQ(zerv::ObjectParameterTextUi::formatValue(1e308).size(), 309u);
}

class GuiManagerTest : public GuiFixture {};

// Two windows with different stops are followed over two updates. A window that finishes stays in
// the list, and its stop request stays in force, until the update after the one that closed it.
TEST_F(GuiManagerTest, StopRequestsCountForTheFrameAWindowClosesAndClearTheNext) {
    zerv::Object* hero = make(guitest::HERO);
    ASSERT_TRUE(hero);
    auto stopsObjects = message();
    stopsObjects->setObjectStop(true);
    // This window outlasts both updates, so the object stop must still be set at the end, when the
    // game stop is already cleared.
    stopsObjects->setDurationUnlimited(true);
    auto stopsGame = message();
    stopsGame->setGameStop(true);
    stopsGame->setDuration300(5);  // less than one frame
    gui()->addActionCommandMessageGui(hero, stopsObjects.get());
    gui()->addActionCommandMessageGui(hero, stopsGame.get());
    ASSERT_EQ(gui()->getGuiList().size(), 2u);
    auto* gameStopper = dynamic_cast<zerv::Gui*>(gui()->getGuiList()[1].get());
    ASSERT_TRUE(gameStopper);
    EXPECT_TRUE(gameStopper->getObjectStop()) << "stopping the game stops the objects too";

    // A node that is no GUI is dropped by the next update.
    auto list = gui()->getGuiList();
    // The local list is a copy, so the foreign node reaches the manager only through setGuiList.
    // The list then holds three entries, and the size of two after the first update shows that the
    // node went while the finished window stayed.
    list.push_back(engine::Node::create());
    gui()->setGuiList(list);

    gui()->update(objecttest::kFrame);
    EXPECT_TRUE(gui()->getObjectStop());
    EXPECT_TRUE(gui()->getGameStop()) << "the window that closed this frame still counts";
    EXPECT_TRUE(gameStopper->isDelete());
    EXPECT_EQ(gui()->getGuiList().size(), 2u);
    EXPECT_EQ(gameStopper->getParent(), hero);

    gui()->update(objecttest::kFrame);
    EXPECT_TRUE(gui()->getObjectStop());
    EXPECT_FALSE(gui()->getGameStop());
    EXPECT_EQ(gui()->getGuiList().size(), 1u);
    // The local list copied above still holds the window, so the pointer can be used after the
    // manager has let it go.
    EXPECT_EQ(gameStopper->getParent(), nullptr) << "a finished window is taken out of the tree";
}

// Three windows cover the cases: one of hero alone, one of hero with other as its locked object,
// and one of other alone. Removing other takes the last two and leaves the first. Passing null
// empties the list but leaves the parent links as they are.
TEST_F(GuiManagerTest, RemovingByObjectDetachesItsWindowsAndThoseOfItsLockedObjectButNullOnlyEmpties) {
    zerv::Object* hero = make(guitest::HERO);
    zerv::Object* other = make(guitest::HERO, engine::Vec2(300, 100));
    ASSERT_TRUE(hero && other);
    auto data = message();
    gui()->addActionCommandMessageGui(hero, data.get());
    gui()->addActionCommandMessageGui(hero, other, data.get());
    gui()->addActionCommandMessageGui(other, data.get());
    ASSERT_EQ(gui()->getGuiList().size(), 3u);
    // These references keep the windows alive once the manager drops them, so their parents can
    // still be read below.
    const engine::RefPtr<engine::Ref> own = gui()->getGuiList()[0];
    const engine::RefPtr<engine::Ref> overOther = gui()->getGuiList()[1];
    const engine::RefPtr<engine::Ref> ofOther = gui()->getGuiList()[2];

    gui()->removeGui(other);
    ASSERT_EQ(gui()->getGuiList().size(), 1u);
    EXPECT_EQ(gui()->getGuiList()[0], own);
    EXPECT_EQ(static_cast<zerv::Gui*>(overOther.get())->getParent(), nullptr);
    EXPECT_EQ(static_cast<zerv::Gui*>(ofOther.get())->getParent(), nullptr);

    gui()->removeGui(nullptr);
    EXPECT_TRUE(gui()->getGuiList().empty());
    EXPECT_EQ(static_cast<zerv::Gui*>(own.get())->getParent(), hero) << "null empties without detaching";
}

// Clearing by scene both empties the list and takes the window off its object, in contrast to
// removeGui with null, which leaves it attached.
TEST_F(GuiManagerTest, ClearingTheSceneDetachesTheGuisOfItsObjects) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = message();
    gui()->addActionCommandMessageGui(hero, data.get());
    const engine::RefPtr<engine::Ref> window = gui()->getGuiList()[0];
    gui()->clearGui(scene.get());
    EXPECT_TRUE(gui()->getGuiList().empty());
    EXPECT_EQ(static_cast<zerv::Gui*>(window.get())->getParent(), nullptr);
}

// Three inputs fail at creation: a text id without a text, the id -1, and a font id without a
// font. None of them may leave a half-made entry in the list.
TEST_F(GuiManagerTest, AMissingTextOrFontMakesNoWindow) {
    zerv::Object* hero = make(guitest::HERO);
    auto missingText = message();
    missingText->setTextId(99);
    auto noTextId = message();
    noTextId->setTextId(-1);
    auto missingFont = message();
    // With the text flag off the window displays a variable and needs no text, so the missing font
    // is what prevents it.
    missingFont->setTextFlag(false);
    missingFont->setFontId(12);
    for (auto* data : {missingText.get(), noTextId.get(), missingFont.get()}) {
        gui()->addActionCommandMessageGui(hero, data);
    }
    EXPECT_TRUE(gui()->getGuiList().empty());
}

// --- message windows ---------------------------------------------------------------------

class MessageWindowTest : public GuiFixture {
protected:
    // Updates until the first GUI finishes; the number of updates, or -1
    // after limit.
    static int updatesUntilClosed(int limit) {
        // Takes entry 0, so the list must not be empty and the window under test must come first.
        // The pointer stays usable up to the return because a window that closes is dropped only
        // by the following update, which this loop does not run.
        auto* window = dynamic_cast<zerv::Gui*>(gui()->getGuiList().at(0).get());
        for (int n = 1; n <= limit; ++n) {
            gui()->update(objecttest::kFrame);
            if (window->isDelete()) return n;
        }
        return -1;
    }
};

// Each block opens one window and counts updates. Blocks that are followed by another end by
// emptying the list, since the helper would otherwise go on watching the old window at entry 0.
TEST_F(MessageWindowTest, ClosesByDurationOrActionChange) {
    zerv::Object* hero = make(guitest::HERO);
    ASSERT_TRUE(hero);
    {
        SCOPED_TRACE("duration 300 at 1/60 s");
        gui()->addActionCommandMessageGui(hero, message().get());
        // 300 duration units last 60 updates of 1/60 s, which makes five units for each frame.
        EXPECT_EQ(updatesUntilClosed(100), 60);
        gui()->removeGui(nullptr);
    }
    {
        SCOPED_TRACE("action change");
        auto data = message();
        data->setDurationUnlimited(true);
        data->setActionChangeHide(true);
        gui()->addActionCommandMessageGui(hero, data.get());
        // Three updates without a change come first, to show that the window does not close just
        // because the option is set. The switch to another action then closes it at the next
        // update.
        EXPECT_EQ(updatesUntilClosed(3), -1);
        hero->setCurrentObjectAction(hero->getObjectAction(2));
        EXPECT_EQ(updatesUntilClosed(3), 1);
        gui()->removeGui(nullptr);
    }
    {
        SCOPED_TRACE("unlimited");
        auto data = message();
        data->setDurationUnlimited(true);
        gui()->addActionCommandMessageGui(hero, data.get());
        EXPECT_EQ(updatesUntilClosed(400), -1);
    }
}

// Without priority the window hangs on its object and the type is ignored. With priority the type
// picks the parent: 0 the scene background, 1 scene layer 1, 2 the menu layer 99999. The windows
// pile up in the list over the rows, so the newest is taken from the back.
TEST_F(MessageWindowTest, AttachmentFollowsThePriorityType) {
    zerv::Object* hero = make(guitest::HERO);
    struct Case {
        bool priority;
        int type;
        engine::Node* parent;
    };
    const Case cases[] = {
        {false, 0, hero},
        {true, 0, scene->getSceneBackground()},
        {true, 1, scene->getSceneLayer(1)},
        {true, 2, scene->getMenuLayer(99999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto data = message();
        data->setPriority(c.priority);
        data->setPriorityType(c.type);
        gui()->addActionCommandMessageGui(hero, data.get());
        auto* window = dynamic_cast<zerv::Gui*>(gui()->getGuiList().back().get());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->getParent(), c.parent);
        // The z order matters where the window shares the scene layer with other nodes, and is
        // checked for that row alone.
        if (c.type == 1 && c.priority) {
            EXPECT_EQ(window->getLocalZOrder(), 1001);
        }
    }
}

// Covers two things for a window that shows a variable: the text is formatted anew from the
// current value in each update, and the text node is placed by the alignment while the window node
// is placed by the object.
TEST_F(MessageWindowTest, AVariableDisplayFollowsItsValueAndTheTextBoxStartsAtTheAlignedEdge) {
    zerv::Object* hero = make(guitest::HERO, engine::Vec2(200, 100));
    auto data = message();
    data->setTextFlag(false);
    // Object id 0 together with variable 1 reads the common variable that the test changes below
    // through common(1). Its first display, 50.00, is the value it starts with.
    data->setVariableObjectId(0);
    data->setVariableId(1);
    data->setHorzAlign(ObjectCommandMessageShowData::EnumHorzAlign::Left);
    data->setVertAlign(ObjectCommandMessageShowData::EnumVertAlign::Top);
    data->setAdjustX(5);
    data->setAdjustY(7);
    gui()->addActionCommandMessageGui(hero, data.get());
    auto* window = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(0).get());
    ASSERT_TRUE(window);
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(window->getTextGui()->getString(), "50.00");
    common(1)->setValue(1.5);
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(window->getTextGui()->getString(), "1.50");

    // The window sits at the object's centre moved by the adjustment (y up
    // on screen); the text node's origin on the window's top-left corner.
    const engine::Vec2 centre = zerv::Scene::getPositionCocos2dFromScene(hero->getCenterPosition());
    // The scene's y axis points down and the screen's points up, so the adjustment of 7 is
    // subtracted after the conversion. Truncation to whole pixels comes last, after the adjustment
    // has been added.
    const engine::Vec2 expected(std::trunc(centre.x + 5), std::trunc(centre.y - 7));
    EXPECT_EQ(window->getMessageWindowNode()->getPosition(), expected);
    // The window is 100 by 40 around its position, so its top-left corner lies 50 to the left and
    // 20 up.
    EXPECT_EQ(window->getTextGui()->getPosition(), expected + engine::Vec2(-50, 20));
}

// The same data is used twice. For an object in the scene the window goes to the top-left corner
// of the camera's view; for one on a menu layer it goes to the top-left corner of the screen,
// whatever the camera's position.
TEST_F(MessageWindowTest, ScreenPlacementIsTheViewsTopLeftOrTheMenuScenesTop) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = message();
    data->setPositionType(static_cast<ObjectCommandMessageShowData::EnumPosition>(2));
    gui()->addActionCommandMessageGui(hero, data.get());
    auto* window = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(0).get());
    gui()->update(objecttest::kFrame);
    const engine::Vec2 camera = scene->getCamera()->getPosition();
    const engine::Size screen = scene->getCamera()->getScreenSize();
    // The camera's position is the middle of the view. Only that position is truncated, and half
    // the screen size is applied afterwards: on a 640 by 480 screen with the camera at (400.7,
    // 300.2) the corner would be (80, 540).
    EXPECT_EQ(window->getMessageWindowNode()->getPosition(),
              engine::Vec2(std::trunc(camera.x) - screen.width / 2, std::trunc(camera.y) + screen.height / 2));

    zerv::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_TRUE(menu);
    // The last argument puts the object on the menu layer, which is what switches the placement.
    zerv::Object* icon = make(guitest::HERO, engine::Vec2(10, 10), -1, menu);
    ASSERT_TRUE(icon);
    gui()->addActionCommandMessageGui(icon, data.get());
    auto* menuWindow = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().back().get());
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(menuWindow->getMessageWindowNode()->getPosition(), engine::Vec2(0, screen.height));
}

// Both windows belong to hero and have no time limit, so a closed one can only be explained by its
// locked object being null. The other must sit at the target's centre, not at hero's.
TEST_F(MessageWindowTest, AWindowOverALockedObjectClosesWithoutIt) {
    zerv::Object* hero = make(guitest::HERO);
    zerv::Object* target = make(guitest::HERO, engine::Vec2(300, 200));
    auto data = message();
    data->setPositionType(ObjectCommandMessageShowData::EnumPosition::LockedObjects);
    data->setDurationUnlimited(true);
    gui()->addActionCommandMessageGui(hero, target, data.get());
    gui()->addActionCommandMessageGui(hero, nullptr, data.get());
    auto* over = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(0).get());
    auto* without = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(1).get());
    gui()->update(objecttest::kFrame);
    EXPECT_FALSE(over->isDelete());
    EXPECT_TRUE(without->isDelete());
    const engine::Vec2 centre = zerv::Scene::getPositionCocos2dFromScene(target->getCenterPosition());
    EXPECT_EQ(over->getMessageWindowNode()->getPosition(), engine::Vec2(std::trunc(centre.x), std::trunc(centre.y)));
}

TEST_F(MessageWindowTest, AnImageBackgroundWithoutItsImageKeepsTheWindowAndLogsOnce) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = message();
    data->setWindowType(ObjectCommandMessageShowData::EnumWindow::Image);
    data->setImageId(42);
    // The capture has to exist before the window is added, because the line is written while the
    // window is being made; no update runs in this test.
    objecttest::LogCapture log;
    gui()->addActionCommandMessageGui(hero, data.get());
    ASSERT_EQ(gui()->getGuiList().size(), 1u);
    auto* window = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(0).get());
    // The window falls back to its ordinary size of 100 by 40 with no child node for the missing
    // picture.
    EXPECT_EQ(window->getMessageWindowNode()->getContentSize(), engine::Size(100, 40));
    EXPECT_TRUE(window->getMessageWindowNode()->getChildren().empty());
    EXPECT_EQ(log.count("image 42"), 1);
}

// --- scrolling messages --------------------------------------------------------------------

TEST_F(MessageWindowTest, AScrollingMessageRunsFromBelowTheTextBlockToAboveTheWindow) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = scroll();
    gui()->addActionCommandScrollMessageGui(hero, nullptr, data.get());
    ASSERT_EQ(gui()->getGuiList().size(), 1u);
    auto* message = dynamic_cast<zerv::ActionCommandScrollMessageTextUi*>(gui()->getGuiList().at(0).get());
    ASSERT_TRUE(message);
    const float block = static_cast<float>(message->getTextGui()->getRealHeight());
    // A text block without height would let the offset checks below pass without any text having
    // been laid out.
    ASSERT_GT(block, 0.0f);
    EXPECT_EQ(message->getScrollOffset(), 10 + block);
    EXPECT_EQ(message->getScrollEnd(), -190.0f);
    // The offset moves 2 for each update, and a last partial step counts as a whole one. A block
    // 25 high would run from 35 to -190, a way of 225, and take 113 updates.
    const int expected = static_cast<int>(std::ceil((10 + block + 190) / 2));
    EXPECT_EQ(updatesUntilClosed(1000), expected);
    EXPECT_LE(message->getScrollOffset(), -190.0f);
}

// The upward flag swaps start and end and makes the speed add to the offset: one update at speed 3
// goes from -190 to -187.
TEST_F(MessageWindowTest, AScrollingMessageUpwardsStartsBelowTheWindow) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = scroll();
    data->setScrollUp(true);
    data->setScrollSpeed(3);
    gui()->addActionCommandScrollMessageGui(hero, nullptr, data.get());
    auto* message = dynamic_cast<zerv::ActionCommandScrollMessageTextUi*>(gui()->getGuiList().at(0).get());
    ASSERT_TRUE(message);
    const float block = static_cast<float>(message->getTextGui()->getRealHeight());
    EXPECT_EQ(message->getScrollOffset(), -190.0f);
    EXPECT_EQ(message->getScrollEnd(), 10 + block);
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(message->getScrollOffset(), -187.0f);
}

// A speed that never brings the offset to its end (0, the wrong sign, not a
// number, too small to move a float) closes the message at its first update
// with one line, instead of leaving it, and a game it stops, for good.
TEST_F(MessageWindowTest, AScrollingMessageThatWouldNeverReachItsEndClosesWithALogLine) {
    struct Case {
        double speed;
        bool up;
    };
    // Downwards the speed is subtracted and upwards it is added, so -2 moves away from the end in
    // both directions. 1e-30 has the right sign, but added to -190 in a float it changes nothing,
    // so a test of the sign alone would miss it.
    const Case cases[] = {{0.0, false}, {-2.0, false}, {-2.0, true},
                          {std::numeric_limits<double>::quiet_NaN(), false}, {1e-30, true}};
    zerv::Object* hero = make(guitest::HERO);
    for (const Case& c : cases) {
        // to_string prints 1e-30 as 0.000000, the same as the zero row, so the direction is what
        // tells these two apart.
        SCOPED_TRACE(std::to_string(c.speed) + (c.up ? " up" : " down"));
        auto data = scroll();
        data->setScrollUp(c.up);
        data->setScrollSpeed(c.speed);
        // A new capture for each row keeps the count at one line for that row's message.
        objecttest::LogCapture log;
        gui()->addActionCommandScrollMessageGui(hero, nullptr, data.get());
        ASSERT_EQ(gui()->getGuiList().size(), 1u);
        EXPECT_EQ(updatesUntilClosed(5), 1);
        EXPECT_EQ(log.count("does not move it towards its end; it closes"), 1);
        gui()->update(objecttest::kFrame);  // drops the closed message
        ASSERT_TRUE(gui()->getGuiList().empty());
    }
}

// --- parameter displays --------------------------------------------------------------------

class ParameterDisplayTest : public GuiFixture {
protected:
    // The extent of the triangles of one colour drawn by the node.
    static engine::Rect extentOf(const engine::DrawNode* node, const engine::Color4B& colour) {
        // The bounds start inside out, so a colour that is not drawn leaves minX above maxX and
        // gives an empty rectangle. The gauge test relies on this for a bar of width 0. Alpha
        // takes no part in the match.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& vertex : node->getVertices()) {
            if (vertex.colors.r != colour.r || vertex.colors.g != colour.g || vertex.colors.b != colour.b) continue;
            minX = std::min(minX, vertex.vertices.x);
            maxX = std::max(maxX, vertex.vertices.x);
            minY = std::min(minY, vertex.vertices.y);
            maxY = std::max(maxY, vertex.vertices.y);
        }
        if (minX > maxX) return engine::Rect();
        return engine::Rect(minX, minY, maxX - minX, maxY - minY);
    }
    // Gives the first entry of the wanted type, or null, so a test need not know where the gauge
    // or the text stands in the list. Callers have to check for null.
    template <class T>
    static T* first() {
        for (const auto& entry : gui()->getGuiList()) {
            if (auto* gui = dynamic_cast<T*>(entry.get())) return gui;
        }
        return nullptr;
    }
};

// Making the object is enough to create its displays; no update and no command is needed. They
// keep the order of the entries, the gauge before the text, and hang on the object itself.
TEST_F(ParameterDisplayTest, AnObjectGetsOneDisplayPerShownEntry) {
    zerv::Object* gauged = make(guitest::GAUGED);
    ASSERT_TRUE(gauged);
    ASSERT_EQ(gui()->getGuiList().size(), 2u) << "the hidden entry makes nothing";
    EXPECT_TRUE(dynamic_cast<zerv::ObjectParameterGaugeUi*>(gui()->getGuiList()[0].get()));
    EXPECT_TRUE(dynamic_cast<zerv::ObjectParameterTextUi*>(gui()->getGuiList()[1].get()));
    for (const auto& entry : gui()->getGuiList()) {
        EXPECT_EQ(static_cast<zerv::Gui*>(entry.get())->getParent(), gauged);
    }
}

// The bar is 24 wide at full value, scaled by value over maximum and held between 0 and 24. With a
// maximum of 120, 30 gives 30 / 120 * 24 = 6, 500 stops at 24 and -10 draws no bar.
TEST_F(ParameterDisplayTest, TheGaugeBarIsTheValueAgainstItsMaximumInsideAOnePixelBorder) {
    const engine::Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
    zerv::Object* gauged = make(guitest::GAUGED);
    auto* gauge = first<zerv::ObjectParameterGaugeUi>();
    ASSERT_TRUE(gauge);
    const struct {
        double value;
        float barWidth;
    } cases[] = {{30, 6}, {120, 24}, {500, 24}, {-10, 0}};
    // Common variable 2 is the maximum of this gauge and variable 1 its value. The maximum is set
    // once, before the first update reads it.
    common(2)->setValue(120);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        common(1)->setValue(c.value);
        gui()->update(objecttest::kFrame);
        const engine::Rect background = extentOf(gauge->getDrawNode(), red);
        EXPECT_EQ(background.size, engine::Size(26, 14));
        // The drawing is centred on its node: 26 by 14 begins at (-13, -7), and the bar begins one
        // pixel further in, at -12.
        EXPECT_EQ(background.origin, engine::Vec2(-13, -7));
        const engine::Rect bar = extentOf(gauge->getDrawNode(), green);
        EXPECT_FLOAT_EQ(bar.size.width, c.barWidth);
        // An empty bar has no triangles and so no origin to compare.
        if (c.barWidth > 0) {
            EXPECT_EQ(bar.origin.x, -12.0f) << "the bar starts at the left end";
        }
    }

    // The gauge follows its object, offset by the entry's adjustment.
    gauged->setPosition(engine::Vec2(250, 160));
    gui()->update(objecttest::kFrame);
    // The adjustment of -20 is added in scene coordinates, before the conversion turns the y axis
    // round.
    const engine::Vec2 expected = zerv::Scene::getPositionCocos2dFromScene(gauged->getPosition() + engine::Vec2(0, -20));
    EXPECT_EQ(gauge->getDrawNode()->getPosition(), expected);
}

// Here the starting value 50 stands in for the maximum, so 25 fills half of the 24 pixels: the bar
// runs from -12 to 0.
TEST_F(ParameterDisplayTest, WithoutAMaximumVariableTheInitialValueIsTheMaximumAndTheWidthStays) {
    make(guitest::LOOSE);
    auto* gauge = first<zerv::ObjectParameterGaugeUi>();
    ASSERT_TRUE(gauge);
    common(1)->setValue(25);  // initial value 50
    gui()->update(objecttest::kFrame);
    EXPECT_FLOAT_EQ(gauge->getGaugeWidth(), 24.0f) << "auto scaling without its variable keeps the width";
    // Both colours of this entry are black: the whole drawing is the border.
    EXPECT_EQ(gauge->getDrawNode()->getDrawnBounds().size, engine::Size(26, 14));
    // Background and bar are two rectangles of two triangles each.
    EXPECT_EQ(gauge->getDrawNode()->getTriangleCount(), 4u);
    const auto& vertices = gauge->getDrawNode()->getVertices();
    float barRight = -1e9f;
    // Colour cannot separate the two rectangles here, so the order of drawing does: the first six
    // vertices are the background's two triangles, and the bar begins at index 6.
    for (std::size_t i = 6; i < vertices.size(); ++i) barRight = std::max(barRight, vertices[i].vertices.x);
    EXPECT_FLOAT_EQ(barRight, 0.0f) << "half of the bar";
}

// The text reads its variable again in each update and takes the object's position, converted to
// screen coordinates and then truncated to whole pixels.
TEST_F(ParameterDisplayTest, AParameterTextShowsItsVariableAndFollowsTheObject) {
    zerv::Object* gauged = make(guitest::GAUGED, engine::Vec2(120, 80));
    auto* text = first<zerv::ObjectParameterTextUi>();
    ASSERT_TRUE(text);
    common(1)->setValue(7.5);
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(text->getTextGui()->getString(), "7.50");
    const engine::Vec2 at = zerv::Scene::getPositionCocos2dFromScene(gauged->getPosition());
    EXPECT_EQ(text->getTextGui()->getPosition(), engine::Vec2(std::trunc(at.x), std::trunc(at.y)));
    common(1)->setValue(-3.25);
    gui()->update(objecttest::kFrame);
    EXPECT_EQ(text->getTextGui()->getString(), "-3.25");
}

}  // namespace

// --- drawing -------------------------------------------------------------------------------

namespace {

class MessageWindowDrawTest : public GuiFixture {
protected:
    // Draws the window alone at the top of an empty running scene in the
    // 640 x 480 test window (display coordinates are window pixels).
    void draw(zerv::Gui* window) {
        // The scene is started on the first call and reused by later ones, so the director is
        // asked to run it only once in a test.
        if (!running) {
            running = engine::Scene::create();
            engine::Director::getInstance()->runWithScene(running.get());
        }
        // Taking the window from its parent gives up the parent's hold on it, and this reference
        // bridges the moment until the new scene has it. The removal must come first, since a node
        // has one parent at a time.
        engine::RefPtr<zerv::Gui> keep(window);
        window->removeFromParentAndCleanup(false);
        running->addChild(window);
        engine::Director::getInstance()->mainLoop();
    }
    // Pixels of the box (window pixels from the bottom left) darker than
    // mid grey, and those that are white.
    static std::pair<int, int> darkAndWhite(int x, int y, int width, int height) {
        // The two limits leave a gap, so the grey edge pixels of smoothed glyphs count neither as
        // text nor as window.
        int dark = 0, white = 0;
        for (const engine::Color4B& p : testsupport::GLTestWindow::readPixels(x, y, width, height)) {
            if (p.r < 100 && p.g < 100 && p.b < 100) ++dark;
            if (p.r > 250 && p.g > 250 && p.b > 250) ++white;
        }
        return {dark, white};
    }

    engine::RefPtr<engine::Scene> running;
};

// Runs the same window over an object at scale 1 and at scale 2. The text takes a different route
// in each, clipped or through a render texture, but the same pixel checks must hold for both.
TEST_F(MessageWindowDrawTest, ATemplateWindowShowsItsTextClippedOrThroughARenderTexture) {
    struct Case {
        const char* name;
        float objectScale;
        bool renderTexture;
    };
    const Case cases[] = {{"unscaled object: clipped text", 1, false},
                          {"object scaled 2: text through a render texture", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window first: a text drawn into a render texture is drawn by
        // the next frame's render.
        if (!testsupport::GLTestWindow::attach(640, 480, 640, 480)) GTEST_SKIP() << "no display for GL tests";
        // Empties the list from the round before, so that the new window is entry 0.
        gui()->removeGui(nullptr);
        zerv::Object* hero = make(guitest::HERO, engine::Vec2(320, 240));
        ASSERT_TRUE(hero);
        hero->setScale(engine::Vec2(c.objectScale, c.objectScale));
        auto data = message();
        data->setTemplateId(ObjectCommandMessageShowData::EnumWindowTemplate::White);
        // Black text on the white template keeps the two counts apart.
        data->setColorR(0);
        data->setColorG(0);
        data->setColorB(0);
        gui()->addActionCommandMessageGui(hero, data.get());
        auto* window = dynamic_cast<ActionCommandMessageTextUi*>(gui()->getGuiList().at(0).get());
        ASSERT_TRUE(window);
        gui()->update(objecttest::kFrame);
        // The update before this line lets the text pick its route, and the drawing that follows
        // uses it.
        EXPECT_EQ(window->getTextGui()->getRenderTex() != nullptr, c.renderTexture);
        draw(window);

        const engine::Vec2 at = window->getMessageWindowNode()->getPosition();
        const int left = static_cast<int>(at.x) - 50;
        const int bottom = static_cast<int>(at.y) - 20;
        // The box leaves out one pixel on each side of the 100 by 40 window, so its outline does
        // not count. Of the 98 * 38 = 3724 pixels more than 1862 must be white.
        const auto [dark, white] = darkAndWhite(left + 1, bottom + 1, 98, 38);
        EXPECT_GT(white, 98 * 38 / 2) << "the white window";
        EXPECT_GT(dark, 20) << "the black text";
        // A strip 10 wide that ends 10 pixels left of the window would catch a window or
        // background drawn too wide.
        const auto [outsideDark, outsideWhite] = darkAndWhite(left - 20, bottom, 10, 40);
        EXPECT_EQ(outsideWhite, 0) << "nothing beside the window";
        (void)outsideDark;
        // The next round makes its own object with its own scale, so this one leaves the scene.
        hero->removeFromParent();
    }
}

}  // namespace

namespace {

// The effect manager's update receives the scene's step of each frame.
class StepRecorder : public EffectManager {
public:
    // Puts the recorder in the place of the shared effect manager, which then holds it after the
    // local reference ends. The plain pointer returned is valid as long as it stays installed.
    // Call it before the scene updates that are to be recorded.
    static StepRecorder* install() {
        auto recorder = engine::makeRef<StepRecorder>();
        setInstance(recorder);
        return recorder.get();
    }
    // The base update is not called, so a step is noted and no effect is advanced.
    void update(float dt) override { steps.push_back(dt); }
    std::vector<float> steps;
};

class SceneStopTest : public GuiFixture {};

// The window's own time must go on while the scene stands still, or a window that stops the game
// would never close. Thirty units last six GUI updates, so the steps of frames two to seven are 0
// and frame eight moves again.
TEST_F(SceneStopTest, AGameStoppingWindowHoldsTheScenesStepAtZeroUntilItHasClosed) {
    zerv::Object* hero = make(guitest::HERO);
    ASSERT_TRUE(hero);
    StepRecorder* recorder = StepRecorder::install();
    auto data = message();
    data->setGameStop(true);
    data->setDuration300(30);  // six frames
    gui()->addActionCommandMessageGui(hero, data.get());

    // The scene's update is called here, not the manager's, because the test is about how the
    // scene turns the stop request into its step.
    for (int frame = 0; frame < 9; ++frame) scene->update(objecttest::kFrame);
    const float f = objecttest::kFrame;
    // The first frame ran before any GUI update had asked for the stop; the
    // frame after the window closed still stands, its request counting for
    // the frame in which it closed.
    EXPECT_EQ(recorder->steps, (std::vector<float>{f, 0, 0, 0, 0, 0, 0, f, f}));
    EXPECT_TRUE(gui()->getGuiList().empty());
    EXPECT_FALSE(gui()->getGameStop());
}

}  // namespace

// --- operation keys ------------------------------------------------------------------------

namespace {

using controllertest::CODE_Z;
using controllertest::KEY_A;

// The GUI fixture with the input manager reading the keyboard: Z is
// operation key A. A frame is the input update, the GUI update, then the
// input's after-update.
class GuiKeyTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // The base set-up may have skipped or failed, and returning here does not touch the input
        // manager in that case.
        if (IsSkipped() || HasFatalFailure()) return;
        input = InputManager::getInstance();
        ASSERT_TRUE(input->init(controllertest::mapping({{1, KEY_A, 0, 0, 0, controllertest::pcKey(CODE_Z)}}).get()));
        // One whole frame with the key up precedes each test body, so a later press is a real
        // change of state.
        frame();
    }
    // The input half and the GUI half are separate so that a test can open a window between them,
    // in the same frame in which the key was read.
    void inputUpdate() { input->update(objecttest::kFrame); }
    void guiUpdate() {
        gui()->update(objecttest::kFrame);
        input->afterUpdate(objecttest::kFrame);
    }
    void frame() {
        inputUpdate();
        guiUpdate();
    }
    // Only records the raw key event. The operation key reacts at the next input update, so a
    // press without one has no effect on the windows yet.
    void press() { input->getInputDataRaw()->registerKeyPressed(CODE_Z, 0); }
    void release() { input->getInputDataRaw()->registerKeyReleased(CODE_Z, 0); }

    // Points at the shared instance, set in SetUp and not owned here.
    InputManager* input = nullptr;
};

// The window opens after the input update has seen the press and before the GUI update of the same
// frame. Without a guard it would close at once, on the press that opened it. Holding and
// releasing the key must not close it either; only a second press does.
TEST_F(GuiKeyTest, TheKeyPressThatOpenedAWindowDoesNotCloseItTheNextPressDoes) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = message();
    data->setDurationUnlimited(true);
    data->setCloseByKey(true);
    data->setKeyId(KEY_A);

    press();
    inputUpdate();
    ASSERT_TRUE(input->isTriggered(KEY_A, -1)) << "the key is read";
    gui()->addActionCommandMessageGui(hero, data.get());  // opened by this press
    auto* window = dynamic_cast<zerv::Gui*>(gui()->getGuiList().at(0).get());
    guiUpdate();
    EXPECT_FALSE(window->isDelete()) << "the opening press is skipped";
    // The key is still down in this frame, which covers the held case before the release.
    frame();
    release();
    frame();
    EXPECT_FALSE(window->isDelete()) << "held and released";
    press();
    frame();
    EXPECT_TRUE(window->isDelete());
}

// The message must see the key up once before the key counts. The offset falls by 2 in the frame
// with the key still held and in the frame of the release, and by 4 only after a new press.
TEST_F(GuiKeyTest, AKeyHeldFromBeforeAScrollingMessageSpeedsItUpOnlyAfterItsRelease) {
    zerv::Object* hero = make(guitest::HERO);
    auto data = scroll();
    data->setSpeedUpByKey(true);
    data->setKeyId(KEY_A);

    press();
    // This frame uses up the press, so the key is merely held, not newly pressed, when the message
    // is added.
    frame();
    gui()->addActionCommandScrollMessageGui(hero, nullptr, data.get());
    auto* message = dynamic_cast<zerv::ActionCommandScrollMessageTextUi*>(gui()->getGuiList().at(0).get());
    ASSERT_TRUE(message);
    float before = message->getScrollOffset();
    frame();
    EXPECT_EQ(before - message->getScrollOffset(), 2.0f) << "held from before: normal speed";
    release();
    // Read again before each frame, so each difference is the movement of that one frame.
    before = message->getScrollOffset();
    frame();
    EXPECT_EQ(before - message->getScrollOffset(), 2.0f) << "the release arms the key";
    press();
    before = message->getScrollOffset();
    frame();
    EXPECT_EQ(before - message->getScrollOffset(), 4.0f) << "held now: twice the speed";
}

}  // namespace
