#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// One pass of a render-texture controller: a shader of one kind whose
// intensity moves to a target over a number of seconds.
//
// Not built yet: no program is made and nothing is drawn through the pass.
// The shader keeps its kind, its intensity (moving linearly as the
// controller updates it, with a callback when a move ends), its ignored flag
// and its mask texture.
class Shader : public engine::Ref {
public:
    // The kinds a render texture knows (0 .. KindCount - 1).
    enum class ShaderKind : int {
        ColorDarkMask = 9,
        TextureRepeat = 15,
        AlphaMask = 16,
        KindCount = 19,
    };
    using EndCallback = std::function<void()>;

    static engine::RefPtr<Shader> create(ShaderKind kind, const engine::Size& size, float value);

    ShaderKind getKind() const { return _kind; }
    // The current intensity.
    float getIntensity() const { return _value; }
    // Moves the intensity from its current value to value over seconds (at
    // once for 0); onEnd runs when the move is over.
    void setIntensity(float value, float seconds, EndCallback onEnd = {});
    // Recomputes the drawn intensity (after the ignored flag changed).
    void updateIntensity() {}
    bool getIgnored() const { return _ignored; }
    void setIgnored(bool ignored) { _ignored = ignored; }
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }
    void setMaskTexture(engine::Texture2D* texture) { _maskTexture = texture; }
    // Advances the intensity move.
    void update(float dt);

protected:
    Shader() = default;

private:
    ShaderKind _kind = ShaderKind::KindCount;
    engine::Size _size;
    float _value = 0.0f;
    float _startValue = 0.0f;
    float _targetValue = 0.0f;
    float _seconds = 0.0f;
    float _elapsed = 0.0f;
    bool _moving = false;
    bool _ignored = false;
    EndCallback _onEnd;
    engine::RefPtr<engine::Texture2D> _maskTexture;
};

}  // namespace zerv
