/*
 * Installs the glyph renderer, then checks that a script label exposes a glyph label as its render
 * node and that this node's text follows both creation and setString.
 */
#include "app/ScriptLabelRenderer.h"

#include <gtest/gtest.h>

#include "engine/script/LabelTTF.h"
#include "engine/text/Label.h"

namespace {

TEST(ScriptLabelRenderer, ScriptLabelsDrawTheirTextThroughAGlyphLabel) {
    zerv::ScriptLabelRenderer::install();
    engine::RefPtr<engine::LabelTTF> label =
        engine::LabelTTF::create("Hello", "Arial", 20, engine::Size(), engine::LabelTTF::CENTER);
    ASSERT_NE(label, nullptr);
    auto* glyphs = dynamic_cast<engine::Label*>(label->getRenderNode());
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->getString(), "Hello");
    EXPECT_GT(label->getContentSize().width, 0.0f);

    label->setString("Hello, world");
    // Fetched again, so the test does not depend on the old node being kept.
    glyphs = dynamic_cast<engine::Label*>(label->getRenderNode());
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->getString(), "Hello, world");
    // The renderer is static, so it would outlive this test.
    engine::LabelTTF::setRenderer(nullptr);
}

}  // namespace
