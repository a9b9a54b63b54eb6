/*
 * Holds the GLSL for the effects as string constants and hands out a fragment source by kind
 * number, with the engine's vertex source shared by all of them. Each fragment is the common head
 * joined at compile time to its own body, so the texture, the interpolated inputs and the output
 * have the same names throughout. Uniforms are set from outside by name, so renaming one here
 * means renaming it where it is written. In most bodies Intensity blends from the plain picture at
 * 0 to the full effect at 1.
 */
#include "presentation/ShaderSource.h"

#include <array>
#include <cstddef>

#include "engine/render/ShaderSources.h"

namespace zerv {
namespace {

// A macro and not a constant, since only adjacent literals are joined by the compiler. The
// #version line must stay first in the finished source, and the two inputs must match the outputs
// of the vertex source.
#define ZERV_FRAGMENT_HEAD             \
    "#version 330 core\n"              \
    "in vec4 v_fragmentColor;\n"       \
    "in vec2 v_texCoord;\n"            \
    "uniform sampler2D CC_Texture0;\n" \
    "out vec4 fragColor;\n"

// Wrapping x into m: x itself below m, otherwise into (0, m], so that a
// multiple of m gives m rather than 0 (used by the repeat and image kinds).
#define ZERV_WRAP                               \
    "float wrapInto(float x, float m) {\n"      \
    "    if (x < m || m <= 0.0) return x;\n"    \
    "    return x - m * (ceil(x / m) - 1.0);\n" \
    "}\n"

// Two sets of dark lines are subtracted, at most 0.08 + 0.05 = 0.13 per channel. As abs(sin)
// repeats every pi, the height holds about 32 broad and 95 fine lines. Time shifts them at
// different speeds, 0.05 and 0.033 of the height per second.
constexpr const char* kCrtMonitor = ZERV_FRAGMENT_HEAD R"(
uniform float Time;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    float v = v_texCoord.y;
    vec3 lines = c.rgb - abs(sin(100.0 * v - 5.0 * Time)) * 0.08 - abs(sin(300.0 * v - 10.0 * Time)) * 0.05;
    fragColor = vec4(mix(c.rgb, lines, Intensity), c.a) * v_fragmentColor;
}
)";

// Averages the texels around the pixel with weights that fall in a straight line to 0 at the
// radius: with radius 5 the centre weighs 25 and the texel at x = -5 weighs 0. Dividing by the
// total keeps the brightness. That radius costs 10 x 10 = 100 texture reads per pixel, so the cost
// grows with its square. sampleNum only switches the blur on; it does not set the number of reads.
constexpr const char* kBlur = ZERV_FRAGMENT_HEAD R"(
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (blurRadius > 0.0 && sampleNum > 1.0) {
        float r = blurRadius;
        vec2 texel = 1.0 / resolution;
        vec4 sum = vec4(0.0);
        float total = 0.0;
        for (float x = -r; x < r; x += 1.0) {
            for (float y = -r; y < r; y += 1.0) {
                float w = (r - abs(x)) * (r - abs(y));
                sum += texture(CC_Texture0, v_texCoord + vec2(x, y) * texel) * w;
                total += w;
            }
        }
        if (total > 0.0) c = sum / total;
    }
    fragColor = c * v_fragmentColor;
}
)";

// The noise is a hash of the position scaled by sin(Time), so it changes as Time moves; at Time 0
// it is 0 everywhere. Intensity also lifts the alpha: 0.5 at half intensity becomes 0.75, and at
// full intensity every pixel that was not discarded is opaque.
constexpr const char* kNoisy = ZERV_FRAGMENT_HEAD R"(
uniform float Time;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    float n = fract(sin(dot(v_texCoord * sin(Time), vec2(12.9898, 78.233))) * 43758.5453);
    vec3 rgb = mix(c.rgb, vec3(n), Intensity);
    fragColor = vec4(rgb, c.a * (1.0 - Intensity) + Intensity) * v_fragmentColor;
}
)";

// Snaps the coordinate to the nearest multiple of the block size. With level 10 and a texture 100
// wide, 0.33 gives floor(3.3 + 0.5) = 3 and reads at 0.3, while 0.37 reads at 0.4. Levels up to 1
// skip this, as a block would be no larger than a texel.
constexpr const char* kMosaic = ZERV_FRAGMENT_HEAD R"(
uniform float u_mosaicLevel;
uniform vec2 u_texSize;
uniform float Intensity;
void main() {
    float level = u_mosaicLevel * Intensity;
    vec2 uv = v_texCoord;
    if (level > 1.0) uv = floor(uv / level * u_texSize + 0.5) * level / u_texSize;
    fragColor = texture(CC_Texture0, uv) * v_fragmentColor;
}
)";

