#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/PixelFormat.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

// An off-screen picture: a framebuffer with a colour texture (and, when
// asked, a 24-bit depth / 8-bit stencil buffer) shown by its sprite.
//
// begin() ... end() sends everything drawn in between into the texture:
// they add render commands (a group whose first command binds the
// framebuffer and whose last restores the previous one), so the drawing
// happens when the renderer flushes, in order with everything else. Unless
// keep-matrix is on, the projection maps (0, 0)-(width, height) onto the
// texture pixel for pixel; with keep-matrix the projection current at begin()
// is kept. The GL objects are made at the first begin that is drawn.
//
// The sprite is the node's first child and the only one drawn on screen (it
// is flipped vertically, as GL rows start at the bottom); other children are
// content to draw into the texture explicitly.
//
// Budget: what all render textures alive take together (4 bytes a pixel,
// and 4 more with a depth-stencil buffer), with the other textures held
// against it, stays within a budget; a render texture that would pass it is
// refused, and the first refusal is told (and told again only after the
// total has fallen under half the budget). The screen's own pictures are
// counted but never refused: without them nothing shows.
class RenderTexture : public Node {
public:
    static constexpr int64_t DEFAULT_BUDGET_BYTES = int64_t{512} << 20;

    // Bytes held against the budget by a texture that is no render texture
    // (a mask drawn beside one); given back when the hold goes. Empty (none
    // held) by default.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();
        int64_t getBytes() const { return _bytes; }
        void release();

    private:
        friend class RenderTexture;
        explicit Hold(int64_t bytes) : _bytes(bytes) {}
        int64_t _bytes = 0;
    };

    static RefPtr<RenderTexture> create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                                        GLuint depthStencilFormat = 0);
    // A picture the screen cannot do without (the game's canvas, the fade
    // pictures): counted against the budget, never refused by it.
    static RefPtr<RenderTexture> createUnrefused(int width, int height,
                                                 PixelFormat format = PixelFormat::RGBA8888,
                                                 GLuint depthStencilFormat = 0);
    // depthStencilFormat: 0 for none, any other value (GL_DEPTH24_STENCIL8)
    // for a depth-stencil buffer.
    virtual bool initWithWidthAndHeight(int width, int height, PixelFormat format,
                                        GLuint depthStencilFormat = 0);

    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    void end();
    // Fills the texture (a begin with clear and an end).
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    void clearStencil(int stencilValue);

    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }

    Sprite* getSprite() const { return _sprite.get(); }
    // Replaces the sprite (the first child).
    void setSprite(Sprite* sprite);

    // The colour used by callers that clear with "the" clear colour.
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    bool hasDepthStencil() const { return _depthStencil; }

    // The bytes all render textures take now, and the budget (tests narrow
    // it).
    static int64_t getAllocatedBytes();
    static int64_t getBudgetBytes();
    static void setBudgetBytes(int64_t bytes);
    // What a render texture of that size takes.
    static int64_t bytesOf(int width, int height, bool depthStencil);
    // Whether that many bytes more stay within the budget now.
    static bool fits(int64_t bytes);
    // Holds bytes of another texture against the budget; an empty hold,
    // untold, when they would pass it.
    static Hold hold(int64_t bytes);

    // Drops the render commands this texture queued since the renderer's
    // last flush (what was begun is then not drawn).
    void removeAllCommand();

    // Reads the texture back (drawing what is queued first when no group is
    // open). With flipImage the rows run from the top, as in a file. Null
    // without a GL context.
    RefPtr<Image> newImage(bool flipImage = true);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    RenderTexture() = default;

private:
    struct Pass;
    void beginWithFlags(GLbitfield flags, const Color4F& color, float depthValue, int stencilValue);
    bool ensureFramebuffer();
    void releaseFramebuffer();
    void onBegin(Pass& pass);
    void onEnd(Pass& pass);

    // Takes the bytes of a texture of that size from the budget, giving back
    // this one's; false (told) past the budget.
    bool reserveBytes(int width, int height, bool depthStencil);

    int64_t _reservedBytes = 0;
    bool _unrefused = false;
    int _width = 0;
    int _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _depthStencil = false;
    bool _keepMatrix = false;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;

    GLuint _fbo = 0;
    GLuint _depthStencilBuffer = 0;
    uint32_t _glGeneration = 0;

    // Groups queued since the renderer's last flush: (queue id, flush count).
    std::vector<std::pair<int, uint64_t>> _groups;
    // The pass being recorded (between begin and end).
    std::vector<std::shared_ptr<Pass>> _open;
};

}  // namespace engine
