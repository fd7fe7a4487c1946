#pragma once

#include "Graphics/GraphicsAPI.h"
#include "Graphics/GraphicsRenderingType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

// A device of the system and a rendering mode: the engine's read-backs run
// on each.
struct DeviceCase
{
    zv::GraphicsAPI api;
    zv::GraphicsRenderingType mode;
};

// OpenGL in both modes, and on Windows Direct3D 9 in both modes.
inline std::vector<DeviceCase> AllDevices()
{
    std::vector<DeviceCase> cases = {
        {zv::GraphicsAPI::OpenGL, zv::GraphicsRenderingType::Immediate},
        {zv::GraphicsAPI::OpenGL, zv::GraphicsRenderingType::Threaded},
    };
#if defined(_WIN32)
    cases.push_back({zv::GraphicsAPI::DirectX9, zv::GraphicsRenderingType::Immediate});
    cases.push_back({zv::GraphicsAPI::DirectX9, zv::GraphicsRenderingType::Threaded});
#endif
    return cases;
}

inline std::string DeviceName(const ::testing::TestParamInfo<DeviceCase>& info)
{
    return std::string(info.param.api == zv::GraphicsAPI::OpenGL ? "OpenGL" : "Direct3D9") +
           (info.param.mode == zv::GraphicsRenderingType::Immediate ? "Immediate" : "Threaded");
}

}  // namespace enginetest