// The vertex colour is multiplied in before the luminance is taken, so a node's tint turns grey as
// well. The weights add up to 1, which keeps white at white.
constexpr const char* kColorGray = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
void main() {
    vec4 t = texture(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c.rgb, vec3(y), Intensity), c.a);
}
)";

// Works as the grey kind does, but the luminance is then tinted: white becomes about (1, 0.69,
// 0.40).
constexpr const char* kColorSepia = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
void main() {
    vec4 t = texture(CC_Texture0, v_texCoord);
    if (t.a <= 0.0) discard;
    vec4 c = t * v_fragmentColor;
    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c.rgb, vec3(y, y * 0.691588785, y * 0.401869), Intensity), c.a);
}
)";

// The inverted colour is scaled by the alpha, so that a translucent pixel does not turn too
// bright: 0.2 at alpha 0.5 becomes 0.8 * 0.5 = 0.4.
constexpr const char* kColorNega = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = vec4(mix(c.rgb, (vec3(1.0) - c.rgb) * c.a, Intensity), c.a) * v_fragmentColor;
}
)";

// Picks the palette entry nearest in RGB distance. The power of 1.5 darkens the middle tones
// first: grey 0.5 becomes about 0.354 and lands on the third green, while white takes the first
// and black the last.
constexpr const char* kColorGreenPalette = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
const vec3 palette[4] = vec3[4](vec3(0.612, 0.725, 0.086), vec3(0.549, 0.667, 0.078),
                                vec3(0.188, 0.392, 0.188), vec3(0.063, 0.247, 0.063));
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    vec3 p = pow(c.rgb, vec3(1.5));
    vec3 chosen = palette[0];
    float best = distance(p, palette[0]);
    for (int i = 1; i < 4; ++i) {
        float d = distance(p, palette[i]);
        if (d < best) {  // a tie keeps the earlier colour
            best = d;
            chosen = palette[i];
        }
    }
    fragColor = vec4(mix(c.rgb, chosen, Intensity), c.a) * v_fragmentColor;
}
)";

// Blends to black and leaves the texture's alpha alone, so the shape stays visible at full
// intensity.
constexpr const char* kColorDark = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = vec4(mix(c.rgb, vec3(0.0), Intensity), c.a) * v_fragmentColor;
}
)";

// Darkens where the mask is transparent. The amount falls in a straight line from Intensity at
// mask alpha 0 to nothing at 0.1, which softens the edge: alpha 0.05 gives half of Intensity.
constexpr const char* kColorDarkMask = ZERV_FRAGMENT_HEAD R"(
uniform float Intensity;
uniform sampler2D maskTexture;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    vec4 m = texture(maskTexture, v_texCoord);
    vec3 rgb = c.rgb;
    if (m.a < 0.1) {
        float amount = m.a > 0.0 ? (1.0 - 10.0 * m.a) * Intensity : Intensity;
        rgb = mix(c.rgb, vec3(0.0), amount);
    }
    fragColor = vec4(rgb, c.a) * v_fragmentColor;
}
)";

// Red is read from the left and blue from the right, Shift * Intensity texels away; green and
// alpha stay in place. With Shift 5, full intensity and a width of 1000 the offset is 0.005.
constexpr const char* kColorChromaticAberration = ZERV_FRAGMENT_HEAD R"(
uniform vec2 Resolution;
uniform float Shift;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    float d = Shift * Intensity / Resolution.x;
    float r = texture(CC_Texture0, vec2(v_texCoord.x - d, v_texCoord.y)).r;
    float b = texture(CC_Texture0, vec2(v_texCoord.x + d, v_texCoord.y)).b;
    fragColor = vec4(r, c.g, b, c.a) * v_fragmentColor;
}
)";

constexpr const char* kColorSolidColor = ZERV_FRAGMENT_HEAD R"(
uniform vec3 SolidColor;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = vec4(mix(c.rgb, SolidColor, Intensity), c.a) * v_fragmentColor;
}
)";

// The colour's alpha and the intensity multiply into one blend amount: 0.5 and 0.5 replace a
// quarter of the picture's colour.
constexpr const char* kColorRgba = ZERV_FRAGMENT_HEAD R"(
uniform vec4 RgbaColor;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = vec4(mix(c.rgb, RgbaColor.rgb, RgbaColor.a * Intensity), c.a) * v_fragmentColor;
}
)";

