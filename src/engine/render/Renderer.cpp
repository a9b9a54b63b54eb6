#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLProgramCache.h"

namespace engine {
namespace {

std::unique_ptr<Renderer>& instance() {
    static std::unique_ptr<Renderer> renderer;
    return renderer;
}

// Groups nest (render textures drawn while drawing into another); this keeps
// a broken recording from recursing without end.
constexpr int kMaxGroupDepth = 64;

inline Vec3 transformPoint(const Mat4& t, const Vec3& p) {
    const float* m = t.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Colour-layer drawing for the core's LayerColor: a quad of the content size
// in the displayed colour (not premultiplied).
void drawLayerColor(LayerColor& layer, Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer) return;
    const Size& size = layer.getContentSize();
    if (size.width == 0.0f || size.height == 0.0f) return;
    const Color4B color = layer.getDisplayedColor4B();
    V3F_C4B_T2F_Quad quad;
    quad.bl.vertices = {0.0f, 0.0f, 0.0f};
    quad.br.vertices = {size.width, 0.0f, 0.0f};
    quad.tl.vertices = {0.0f, size.height, 0.0f};
    quad.tr.vertices = {size.width, size.height, 0.0f};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    GLProgramState* state =
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
    renderer->addQuad(nullptr, state, BlendFunc::ALPHA_NON_PREMULTIPLIED, layer.getGlobalZOrder(), quad,
                      transform);
}

}  // namespace

Renderer* Renderer::getInstance() {
    auto& r = instance();
    if (!r) r.reset(new Renderer());
    return r.get();
}

void Renderer::destroyInstance() {
    auto& r = instance();
    if (!r) return;
    if (Director::getInstance()->getRenderer() == r.get()) {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->setDrawHook(nullptr);
    }
    r.reset();
}

Renderer* Renderer::install() {
    Renderer* renderer = getInstance();
    Director* director = Director::getInstance();
    if (director->getRenderer() != renderer) {
        director->setRenderer(renderer);
        director->setDrawHook([renderer](Scene& scene) { renderer->drawScene(scene); });
    }
    LayerColor::setDrawFunction(drawLayerColor);
    return renderer;
}

Renderer::Renderer() {
    resetQueues();
}

Renderer::~Renderer() {
    if (GLContext::isActive() && _glGeneration == GLContext::generation()) {
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
    }
}

void Renderer::resetQueues() {
    _queues.clear();
    _queues.emplace_back();
    _queues[0].flushCount = _flushCount;
    _groupStack.assign(1, 0);
    _droppedGroups = 0;
    _vertices.clear();
    _indices.clear();
    _callbacks.clear();
}

bool Renderer::recording() const {
    // Without a context, or while the director has no draw hook of ours,
    // nothing would ever flush the commands: they are not kept (logic runs
    // draw into render textures every frame).
    if (!GLContext::isActive() || Director::getInstance()->getRenderer() != this) return false;
    if (!_rendering) return true;
    // Commands added by a callback while drawing would be lost or reorder the
    // frame; they are refused.
    static bool warned = false;
    if (!warned) Log::warning("Renderer: a command was added while rendering; it is ignored");
    warned = true;
    return false;
}

// --- recording ---------------------------------------------------------------------------------------------

void Renderer::pushTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                             uint32_t vertexStart, uint32_t vertexCount, uint32_t indexStart,
                             uint32_t indexCount) {
    Queue& q = queue();
    // Draws that follow one another with the same key become one command, so
    // many sprites cost one entry and one contiguous range.
    if (!q.commands.empty()) {
        Command& last = q.commands.back();
        if (last.kind == Kind::Triangles && last.globalZ == globalZ && last.texture.get() == texture &&
            last.state.get() == state && last.blend == blend &&
            last.vertexStart + last.vertexCount == vertexStart &&
            last.indexStart + last.indexCount == indexStart) {
            for (uint32_t i = 0; i < indexCount; ++i) _indices[indexStart + i] += last.vertexCount;
            last.vertexCount += vertexCount;
            last.indexCount += indexCount;
            return;
        }
    }
    Command c;
    c.kind = Kind::Triangles;
    c.globalZ = globalZ;
    c.texture = texture;
    c.state = state;
    c.blend = blend;
    c.vertexStart = vertexStart;
    c.vertexCount = vertexCount;
    c.indexStart = indexStart;
    c.indexCount = indexCount;
    if (globalZ != 0.0f) q.hasGlobalZ = true;
    q.commands.push_back(std::move(c));
}

