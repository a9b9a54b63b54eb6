#include "GLDriverPin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GL.h"
// GLEW first.
#include <GLFW/glfw3.h>
#include <vlc/vlc.h>

namespace testsupport {
namespace {

// The files of the loaded DRI drivers ("..._dri.so").
std::vector<std::string> loadedDrivers() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so")) static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            return 0;
        },
        &drivers);
    return drivers;
}

}  // namespace

// Outside the anonymous namespace: the store is kept, and the leak checker
// finds the instance from it.
libvlc_instance_t* keptVlcInstance = nullptr;

void GLDriverPin::SetUp() {
    // VLC unloads its plugins (and what they pulled in) when its last
    // instance goes: one instance kept for the whole run keeps them loaded.
    if (!keptVlcInstance) {
        const char* const arguments[] = {"--no-xlib", "--quiet"};
        keptVlcInstance = libvlc_new(static_cast<int>(std::size(arguments)), arguments);
    }
    if (!std::getenv("DISPLAY") || !glfwInit()) return;
    // A context like the player's makes Mesa load the driver.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    if (GLFWwindow* window = glfwCreateWindow(1, 1, "driver pin", nullptr, nullptr)) {
        glfwMakeContextCurrent(window);
        // Never unloaded from here on; the handle is not closed on purpose.
        for (const std::string& driver : loadedDrivers())
            dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window);
    }
    glfwDefaultWindowHints();
    glfwTerminate();
}

}  // namespace testsupport