// The tint's alpha chooses between the particle's colour and the tint, then all four channels are
// scaled by the coverage and Alpha. An opaque tint with coverage 0.5 and Alpha 0.8 gives an output
// alpha of 0.4.
constexpr const char* kParticleAfterimage = ZERV_FRAGMENT_HEAD R"(
uniform vec4 RgbaColor;
uniform float Alpha;
uniform float Intensity;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a * Alpha <= 0.0) discard;
    vec4 k = c * v_fragmentColor;
    fragColor = mix(k, RgbaColor, RgbaColor.a) * k.a * Alpha;
}
)";

// The texture supplies only the shape: every pixel that is not fully transparent gets RgbaColor as
// it is, without the vertex colour.
constexpr const char* kColorShilhouetteimage = ZERV_FRAGMENT_HEAD R"(
uniform vec4 RgbaColor;
uniform float Alpha;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = RgbaColor;
}
)";

// Coordinates wrap at Resolution / TexSize. With a unit of 0.5, the coordinate 0.7 becomes 0.7 -
// 0.5 * (2 - 1) = 0.2.
constexpr const char* kTextureRepeat = ZERV_FRAGMENT_HEAD ZERV_WRAP R"(
uniform vec2 TexSize;
uniform vec2 Resolution;
void main() {
    vec2 unit = Resolution / TexSize;
    vec2 uv = vec2(wrapInto(v_texCoord.x, unit.x), wrapInto(v_texCoord.y, unit.y));
    fragColor = texture(CC_Texture0, uv) * v_fragmentColor;
}
)";

// The mask cuts without blending: any mask alpha above 0 keeps the pixel at its full strength.
constexpr const char* kAlphaMask = ZERV_FRAGMENT_HEAD R"(
uniform sampler2D maskTexture;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    if (texture(maskTexture, v_texCoord).a <= 0.0) discard;
    fragColor = c * v_fragmentColor;
}
)";

// Lays a second image over the texture's visible pixels. The y axis is flipped first, then the
// placement scales, shifts or tiles the coordinate; other placement values leave it stretched.
// Positions outside 0 .. 1 and fully transparent image texels keep the texture's own colour.
// Elsewhere Intensity alone sets the blend, not the image's alpha.
constexpr const char* kImage = ZERV_FRAGMENT_HEAD ZERV_WRAP R"(
uniform float Intensity;
uniform int imgPlacement;
uniform sampler2D maskTexture;
uniform vec2 resolution;
uniform vec2 imgResolution;
uniform vec2 imgSizeRate;
uniform vec2 sxy;
uniform vec2 imgXy;
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    vec2 p = vec2(v_texCoord.x, 1.0 - v_texCoord.y);
    if (imgPlacement == 0 || imgPlacement == 3) {
        p = p * sxy + imgXy;
    } else if (imgPlacement == 1) {
        p = p + imgXy;
    } else if (imgPlacement == 2) {
        p = p * (resolution / imgResolution) + imgXy;
        p = vec2(wrapInto(p.x, imgSizeRate.x), wrapInto(p.y, imgSizeRate.y));
    }
    if (p.x < 0.0 || p.x >= 1.0 || p.y < 0.0 || p.y >= 1.0) {
        fragColor = c * v_fragmentColor;
        return;
    }
    vec4 m = texture(maskTexture, p);
    vec3 rgb = m.a <= 0.0 ? c.rgb : mix(c.rgb, m.rgb, Intensity);
    fragColor = vec4(rgb, c.a) * v_fragmentColor;
}
)";

constexpr const char* kDefault = ZERV_FRAGMENT_HEAD R"(
void main() {
    vec4 c = texture(CC_Texture0, v_texCoord);
    if (c.a <= 0.0) discard;
    fragColor = c * v_fragmentColor;
}
)";

// Indexed by the kind number, so the order must match Shader::ShaderKind. With too few entries the
// rest would be null without a compile error.
constexpr std::array<const char*, 19> kFragments = {
    kCrtMonitor,
    kBlur,
    kNoisy,
    kMosaic,
    kColorGray,
    kColorSepia,
    kColorNega,
    kColorGreenPalette,
    kColorDark,
    kColorDarkMask,
    kColorChromaticAberration,
    kColorSolidColor,
    kColorRgba,
    kParticleAfterimage,
    kColorShilhouetteimage,
    kTextureRepeat,
    kAlphaMask,
    kImage,
    kDefault,
};

}  // namespace

const char* shaderVertexSource() {
    return engine::kPositionTextureColorVert;
}

// Returns null for a kind outside the table. The strings are constants that live as long as the
// program, so callers must not free them.
const char* shaderFragmentSource(int kind) {
    if (kind < 0 || kind >= static_cast<int>(kFragments.size())) return nullptr;
    return kFragments[static_cast<std::size_t>(kind)];
}

}  // namespace zerv
