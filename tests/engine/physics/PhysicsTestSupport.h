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
#include "support/LogCapture.h"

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

using LogCapture = testsupport::WarningCapture;
