/*
 * Checks how the ImGui overlay draws and how it manages its callbacks. Tests register callbacks
 * under string ids, run director frames, then look at pixels, call counts or a string to which the
 * callbacks append their names. Drawing is driven by the ImGui layer in the scene, so a registered
 * callback does not run without it. Several lambdas refer to locals of the test and stay
 * registered when its body ends, so no frame may run between that point and the destruction of the
 * overlay in TearDown.
 */
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ImGuiTestSupport.h"
#include "engine/render/Renderer.h"

using namespace imguitest;

namespace {

const ImVec2 kPanelPos(40, 30);
// The panel spans x 40 to 160 and y 30 to 110. So (100, 70) is its centre, (20, 70) lies left of
// it and (100, 150) below it.
const ImVec2 kPanelSize(120, 80);

class ImGuiOverlayTest : public ImGuiSceneTest {};

TEST_F(ImGuiOverlayTest, LayerIsTheScenesTopChildAndAddedOnce) {
    ASSERT_NE(imguiLayer, nullptr);
    // Spells the name out, while other tests remove the layer through LAYER_NAME; the two have to
    // agree.
    EXPECT_EQ(scene->getChildByName("ImGUILayer"), imguiLayer);
    EXPECT_EQ(imguiLayer->getLocalZOrder(), INT_MAX);
    // A second add returns the existing layer, so the scene still has two children: the red layer
    // and this one. A null scene gives null.
    EXPECT_EQ(engine::ImGuiLayer::addToScene(scene.get()), imguiLayer);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_EQ(engine::ImGuiLayer::addToScene(nullptr), nullptr);
}

TEST_F(ImGuiOverlayTest, CallbackWindowIsDrawnOverTheGameAndGoesWithTheCallback) {
    imgui->addImGUI([] { drawPanel("panel", kPanelPos, kPanelSize, ImVec4(0, 1, 0, 1)); }, "panel");
    frames(2);
    EXPECT_PRED2(same, pixelAt(100, 70), kGreen) << str(pixelAt(100, 70));
    // One pixel inside the top left corner, so a panel shifted further right or down, or drawn
    // with a border, would show here.
    EXPECT_PRED2(same, pixelAt(41, 31), kGreen) << str(pixelAt(41, 31));
    // The game shows around the window.
    EXPECT_PRED2(same, pixelAt(20, 70), kRed) << str(pixelAt(20, 70));
    EXPECT_PRED2(same, pixelAt(100, 150), kRed) << str(pixelAt(100, 150));

    imgui->removeImGUI("panel");
    EXPECT_FALSE(imgui->hasImGUI("panel"));
    frames(1);
    EXPECT_PRED2(same, pixelAt(100, 70), kRed) << str(pixelAt(100, 70));
}

TEST_F(ImGuiOverlayTest, OverlayDrawsAfterGameNodesWithAHigherGlobalZ) {
    auto top = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255));
    // Global Z normally overrides the order in the scene tree, so this blue layer covers the other
    // game nodes; the overlay must still come out on top.
    top->setGlobalZOrder(1000.0f);
    scene->addChild(top.get(), 5);
    imgui->addImGUI([] { drawPanel("panel", kPanelPos, kPanelSize, ImVec4(0, 1, 0, 1)); }, "panel");
    frames(2);
    EXPECT_PRED2(same, pixelAt(100, 70), kGreen) << str(pixelAt(100, 70));
    // Blue beside the panel proves that the layer was really drawn, so green inside means the
    // overlay covered it.
    EXPECT_PRED2(same, pixelAt(20, 70), engine::Color4B(0, 0, 255, 255)) << str(pixelAt(20, 70));
}

// Adding under a known id swaps the function but keeps its slot: a1 is replaced by a2, which still
// runs before b, giving "a2b".
TEST_F(ImGuiOverlayTest, SameIdTwiceKeepsOneCallbackInItsPlace) {
    std::string order;
    imgui->addImGUI([&] { order += "a1"; }, "a");
    imgui->addImGUI([&] { order += "b"; }, "b");
    imgui->addImGUI([&] { order += "a2"; }, "a");
    EXPECT_EQ(imgui->getImGUICount(), 2u);
    frames(1);
    EXPECT_EQ(order, "a2b");
    order.clear();
    frames(3);
    EXPECT_EQ(order, "a2ba2ba2b");
}

