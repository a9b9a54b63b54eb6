#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

// A running scene with a physics world of its own, stepped by the test.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::purge();
        scene = engine::PhysicsWorld::createSceneWithPhysics();
        ASSERT_TRUE(scene);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        world->setGravity(engine::Vec2::ZERO);
        scene->onEnter();
    }

    void TearDown() override {
        // The tests' listeners die with the test body.
        if (scene->getPhysicsWorld()) scene->getPhysicsWorld()->removeAllContactListeners();
        scene->onExit();
        scene = nullptr;
        engine::Director::purge();
    }

    // A node at the place carrying the body, added under parent (the scene
    // by default).
    engine::Node* addBodyNode(const engine::RefPtr<engine::PhysicsBody>& body, const engine::Vec2& place,
                              engine::Node* parent = nullptr) {
        engine::RefPtr<engine::Node> node = engine::Node::create();
        node->setPosition(place);
        node->setPhysicsBody(body.get());
        (parent ? parent : scene.get())->addChild(node.get());
        return node.get();
    }

    void steps(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) world->step(dt);
    }

    engine::RefPtr<engine::Scene> scene;
    engine::PhysicsWorld* world = nullptr;
};

// Collects the log's warnings for the scope.
class LogCapture {
public:
    LogCapture() {
        _old = engine::Log::setSink([this](engine::LogLevel level, const std::string& message) {
            if (level != engine::LogLevel::Info) lines.push_back(message);
        });
    }
    ~LogCapture() { engine::Log::setSink(_old); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::Log::Sink _old;
};
