/*
 * Stores one uniform of any supported type in a single value that can be uploaded, compared and
 * hashed. Each factory fills only the fields its type needs and leaves the rest at their empty
 * defaults; comparing and hashing rely on that, since they read unused fields too.
 */
#include "engine/render/UniformValue.h"

#include "engine/render/Texture2D.h"

namespace engine {

UniformValue UniformValue::fromInt(int v) {
    UniformValue u;
    u._type = Type::Int;
    u._int = v;
    return u;
}

UniformValue UniformValue::fromFloat(float v) {
    UniformValue u;
    u._type = Type::Float;
    u._floats[0] = v;
    return u;
}

UniformValue UniformValue::fromVec2(const Vec2& v) {
    UniformValue u;
    u._type = Type::Vec2;
    u._floats[0] = v.x;
    u._floats[1] = v.y;
    return u;
}

UniformValue UniformValue::fromVec3(const Vec3& v) {
    UniformValue u;
    u._type = Type::Vec3;
    u._floats[0] = v.x;
    u._floats[1] = v.y;
    u._floats[2] = v.z;
    return u;
}

UniformValue UniformValue::fromVec4(float x, float y, float z, float w) {
    UniformValue u;
    u._type = Type::Vec4;
    u._floats = {x, y, z, w};
    return u;
}

UniformValue UniformValue::fromMat4(const Mat4& m) {
    UniformValue u;
    u._type = Type::Mat4;
    // Copied in order and uploaded untransposed, so the matrix must already be stored column by
    // column.
    for (int i = 0; i < 16; ++i) u._floats[i] = m.m[i];
    return u;
}

UniformValue UniformValue::fromTexture(Texture2D* texture, int unit) {
    UniformValue u;
    u._type = Type::Texture;
    // The unit shares _int with plain integers; upload sends it alone, as a sampler takes a unit
    // number, not a GL name.
    u._int = unit;
    u._texture = texture;
    return u;
}

void UniformValue::upload(GLint location) const {
    // GL reports -1 for a uniform the program does not have; such a value is skipped.
    if (location < 0) return;
    switch (_type) {
        case Type::Int:
            glUniform1i(location, _int);
            break;
        case Type::Float:
            glUniform1f(location, _floats[0]);
            break;
        case Type::Vec2:
            glUniform2f(location, _floats[0], _floats[1]);
            break;
        case Type::Vec3:
            glUniform3f(location, _floats[0], _floats[1], _floats[2]);
            break;
        case Type::Vec4:
            glUniform4f(location, _floats[0], _floats[1], _floats[2], _floats[3]);
            break;
        case Type::Mat4:
            glUniformMatrix4fv(location, 1, GL_FALSE, _floats.data());
            break;
        case Type::Texture:
            glUniform1i(location, _int);
            break;
    }
}

uint64_t UniformValue::hash(uint64_t seed) const {
    auto mix = [&seed](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) seed = (seed ^ bytes[i]) * 1099511628211ull;
    };
    mix(&_type, sizeof(_type));
    mix(&_int, sizeof(_int));
    // Only a matrix uses floats past the fourth, so other types hash 16 bytes of them instead of
    // 64.
    const size_t floats = _type == Type::Mat4 ? 16 : 4;
    mix(_floats.data(), floats * sizeof(float));
    const Texture2D* texture = _texture.get();
    // Mixes in the address, not the pixels, so the hash holds only within one run.
    mix(&texture, sizeof(texture));
    return seed;
}

bool UniformValue::operator==(const UniformValue& o) const {
    return _type == o._type && _int == o._int && _floats == o._floats && _texture.get() == o._texture.get();
}

}  // namespace engine