void Renderer::addQuad(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                       const V3F_C4B_T2F_Quad& quad, const Mat4& transform) {
    if (!recording()) return;
    const uint32_t start = static_cast<uint32_t>(_vertices.size());
    const V3F_C4B_T2F* corners = &quad.tl;
    for (int i = 0; i < 4; ++i) {
        V3F_C4B_T2F v = corners[i];
        v.vertices = transformPoint(transform, v.vertices);
        _vertices.push_back(v);
    }
    const uint32_t indexStart = static_cast<uint32_t>(_indices.size());
    // tl, bl, tr and br, tr, bl.
    static const uint32_t kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
    _indices.insert(_indices.end(), kQuadIndices, kQuadIndices + 6);
    pushTriangles(texture, state, blend, globalZ, start, 4, indexStart, 6);
}

void Renderer::addQuad(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                       const V3F_C4B_T2F_Quad& worldQuad) {
    if (!recording()) return;
    const uint32_t start = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), &worldQuad.tl, &worldQuad.tl + 4);
    const uint32_t indexStart = static_cast<uint32_t>(_indices.size());
    static const uint32_t kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
    _indices.insert(_indices.end(), kQuadIndices, kQuadIndices + 6);
    pushTriangles(texture, state, blend, globalZ, start, 4, indexStart, 6);
}

void Renderer::addTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                            const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                            size_t indexCount, const Mat4& transform) {
    if (!recording() || !vertices || vertexCount == 0 || !indices || indexCount == 0) return;
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            Log::warning("Renderer: triangle index %u beyond %zu vertices; command dropped",
                         static_cast<unsigned>(indices[i]), vertexCount);
            return;
        }
    }
    const uint32_t start = static_cast<uint32_t>(_vertices.size());
    _vertices.reserve(_vertices.size() + vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        V3F_C4B_T2F v = vertices[i];
        v.vertices = transformPoint(transform, v.vertices);
        _vertices.push_back(v);
    }
    const uint32_t indexStart = static_cast<uint32_t>(_indices.size());
    _indices.insert(_indices.end(), indices, indices + indexCount);  // widened to 32 bits
    pushTriangles(texture, state, blend, globalZ, start, static_cast<uint32_t>(vertexCount), indexStart,
                  static_cast<uint32_t>(indexCount));
}

void Renderer::addCustomCommand(float globalZ, std::function<void()> callback) {
    if (!recording() || !callback) return;
    Queue& q = queue();
    Command c;
    c.kind = Kind::Custom;
    c.globalZ = globalZ;
    c.index = static_cast<int>(_callbacks.size());
    _callbacks.push_back(std::move(callback));
    if (globalZ != 0.0f) q.hasGlobalZ = true;
    q.commands.push_back(std::move(c));
}

int Renderer::pushGroup(float globalZ, bool pinEnds) {
    if (!recording()) {
        ++_droppedGroups;
        return -1;
    }
    const int id = static_cast<int>(_queues.size());
    Command c;
    c.kind = Kind::Group;
    c.globalZ = globalZ;
    c.index = id;
    Queue& parent = queue();
    if (globalZ != 0.0f) parent.hasGlobalZ = true;
    parent.commands.push_back(std::move(c));
    _queues.emplace_back();
    _queues.back().flushCount = _flushCount;
    _queues.back().pinEnds = pinEnds;
    _groupStack.push_back(id);
    return id;
}

