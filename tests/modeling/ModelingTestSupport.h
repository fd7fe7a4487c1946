/*
 * Supplies the model builder tests with two kinds of input: files on disk and mesh records in
 * memory. TempFolder creates a directory of its own and deletes it with its contents on
 * destruction, so paths returned by Write are good just while the folder object lives.
 * MakeCubeRecord packs vertices and indices into the byte arrays an XMeshData carries, which a
 * test can then spoil or extend before building.
 */
#pragma once

#include "XMeshData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace modeltest {

// A private folder under the test temp directory, removed at the end.
class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The clock stamp separates runs that share the temp directory, and the counter separates
        // folders made within one run, even at the same tick.
        mPath = std::filesystem::u8path(::testing::TempDir())
                / ("zvmodel-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        // The error_code overload reports failure without throwing, which matters in a destructor:
        // a file still held open must not end the test run.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return mPath.string(); }
    std::string Write(const std::string& name, const void* bytes, size_t count) const
    {
        const std::filesystem::path file = mPath / name;
        std::ofstream out(file, std::ios::binary);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        return file.string();
    }

private:
    std::filesystem::path mPath;
};

struct SourceVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(SourceVertex) == zv::detail::XMeshData::VertexSize, "the 36-byte format");

// A record of a cube's 24 corners (four per side) and 12 triangles, in one
// material, the way the D3DX step fills it.
inline zv::detail::XMeshData MakeCubeRecord(bool is32BitIndices)
{
    zv::detail::XMeshData data;
    data.vertexCount = 24;
    data.faceCount = 12;
    data.is32BitIndices = is32BitIndices;
    data.vertices.resize(24 * sizeof(SourceVertex));
    for (int i = 0; i < 24; ++i) {
        // Each value depends on i, so a swapped or shifted vertex shows up. Vertex 7 has position
        // (7, 7.25, -7).
        SourceVertex v = {{float(i), float(i) + 0.25f, -float(i)},
                          {0.0f, 1.0f, 0.0f},
                          0x80FF0000u,
                          {float(i) / 24.0f, 1.0f - float(i) / 24.0f}};
        std::memcpy(&data.vertices[size_t(i) * sizeof(SourceVertex)], &v, sizeof(v));
    }
    std::vector<uint32_t> indices;
    for (uint32_t side = 0; side < 6; ++side) {
        const uint32_t b = side * 4;
        // Two triangles share the diagonal b to b + 2. Side 1 gives 4, 5, 6 and 4, 6, 7.
        for (uint32_t index : {b, b + 1, b + 2, b, b + 2, b + 3}) {
            indices.push_back(index);
        }
    }
    for (uint32_t index : indices) {
        // The array holds bytes, so its size is the offset of the next index.
        const size_t at = data.indices.size();
        if (is32BitIndices) {
            data.indices.resize(at + 4);
            std::memcpy(&data.indices[at], &index, 4);
        } else {
            const uint16_t index16 = static_cast<uint16_t>(index);
            data.indices.resize(at + 2);
            std::memcpy(&data.indices[at], &index16, 2);
        }
    }
    zv::detail::XMeshData::Material material;
    material.diffuse = zv::ColorF(0.25f, 0.5f, 0.75f, 1.0f);
    material.ambient = zv::ColorF(0.1f, 0.2f, 0.3f, 0.4f);
    material.specular = zv::ColorF(0.9f, 0.8f, 0.7f, 0.6f);
    material.emissive = zv::ColorF(0.0f, 0.05f, 0.0f, 0.0f);
    material.power = 12.5f;
    data.materials.push_back(material);
    // Material 0, first face 0, 12 faces: one range over the whole cube.
    data.attributeTable.push_back({0, 0, 12});
    return data;
}

}  // namespace modeltest
