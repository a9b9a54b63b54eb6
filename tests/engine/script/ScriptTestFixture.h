#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"

namespace script_test {

// A temporary game folder (first search path, also the writable folder), the
// player's resources/ as second search path, the bindings registered and the
// host started. Error lines are collected in `errors`.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zerv-script-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
        engine::FileUtils::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({folder, std::string(ZERV_SOURCE_DIR) + "/resources/"});
        files->setWritablePath(folder + "writable/");
        engine::ScriptingCore::setErrorSink([this](const std::string& line) { errors.push_back(line); });
        startHost();
    }

    void TearDown() override {
        engine::ScriptingCore::cleanup();
        engine::ScriptingCore::setErrorSink(nullptr);
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Makes the host with the standard bindings plus `extra`, and starts it.
    void startHost(engine::ScriptingCore::RegisterCallback extra = nullptr) {
        engine::js_module_register();
        if (extra) core()->addRegisterCallback(std::move(extra));
        ASSERT_TRUE(core()->start());
    }

    static engine::ScriptingCore* core() { return engine::ScriptingCore::getInstance(); }
    static JSContext* cx() { return core()->getGlobalContext(); }

    void writeFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(folder + name).parent_path());
        std::ofstream(folder + name, std::ios::binary) << text;
    }

    // Evaluates and expects success.
    void run(const std::string& source) { ASSERT_TRUE(core()->evalString(source)) << source << lastError(); }

    // The value of an expression, as JSON text ("undefined" when none).
    std::string eval(const std::string& expression) {
        JS::RootedValue value(cx());
        if (!core()->evalString(expression, &value)) return "<failed>" + lastError();
        std::string json;
        return engine::stringifyJson(cx(), value, json) ? json : "undefined";
    }

    std::string lastError() const { return errors.empty() ? std::string() : " / " + errors.back(); }

    std::string folder;
    std::vector<std::string> errors;
};

}  // namespace script_test
