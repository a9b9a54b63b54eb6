#include "engine/imgui/CCIMGUI.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/render/GL.h"
// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include <GLFW/glfw3.h>
#include <stb/stb_truetype.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/imgui/ImGuiInputRouter.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLViewImpl.h"
#include "imgui_impl_glfw.h"
#include "imgui_impl_opengl3.h"
#include "imgui_internal.h"

namespace engine {
namespace {

CCIMGUI* s_instance = nullptr;

// Glyph range lists are pairs ending with 0; this bounds a list that lacks
// its end.
constexpr size_t kMaxGlyphRangeValues = 1u << 20;

uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t readBigEndian16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// ImGui's font builder asserts (aborts) on data it cannot read: check the
// font header and its table directory against the data first, then let the
// TrueType reader open the font.
bool isReadableFont(const std::string& data, int fontNo, std::string& reason) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t size = data.size();
    if (size < 12) {
        reason = "too short";
        return false;
    }
    if (std::memcmp(bytes, "ttcf", 4) == 0) {
        const uint32_t count = readBigEndian32(bytes + 8);
        if (fontNo < 0 || static_cast<uint32_t>(fontNo) >= count || 12 + 4 * (size_t(fontNo) + 1) > size) {
            reason = "no font " + std::to_string(fontNo) + " in the collection";
            return false;
        }
    } else if (fontNo != 0) {
        reason = "not a font collection";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(bytes, fontNo);
    if (offset < 0 || static_cast<size_t>(offset) + 12 > size) {
        reason = "no TrueType header";
        return false;
    }
    const uint32_t version = readBigEndian32(bytes + offset);
    if (version != 0x00010000 && std::memcmp(bytes + offset, "true", 4) != 0 &&
        std::memcmp(bytes + offset, "OTTO", 4) != 0) {
        reason = "not a TrueType or OpenType font";
        return false;
    }
    const size_t tables = readBigEndian16(bytes + offset + 4);
    const size_t directoryEnd = static_cast<size_t>(offset) + 12 + tables * 16;
    if (directoryEnd > size) {
        reason = "table directory cut off";
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = bytes + offset + 12 + i * 16;
        const uint64_t tableOffset = readBigEndian32(entry + 8);
        const uint64_t tableLength = readBigEndian32(entry + 12);
        if (tableOffset + tableLength > size) {
            reason = "a table lies beyond the end of the file";
            return false;
        }
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, bytes, offset)) {
        reason = "required tables missing";
        return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ImGui's report of what it repaired after a callback.
void logRecovery(void* userData, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    const auto* id = static_cast<const std::string*>(userData);
    Log::warning("ImGui callback \"%s\": %s", id ? id->c_str() : "", text);
}

// Forgets backend state whose window or GL context is gone. ImGui's own
// shutdown would touch the dead window and GL names; the few bytes of backend
// data are left behind instead.
void forgetPlatformBackend(ImGuiIO& io) {
    io.BackendPlatformUserData = nullptr;
    io.BackendPlatformName = nullptr;
    io.BackendFlags &= ~(ImGuiBackendFlags_HasMouseCursors | ImGuiBackendFlags_HasSetMousePos |
                         ImGuiBackendFlags_HasGamepad);
    io.ClipboardUserData = nullptr;
}

void forgetRendererBackend(ImGuiIO& io) {
    io.BackendRendererUserData = nullptr;
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    io.Fonts->SetTexID(nullptr);
}

}  // namespace

CCIMGUI* CCIMGUI::getInstance() {
    if (!s_instance) s_instance = new CCIMGUI();
    return s_instance;
}

CCIMGUI* CCIMGUI::peekInstance() {
    return s_instance;
}

void CCIMGUI::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

CCIMGUI::CCIMGUI() {
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // Window places and sizes are not kept between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
}

CCIMGUI::~CCIMGUI() {
    ImGui::SetCurrentContext(_context);
    if (_platformReady || _rendererReady) releaseBackends(_view && _view->getWindow() == _window);
    ImGui::DestroyContext(_context);
    _context = nullptr;
}

// --- draw callbacks ---------------------------------------------------------------------------------

void CCIMGUI::addImGUI(DrawCallback callback, const std::string& id) {
    if (!callback) {
        Log::warning("CCIMGUI: an empty callback for \"%s\" is ignored", id.c_str());
        return;
    }
    auto shared = std::make_shared<DrawCallback>(std::move(callback));
    for (Entry& entry : _callbacks) {
        if (entry.id == id) {
            entry.callback = std::move(shared);
            return;
        }
    }
    _callbacks.push_back(Entry{id, std::move(shared)});
}

void CCIMGUI::removeImGUI(const std::string& id) {
    _callbacks.erase(std::remove_if(_callbacks.begin(), _callbacks.end(),
                                    [&](const Entry& entry) { return entry.id == id; }),
                     _callbacks.end());
}

bool CCIMGUI::hasImGUI(const std::string& id) const {
    return std::any_of(_callbacks.begin(), _callbacks.end(), [&](const Entry& e) { return e.id == id; });
}

std::shared_ptr<CCIMGUI::DrawCallback> CCIMGUI::findCallback(const std::string& id) const {
    for (const Entry& entry : _callbacks)
        if (entry.id == id) return entry.callback;
    return nullptr;
}

// --- fonts ---------------------------------------------------------------------------------------------

const ImWchar* CCIMGUI::storeGlyphRanges(const ImWchar* ranges) {
    std::vector<ImWchar> copy;
    for (size_t i = 0; i + 1 < kMaxGlyphRangeValues && ranges[i] != 0 && ranges[i + 1] != 0; i += 2) {
        copy.push_back(ranges[i]);
        copy.push_back(ranges[i + 1]);
    }
    copy.push_back(0);
    _glyphRanges.push_back(std::move(copy));
    return _glyphRanges.back().data();
}

ImFont* CCIMGUI::addFontFromFileTTF(const std::string& filename, float sizePixels, const ImFontConfig* config,
                                    const ImWchar* glyphRanges) {
    ImGui::SetCurrentContext(_context);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (_inFrame || atlas->Locked) {
        Log::warning("CCIMGUI: font \"%s\" cannot be added while a frame is drawn", filename.c_str());
        return nullptr;
    }
    if (!(sizePixels > 0.0f) || sizePixels > 1024.0f) {
        Log::warning("CCIMGUI: font \"%s\" refused: size %g", filename.c_str(),
                     static_cast<double>(sizePixels));
        return nullptr;
    }
    ImFontConfig cfg = config ? *config : ImFontConfig();
    if (cfg.MergeMode && atlas->Fonts.empty()) {
        Log::warning("CCIMGUI: font \"%s\" refused: nothing to merge into", filename.c_str());
        return nullptr;
    }
    std::string data;
    if (FileUtils::getInstance()->getContents(filename, data) != FileUtils::Status::OK || data.empty()) {
        Log::warning("CCIMGUI: font file \"%s\" cannot be read", filename.c_str());
        return nullptr;
    }
    std::string reason;
    if (!isReadableFont(data, cfg.FontNo, reason)) {
        Log::error("CCIMGUI: font file \"%s\" refused: %s", filename.c_str(), reason.c_str());
        return nullptr;
    }

    const ImWchar* ranges = glyphRanges ? glyphRanges : cfg.GlyphRanges;
    cfg.GlyphRanges = ranges ? storeGlyphRanges(ranges) : nullptr;
    if (cfg.Name[0] == '\0') {
        std::snprintf(cfg.Name, sizeof(cfg.Name), "%s, %.0fpx", baseName(filename).c_str(),
                      static_cast<double>(sizePixels));
    }
    // The atlas frees the data it owns with ImGui's allocator.
    void* fontData = ImGui::MemAlloc(data.size());
    std::memcpy(fontData, data.data(), data.size());
    cfg.FontDataOwnedByAtlas = true;
    ImFont* font = atlas->AddFontFromMemoryTTF(fontData, static_cast<int>(data.size()), sizePixels, &cfg);
    _fontsDirty = true;
    return font;
}

bool CCIMGUI::buildFontAtlas() {
    ImGui::SetCurrentContext(_context);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (_inFrame || atlas->Locked) {
        Log::warning("CCIMGUI: the font atlas cannot be built while a frame is drawn");
        return false;
    }
    _fontsDirty = true;
    if (atlas->Build()) return true;
    Log::error("CCIMGUI: the font atlas cannot be built; ImGui's own font is used");
    atlas->Clear();
    atlas->AddFontDefault();
    atlas->Build();
    return false;
}

// --- the window --------------------------------------------------------------------------------------

// Binds the backends to the view's window and GL context; a window or
// context that changed since the last frame gets new backends.
bool CCIMGUI::bindView(GLViewImpl* view) {
    GLFWwindow* window = view->getWindow();
    const uint32_t generation = GLContext::generation();
    if ((_platformReady || _rendererReady) &&
        (view != _view.get() || window != _window || generation != _glGeneration)) {
        releaseBackends(_view && _view->getWindow() == _window);
    }
    // A backend that could not start on this window is not tried (and
    // logged) again every frame.
    if (_failedWindow == window && _failedGeneration == generation) return false;
    _failedWindow = nullptr;
    if (!_platformReady) {
        if (!ImGui_ImplGlfw_InitForOpenGL(window, false)) {
            Log::error("CCIMGUI: ImGui's GLFW backend cannot start");
            forgetPlatformBackend(ImGui::GetIO());
            _failedWindow = window;
            _failedGeneration = generation;
            return false;
        }
        _platformReady = true;
        _view = view;
        _window = window;
        _glGeneration = generation;
        ImGuiInputRouter::getInstance().attach(window);
    }
    if (!_rendererReady) {
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
            Log::error("CCIMGUI: ImGui's OpenGL 3 backend cannot start");
            forgetRendererBackend(ImGui::GetIO());
            _failedWindow = window;
            _failedGeneration = generation;
            return false;
        }
        _rendererReady = true;
        _deviceReady = false;
    }
    return true;
}

void CCIMGUI::releaseBackends(bool windowAlive) {
    ImGuiIO& io = ImGui::GetIO();
    ImGuiInputRouter& router = ImGuiInputRouter::getInstance();
    if (windowAlive) {
        // GL names belong to that window's context.
        GLFWwindow* current = glfwGetCurrentContext();
        if (current != _window) glfwMakeContextCurrent(_window);
        if (_rendererReady) ImGui_ImplOpenGL3_Shutdown();
        if (current != _window) glfwMakeContextCurrent(current);
        if (_platformReady) ImGui_ImplGlfw_Shutdown();
        if (router.getWindow() == _window) router.detach();
    } else {
        if (_rendererReady) forgetRendererBackend(io);
        if (_platformReady) forgetPlatformBackend(io);
        if (router.getWindow() == _window) router.forget();
    }
    _platformReady = _rendererReady = _deviceReady = false;
    _view = nullptr;
    _window = nullptr;
}

void CCIMGUI::windowWillClose(GLFWwindow* window) {
    if (!window || window != _window || _inFrame) return;
    ImGui::SetCurrentContext(_context);
    releaseBackends(true);
}

// --- frames ----------------------------------------------------------------------------------------------

void CCIMGUI::drawFrame() {
    if (_inFrame) return;
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    if (!view || !view->getWindow() || !GLContext::isActive()) return;
    ImGui::SetCurrentContext(_context);
    if (!bindView(view)) return;

    ImGuiInputRouter& router = ImGuiInputRouter::getInstance();
    router.refront();
    // ImGui refuses to start a frame without a built atlas.
    if (!ImGui::GetIO().Fonts->IsBuilt()) buildFontAtlas();
    if (_fontsDirty && _deviceReady) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    _fontsDirty = false;

    ImGuiIO& io = ImGui::GetIO();
    // A hidden game cursor stays hidden: ImGui may change the cursor's shape
    // only while it shows.
    if (view->isCursorVisible()) {
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    } else {
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    }
    ImGui_ImplOpenGL3_NewFrame();
    _deviceReady = true;
    // The atlas is on the GPU now: its CPU pixels (a few MB with the menu's
    // Japanese glyphs) go. A texture made again rebuilds them from the
    // fonts, which the atlas keeps.
    io.Fonts->ClearTexData();
    ImGui_ImplGlfw_NewFrame();
    router.applyMouseState(io);
    // Two frames within the clock's resolution would give ImGui a zero step,
    // which it refuses.
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1.0f / 10000.0f;

    ImGui::NewFrame();
    _inFrame = true;
    runCallbacks();
    ImGui::Render();
    _inFrame = false;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    router.setCapture(io.WantCaptureMouse, io.WantTextInput, Director::getInstance()->getTotalFrames());
    ++_drawnFrames;
}

void CCIMGUI::runCallbacks() {
    // Callbacks may add, replace or remove ids while the frame runs: the ids
    // of the frame are those registered when it began, each called with the
    // callback it has at its turn.
    std::vector<std::string> ids;
    ids.reserve(_callbacks.size());
    for (const Entry& entry : _callbacks) ids.push_back(entry.id);
    for (const std::string& id : ids) {
        std::shared_ptr<DrawCallback> callback = findCallback(id);
        if (!callback) continue;
        (*callback)();
        ImGui::ErrorCheckEndFrameRecover(&logRecovery, const_cast<std::string*>(&id));
    }
}

}  // namespace engine
