/*
 * Records draw commands into queues and later turns them into as few GL draw calls as their order,
 * textures, blending and uniforms allow. Each add call stores world-space vertices and a Command
 * in the queue of the innermost open group. render() walks the queues through gatherSteps and
 * collect, which produce Steps: batches to draw and callbacks to run, in order. upload() then
 * sends all vertices at once and the steps are executed. Each flush ends with newFlush and
 * resetQueues, so indices into _textures, _snapshots and the queues hold for one flush only. GL
 * state set through the setters is tracked so that restoreState can rewrite it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>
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

// The vertex as the GPU reads it: the recorded vertex and the texture slot
// it samples (texture-slot programs only).
struct Renderer::GpuVertex {
    V3F_C4B_T2F vertex;
    // The low byte is the texture slot; from bit 8 up comes the index of the draw's values among
    // the batch's states. addToBatch packs both.
    uint32_t slot;
};

namespace {

std::unique_ptr<Renderer>& instance() {
    static std::unique_ptr<Renderer> renderer;
    return renderer;
}

// Flush numbers are never reused, even by a new renderer: textures and
// program states remember the flush they were last recorded in.
uint64_t nextFlushNumber() {
    // The first number handed out is 1, so 0 never names a flush.
    static std::atomic<uint64_t> number{0};
    return ++number;
}

// Groups nest (render textures drawn while drawing into another); this keeps
// a broken recording from recursing without end.
constexpr int kMaxGroupDepth = 64;

// tl, bl, tr and br, tr, bl.
constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 3, 2, 1};

// The matrix is column-major with the translation in m[12] to m[14]. The result is not divided by
// w, so the transform has to be affine.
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
    // A layer without area records nothing.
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
    // The null texture becomes the white texture when the command is recorded.
    renderer->addQuad(nullptr, state, BlendFunc::ALPHA_NON_PREMULTIPLIED, layer.getGlobalZOrder(), quad,
                      transform);
}

void setEnabled(GLenum capability, bool enabled) {
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

// Attribute pointers are stored in the bound vertex array and refer to the bound array buffer, so
// both must be bound before this call.
void setVertexLayout(GLsizei stride, bool withSlot) {
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    if (withSlot) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_SLOT);
        glVertexAttribIPointer(GLProgram::VERTEX_ATTRIB_TEX_SLOT, 1, GL_UNSIGNED_INT, stride,
                               reinterpret_cast<const void*>(sizeof(V3F_C4B_T2F)));
    }
}

}  // namespace

Renderer* Renderer::getInstance() {
    auto& r = instance();
    if (!r) r.reset(new Renderer());
    return r.get();
}

// The director is detached first, because its draw hook captured the raw renderer pointer.
void Renderer::destroyInstance() {
    auto& r = instance();
    if (!r) return;
    if (Director::getInstance()->getRenderer() == r.get()) {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->setDrawHook(nullptr);
    }
    r.reset();
}

// Can be called repeatedly: the hook is set only when the director has another renderer or none.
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
    // Comes before resetQueues, since openQueue stamps the root queue with the flush number.
    newFlush();
    resetQueues();
}

Renderer::~Renderer() {
    // If the context has changed, the names belong to a context that is gone, so nothing is
    // deleted.
    if (GLContext::isActive() && _glGeneration == GLContext::generation()) {
        for (GLuint vao : {_vaoQuads, _vaoIndexed, _immVao}) GLContext::deleteVertexArray(vao);
        for (GLuint buffer : {_vbo, _quadIbo, _ibo, _immVbo, _immIbo}) GLContext::deleteBuffer(buffer);
    }
}

void Renderer::newFlush() {
    _flushCount = nextFlushNumber();
}

// Always follows newFlush. Textures and program states remember an index together with a flush
// number, and the lists those indices point into are emptied here; the new number is what makes
// them stale.
void Renderer::resetQueues() {
    // Queues are kept with their storage: a frame records about as much as
    // the one before.
    _queueCount = 0;
    // With the count at 0 this opens queue 0, the root, which the group stack then starts with.
    openQueue(false);
    _groupStack.assign(1, 0);
    _droppedGroups = 0;
    _vertices.clear();
    _indices.clear();
    _callbacks.clear();
    _textures.clear();
    _snapshots.clear();
    _slotOrders.clear();
}

// Each recording call asks this first. pushGroup counts the groups it refuses, so the matching
// popGroup stays balanced.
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

uint32_t Renderer::textureIndex(Texture2D* texture) {
    if (!texture) texture = Texture2D::getWhiteTexture();
    // The index is cached on the texture itself, so no search is needed. An index from an earlier
    // flush is recognised by its number and replaced.
    if (texture->_recordedFlush != _flushCount) {
        texture->_recordedFlush = _flushCount;
        texture->_recordedIndex = static_cast<uint32_t>(_textures.size());
        _textures.emplace_back(texture);
    }
    return texture->_recordedIndex;
}

// Finds or makes the entry holding a program and the uniform values as they are now. Returns false
// when the state is null or has no program, and the draw is then dropped.
bool Renderer::snapshotIndex(GLProgramState* state, uint32_t& index) {
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program) return false;
    const uint32_t version = state->getVersion();
    const uint32_t programVersion = program->getValuesVersion();
    // Unchanged since it was last recorded in this flush: the same entry.
    if (state->_recordedFlush == _flushCount && state->_recordedVersion == version &&
        state->_recordedProgramVersion == programVersion) {
        index = state->_recordedSnapshot;
        return true;
    }
    // The values are gathered again only when they (or the program's build)
    // changed; draws recorded earlier keep the values they were given.
    std::shared_ptr<const RecordedUniforms> uniforms = state->_recordedUniforms;
    if (!uniforms || state->_recordedVersion != version || state->_recordedProgramVersion != programVersion ||
        state->_recordedLinkCount != program->getLinkCount()) {
        auto made = std::make_shared<RecordedUniforms>();
        program->appendValues(made->values);
        state->appendValues(made->values);
        // The hash only rules out unequal values quickly; sameUniforms compares the values
        // themselves when the hashes agree.
        uint64_t hash = (1469598103934665603ull ^ reinterpret_cast<uintptr_t>(program)) * 1099511628211ull;
        for (const auto& [location, value] : made->values) {
            hash = (hash ^ static_cast<uint32_t>(location)) * 1099511628211ull;
            hash = value.hash(hash);
        }
        made->hash = hash;
        uniforms = std::move(made);
        state->_recordedUniforms = uniforms;
        state->_recordedVersion = version;
        state->_recordedProgramVersion = programVersion;
        state->_recordedLinkCount = program->getLinkCount();
    }
    Snapshot s;
    s.program = program;
    s.samplesTexture = program->samplesTexture();
    // Uniform locations belong to one linked program. Only a draw without values of its own can
    // switch to the texture-slot variant, because nothing then has to be uploaded at the other
    // program's locations.
    s.textureSlots = uniforms->values.empty() && program->getTextureSlotVariant() != nullptr;
    s.uniforms = std::move(uniforms);
    // Draws with values of their own may share a batch through the state-slot variant instead.
    if (!s.uniforms->values.empty()) findStateSlots(s);
    index = static_cast<uint32_t>(_snapshots.size());
    _snapshots.push_back(std::move(s));
    state->_recordedFlush = _flushCount;
    state->_recordedSnapshot = index;
    return true;
}

// Takes vertices and indices already appended to _vertices and _indices and either extends the
// last command or adds a new one. Quads pass an index count of 0 and rely on the shared quad
// pattern.
void Renderer::pushTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                             bool quads, uint32_t vertexStart, uint32_t vertexCount, uint32_t indexStart,
                             uint32_t indexCount) {
    uint32_t snapshot = 0;
    if (!snapshotIndex(state, snapshot)) {
        // Nothing to draw it with.
        _vertices.resize(vertexStart);
        _indices.resize(indexStart);
        return;
    }
    const uint32_t tex = textureIndex(texture);
    Queue& q = queue();
    // Draws that follow one another with the same key become one command, so
    // many sprites cost one entry and one contiguous range.
    if (!q.commands.empty()) {
        Command& last = q.commands.back();
        if (last.kind == Kind::Triangles && last.quads == quads && last.globalZ == globalZ &&
            last.texture == tex && last.snapshot == snapshot && last.blend == blend &&
            last.vertexStart + last.vertexCount == vertexStart &&
            last.indexStart + last.indexCount == indexStart) {
            // Indices count from the command's first vertex. If the last command has 4 vertices
            // and the new one uses 0, 1, 2, they become 4, 5, 6.
            for (uint32_t i = 0; i < indexCount; ++i) _indices[indexStart + i] += last.vertexCount;
            last.vertexCount += vertexCount;
            last.indexCount += indexCount;
            return;
        }
    }
    Command c;
    c.kind = Kind::Triangles;
    c.quads = quads;
    c.globalZ = globalZ;
    c.texture = tex;
    c.snapshot = snapshot;
    c.blend = blend;
    c.vertexStart = vertexStart;
    c.vertexCount = vertexCount;
    c.indexStart = indexStart;
    c.indexCount = indexCount;
    // collect sorts a queue only when this is set, so a queue that stays at 0 keeps its recording
    // order without the cost of a sort.
    if (globalZ != 0.0f) q.hasGlobalZ = true;
    q.commands.push_back(c);
}

// Corners are transformed as they are recorded, so quads of nodes with different transforms can
// share one batch.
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
    pushTriangles(texture, state, blend, globalZ, true, start, 4, static_cast<uint32_t>(_indices.size()), 0);
}

void Renderer::addQuad(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                       const V3F_C4B_T2F_Quad& worldQuad) {
    if (!recording()) return;
    const uint32_t start = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), &worldQuad.tl, &worldQuad.tl + 4);
    // The quad is stored as given, which suits callers that have already transformed it.
    pushTriangles(texture, state, blend, globalZ, true, start, 4, static_cast<uint32_t>(_indices.size()), 0);
}

void Renderer::addTriangles(Texture2D* texture, GLProgramState* state, const BlendFunc& blend, float globalZ,
                            const V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
                            size_t indexCount, const Mat4& transform) {
    if (!recording() || !vertices || vertexCount == 0 || !indices || indexCount == 0) return;
    // All indices are checked before anything is stored. One beyond the vertices would reach into
    // another draw's vertices, and a late refusal would leave half a command.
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
    pushTriangles(texture, state, blend, globalZ, false, start, static_cast<uint32_t>(vertexCount),
                  indexStart, static_cast<uint32_t>(indexCount));
}

// The callback runs at its place in the order and ends the batch before it. It may change GL
// state, as render restores the tracked state afterwards.
void Renderer::addCustomCommand(float globalZ, std::function<void()> callback) {
    if (!recording() || !callback) return;
    Queue& q = queue();
    Command c;
    c.kind = Kind::Custom;
    c.globalZ = globalZ;
    c.index = static_cast<int>(_callbacks.size());
    _callbacks.push_back(std::move(callback));
    if (globalZ != 0.0f) q.hasGlobalZ = true;
    q.commands.push_back(c);
}

// Adds a Group command to the current queue and makes a new queue current until popGroup. The
// group's global Z places the whole group among its siblings; the Z of its commands sorts them
// only inside it.
int Renderer::pushGroup(float globalZ, bool pinEnds) {
    if (!recording()) {
        ++_droppedGroups;
        return -1;
    }
    Command c;
    c.kind = Kind::Group;
    c.globalZ = globalZ;
    // openQueue hands out this same number next, so the command already points at the new queue.
    c.index = static_cast<int>(_queueCount);
    Queue& parent = queue();
    if (globalZ != 0.0f) parent.hasGlobalZ = true;
    // Finished with the parent before openQueue, which may grow _queues and move the queue this
    // reference names.
    parent.commands.push_back(c);
    const int id = openQueue(pinEnds);
    _groupStack.push_back(id);
    return id;
}

// Reuses a queue left from an earlier flush if there is one. Clearing its commands keeps their
// storage.
int Renderer::openQueue(bool pinEnds) {
    if (_queueCount == _queues.size()) _queues.emplace_back();
    Queue& q = _queues[_queueCount];
    q.commands.clear();
    q.hasGlobalZ = false;
    q.pinEnds = pinEnds;
    q.flushCount = _flushCount;
    return static_cast<int>(_queueCount++);
}

void Renderer::popGroup() {
    // Refused groups are closed first. They were counted, not pushed, so the stack must not shrink
    // for them.
    if (_droppedGroups > 0) {
        --_droppedGroups;
        return;
    }
    // The root queue is never popped, so there is always a current queue.
    if (_groupStack.size() <= 1) {
        Log::warning("Renderer: popGroup without a group");
        return;
    }
    _groupStack.pop_back();
}

void Renderer::clearGroup(int queueId, uint64_t flushCount) {
    // Ids are reused by each flush, so an old number must not empty a queue that now belongs to
    // someone else. The root and the -1 of a refused group are ignored too.
    if (flushCount != _flushCount || queueId <= 0 || queueId >= static_cast<int>(_queueCount)) return;
    _queues[queueId].commands.clear();
}

size_t Renderer::getPendingCommandCount() const {
    // Group commands count as well, so an empty group still makes the result non-zero.
    size_t count = 0;
    for (size_t i = 0; i < _queueCount; ++i) count += _queues[i].commands.size();
    return count;
}

// Projects the four corners and tests their bounding box against the range -1 to 1. With 800 units
// across the view, a box 100 wide at x = 790 spans 0.975 to 1.225 and counts as visible; at 810 it
// starts at 1.025 and does not. Touching an edge counts as visible, and depth is not tested.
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

// Drops what is recorded without drawing it. The new flush number has to come first.
void Renderer::clear() {
    newFlush();
    resetQueues();
}

// Makes the buffers and vertex arrays once per context. A changed generation makes them all again.
bool Renderer::ensureGLObjects() {
    if (!GLContext::isActive()) return false;
    if (_vaoQuads && _glGeneration == GLContext::generation()) return true;
    // Names of an older context died with it.
    _glGeneration = GLContext::generation();
    // The new index buffer is empty, so ensureQuadIndices has to fill it again.
    _quadIndexCapacity = 0;
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_quadIbo);
    glGenBuffers(1, &_ibo);
    glGenBuffers(1, &_immVbo);
    glGenBuffers(1, &_immIbo);
    glGenVertexArrays(1, &_vaoQuads);
    glGenVertexArrays(1, &_vaoIndexed);
    glGenVertexArrays(1, &_immVao);
    // Both arrays read the same vertices and differ only in their index buffer: the shared quad
    // pattern, or the flush's own indices. The element buffer binding is part of the vertex array,
    // so it is set while that array is bound.
    for (auto [vao, ibo] : {std::pair{_vaoQuads, _quadIbo}, std::pair{_vaoIndexed, _ibo}}) {
        GLContext::bindVertexArray(vao);
        GLContext::bindArrayBuffer(_vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        setVertexLayout(sizeof(GpuVertex), true);
    }
    GLContext::bindVertexArray(_immVao);
    GLContext::bindArrayBuffer(_immVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _immIbo);
    setVertexLayout(sizeof(V3F_C4B_T2F), false);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // Never more slots than the fragment shader has texture units, and at least one.
    _textureSlots = static_cast<uint32_t>(std::clamp<GLint>(units, 1, GLProgram::MAX_TEXTURE_SLOTS));
    return true;
}

void Renderer::ensureQuadIndices(uint32_t quads) {
    if (quads <= _quadIndexCapacity) return;
    // Made once and grown rarely: every quad batch draws a prefix of it.
    const uint32_t capacity = std::max({quads, _quadIndexCapacity * 2, 1024u});
    std::vector<uint32_t> indices(size_t(capacity) * 6);
    for (uint32_t q = 0; q < capacity; ++q)
        for (int k = 0; k < 6; ++k) indices[size_t(q) * 6 + k] = q * 4 + kQuadIndices[k];
    // Binding the array also selects its element buffer, which the next call fills.
    GLContext::bindVertexArray(_vaoQuads);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    _quadIndexCapacity = capacity;
}

// Draws everything recorded and starts a new flush. The commands are dropped even when there is no
// context to draw in. Queues of groups still open are drawn too, and those groups are closed by
// the reset.
void Renderer::render() {
    // A callback that asks for a flush gets nothing, since the steps being executed must not be
    // rebuilt under the loop.
    if (_rendering) return;
    if (_groupStack.size() > 1)
        Log::warning("Renderer: render() with %zu groups still open", _groupStack.size() - 1);
    if (getPendingCommandCount() > 0 && ensureGLObjects()) {
        _rendering = true;
        // Whatever ran since the last flush may have bound anything.
        restoreState();
        gatherSteps();
        // All vertices go up before the first step, so no batch has to upload while drawing.
        upload();
        Director* director = Director::getInstance();
        for (const Step& step : _steps) {
            if (step.custom) {
                _callbacks[step.index]();
                restoreState();
            } else {
                // The projection is read for each batch, because a callback may have changed it:
                // RenderTexture::onBegin pushes its own and onEnd pops it.
                drawBatch(_batches[step.index],
                          director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
            }
        }
        _rendering = false;
    }
    newFlush();
    resetQueues();
}

// Runs the same gathering as render and returns how many batches came out, with no GL drawing. The
// commands are gone afterwards, also when an open group makes the result 0.
size_t Renderer::batchWithoutDrawing() {
    size_t batches = 0;
    if (!_rendering && _groupStack.size() == 1 && getPendingCommandCount() > 0) {
        gatherSteps();
        batches = _batches.size();
    }
    newFlush();
    resetQueues();
    return batches;
}

// Turns the queues into _steps and _batches and copies the vertices into _upload in drawing order.
void Renderer::gatherSteps() {
    _steps.clear();
    _batches.clear();
    _batchOpen = false;
    _uploadCount = 0;
    _uploadIndices.clear();
    _maxBatchQuads = 0;
    // Room for all recorded vertices is made up front, as addToBatch writes without checking. Each
    // command is copied at most once, so the recorded count is enough.
    if (_uploadCapacity < _vertices.size()) {
        _uploadCapacity = std::max(_vertices.size(), _uploadCapacity * 2);
        _upload.reset(new GpuVertex[_uploadCapacity]);
    }
    collect(0, 0);
    // The last batch has no later command to close it, and its index count is set only on closing.
    closeBatch();
}

// Walks a queue in drawing order and steps into groups where their command stands.
void Renderer::collect(int queueId, int depth) {
    if (depth > kMaxGroupDepth) return;
    Queue& q = _queues[queueId];
    if (q.hasGlobalZ) {
        auto first = q.commands.begin();
        auto last = q.commands.end();
        // The first and last commands stay out of the sort, which keeps a render texture's onBegin
        // and onEnd around its contents.
        if (q.pinEnds && q.commands.size() >= 2) {
            ++first;
            --last;
        }
        // Stable, so commands with equal Z keep their recording order: Z values 0, 1, 0, -1 become
        // -1, 0, 0, 1 with the two zeros in the order they came.
        std::stable_sort(first, last,
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
        q.hasGlobalZ = false;
    }
    // Nothing is recorded while drawing, so the queues stay put.
    for (size_t i = 0; i < _queues[queueId].commands.size(); ++i) {
        const Command& c = _queues[queueId].commands[i];
        switch (c.kind) {
            case Kind::Triangles:
                addToBatch(c);
                break;
            case Kind::Custom:
                // Draws after the callback must not join a batch that is drawn before it.
                closeBatch();
                _steps.push_back({true, static_cast<uint32_t>(c.index)});
                break;
            case Kind::Group:
                // The group itself does not close the batch, so draws before and inside a plain
                // group can share one.
                collect(c.index, depth + 1);
                break;
        }
    }
}

// Goes from cheap to costly: same entry, same program, same shared values, same hash, and only
// then value by value.
bool Renderer::sameUniforms(uint32_t a, uint32_t b) const {
    if (a == b) return true;
    // Program states of their own with the same program and values draw
    // alike.
    const Snapshot& x = _snapshots[a];
    const Snapshot& y = _snapshots[b];
    if (x.program != y.program) return false;
    if (x.uniforms == y.uniforms) return true;
    return x.uniforms->hash == y.uniforms->hash && x.uniforms->values == y.uniforms->values;
}

int Renderer::stateSlotOf(const Batch& b, uint32_t snapshot) const {
    // Newest first: runs of draws with the same values are the common case.
    for (uint32_t i = b.stateCount; i-- > 0;)
        if (sameUniforms(b.states[i], snapshot)) return static_cast<int>(i);
    return -1;
}

// Finds the state-slot variant for a program and where its uniforms lie in that program. Null
// without a context or when the sources have no variant.
const Renderer::ProgramSlots* Renderer::programSlotsOf(GLProgram* program) {
    // The variant is sized by the context's uniform space: none without one.
    if (!GLContext::isActive()) return nullptr;
    auto entry = _programSlots.find(program);
    if (entry == _programSlots.end()) {
        // Programs made and dropped as the game goes (an effect per object)
        // leave entries only this map holds: those go now and then.
        if (_programSlots.size() >= _programSlotsPruneAt) {
            std::erase_if(_programSlots, [](const auto& e) { return e.second.program->getReferenceCount() == 1; });
            // The next pruning waits until the map has doubled, but at least for 64 entries: 100
            // left means the next comes at 200.
            _programSlotsPruneAt = std::max<size_t>(64, _programSlots.size() * 2);
        }
        std::string key = program->getVertexSource();
        // The separator keeps two different pairs of sources from joining into the same key.
        key += '\0';
        key += program->getFragmentSource();
        auto variant = _stateVariants.find(key);
        if (variant == _stateVariants.end()) {
            RefPtr<StateSlotVariant> made =
                StateSlotVariant::make(program->getVertexSource(), program->getFragmentSource());
            // Cached by source text, so programs with equal sources share a variant. A null result
            // is stored too, so the attempt is not repeated for each such program.
            variant = _stateVariants.emplace(std::move(key), std::move(made)).first;
        }
        ProgramSlots slots;
        slots.program = program;
        slots.variant = variant->second;
        entry = _programSlots.emplace(program, std::move(slots)).first;
    }
    ProgramSlots& slots = entry->second;
    if (!slots.variant) return nullptr;
    // Linking again can move uniforms, so their locations are read afresh when the link count
    // changes.
    if (slots.linkCount != program->getLinkCount() || slots.locations.empty()) {
        slots.locations = slots.variant->locationsIn(*program);
        slots.linkCount = program->getLinkCount();
    }
    return &slots;
}

// Checks whether the recorded values match what the variant reads, and stores for each of its
// uniforms which value to take. If anything does not match, s.slots is not set and draws with
// other values cannot join its batch.
void Renderer::findStateSlots(Snapshot& s) {
    const ProgramSlots* slots = programSlotsOf(s.program.get());
    if (!slots) return;
    const std::vector<StateSlotVariant::Uniform>& wanted = slots->variant->getUniforms();
    const std::vector<GLint>& locations = slots->locations;
    const size_t first = _slotOrders.size();
    // UINT32_MAX marks a uniform that no value has filled yet.
    _slotOrders.resize(first + wanted.size(), UINT32_MAX);
    uint32_t* order = _slotOrders.data() + first;
    const auto& values = s.uniforms->values;
    bool usable = true;
    for (uint32_t i = 0; i < values.size() && usable; ++i) {
        const auto& [location, value] = values[i];
        const auto at = std::find(locations.begin(), locations.end(), location);
        // A value the variant does not carry (a texture of its own, say).
        if (location < 0 || at == locations.end()) {
            usable = false;
            break;
        }
        const size_t k = static_cast<size_t>(at - locations.begin());
        usable = value.getType() == wanted[k].type;
        // With the variant's uniforms at locations 3 and 5 and values recorded for 5 and then 3,
        // the order becomes 1, 0.
        order[k] = i;  // a later value for the same uniform wins, as in an upload
    }
    // Every value the variant reads must be set; uniforms the compiler
    // dropped read nothing and point at any value.
    for (size_t k = 0; k < wanted.size() && usable; ++k) {
        if (order[k] == UINT32_MAX) {
            usable = locations[k] < 0;
            order[k] = 0;
        }
    }
    if (!usable) {
        // Removes the entries added above, so unusable snapshots leave no gaps in _slotOrders.
        _slotOrders.resize(first);
        return;
    }
    // A plain pointer; _stateVariants holds the reference that keeps the variant alive.
    s.slots = slots->variant.get();
    s.slotOrder = static_cast<uint32_t>(first);
}

// Decides whether a command can join the open batch. A batch varies either its textures or its
// values, never both.
bool Renderer::fits(const Batch& b, const Command& c) const {
    if (b.blend != c.blend) return false;
    const Snapshot& s = _snapshots[c.snapshot];
    // A program that samples no texture does not care which one the command names.
    bool hasTexture = !s.samplesTexture;
    for (uint32_t i = 0; i < b.textureCount && !hasTexture; ++i) hasTexture = b.textures[i] == c.texture;
    // The values are already in the batch, so only the texture can stand in the way. A further one
    // needs a single state, a program with a texture-slot variant and a free slot: draws with
    // textures A, B, A then become one batch with slots 0, 1, 0.
    if (stateSlotOf(b, c.snapshot) >= 0)
        return hasTexture || (b.stateCount == 1 && s.textureSlots && b.textureCount < _textureSlots);
    // Values of its own: a state-slot batch, on one texture.
    return s.slots && s.slots == _snapshots[b.snapshot].slots && b.stateCount < s.slots->getCapacity() &&
           hasTexture && b.textureCount <= 1;
}

// Appends a command's vertices to the open batch, or closes that one and starts another. The step
// is added when the batch opens, which fixes its place in the order.
void Renderer::addToBatch(const Command& c) {
    if (c.vertexCount == 0) return;
    if (_batchOpen && !fits(_batches.back(), c)) closeBatch();
    if (!_batchOpen) {
        Batch b;
        b.snapshot = c.snapshot;
        b.states[0] = c.snapshot;
        b.blend = c.blend;
        b.firstVertex = _uploadCount;
        _batches.push_back(b);
        _steps.push_back({false, static_cast<uint32_t>(_batches.size() - 1)});
        _batchOpen = true;
    }
    Batch& b = _batches.back();
    uint32_t slot = 0;
    if (_snapshots[c.snapshot].samplesTexture) {
        while (slot < b.textureCount && b.textures[slot] != c.texture) ++slot;
        if (slot == b.textureCount) b.textures[b.textureCount++] = c.texture;
    } else if (b.textureCount == 0) {
        // Programs that sample nothing still note the first texture, and their slot stays 0.
        b.textures[b.textureCount++] = c.texture;
    }
    int state = stateSlotOf(b, c.snapshot);
    if (state < 0) {
        state = static_cast<int>(b.stateCount);
        b.states[b.stateCount++] = c.snapshot;
    }
    // Texture slot 2 with state 0 gives 2; texture slot 0 with state 3 gives 768. A texture slot
    // has to stay below 256 for this.
    slot |= static_cast<uint32_t>(state) << 8;
    // Indices: quads use the shared quad index buffer until the batch takes
    // triangles of another shape; from then on it has indices of its own.
    const uint32_t offset = b.vertexCount;
    if (!c.quads && !b.indexed) {
        // The quads already in the batch get explicit indices. With 8 vertices so far these are 0,
        // 1, 2, 3, 2, 1 and 4, 5, 6, 7, 6, 5, and the new triangles count on from 8.
        b.indexed = true;
        b.firstIndex = static_cast<uint32_t>(_uploadIndices.size());
        for (uint32_t q = 0; q < offset / 4; ++q)
            for (uint32_t k : kQuadIndices) _uploadIndices.push_back(q * 4 + k);
    }
    if (b.indexed) {
        if (c.quads) {
            for (uint32_t q = 0; q < c.vertexCount / 4; ++q)
                for (uint32_t k : kQuadIndices) _uploadIndices.push_back(offset + q * 4 + k);
        } else {
            for (uint32_t i = 0; i < c.indexCount; ++i)
                _uploadIndices.push_back(offset + _indices[c.indexStart + i]);
        }
    }
    // Indices are relative to the batch's first vertex, so a command's vertices must directly
    // follow those before them.
    GpuVertex* out = _upload.get() + _uploadCount;
    const V3F_C4B_T2F* in = _vertices.data() + c.vertexStart;
    for (uint32_t i = 0; i < c.vertexCount; ++i) out[i] = {in[i], slot};
    _uploadCount += c.vertexCount;
    b.vertexCount += c.vertexCount;
}

// Does nothing when no batch is open, so callers need not check.
void Renderer::closeBatch() {
    if (!_batchOpen) return;
    _batchOpen = false;
    Batch& b = _batches.back();
    if (b.indexed) {
        // Only the open batch appends to _uploadIndices, so everything from firstIndex on is its
        // own.
        b.indexCount = static_cast<uint32_t>(_uploadIndices.size()) - b.firstIndex;
    } else {
        // Four vertices make six indices: 8 vertices give 12. The largest such batch decides how
        // long the shared quad index buffer has to be.
        b.indexCount = b.vertexCount / 4 * 6;
        _maxBatchQuads = std::max(_maxBatchQuads, b.vertexCount / 4);
    }
}

void Renderer::upload() {
    if (_uploadCount == 0) return;
    // One upload per flush into a fresh store (the driver keeps the old one
    // for draws still in flight).
    GLContext::bindArrayBuffer(_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size_t(_uploadCount) * sizeof(GpuVertex)),
                 _upload.get(), GL_STREAM_DRAW);
    if (!_uploadIndices.empty()) {
        // The vertex array is bound first because the element buffer binding belongs to it.
        GLContext::bindVertexArray(_vaoIndexed);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(_uploadIndices.size() * sizeof(uint32_t)), _uploadIndices.data(),
                     GL_STREAM_DRAW);
    }
    ensureQuadIndices(_maxBatchQuads);
}

// Used for batches with a single set of values. The program must already be bound, since uniforms
// go to the current program.
void Renderer::uploadValues(const Batch& b, GLProgram& program, const Mat4& projection) {
    const Snapshot& s = _snapshots[b.snapshot];
    // The recorded values go up unless they are what the program holds.
    const uint64_t stamp = (uint64_t(_uploadEpoch) << 32) | (uint64_t(b.snapshot) + 1);
    const bool upload = program._uploadedValues != stamp;
    for (const auto& [location, value] : s.uniforms->values) {
        if (value.getType() == UniformValue::Type::Texture) {
            // Bound every time: batches of other programs use these units too.
            Texture2D* texture = value.getTexture();
            GLContext::bindTexture2D(static_cast<GLuint>(value.getTextureUnit()),
                                     texture ? texture->getName() : 0);
        }
        if (upload) value.upload(location);
    }
    if (upload) {
        program._uploadedValues = stamp;
        // A later use() by a custom command puts the program's own values back.
        for (auto& [name, pending] : program._pending) pending.dirty = true;
    }
    program.setUniformsForBuiltins(projection);
}

// Hands the variant one row of values per state, in the order its uniforms expect. Row i belongs
// to the state index i that addToBatch packed into the vertices.
bool Renderer::drawStateSlots(const Batch& b, const Mat4& projection) {
    StateSlotVariant* variant = _snapshots[b.snapshot].slots;
    const size_t count = variant->getUniforms().size();
    _stateValues.resize(size_t(b.stateCount) * count);
    for (uint32_t i = 0; i < b.stateCount; ++i) {
        const Snapshot& state = _snapshots[b.states[i]];
        const uint32_t* order = _slotOrders.data() + state.slotOrder;
        for (size_t k = 0; k < count; ++k) _stateValues[i * count + k] = &state.uniforms->values[order[k]].second;
    }
    // If the variant cannot be bound, the batch is skipped.
    if (!variant->bindWithValues(_stateValues, b.stateCount)) return false;
    variant->getProgram()->setUniformsForBuiltins(projection);
    return true;
}

void Renderer::drawBatch(const Batch& b, const Mat4& projection) {
    if (b.indexCount == 0) return;
    const Snapshot& s = _snapshots[b.snapshot];
    if (b.stateCount > 1) {
        if (!drawStateSlots(b, projection)) return;
    } else {
        GLProgram* program = s.program.get();
        // With several textures each vertex picks its own slot, which only the variant program
        // does. fits lets a second texture in only when that variant exists.
        if (b.textureCount > 1) program = program->getTextureSlotVariant();
        if (!program || !program->bind()) return;
        uploadValues(b, *program, projection);
    }
    if (s.samplesTexture) {
        // Names first: a texture still waiting for its upload binds itself
        // to unit 0 while uploading.
        GLuint names[GLProgram::MAX_TEXTURE_SLOTS];
        for (uint32_t i = 0; i < b.textureCount; ++i) names[i] = _textures[b.textures[i]]->getName();
        for (uint32_t i = 0; i < b.textureCount; ++i) GLContext::bindTexture2D(i, names[i]);
    }
    applyBlend(b.blend);
    // The index range is given so the driver reads only the batch's
    // vertices, not the whole buffer.
    const GLuint lastIndex = b.vertexCount - 1;
    if (b.indexed) {
        GLContext::bindVertexArray(_vaoIndexed);
        glDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, lastIndex, static_cast<GLsizei>(b.indexCount),
                                      GL_UNSIGNED_INT,
                                      reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)),
                                      static_cast<GLint>(b.firstVertex));
    } else {
        GLContext::bindVertexArray(_vaoQuads);
        glDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, lastIndex, static_cast<GLsizei>(b.indexCount),
                                      GL_UNSIGNED_INT, nullptr, static_cast<GLint>(b.firstVertex));
    }
    ++_drawnBatches;
    _drawnVertices += b.vertexCount;
}

// Trusts _blend to match GL and skips equal settings, whereas setBlend always writes. After
// outside changes it works only because restoreState has rewritten the blend state.
void Renderer::applyBlend(const BlendFunc& blend) {
    if (blend == _blend) return;
    const bool wasDisabled = _blend.isDisabled();
    _blend = blend;
    if (blend.isDisabled()) {
        glDisable(GL_BLEND);
        return;
    }
    if (wasDisabled) glEnable(GL_BLEND);
    glBlendFuncSeparate(blend.src, blend.dst, blend.effectiveSrcAlpha(), blend.effectiveDstAlpha());
    glBlendEquationSeparate(blend.equation, blend.effectiveEquationAlpha());
}

// Draws at once, for use inside a custom command. Without indices the vertices are drawn in order;
// null or empty vertices draw nothing.
void Renderer::drawImmediate(GLenum mode, const V3F_C4B_T2F* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount) {
    if (!vertices || vertexCount == 0 || !ensureGLObjects()) return;
    // A buffer of its own: the flush's vertices stay intact for the batches
    // after the custom command.
    GLContext::bindVertexArray(_immVao);
    GLContext::bindArrayBuffer(_immVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(V3F_C4B_T2F)), vertices,
                 GL_STREAM_DRAW);
    if (indices && indexCount > 0) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                     GL_STREAM_DRAW);
        glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    }
    ++_drawnBatches;
    _drawnVertices += vertexCount;
}

// Sets program, texture and blending for drawing done by hand. If the state is null or cannot be
// applied, program 0 is selected, so an earlier program is not used by accident.
void Renderer::applyState(Texture2D* texture, GLProgramState* state, const BlendFunc& blend) {
    if (!state || !state->apply()) GLContext::useProgram(0);
    Texture2D* t = texture ? texture : Texture2D::getWhiteTexture();
    GLContext::bindTexture2D(0, t->getName());
    setBlend(blend);
}

// --- tracked state -----------------------------------------------------------------------------------------

void Renderer::setViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    // The setters remember their value even without a context, and writeTrackedState sends it once
    // there is one.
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

void Renderer::setScissor(const ScissorState& scissor) {
    _scissor = scissor;
    if (!GLContext::isActive()) return;
    setEnabled(GL_SCISSOR_TEST, scissor.enabled);
    // The rectangle matters only while the test is on, so it is not sent otherwise.
    if (scissor.enabled) glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

void Renderer::setStencil(const StencilState& stencil) {
    _stencil = stencil;
    if (!GLContext::isActive()) return;
    setEnabled(GL_STENCIL_TEST, stencil.enabled);
    glStencilFunc(stencil.func, stencil.ref, stencil.valueMask);
    glStencilOp(stencil.fail, stencil.depthFail, stencil.depthPass);
    glStencilMask(stencil.writeMask);
}

void Renderer::setColorMask(const ColorMask& mask) {
    _colorMask = mask;
    if (GLContext::isActive()) glColorMask(mask.r, mask.g, mask.b, mask.a);
}

void Renderer::setDepth(const DepthState& depth) {
    _depth = depth;
    if (!GLContext::isActive()) return;
    setEnabled(GL_DEPTH_TEST, depth.test);
    glDepthMask(depth.write ? GL_TRUE : GL_FALSE);
    glDepthFunc(depth.func);
}

void Renderer::setBlend(const BlendFunc& blend) {
    _blend = blend;
    if (!GLContext::isActive()) return;
    setEnabled(GL_BLEND, !blend.isDisabled());
    glBlendFuncSeparate(blend.src, blend.dst, blend.effectiveSrcAlpha(), blend.effectiveDstAlpha());
    glBlendEquationSeparate(blend.equation, blend.effectiveEquationAlpha());
}

// Sends each value again without comparing, because GL may no longer hold what the members say.
void Renderer::writeTrackedState() {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    setScissor(_scissor);
    setStencil(_stencil);
    setColorMask(_colorMask);
    setDepth(_depth);
    setBlend(_blend);
    // Sprites are drawn with either winding (flips, negative scales).
    glDisable(GL_CULL_FACE);
}

// Must follow GL calls made outside the setters. It also drops the cached bindings, so that the
// next bind is not skipped as already done.
void Renderer::restoreState() {
    if (!GLContext::isActive()) return;
    GLContext::invalidateBindings();
    // Programs may hold other values now.
    ++_uploadEpoch;
    writeTrackedState();
}

// Draws one frame: clears the window, then visits the scene and flushes once for each visible
// camera.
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
    _stencilLayers = 0;

    // The whole window is cleared (the letterbox bars stay black), then the
    // design area's viewport is set.
    const float zoom = view->getFrameZoomFactor();
    const Size frame = view->getFrameSize();
    bindFramebuffer(0);
    setViewport(0, 0, static_cast<GLsizei>(frame.width * zoom), static_cast<GLsizei>(frame.height * zoom));
    // glClear obeys the scissor and the write masks, so these are reset first, or parts of the
    // window would keep the last frame.
    setScissor({});
    setStencil({});
    setColorMask({});
    setDepth({false, true, GL_LEQUAL});
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const Rect& vp = view->getViewPortRect();
    // The view's rectangle is scaled by the zoom just as the window size is: an origin of 100 at
    // zoom 0.5 becomes 50.
    setViewport(static_cast<GLint>(vp.origin.x * zoom), static_cast<GLint>(vp.origin.y * zoom),
                static_cast<GLsizei>(vp.size.width * zoom), static_cast<GLsizei>(vp.size.height * zoom));
    setDepth({director->isDepthTest(), true, GL_LEQUAL});

    Camera::getDefaultCamera(&scene);
    const std::vector<Camera*> cameras = Camera::getCameras(&scene);
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        Camera::setVisitingCamera(camera);
        director->setVisitingCameraFlag(static_cast<unsigned short>(camera->getCameraFlag()));
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, camera->getViewProjectionMatrix());
        scene.visit(this, Mat4::IDENTITY, 0);
        // Flushed before the projection is popped, as drawBatch reads it while drawing, and before
        // the next camera records its own commands. The first visible camera's flush also draws
        // what was recorded before the frame.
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
