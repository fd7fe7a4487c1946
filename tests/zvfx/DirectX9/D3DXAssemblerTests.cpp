// The assembler against D3DX's own: every asm block of the built-in effects
// assembles to the same code both ways.
#include "BuiltInEffectTests.h"
#include "EffectCompiler.h"
#include "ShaderAssembler.h"

#include <windows.h>

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using AssembleShaderFunction =
    HRESULT(WINAPI*)(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, LPD3DXBUFFER*, LPD3DXBUFFER*);

// Loads D3DX at run time, so the tests build and run without it and are skipped where the DLL is
// missing.
class D3DXAssemblerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mModule = LoadLibraryA("d3dx9_43.dll");
        if (mModule == nullptr) {
            GTEST_SKIP() << "d3dx9_43.dll is not installed";
        }
        // The step through a plain function pointer avoids the compiler warning about casting
        // between unlike function types.
        mAssemble = reinterpret_cast<AssembleShaderFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(mModule, "D3DXAssembleShader")));
        ASSERT_NE(nullptr, mAssemble);
    }

    void TearDown() override
    {
        // TearDown also runs after a skip, when there is no module to free.
        if (mModule != nullptr) {
            FreeLibrary(mModule);
        }
    }

    // Returns the code as a copy, as both buffers are released here. D3DX may leave either buffer
    // null, so each is checked before use. A failed call is recorded as a non-fatal failure with
    // D3DX's message, and the test goes on with the bytes there are.
    std::vector<uint8_t> Assemble(const std::string& text)
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* messages = nullptr;
        const HRESULT result =
            mAssemble(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, &code, &messages);
        std::string message = messages != nullptr ? static_cast<const char*>(messages->GetBufferPointer()) : "";
        if (messages != nullptr) {
            messages->Release();
        }
        std::vector<uint8_t> bytes;
        if (code != nullptr) {
            const uint8_t* start = static_cast<const uint8_t*>(code->GetBufferPointer());
            bytes.assign(start, start + code->GetBufferSize());
            code->Release();
        }
        EXPECT_TRUE(SUCCEEDED(result)) << message;
        return bytes;
    }

    HMODULE mModule = nullptr;
    AssembleShaderFunction mAssemble = nullptr;
};

TEST_F(D3DXAssemblerTest, TheBuiltInEffectsShadersAssembleAsD3DXAssemblesThem)
{
    int blocks = 0;
    for (const zvfxtest::BuiltInEffectCase& effect : zvfxtest::BuiltInEffects()) {
        for (const zvfx::EffectCompiler::AsmBlock& block : zvfx::EffectCompiler::FindAsmBlocks(effect.text)) {
            // D3DX's result is the expected side; a difference is reported and the remaining
            // blocks are still compared.
            EXPECT_EQ(Assemble(block.text), zvfx::ShaderAssembler::Assemble(block.text, block.line))
                << effect.name << ".fx, the asm block of line " << block.line;
            ++blocks;
        }
    }
    // Five effects with two shaders each. Without this check the test would pass with nothing
    // compared if FindAsmBlocks found no blocks.
    EXPECT_EQ(10, blocks);
}

}  // namespace
