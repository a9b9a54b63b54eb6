#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Scene;

// Collects draw commands while nodes are visited and draws them in order.
//
// Triangles and quads are transformed to world space on the CPU when they are
// added; the vertex stage applies only the projection (the director's
// projection matrix at the time the batch is drawn). Consecutive triangle
// commands with the same texture, program state and blend function are drawn
// in one call. A custom command runs its callback at its place in the order.
// A group (pushGroup/popGroup, used by render textures) collects commands in
// a queue of its own that is drawn where the group was added.
//
// Within a queue, commands are kept in the order they were added; commands
// with a non-zero global z are ordered by it (negative before, positive after
// the zero ones, stable among equals).
//
// One renderer serves the process; install() gives it to the director
// together with the frame's draw hook (clear, draw the running scene through
// each of its cameras, flush).
class Renderer {
public:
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
    // A callback run in render order (GL calls allowed; state the renderer
    // needs is set again after it).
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

    // Render target bookkeeping (render textures).
    void setViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    const GLint* getViewport() const { return _viewport; }
    void bindFramebuffer(GLuint framebuffer);
    GLuint getFramebuffer() const { return _framebuffer; }

    // The frame: clears the window, draws the scene through its cameras,
    // flushes. Installed as the director's draw hook.
    void drawScene(Scene& scene);

private:
    enum class Kind : uint8_t { Triangles, Custom, Group };
    struct Command {
        Kind kind = Kind::Triangles;
        float globalZ = 0.0f;
        RefPtr<Texture2D> texture;
        RefPtr<GLProgramState> state;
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

    Renderer();

    Queue& queue() { return _queues[_groupStack.back()]; }
    bool recording() const;
    void pushTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                       uint32_t vertexStart, uint32_t vertexCount, uint32_t indexStart, uint32_t indexCount);
    void renderQueue(int queueId, int depth);
    void flushBatch();
    bool ensureGLObjects();
    void resetQueues();

    std::vector<Queue> _queues;
    std::vector<int> _groupStack;
    int _droppedGroups = 0;  // groups opened while not recording
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<uint32_t> _indices;  // relative to their command's first vertex
    std::vector<std::function<void()>> _callbacks;
    uint64_t _flushCount = 1;
    bool _rendering = false;

    // The batch being gathered while rendering.
    std::vector<const Command*> _batch;
    std::vector<V3F_C4B_T2F> _batchVertices;
    std::vector<uint32_t> _batchIndices;

    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;

    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    uint32_t _glGeneration = 0;
    GLint _viewport[4] = {0, 0, 0, 0};
    GLuint _framebuffer = 0;
};

}  // namespace engine
