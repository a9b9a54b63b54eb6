#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/StateSlotVariant.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UniformValue.h"

namespace engine {

class Scene;

// Collects draw commands while nodes are visited and draws them in order.
//
// Triangles and quads are transformed to world space on the CPU when they are
// added; the vertex stage applies only the projection (the director's
// projection matrix at the time the batch is drawn). The uniform values of
// a draw (its program state's and its program's own) are taken when it is
// added, so a value changed later in the frame does not reach draws added
// before. A custom command runs its callback at its place in the order. A
// group (pushGroup/popGroup, used by render textures) collects commands in a
// queue of its own that is drawn where the group was added.
//
// Within a queue, commands are kept in the order they were added; commands
// with a non-zero global z are ordered by it (negative before, positive after
// the zero ones, stable among equals).
//
// Batching: consecutive triangle commands with the same program and values
// and the same blend function are drawn in one call. Textures need not be
// the same when the program has a texture-slot variant and no values of its
// own (the sprite and text program): up to 8 textures are bound per batch
// and each vertex names its own. Values need not be the same when programs
// of the same sources have a state-slot variant (StateSlotVariant): the
// draws of up to its capacity of states on one texture go out in one call,
// each vertex naming its state. A program that samples no texture batches
// whatever the texture. Each flush writes all vertices into one buffer with
// one upload and draws the batches as ranges of it; quads use one index
// buffer made once. The GL state of a batch is only set where it differs
// from what the previous batch left.
//
// State: the renderer tracks the blend function, colour mask, depth,
// stencil and scissor state, the framebuffer and the viewport, and the
// bindings (GLContext). Custom commands that change any of these for the
// draws that follow them (clipping, render targets) do it through the
// setters here; whatever else a callback does to GL is undone after it:
// every tracked value is written again and the bindings are made anew.
//
// One renderer serves the process; install() gives it to the director
// together with the frame's draw hook (clear, draw the running scene through
// each of its cameras, flush).
class Renderer {
public:
    struct ScissorState {
        bool enabled = false;
        GLint x = 0, y = 0;
        GLsizei width = 0, height = 0;
        bool operator==(const ScissorState&) const = default;
    };
    struct StencilState {
        bool enabled = false;
        GLenum func = GL_ALWAYS;
        GLint ref = 0;
        GLuint valueMask = 0xff;
        GLenum fail = GL_KEEP, depthFail = GL_KEEP, depthPass = GL_KEEP;
        GLuint writeMask = 0xff;
        bool operator==(const StencilState&) const = default;
    };
    struct ColorMask {
        bool r = true, g = true, b = true, a = true;
        bool operator==(const ColorMask&) const = default;
    };
    struct DepthState {
        bool test = false;
        bool write = true;
        GLenum func = GL_LESS;
        bool operator==(const DepthState&) const = default;
    };

    static Renderer* getInstance();
    static void destroyInstance();
    // Makes the renderer the director's, installs the draw hook and the
    // colour-layer drawing. Safe to call again (after Director::purge).
    static Renderer* install();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- recording ------------------------------------------------------------------
    // A quad in node space, transformed by the node's world transform.
    void addQuad(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                 const V3F_C4B_T2F_Quad& quad, const Mat4& transform);
    // A quad already in world space.
    void addQuad(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                 const V3F_C4B_T2F_Quad& worldQuad);
    // Indexed triangles (indices into the given vertices) in node space.
    void addTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                      const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                      size_t indexCount, const Mat4& transform);
    // A callback run in render order (GL calls allowed; the state the
    // renderer tracks is written again after it).
    void addCustomCommand(float globalZ, std::function<void()> callback);

    // Nothing is recorded without a GL context or while the director's
    // renderer is another one (no draw hook would flush it).
    //
    // Opens a group added to the current queue; returns its queue id (-1
    // when nothing is recorded). With
    // pinEnds the group's first and last commands stay first and last when
    // its commands are ordered by global z (a render target's begin and end).
    int pushGroup(float globalZ, bool pinEnds = false);
    void popGroup();
    // The queue new commands go to.
    int currentQueue() const { return _groupStack.back(); }
    // Drops what a group holds (it then draws nothing). Ignored unless the
    // id was made since the last flush (see getFlushCount).
    void clearGroup(int queueId, uint64_t flushCount);
    // Commands recorded and not yet drawn (all queues).
    size_t getPendingCommandCount() const;
    // Increases each time render() or clear() empties the queues.
    uint64_t getFlushCount() const { return _flushCount; }

