/*
 * Maps GL uniform types to engine type descriptions, and sends a variable's kept value to the
 * matching uniform when a pass is applied. GetVariableTypeDesc picks the type, rows and columns,
 * and Apply later chooses the upload path from that described type rather than from the type of
 * the stored value. Single values are first compared with the copy kept in the pass's info, so an
 * unchanged one costs no GL call, while arrays are sent each time. Vectors and matrices are stored
 * at full width and packed down to the uniform's shape before they go up. The uniform's program
 * has to be current, since the glUniform calls act on the current one.
 */
#include "Device/OpenGL/GLShaderVariable.h"

#include "Device/OpenGL/GLShaderPassVariableInfo.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {
namespace Driver {

namespace {

// The uploads and the comparison with the sent value read these types through float pointers, and
// arrays of them as one unbroken run. Padding or an extra member would shift the elements after
// the first.
static_assert(sizeof(Matrix) == 16 * sizeof(float), "matrices go up as 16 floats");
static_assert(sizeof(Vector4) == 4 * sizeof(float), "vectors go up as 4 floats");

struct UniformType
{
    GLenum glType;
    ShaderVariableType type;
    int32_t rows;
    int32_t columns;
};

// Searched by glType. The shadow samplers are listed as Unknown, so Apply's switch sends nothing
// for them.
const UniformType UniformTypes[] = {
    {GL_BOOL, ShaderVariableType::Bool, 1, 1},
    {GL_INT, ShaderVariableType::Int, 1, 1},
    {GL_FLOAT, ShaderVariableType::Float, 1, 1},
    {GL_FLOAT_VEC2, ShaderVariableType::Vector, 1, 2},
    {GL_FLOAT_VEC3, ShaderVariableType::Vector, 1, 3},
    {GL_FLOAT_VEC4, ShaderVariableType::Vector, 1, 4},
    {GL_FLOAT_MAT2, ShaderVariableType::Matrix, 2, 2},
    {GL_FLOAT_MAT3, ShaderVariableType::Matrix, 3, 3},
    {GL_FLOAT_MAT4, ShaderVariableType::Matrix, 4, 4},
    {GL_FLOAT_MAT2x3, ShaderVariableType::Matrix, 2, 3},
    {GL_FLOAT_MAT2x4, ShaderVariableType::Matrix, 2, 4},
    {GL_FLOAT_MAT3x2, ShaderVariableType::Matrix, 3, 2},
    {GL_FLOAT_MAT3x4, ShaderVariableType::Matrix, 3, 4},
    {GL_FLOAT_MAT4x2, ShaderVariableType::Matrix, 4, 2},
    {GL_FLOAT_MAT4x3, ShaderVariableType::Matrix, 4, 3},
    {GL_SAMPLER_1D, ShaderVariableType::DeviceTexture, 1, 1},
    {GL_SAMPLER_2D, ShaderVariableType::DeviceTexture, 1, 1},
    {GL_SAMPLER_3D, ShaderVariableType::DeviceTexture, 1, 1},
    {GL_SAMPLER_CUBE, ShaderVariableType::DeviceTexture, 1, 1},
    {GL_SAMPLER_1D_SHADOW, ShaderVariableType::Unknown, 1, 1},
    {GL_SAMPLER_2D_SHADOW, ShaderVariableType::Unknown, 1, 1},
};

// The matrix calls by shape. A description's rows are GL's columns (the
// N of matNxM) and its columns GL's rows. The data is row-major, which
// transpose true tells GL, so shaders multiply v * M like the engine.
using MatrixUpload = void (*)(GLint location, GLsizei count, const GLfloat* values);

struct MatrixShape
{
    int32_t rows;
    int32_t columns;
    MatrixUpload upload;
};

const MatrixShape MatrixShapes[] = {
    {2, 2, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix2fv(l, n, GL_TRUE, v); }},
    {2, 3, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix2x3fv(l, n, GL_TRUE, v); }},
    {2, 4, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix2x4fv(l, n, GL_TRUE, v); }},
    {3, 2, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix3x2fv(l, n, GL_TRUE, v); }},
    {3, 3, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix3fv(l, n, GL_TRUE, v); }},
    {3, 4, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix3x4fv(l, n, GL_TRUE, v); }},
    {4, 2, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix4x2fv(l, n, GL_TRUE, v); }},
    {4, 3, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix4x3fv(l, n, GL_TRUE, v); }},
    {4, 4, [](GLint l, GLsizei n, const GLfloat* v) { glUniformMatrix4fv(l, n, GL_TRUE, v); }},
};

using VectorUpload = void (*)(GLint location, GLsizei count, const GLfloat* values);

