#pragma once

#include "Graphics/Device/IShaderPass.h"
#include "Graphics/VertexElementUsage.h"

#include <cstdint>
#include <cstring>

namespace zv {
namespace Driver {

// A linked program of an effect. The renderer asks the pass applied last
// where each vertex element goes.
class GLShaderPass : public IShaderPass
{
public:
    static constexpr int UsageCount = 8;
    static constexpr int UsageIndexCount = 16;

    // The attribute location of (usage, usage index), −1 when the program
    // has none.
    int GetUsageAttributeIndex(VertexElementUsage usage, int usageIndex) const
    {
        const int u = static_cast<int>(usage);
        if (u < 0 || u >= UsageCount || usageIndex < 0 || usageIndex >= UsageIndexCount) {
            return -1;
        }
        return mUsageAttributeIndex[u][usageIndex];
    }

protected:
    GLShaderPass() { std::memset(mUsageAttributeIndex, -1, sizeof(mUsageAttributeIndex)); }

    void SetUsageAttributeIndex(VertexElementUsage usage, int usageIndex, int location)
    {
        const int u = static_cast<int>(usage);
        if (u >= 0 && u < UsageCount && usageIndex >= 0 && usageIndex < UsageIndexCount) {
            mUsageAttributeIndex[u][usageIndex] = static_cast<int8_t>(location);
        }
    }

private:
    int8_t mUsageAttributeIndex[UsageCount][UsageIndexCount];
};

}  // namespace Driver
}  // namespace zv