    // Whether a rectangle (0, 0)-(size) under transform lands inside the
    // current projection's view (conservative: true when unsure).
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    // --- drawing --------------------------------------------------------------------
    // Draws what was recorded (main queue, groups where they were added) and
    // empties the queues. Without a GL context it only empties them.
    void render();
    // Drops everything recorded.
    void clear();
    // Groups what was recorded into draw calls as render() does, draws
    // nothing and empties the queues; returns the number of draw calls (the
    // CPU side of a flush, for measuring).
    size_t batchWithoutDrawing();

    // Draw counts since beginFrame (the draw hook calls it at the start of
    // every frame it draws).
    void beginFrame();
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }
    void addDrawnBatches(size_t n) { _drawnBatches += n; }
    void addDrawnVertices(size_t n) { _drawnVertices += n; }

    // --- GL helpers for custom commands ----------------------------------------------
    // Draws vertices (and 16-bit indices when given) with the program and
    // texture that are bound, through the renderer's vertex layout.
    void drawImmediate(GLenum mode, const V3F_C4B_T2F* vertices, size_t vertexCount,
                       const uint16_t* indices = nullptr, size_t indexCount = 0);
    // Applies a program state with the current projection and binds the
    // texture to unit 0 and the blend function.
    void applyState(Texture2D* texture, GLProgramState* state, const BlendFunc& blend);

    // --- tracked state (set now, kept after custom commands) ---------------------------
    void setViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    const GLint* getViewport() const { return _viewport; }
    void bindFramebuffer(GLuint framebuffer);
    GLuint getFramebuffer() const { return _framebuffer; }
    void setScissor(const ScissorState& scissor);
    const ScissorState& getScissor() const { return _scissor; }
    void setStencil(const StencilState& stencil);
    const StencilState& getStencil() const { return _stencil; }
    void setColorMask(const ColorMask& mask);
    const ColorMask& getColorMask() const { return _colorMask; }
    void setDepth(const DepthState& depth);
    const DepthState& getDepth() const { return _depth; }
    void setBlend(const BlendFunc& blend);
    const BlendFunc& getBlend() const { return _blend; }
    // Stencil bits taken by the clipping nodes being drawn (bit n belongs to
    // the n-th nested one); 0 at the start of every frame.
    int getStencilLayers() const { return _stencilLayers; }
    void setStencilLayers(int layers) { _stencilLayers = layers; }
    // Writes every tracked value into GL and forgets the bindings. Runs after
    // each custom command; call it after GL calls of your own made outside
    // one.
    void restoreState();

    // The frame: clears the window, draws the scene through its cameras,
    // flushes. Installed as the director's draw hook.
    void drawScene(Scene& scene);

