/*
 * Provides the fixture for geometry tests. SetUp teaches the recording device the painter effect,
 * starts a renderer and clears the log, so a test begins with no logged calls. Tests draw through
 * mGeometry, call Draw() or RunRecorded(), and then read the batches from the log with Draws() and
 * the geometry from the device buffers with Vertices() and Indices().
 */
#pragma once

#include "FrontEndFixture.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/DrawingContextImpl.h"
#include "Graphics/GeometryRenderer.h"

#include <cstring>
#include <string>
#include <vector>

namespace zvtest {

// The painter shader's variables and pass as the recording device builds
// them for the painter text.
inline EffectDescription PainterEffect()
{
    EffectDescription effect;
    zv::Driver::ShaderVariableTypeDesc matrix;
    matrix.Type = zv::ShaderVariableType::Matrix;
    matrix.Rows = 4;
    matrix.Columns = 4;
    zv::Driver::ShaderVariableTypeDesc vector;
    vector.Type = zv::ShaderVariableType::Vector;
    vector.Rows = 1;
    vector.Columns = 2;
    zv::Driver::ShaderVariableTypeDesc texture;
    texture.Type = zv::ShaderVariableType::DeviceTexture;
    effect.variables = {{"g_worldMatrix", "", matrix, {}},
                        {"g_viewProjMatrix", "", matrix, {}},
                        {"g_pixelStep", "", vector, {}},
                        {"g_texture", "", texture, {}}};
    effect.techniques = {{"MainDraw", {"P0"}}};
    return effect;
}

// The effect is registered under this text, so it is taken from the implementation itself; a copy
// kept here could drift from it.
inline std::string PainterText()
{
    return std::string(zv::detail::DrawingContextImpl::GetPainterShaderText(),
                       zv::detail::DrawingContextImpl::GetPainterShaderTextLength());
}

// A geometry renderer of its own over a recording device that knows the
// painter effect, in both rendering modes.
class GeometryTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Must precede Initialize(), which compiles the painter and throws when that fails.
        Device()->AddEffect(PainterText(), PainterEffect());
        // The recording device refuses index buffer locks by default, and Indices() depends on
        // them.
        Device()->SetRefuseIndexLocks(false);
        mGeometry.Attach(new zv::detail::GeometryRenderer(), false);
        mGeometry->Initialize(mManager.Get());
        // Executes what Initialize() recorded, so that the clearing below removes those calls too
        // and they cannot turn up in a test.
        RunRecorded();
        Device()->ClearCalls();
    }
    void TearDown() override
    {
        // The renderer goes before the base fixture takes down the manager it was initialized
        // with.
        mGeometry = nullptr;
        FrontEndTest::TearDown();
    }

    zv::detail::DrawingContextImpl* Impl() const { return mGeometry->GetImplementation(); }

    // Flushes and runs what was recorded.
    void Draw()
    {
        mGeometry->Flush();
        RunRecorded();
    }

    std::vector<zv::detail::DrawingContextImpl::Vertex> Vertices(int count)
    {
        std::vector<zv::detail::DrawingContextImpl::Vertex> vertices(static_cast<size_t>(count));
        zv::Driver::IVertexBuffer* buffer = Impl()->GetVertexBuffer();
        // Nothing checks the count, so it must not exceed the vertices in the buffer. The copy
        // stays valid after Unlock().
        std::memcpy(vertices.data(), buffer->Lock(), vertices.size() * sizeof(vertices[0]));
        buffer->Unlock();
        return vertices;
    }

    // TIndex has to match the format of the last fill: uint16_t normally, uint32_t once a batch
    // passes 65,535 vertices.
    template<typename TIndex>
    std::vector<TIndex> Indices(int count)
    {
        std::vector<TIndex> indices(static_cast<size_t>(count));
        void* bytes = nullptr;
        size_t size = 0;
        zv::Driver::IIndexBuffer* buffer = Impl()->GetIndexBuffer();
        buffer->Lock(&bytes, &size);
        std::memcpy(indices.data(), bytes, indices.size() * sizeof(TIndex));
        buffer->Unlock();
        return indices;
    }

    // The argument texts of the draw calls, in order, both kinds.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const DriverCall& call : Device()->GetCalls()) {
            if (call.name == "Renderer.DrawPrimitive" || call.name == "Renderer.DrawPrimitiveIndexed") {
                // The buffers' addresses lead; the primitive and counts tell
                // the batch.
                const std::string& text = call.arguments;
                size_t at = 0;
                // A plain draw logs one buffer address and an indexed draw two. Each turn moves
                // past one ", ", so "A, B, 1, 0, 2" becomes "1, 0, 2".
                for (int skip = call.name == "Renderer.DrawPrimitive" ? 1 : 2; skip > 0; --skip) {
                    at = text.find(", ", at) + 2;
                }
                draws.push_back(text.substr(at));
            }
        }
        return draws;
    }

    zv::RefPtr<zv::detail::GeometryRenderer> mGeometry;
};

}  // namespace zvtest