void Renderer::popGroup() {
    if (_droppedGroups > 0) {
        --_droppedGroups;
        return;
    }
    if (_groupStack.size() <= 1) {
        Log::warning("Renderer: popGroup without a group");
        return;
    }
    _groupStack.pop_back();
}

void Renderer::clearGroup(int queueId, uint64_t flushCount) {
    if (flushCount != _flushCount || queueId <= 0 || queueId >= static_cast<int>(_queues.size())) return;
    _queues[queueId].commands.clear();
}

size_t Renderer::getPendingCommandCount() const {
    size_t count = 0;
    for (const Queue& q : _queues) count += q.commands.size();
    return count;
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
    const Mat4 mvp =
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    const float* m = mvp.m;
    // Only an affine projection is tested; anything with perspective counts as visible.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] == 0.0f) return true;
    const float corners[4][2] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const auto& c : corners) {
        const float x = (m[0] * c[0] + m[4] * c[1] + m[12]) / m[15];
        const float y = (m[1] * c[0] + m[5] * c[1] + m[13]) / m[15];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    return maxX >= -1.0f && minX <= 1.0f && maxY >= -1.0f && minY <= 1.0f;
}

// --- drawing -----------------------------------------------------------------------------------------------

void Renderer::beginFrame() {
    _drawnBatches = 0;
    _drawnVertices = 0;
}

void Renderer::clear() {
    ++_flushCount;
    resetQueues();
}

bool Renderer::ensureGLObjects() {
    if (!GLContext::isActive()) return false;
    if (_vao && _glGeneration == GLContext::generation()) return true;
    _glGeneration = GLContext::generation();
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(V3F_C4B_T2F);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    return true;
}

void Renderer::render() {
    if (_rendering) return;
    if (_groupStack.size() > 1)
        Log::warning("Renderer: render() with %zu groups still open", _groupStack.size() - 1);
    if (ensureGLObjects()) {
        _rendering = true;
        glBindVertexArray(_vao);
        renderQueue(0, 0);
        flushBatch();
        glBindVertexArray(0);
        _rendering = false;
    }
    ++_flushCount;
    resetQueues();
}

void Renderer::renderQueue(int queueId, int depth) {
    if (depth > kMaxGroupDepth) return;
    Queue& q = _queues[queueId];
    if (q.hasGlobalZ) {
        auto first = q.commands.begin();
        auto last = q.commands.end();
        if (q.pinEnds && q.commands.size() >= 2) {
            ++first;
            --last;
        }
        std::stable_sort(first, last,
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
        q.hasGlobalZ = false;
    }
    // Nothing is recorded while drawing, so the queues (and the batch's
    // pointers into them) stay put.
    for (size_t i = 0; i < _queues[queueId].commands.size(); ++i) {
        const Command& c = _queues[queueId].commands[i];
        switch (c.kind) {
            case Kind::Triangles: {
                if (!_batch.empty()) {
                    const Command& key = *_batch.front();
                    if (key.texture.get() != c.texture.get() || key.state.get() != c.state.get() ||
                        key.blend != c.blend)
                        flushBatch();
                }
                _batch.push_back(&c);
                break;
            }
            case Kind::Custom: {
                flushBatch();
                _callbacks[c.index]();
                // The callback may have changed any GL state the batches use.
                glBindVertexArray(_vao);
                break;
            }
            case Kind::Group: {
                flushBatch();
                renderQueue(c.index, depth + 1);
                flushBatch();
                break;
            }
        }
    }
}

void Renderer::applyState(Texture2D* texture, GLProgramState* state, const BlendFunc& blend) {
    if (!state || !state->apply()) {
        glUseProgram(0);
    }
    glActiveTexture(GL_TEXTURE0);
    Texture2D* t = texture ? texture : Texture2D::getWhiteTexture();
    glBindTexture(GL_TEXTURE_2D, t->getName());
    if (blend.isDisabled()) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(blend.src, blend.dst);
    }
}

