/*
 * Turns shader source into byte code with the D3DX DLL that is already in the process.
 * CompileShader and AssembleShader look their entry point up by name, call it and hand the result
 * with both buffers to TakeCode, which copies the code, releases the buffers and turns a failure
 * into an exception.
 */
#include "DX9ShaderCode.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace dx9test {

namespace {

// Takes over both buffers, either of which may be null, and copies each before releasing it. A
// call that succeeds without giving code counts as failed, so a returned vector is not empty.
std::vector<uint8_t> TakeCode(HRESULT result, ID3DXBuffer* code, ID3DXBuffer* messages, const char* what)
{
    std::string text = messages != nullptr ? static_cast<const char*>(messages->GetBufferPointer()) : "";
    if (messages != nullptr) {
        messages->Release();
    }
    std::vector<uint8_t> bytes;
    if (code != nullptr) {
        const uint8_t* start = static_cast<const uint8_t*>(code->GetBufferPointer());
        bytes.assign(start, start + code->GetBufferSize());
        code->Release();
    }
    if (FAILED(result) || bytes.empty()) {
        throw std::runtime_error(std::string(what) + " failed: " + text);
    }
    return bytes;
}

// Loaded by the device already.
HMODULE D3DXModule()
{
    // GetModuleHandleA adds no reference to the DLL, so the handle is not to be freed.
    HMODULE d3dx = GetModuleHandleA("d3dx9_43.dll");
    if (d3dx == nullptr) {
        throw std::runtime_error("d3dx9_43.dll is not loaded");
    }
    return d3dx;
}

template<typename Function>
Function D3DXEntry(HMODULE d3dx, const char* name)
{
    // The step through void (*)() avoids the warning some compilers give for mismatched function
    // types. A missing export stays null.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(d3dx, name)));
}

}  // namespace

std::vector<uint8_t> AssembleShader(const char* source)
{
    using AssembleShaderFunction =
        HRESULT(WINAPI*)(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, DWORD, LPD3DXBUFFER*, LPD3DXBUFFER*);
    HMODULE d3dx = D3DXModule();
    auto assemble = D3DXEntry<AssembleShaderFunction>(d3dx, "D3DXAssembleShader");
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    // A missing entry point becomes E_NOTIMPL with both buffers null, which TakeCode reports like
    // a failed compile.
    const HRESULT result = assemble != nullptr ? assemble(source, static_cast<UINT>(std::strlen(source)), nullptr,
                                                          nullptr, 0, &code, &messages)
                                               : E_NOTIMPL;
    return TakeCode(result, code, messages, "D3DXAssembleShader");
}

std::vector<uint8_t> CompileShader(const char* source, const char* profile)
{
    using CompileShaderFunction = HRESULT(WINAPI*)(LPCSTR, UINT, const D3DXMACRO*, LPD3DXINCLUDE, LPCSTR, LPCSTR,
                                                   DWORD, LPD3DXBUFFER*, LPD3DXBUFFER*, LPD3DXCONSTANTTABLE*);
    HMODULE d3dx = D3DXModule();
    auto compile = D3DXEntry<CompileShaderFunction>(d3dx, "D3DXCompileShader");
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* messages = nullptr;
    // The entry function has to be called main. The last null declines a separate constant table
    // object; the byte code carries the table itself.
    const HRESULT result = compile != nullptr ? compile(source, static_cast<UINT>(std::strlen(source)), nullptr,
                                                        nullptr, "main", profile, 0, &code, &messages, nullptr)
                                              : E_NOTIMPL;
    return TakeCode(result, code, messages, "D3DXCompileShader");
}

}  // namespace dx9test