TEST_F(ImGuiOverlayTest, OneImGuiFramePerDirectorFrame) {
    int calls = 0;
    imgui->addImGUI([&] { ++calls; }, "count");
    // The counter may not start at zero, so the test compares the difference.
    const unsigned int before = imgui->getDrawnFrameCount();
    frames(4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(imgui->getDrawnFrameCount() - before, 4u);
}

TEST_F(ImGuiOverlayTest, NothingIsDrawnWithoutTheLayer) {
    int calls = 0;
    imgui->addImGUI([&] { ++calls; }, "count");
    scene->removeChildByName(engine::ImGuiLayer::LAYER_NAME);
    frames(2);
    EXPECT_EQ(calls, 0);
}

// Changes the list of callbacks from inside a callback, while the overlay is going through it.
TEST_F(ImGuiOverlayTest, CallbacksChangedDuringAFrame) {
    std::string order;
    imgui->addImGUI(
        [&] {
            order += "a";
            engine::CCIMGUI* overlay = engine::CCIMGUI::getInstance();
            overlay->removeImGUI("b");
            overlay->addImGUI([&] { order += "c2"; }, "c");
            // A new id waits for the next frame. There, "a" registers d again, which replaces it
            // in its existing slot, so it runs once and the order becomes "ac2d". Removing b a
            // second time finds nothing and has no effect.
            overlay->addImGUI([&] { order += "d"; }, "d");
        },
        "a");
    imgui->addImGUI([&] { order += "b"; }, "b");
    imgui->addImGUI([&] { order += "c1"; }, "c");
    frames(1);
    // b was removed before its turn, c was replaced, d is new.
    EXPECT_EQ(order, "ac2");
    order.clear();
    frames(1);
    EXPECT_EQ(order, "ac2d");
}

// The function is removed while it is still executing, so the overlay must not destroy it under
// its own feet.
TEST_F(ImGuiOverlayTest, CallbackMayRemoveItself) {
    int calls = 0;
    imgui->addImGUI(
        [&] {
            ++calls;
            engine::CCIMGUI::getInstance()->removeImGUI("self");
        },
        "self");
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(imgui->getImGUICount(), 0u);
}

TEST_F(ImGuiOverlayTest, UnbalancedCallbackIsRepairedAndLogged) {
    LogCapture log;
    imgui->addImGUI(
        [] {
            // Leaves out both End and PopStyleColor. The overlay has to close the window and
            // restore the style before the next callback, or the panel would be affected by them.
            ImGui::Begin("left open");
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
        },
        "broken");
    imgui->addImGUI([] { drawPanel("panel", kPanelPos, kPanelSize, ImVec4(0, 1, 0, 1)); }, "panel");
    frames(2);
    EXPECT_TRUE(log.contains("ImGui callback \"broken\"")) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_PRED2(same, pixelAt(100, 70), kGreen) << str(pixelAt(100, 70));
}

TEST_F(ImGuiOverlayTest, EmptyCallbackIsRefused) {
    LogCapture log;
    // A default-constructed callback has nothing to call, so it is turned away on adding, with a
    // warning that names the id.
    imgui->addImGUI(engine::CCIMGUI::DrawCallback(), "empty");
    EXPECT_FALSE(imgui->hasImGUI("empty"));
    EXPECT_TRUE(log.contains("empty"));
}

TEST_F(ImGuiOverlayTest, NoSettingsFileIsWritten) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // ImGui writes its settings to the working directory by default. The test moves to a folder of
    // its own, with the process id in the name so that parallel runs do not share it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zerv-imgui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
    imgui->addImGUI(
        [] {
            // A window that can be moved has a position worth saving, unlike the fixed panels
            // elsewhere.
            ImGui::Begin("movable window");
            ImGui::Text("text");
            ImGui::End();
        },
        "window");
    frames(3);
    // ImGui also saves when its context is destroyed, so the check for the file has to come after
    // this.
    engine::CCIMGUI::destroyInstance();
    EXPECT_FALSE(std::filesystem::exists(folder / "imgui.ini"));

    // The working directory belongs to the whole process, and must be left before the folder is
    // deleted.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST_F(ImGuiOverlayTest, LayerSkipsRenderTargets) {
    engine::Renderer* renderer = engine::Renderer::getInstance();
    ASSERT_EQ(engine::Director::getInstance()->getRenderer(), renderer);
    // Starts from an empty queue so that the exact counts below hold.
    renderer->clear();
    auto layer = engine::ImGuiLayer::create();
    ASSERT_GE(renderer->pushGroup(0.0f), 0);
    // While a group is pushed, the layer must add nothing: the pending count stays at 1 for the
    // group itself. Drawn again outside, the layer adds one command, making 2. The refused draw
    // must therefore not use up the layer's one draw for this frame.
    layer->draw(renderer, engine::Mat4::IDENTITY, 0);
    renderer->popGroup();
    EXPECT_EQ(renderer->getPendingCommandCount(), 1u);  // the group only
    layer->draw(renderer, engine::Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer->getPendingCommandCount(), 2u);
    // Once per director frame.
    layer->draw(renderer, engine::Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer->getPendingCommandCount(), 2u);
    // Drops the pending commands so that they are not left queued for teardown.
    renderer->clear();
}

}  // namespace
