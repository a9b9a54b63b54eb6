/*
 * Gives engine tests a director they can step by hand, plus a node that reports its life cycle.
 * The fixture purges the director before and after a test, so one test's director does not reach
 * the next. Frames are plain mainLoop calls, which keeps time under the test's control.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

// A fresh director per test, and helpers to run frames without a window.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::purge(); }
    void TearDown() override { engine::Director::purge(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // A running scene (entered by one frame).
    engine::RefPtr<engine::Scene> startScene() {
        auto scene = engine::Scene::create();
        director()->runWithScene(scene.get());
        // runWithScene just queues the scene; this frame makes it the running one, so a test's own
        // frame counts start after it.
        director()->mainLoop();
        return scene;
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) director()->mainLoop();
    }
};

// A node that writes its life events to a shared log.
class TracingNode : public engine::Node {
public:
    static engine::RefPtr<TracingNode> create(const std::string& name, std::vector<std::string>* log) {
        engine::RefPtr<TracingNode> node(new TracingNode());
        node->setName(name);
        node->_log = log;
        return node;
    }
    void onEnter() override {
        engine::Node::onEnter();
        _log->push_back(getName() + ".enter");
    }
    void onExit() override {
        engine::Node::onExit();
        _log->push_back(getName() + ".exit");
    }
    void cleanup() override {
        engine::Node::cleanup();
        _log->push_back(getName() + ".cleanup");
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { _log->push_back(getName() + ".draw"); }
    void update(float dt) override {
        engine::Node::update(dt);
        _log->push_back(getName() + ".update");
    }

private:
    // Not owned and used without a null check, so it must be set and must outlive the node.
    std::vector<std::string>* _log = nullptr;
};