// Indexed by column count. Entries 0 and 1 are null because a vector has at least two components;
// ApplyVectors checks the range before it indexes.
const VectorUpload VectorUploads[] = {
    nullptr,
    nullptr,
    [](GLint l, GLsizei n, const GLfloat* v) { glUniform2fv(l, n, v); },
    [](GLint l, GLsizei n, const GLfloat* v) { glUniform3fv(l, n, v); },
    [](GLint l, GLsizei n, const GLfloat* v) { glUniform4fv(l, n, v); },
};

// The stored vectors of a single or an array value.
int StoredVectors(const ShaderValue& value, const Vector4** data)
{
    *data = value.GetVectorArray();
    if (*data == nullptr) {
        return 0;
    }
    // A single vector counts as an array of one, so callers handle both forms with a pointer and a
    // count.
    return value.GetType() == ShaderVariableType::Vector ? 1 : value.GetArrayLength();
}

int StoredMatrices(const ShaderValue& value, const Matrix** data)
{
    *data = value.GetMatrixArray();
    if (*data == nullptr) {
        return 0;
    }
    return value.GetType() == ShaderVariableType::Matrix ? 1 : value.GetArrayLength();
}

}  // namespace

IShaderVariable* GLShaderVariable::GetAnnotation(int index)
{
    if (index < 0 || index >= mAnnotations.GetCount()) {
        return nullptr;
    }
    return mAnnotations[index].Get();
}

// Size is the uniform's array length, 1 when it is no array. GL_FLOAT_VEC3 with size 8 becomes a
// VectorArray of 1 row, 3 columns and 8 elements; with size 1 it stays a Vector.
ShaderVariableTypeDesc GLShaderVariable::GetVariableTypeDesc(GLenum type, GLint size)
{
    ShaderVariableTypeDesc desc;
    desc.Elements = size;
    const UniformType* end = UniformTypes + sizeof(UniformTypes) / sizeof(UniformTypes[0]);
    const UniformType* found =
        std::find_if(UniformTypes, end, [type](const UniformType& entry) { return entry.glType == type; });
    // A GL type missing from the table is no error: the description keeps its defaults, with only
    // Elements filled in.
    if (found == end) {
        return desc;
    }
    desc.Type = found->type;
    desc.Rows = found->rows;
    desc.Columns = found->columns;
    if (size > 1 && desc.Type == ShaderVariableType::Vector) {
        desc.Type = ShaderVariableType::VectorArray;
    } else if (size > 1 && desc.Type == ShaderVariableType::Matrix) {
        desc.Type = ShaderVariableType::MatrixArray;
    }
    return desc;
}

void GLShaderVariable::Detach()
{
    if (GetTexture() != nullptr) {
        SetTexture(nullptr);
    }
    mOwner = nullptr;
}

// Compares bits, not numbers: 0.0 and -0.0 differ and are sent again, while a NaN with the same
// bits counts as sent. On false the new values are already noted, so the caller must upload them,
// or later calls would skip a value that GL never received. SentValue has to hold count floats;
// the largest count used here is 16, for a matrix.
bool GLShaderVariable::AlreadySent(GLShaderPassVariableInfo* info, const float* values, int count)
{
    const size_t bytes = static_cast<size_t>(count) * sizeof(float);
    if (info->Sent && std::memcmp(info->SentValue, values, bytes) == 0) {
        return true;
    }
    std::memcpy(info->SentValue, values, bytes);
    info->Sent = true;
    return false;
}

void GLShaderVariable::Apply(GLShaderPassVariableInfo* info)
{
    const ShaderValue& value = GetValue();
    // Nothing has been stored yet, so the uniform keeps what the program holds.
    if (value.GetType() == ShaderVariableType::Unknown) {
        return;
    }
    const GLint location = info->Location;
    switch (GetType()) {
    case ShaderVariableType::Bool:
    case ShaderVariableType::Int: {
        const int number = GetType() == ShaderVariableType::Bool ? (GetBool() ? 1 : 0) : GetInt();
        float bits = 0.0f;
        // The integer's bits are copied, not converted, to share the float cache. A conversion
        // would round 16777217 to 16777216, and a change between the two would go unnoticed.
        std::memcpy(&bits, &number, sizeof(bits));
        if (!AlreadySent(info, &bits, 1)) {
            glUniform1i(location, number);
        }
        break;
    }
    case ShaderVariableType::Float: {
        const float number = GetFloat();
        if (!AlreadySent(info, &number, 1)) {
            glUniform1f(location, number);
        }
        break;
    }
    case ShaderVariableType::Vector:
    case ShaderVariableType::VectorArray: {
        const Vector4* vectors = nullptr;
        const int count = StoredVectors(value, &vectors);
        // Only single vectors use the cache. The count test comes first because the pointer is
        // null when no vector is stored. All four components are compared, so for a vec2 a change
        // in Z alone also causes an upload.
        if (GetType() == ShaderVariableType::Vector && count >= 1 &&
            AlreadySent(info, reinterpret_cast<const float*>(vectors), 4)) {
            break;
        }
        ApplyVectors(location, vectors, count);
        break;
    }
    case ShaderVariableType::Matrix:
    case ShaderVariableType::MatrixArray: {
        const Matrix* matrices = nullptr;
        const int count = StoredMatrices(value, &matrices);
        // As with vectors, the count guards the null pointer, and matrix arrays bypass the cache.
        if (GetType() == ShaderVariableType::Matrix && count >= 1 &&
            AlreadySent(info, reinterpret_cast<const float*>(matrices), 16)) {
            break;
        }
        ApplyMatrices(location, matrices, count);
        break;
    }
    case ShaderVariableType::DeviceTexture:
        ApplyTexture(info);
        break;
    case ShaderVariableType::Unknown:
    case ShaderVariableType::String:
        break;
    }
}

