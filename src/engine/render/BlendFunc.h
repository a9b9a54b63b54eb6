#pragma once

#include "engine/render/GL.h"

namespace engine {

// How a draw is blended: source and destination factors for the colour
// (src, dst) and for the alpha channel (srcAlpha, dstAlpha), and the blend
// equations of both (GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
// GL_MIN, GL_MAX).
//
// The alpha members default to SAME: the alpha channel then blends with the
// colour's factors and equation, except that a colour source factor of
// GL_SRC_ALPHA takes GL_ONE for alpha. A straight-alpha draw over a
// transparent target then stores its own alpha (a, not a x a), so what it
// leaves in a render texture is the premultiplied picture the render
// texture's sprite expects; on the window the alpha channel is not shown.
struct BlendFunc {
    static constexpr GLenum SAME = 0xffffffffu;

    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
    GLenum srcAlpha = SAME;
    GLenum dstAlpha = SAME;
    GLenum equation = GL_FUNC_ADD;
    GLenum equationAlpha = SAME;

    // Colour and alpha factors given apart.
    static constexpr BlendFunc separate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
        return {src, dst, srcAlpha, dstAlpha};
    }
    // The same factors with other equations (alpha: the colour's when SAME).
    constexpr BlendFunc withEquation(GLenum colorEquation, GLenum alphaEquation = SAME) const {
        BlendFunc b = *this;
        b.equation = colorEquation;
        b.equationAlpha = alphaEquation;
        return b;
    }

    // The factors and equations GL is given.
    constexpr GLenum effectiveSrcAlpha() const {
        if (srcAlpha != SAME) return srcAlpha;
        return src == GL_SRC_ALPHA ? GLenum(GL_ONE) : src;
    }
    constexpr GLenum effectiveDstAlpha() const { return dstAlpha != SAME ? dstAlpha : dst; }
    constexpr GLenum effectiveEquationAlpha() const {
        return equationAlpha != SAME ? equationAlpha : equation;
    }

    constexpr bool operator==(const BlendFunc& o) const {
        if (src == o.src && dst == o.dst && srcAlpha == o.srcAlpha && dstAlpha == o.dstAlpha &&
            equation == o.equation && equationAlpha == o.equationAlpha)
            return true;
        return src == o.src && dst == o.dst && effectiveSrcAlpha() == o.effectiveSrcAlpha() &&
               effectiveDstAlpha() == o.effectiveDstAlpha() && equation == o.equation &&
               effectiveEquationAlpha() == o.effectiveEquationAlpha();
    }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Blending off (source replaces destination).
    constexpr bool isDisabled() const {
        return src == GL_ONE && dst == GL_ZERO && effectiveSrcAlpha() == GL_ONE &&
               effectiveDstAlpha() == GL_ZERO && equation == GL_FUNC_ADD &&
               effectiveEquationAlpha() == GL_FUNC_ADD;
    }

    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};

}  // namespace engine