private:
    enum class Kind : uint8_t { Triangles, Custom, Group };
    // A recorded command. Triangles name their texture and uniform values
    // by index (_textures, _snapshots); quads have no indices of their own.
    struct Command {
        Kind kind = Kind::Triangles;
        bool quads = false;
        float globalZ = 0.0f;
        uint32_t texture = 0;
        uint32_t snapshot = 0;
        BlendFunc blend;
        uint32_t vertexStart = 0;
        uint32_t vertexCount = 0;
        uint32_t indexStart = 0;
        uint32_t indexCount = 0;
        int index = 0;  // callback index (Custom) or queue id (Group)
    };
    struct Queue {
        std::vector<Command> commands;
        bool hasGlobalZ = false;
        bool pinEnds = false;
        uint64_t flushCount = 0;
    };
    // A program with the uniform values a draw was recorded with.
    struct Snapshot {
        RefPtr<GLProgram> program;
        std::shared_ptr<const RecordedUniforms> uniforms;
        bool samplesTexture = true;
        bool textureSlots = false;          // may batch different textures
        StateSlotVariant* slots = nullptr;  // may batch different values
        // Where the variant finds each of its values in `uniforms` (the
        // first of them in _slotOrders; slots only).
        uint32_t slotOrder = 0;
    };
    // What the renderer knows of a program with values of its own: the
    // state-slot variant of its sources (null for none) and where the
    // variant's uniforms are in the program's current build. The program is
    // held so no other takes its address while the entry lives.
    struct ProgramSlots {
        RefPtr<GLProgram> program;
        RefPtr<StateSlotVariant> variant;
        std::vector<GLint> locations;
        uint32_t linkCount = 0;
    };
    // One draw call of the flush being drawn.
    struct Batch {
        uint32_t snapshot = 0;
        BlendFunc blend;
        uint32_t textures[GLProgram::MAX_TEXTURE_SLOTS] = {};
        uint32_t textureCount = 0;
        // The snapshots whose values the batch draws with (state slots);
        // the first is `snapshot`.
        uint32_t states[StateSlotVariant::MAX_STATES];
        uint32_t stateCount = 1;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        bool indexed = false;  // else quads through the quad index buffer
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    // A step of the flush: a batch or a custom command.
    struct Step {
        bool custom = false;
        uint32_t index = 0;
    };

    Renderer();

    Queue& queue() { return _queues[_groupStack.back()]; }
    bool recording() const;
    uint32_t textureIndex(Texture2D* texture);
    // The snapshot of the state's values now; false when it has no program.
    bool snapshotIndex(GLProgramState* state, uint32_t& index);
    void pushTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                       bool quads, uint32_t vertexStart, uint32_t vertexCount, uint32_t indexStart,
                       uint32_t indexCount);
    void newFlush();
    void resetQueues();
    // A cleared queue (reusing one of an earlier flush); returns its id.
    int openQueue(bool pinEnds);

    // Flush: gather the steps, upload, draw.
    void gatherSteps();
    void collect(int queueId, int depth);
    void addToBatch(const Command& c);
    bool fits(const Batch& b, const Command& c) const;
    bool sameUniforms(uint32_t a, uint32_t b) const;
    // The state slot of the batch with the snapshot's values, or -1.
    int stateSlotOf(const Batch& b, uint32_t snapshot) const;
    // The program's state-slot variant (made once per sources) with the
    // locations of its uniforms in the program, or null.
    const ProgramSlots* programSlotsOf(GLProgram* program);
    // Gives the snapshot its variant and value order when its values can go
    // through the variant of its program.
    void findStateSlots(Snapshot& s);
    void closeBatch();
    void upload();
    void drawBatch(const Batch& b, const Mat4& projection);
    // Binds the batch's program and puts its recorded values in it.
    void uploadValues(const Batch& b, GLProgram& program, const Mat4& projection);
    // Binds the state-slot variant with the values of the batch's states.
    bool drawStateSlots(const Batch& b, const Mat4& projection);
    void applyBlend(const BlendFunc& blend);
    void writeTrackedState();
    bool ensureGLObjects();
    void ensureQuadIndices(uint32_t quads);

    std::vector<Queue> _queues;  // the first _queueCount are in use
    size_t _queueCount = 0;
    std::vector<int> _groupStack;
    int _droppedGroups = 0;  // groups opened while not recording
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint32_t> _indices;  // relative to their command's first vertex
    std::vector<std::function<void()>> _callbacks;
    std::vector<RefPtr<Texture2D>> _textures;
    std::vector<Snapshot> _snapshots;
    std::unordered_map<std::string, RefPtr<StateSlotVariant>> _stateVariants;  // by sources
    std::unordered_map<const GLProgram*, ProgramSlots> _programSlots;
    size_t _programSlotsPruneAt = 64;
    std::vector<uint32_t> _slotOrders;              // the snapshots' value orders
    std::vector<const UniformValue*> _stateValues;  // a state-slot batch's values
    uint64_t _flushCount = 0;
    bool _rendering = false;

    // The flush being drawn.
    struct GpuVertex;
    std::vector<Step> _steps;
    std::vector<Batch> _batches;
    bool _batchOpen = false;
    std::unique_ptr<GpuVertex[]> _upload;
    size_t _uploadCapacity = 0;
    uint32_t _uploadCount = 0;
    std::vector<uint32_t> _uploadIndices;
    uint32_t _maxBatchQuads = 0;
    uint32_t _uploadEpoch = 1;  // grows whenever uniforms in programs may have changed

    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;

    // GL objects: the flush's vertex buffer seen through two vertex arrays
    // (one with the quad index buffer, one with the flush's index buffer),
    // and a vertex array of its own for drawImmediate.
    GLuint _vbo = 0, _quadIbo = 0, _ibo = 0, _vaoQuads = 0, _vaoIndexed = 0;
    GLuint _immVao = 0, _immVbo = 0, _immIbo = 0;
    uint32_t _quadIndexCapacity = 0;
    uint32_t _textureSlots = 1;
    uint32_t _glGeneration = 0;

    // Tracked state.
    GLint _viewport[4] = {0, 0, 0, 0};
    GLuint _framebuffer = 0;
    ScissorState _scissor;
    StencilState _stencil;
    ColorMask _colorMask;
    DepthState _depth;
    BlendFunc _blend = BlendFunc::DISABLE;
    int _stencilLayers = 0;
};

}  // namespace engine