void GLShaderVariable::ApplyVectors(GLint location, const Vector4* vectors, int count)
{
    // Never more than are stored, nor than the uniform holds.
    count = std::min(count, std::max(GetArrayElements(), 1));
    const int columns = GetColumns();
    // Keeps the null entries of VectorUploads from being called, and a null vectors pointer, which
    // comes with count 0, from being read.
    if (count <= 0 || columns < 2 || columns > 4) {
        return;
    }
    if (GetType() == ShaderVariableType::Vector) {
        const Vector4& v = vectors[0];
        const GLfloat components[] = {v.X, v.Y, v.Z, v.W};
        VectorUploads[columns](location, 1, components);
        return;
    }
    // Four-component arrays already have GL's layout and go up without a copy.
    if (columns == 4) {
        glUniform4fv(location, count, reinterpret_cast<const GLfloat*>(vectors));
        return;
    }
    // GL expects the elements without gaps, but each stored vector has four floats. Two vec3
    // elements become X0 Y0 Z0 X1 Y1 Z1, six floats, with each W dropped.
    std::vector<GLfloat> packed;
    packed.reserve(static_cast<size_t>(count) * static_cast<size_t>(columns));
    for (int i = 0; i < count; ++i) {
        const GLfloat components[] = {vectors[i].X, vectors[i].Y, vectors[i].Z, vectors[i].W};
        packed.insert(packed.end(), components, components + columns);
    }
    VectorUploads[columns](location, count, packed.data());
}

void GLShaderVariable::ApplyMatrices(GLint location, const Matrix* matrices, int count)
{
    // With 3 matrices stored for a uniform of 8, three are sent and the other five keep their
    // values. The inner max lets a variable described with 0 elements still take one.
    count = std::min(count, std::max(GetArrayElements(), 1));
    const int32_t rows = GetRows();
    const int32_t columns = GetColumns();
    const MatrixShape* end = MatrixShapes + sizeof(MatrixShapes) / sizeof(MatrixShapes[0]);
    const MatrixShape* shape = std::find_if(MatrixShapes, end, [rows, columns](const MatrixShape& entry) {
        return entry.rows == rows && entry.columns == columns;
    });
    if (count <= 0 || shape == end) {
        return;
    }
    // A full 4x4 matrix needs no packing, so the stored floats are passed on directly.
    if (rows == 4 && columns == 4) {
        shape->upload(location, count, reinterpret_cast<const GLfloat*>(matrices));
        return;
    }
    // The upper-left part: GL's rows (our columns) of GL's columns (our rows).
    std::vector<GLfloat> packed;
    packed.reserve(static_cast<size_t>(count * rows * columns));
    for (int i = 0; i < count; ++i) {
        const GLfloat* m = reinterpret_cast<const GLfloat*>(&matrices[i]);
        // For mat4x3 (rows 4, columns 3) this takes floats 0-3, 4-7 and 8-11, 12 in all. For
        // mat2x3 (rows 2, columns 3) it takes 0-1, 4-5 and 8-9. The step of 4 is the stored row's
        // width, whatever the target shape.
        for (int r = 0; r < columns; ++r) {
            packed.insert(packed.end(), m + r * 4, m + r * 4 + rows);
        }
    }
    shape->upload(location, count, packed.data());
}

void GLShaderVariable::ApplyTexture(GLShaderPassVariableInfo* info)
{
    const GLint textureUnit = info->TextureUnit;
    // A negative unit means the info has no texture unit to bind to.
    if (textureUnit < 0) {
        return;
    }
    // The unit's binding is the context's and uploads change it: bound each
    // time. The sampler's unit is the program's and never changes.
    const GLTextureBase* texture = dynamic_cast<const GLTextureBase*>(GetTexture());
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + textureUnit));
    // Without a texture, or with one that is not a GLTextureBase, name 0 is bound, so the unit
    // does not keep the texture of an earlier draw.
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->GetGLTexture() : 0);
    // For samplers Sent covers just the unit number, not the texture, so SentValue is not used
    // here.
    if (!info->Sent) {
        glUniform1i(info->Location, textureUnit);
        info->Sent = true;
    }
}

}  // namespace Driver
}  // namespace zv
