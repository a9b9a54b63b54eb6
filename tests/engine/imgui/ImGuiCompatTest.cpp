/*
 * Checks the ImGui additions the engine relies on: closing a popup by force, a default and a
 * per-window background alpha, and switching the view to full screen. Most tests register a
 * drawing callback with addImGUI, run it with frames, and then check locals the callback wrote or
 * pixels it left on screen. Those locals are captured by reference, so they change only while a
 * frame runs.
 */
#include "ImGuiTestSupport.h"
#include "engine/imgui/IMGUIGLViewImpl.h"
#include "engine/imgui/ImGuiCompat.h"

using namespace imguitest;

namespace {

class ImGuiCompatTest : public ImGuiSceneTest {};

TEST_F(ImGuiCompatTest, ForcedClosePopupClosesAnOpenPopup) {
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal popup" : "popup");
        bool open = false;
        bool closeRequest = false;
        bool openAfterClose = true;
        int frame = 0;
        imgui->addImGUI(
            [&] {
                // Runs before the popup's Begin in the same callback, so the popup must already be
                // gone in the frame that asked for the close, not one frame later.
                if (closeRequest) {
                    ImGui::ForcedClosePopup();
                    openAfterClose = ImGui::IsPopupOpen("Game Data");
                    closeRequest = false;
                }
                // Opened only on the callback's first run. Opening it on each frame would undo the
                // forced close.
                if (frame++ == 0) ImGui::OpenPopup("Game Data");
                open = modal ? ImGui::BeginPopupModal("Game Data") : ImGui::BeginPopup("Game Data");
                if (open) {
                    ImGui::Text("content");
                    ImGui::EndPopup();
                }
            },
            "popup");
        frames(2);
        ASSERT_TRUE(open);
        // openAfterClose starts as true, so a callback that skipped the close would fail the check
        // below.
        closeRequest = true;
        frames(1);
        EXPECT_FALSE(openAfterClose);
        EXPECT_FALSE(open);
        frames(1);
        EXPECT_FALSE(open);
        // The callback refers to locals of this loop pass and must be gone before they are. The
        // next pass registers the same name again.
        imgui->removeImGUI("popup");
    }
}

TEST_F(ImGuiCompatTest, ForcedClosePopupWithoutPopupOrContextDoesNothing) {
    bool done = false;
    imgui->addImGUI(
        [&] {
            ImGui::ForcedClosePopup();
            done = true;
        },
        "nothing open");
    frames(1);
    EXPECT_TRUE(done);
    // Takes the ImGui context away, so the calls below run with none. The default alpha can still
    // be read.
    engine::CCIMGUI::destroyInstance();
    ImGui::ForcedClosePopup();
    EXPECT_EQ(ImGui::GetWindowFillAlphaDefault(), 1.0f);
}

// A blue window over the red game at different background alphas.
TEST_F(ImGuiCompatTest, WindowBackgroundAlphaFromTheStyleAndPerWindow) {
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg] = ImVec4(0, 0, 1, 1);
    ImGui::GetStyle().WindowBorderSize = 0.0f;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove;
    float alphaAfter = 0.0f;
    ImVec2 quarterSize;
    imgui->addImGUI(
        [&] {
            // The default counts from the moment it is set: "half" is drawn at 0.5, and raising it
            // to 1 later in the same frame affects only "opaque".
            ImGui::SetWindowFillAlphaDefault(0.5f);
            ImGui::SetNextWindowPos(ImVec2(10, 10));
            ImGui::SetNextWindowSize(ImVec2(60, 60));
            ImGui::Begin("half", nullptr, flags);
            ImGui::End();
            // The older Begin: a size for the first use and its own alpha.
            ImGui::SetNextWindowPos(ImVec2(100, 10));
            // Its own alpha replaces the 0.5 default still in force here.
            ImGui::Begin("quarter", nullptr, ImVec2(60, 60), 0.25f, flags);
            quarterSize = ImGui::GetWindowSize();
            ImGui::End();
            ImGui::SetWindowFillAlphaDefault(1.0f);
            ImGui::SetNextWindowPos(ImVec2(190, 10));
            ImGui::SetNextWindowSize(ImVec2(60, 60));
            ImGui::Begin("opaque", nullptr, flags);
            ImGui::End();
            alphaAfter = ImGui::GetWindowFillAlphaDefault();
        },
        "alpha");
    frames(2);
    // Blue is mixed over red by the alpha. At 0.5 both channels are 127.5, rounded to 128; at 0.25
    // red keeps 255 * 0.75 = 191 and blue gets 255 * 0.25 = 64.
    EXPECT_PRED2(same, pixelAt(40, 40), engine::Color4B(128, 0, 128, 255)) << str(pixelAt(40, 40));
    EXPECT_PRED2(same, pixelAt(130, 40), engine::Color4B(191, 0, 64, 255)) << str(pixelAt(130, 40));
    EXPECT_PRED2(same, pixelAt(220, 40), engine::Color4B(0, 0, 255, 255)) << str(pixelAt(220, 40));
    EXPECT_FLOAT_EQ(alphaAfter, 1.0f);
    EXPECT_FLOAT_EQ(quarterSize.x, 60.0f);
    EXPECT_FLOAT_EQ(quarterSize.y, 60.0f);
}

// Values outside 0 to 1 are pulled to the nearer end, so 3 becomes 1 and -1 becomes 0.
TEST_F(ImGuiCompatTest, FillAlphaIsKeptInRange) {
    ImGui::SetWindowFillAlphaDefault(3.0f);
    EXPECT_FLOAT_EQ(ImGui::GetWindowFillAlphaDefault(), 1.0f);
    ImGui::SetWindowFillAlphaDefault(-1.0f);
    EXPECT_FLOAT_EQ(ImGui::GetWindowFillAlphaDefault(), 0.0f);
    ImGui::SetWindowFillAlphaDefault(0.8f);
    EXPECT_FLOAT_EQ(ImGui::GetWindowFillAlphaDefault(), 0.8f);
}

TEST_F(ImGuiCompatTest, FullScreenSwitchThroughTheView) {
    float displayWidth = 0.0f;
    imgui->addImGUI([&] { displayWidth = ImGui::GetIO().DisplaySize.x; }, "size");
    // The result is the state after the call, not success: the switch back to a window below works
    // and still returns false.
    EXPECT_TRUE(engine::IMGUIGLViewImpl::setFullScreen(view, true, kWidth, kHeight));
    EXPECT_TRUE(view->isFullscreen());
    // displayWidth is refreshed only by the callback, so a frame must run after each change of
    // size.
    frames(1);
    EXPECT_FLOAT_EQ(displayWidth, view->getFrameSize().width * view->getFrameZoomFactor());
    EXPECT_GT(displayWidth, float(kWidth));

    EXPECT_FALSE(engine::IMGUIGLViewImpl::setFullScreen(view, false, 200, 150));
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 200.0f);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 150.0f);
    frames(1);
    EXPECT_FLOAT_EQ(displayWidth, 200.0f);

    // Window magnification: the display is the frame times the zoom.
    view->setFrameZoomFactor(2.0f);
    frames(1);
    // A frame 200 wide at zoom 2 gives a display 400 wide.
    EXPECT_FLOAT_EQ(displayWidth, 400.0f);
    view->setFrameZoomFactor(1.0f);

    LogCapture log;
    EXPECT_FALSE(engine::IMGUIGLViewImpl::setFullScreen(nullptr, true, kWidth, kHeight));
    EXPECT_TRUE(log.contains("no GL window"));
}

}  // namespace