void Renderer::flushBatch() {
    if (_batch.empty()) return;
    const Command& key = *_batch.front();
    const V3F_C4B_T2F* vertices = nullptr;
    const uint32_t* indices = nullptr;
    size_t vertexCount = 0;
    size_t indexCount = 0;
    if (_batch.size() == 1) {
        // One command is one contiguous range: drawn straight from it.
        vertices = _vertices.data() + key.vertexStart;
        indices = _indices.data() + key.indexStart;
        vertexCount = key.vertexCount;
        indexCount = key.indexCount;
    } else {
        _batchVertices.clear();
        _batchIndices.clear();
        for (const Command* c : _batch) {
            const uint32_t base = static_cast<uint32_t>(_batchVertices.size());
            _batchVertices.insert(_batchVertices.end(), _vertices.begin() + c->vertexStart,
                                  _vertices.begin() + c->vertexStart + c->vertexCount);
            for (uint32_t k = 0; k < c->indexCount; ++k)
                _batchIndices.push_back(base + _indices[c->indexStart + k]);
        }
        vertices = _batchVertices.data();
        indices = _batchIndices.data();
        vertexCount = _batchVertices.size();
        indexCount = _batchIndices.size();
    }
    if (indexCount > 0 && key.state) {
        applyState(key.texture.get(), key.state.get(), key.blend);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(V3F_C4B_T2F)), vertices,
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)), indices,
                     GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT, nullptr);
        ++_drawnBatches;
        _drawnVertices += vertexCount;
    }
    _batch.clear();
}

void Renderer::drawImmediate(GLenum mode, const V3F_C4B_T2F* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount) {
    if (!vertices || vertexCount == 0 || !ensureGLObjects()) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(V3F_C4B_T2F)), vertices,
                 GL_STREAM_DRAW);
    if (indices && indexCount > 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                     GL_STREAM_DRAW);
        glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    }
    ++_drawnBatches;
    _drawnVertices += vertexCount;
}

void Renderer::setViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    _viewport[0] = x;
    _viewport[1] = y;
    _viewport[2] = width;
    _viewport[3] = height;
    if (GLContext::isActive()) glViewport(x, y, width, height);
}

void Renderer::bindFramebuffer(GLuint framebuffer) {
    _framebuffer = framebuffer;
    if (GLContext::isActive()) glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void Renderer::drawScene(Scene& scene) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view || !GLContext::isActive()) {
        // Nothing can be drawn; what was recorded (render textures drawn
        // during the update) is dropped so it does not pile up.
        clear();
        return;
    }
    beginFrame();

    // The whole window is cleared (the letterbox bars stay black), then the
    // design area's viewport is set.
    const float zoom = view->getFrameZoomFactor();
    const Size frame = view->getFrameSize();
    bindFramebuffer(0);
    setViewport(0, 0, static_cast<GLsizei>(frame.width * zoom), static_cast<GLsizei>(frame.height * zoom));
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const Rect& vp = view->getViewPortRect();
    setViewport(static_cast<GLint>(vp.origin.x * zoom), static_cast<GLint>(vp.origin.y * zoom),
                static_cast<GLsizei>(vp.size.width * zoom), static_cast<GLsizei>(vp.size.height * zoom));
    if (director->isDepthTest()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }

    Camera::getDefaultCamera(&scene);
    const std::vector<Camera*> cameras = Camera::getCameras(&scene);
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        Camera::setVisitingCamera(camera);
        director->setVisitingCameraFlag(static_cast<unsigned short>(camera->getCameraFlag()));
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        scene.visit(this, Mat4::IDENTITY, 0);
        render();
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    }
    Camera::setVisitingCamera(nullptr);
    director->setVisitingCameraFlag(0);
    // Anything still recorded (no visible camera) is drawn with the plain
    // projection so render-texture work is not lost.
    render();
}

}  // namespace engine
