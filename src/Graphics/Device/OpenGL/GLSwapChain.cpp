/*
 * Shows a finished colour texture in a window, using a GL context that belongs to the swap chain.
 * Initialize must come first: it creates the back buffer and, through OnResetDevice, the blit
 * program and vertex buffer. Those two are made in the device's main context and used in the swap
 * chain's, so the contexts have to share objects. Present switches to its own context, has
 * DrawToWindow either copy the texture or stretch it over a quad, swaps, and then makes the main
 * context current again. The vertex-array object and the read framebuffer are created on first use
 * inside Present, because GL does not share such objects between contexts.
 */
#include "Device/OpenGL/GLSwapChain.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Device/OpenGL/GLCheck.h"
#include "Device/OpenGL/GLGraphicsDevice.h"
#include "Device/OpenGL/GLRenderer.h"
#include "Device/OpenGL/GLShader.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/ScopedAccessContext.h"
#include "Graphics/ShaderCompileResult.h"
#include "Platform/PlatformWindow.h"

#include <cstring>

namespace zv {
namespace Driver {

namespace {

// The positions are already clip coordinates, so no matrix is applied. OnResetDevice looks the
// attributes up by name, so a rename here has to be repeated there.
constexpr char BlitVertexShader[] =
    "#version 120\n"
    "attribute vec3 position;\n"
    "attribute vec2 texCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main()\n"
    "{\n"
    "    vTexCoord = texCoord;\n"
    "    gl_Position = vec4(position, 1.0);\n"
    "}\n";

// The sampler's name is looked up too, for mTextureLocation.
constexpr char BlitFragmentShader[] =
    "#version 120\n"
    "uniform sampler2D texture;\n"
    "varying vec2 vTexCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(texture, vTexCoord);\n"
    "}\n";

// x, y, z, u, v of a strip over the whole window; v = 0 at the bottom, as
// the renderer's flipped viewport fills the back buffer bottom-up.
constexpr float BlitQuad[] = {
    -1.0f, 1.0f,  0.0f, 0.0f, 1.0f,
    -1.0f, -1.0f, 0.0f, 0.0f, 0.0f,
    1.0f,  1.0f,  0.0f, 1.0f, 1.0f,
    1.0f,  -1.0f, 0.0f, 1.0f, 0.0f,
};

// Five floats make 20 bytes per vertex; u and v start at byte 12, after x, y and z.
constexpr GLsizei BlitStride = 5 * sizeof(float);

}  // namespace

// OnLostDevice leaves the program alone, so it is deleted here. The GL deletions need a current
// context that shares these names.
GLSwapChain::~GLSwapChain()
{
    OnLostDevice();
    if (mProgram != 0) {
        glDeleteProgram(mProgram);
    }
}

void GLSwapChain::Initialize(GLGraphicsDevice* device, GLContext* context, PlatformWindow* window)
{
    // Checked before a member is set, so a rejected call leaves the swap chain untouched.
    if (device == nullptr || context == nullptr || window == nullptr) {
        ZV_THROW(ArgumentException("A swap chain needs its device, context and window."));
    }
    mDevice = device;
    mContext = context;
    mWindow = window;
    mWindowSize = window->GetSize();
    mBackBuffer = NewObject<GLRenderTargetTexture>(mWindowSize, TextureFormat::R8G8B8A8, 1u);
    OnResetDevice();
}

// Zeroed names make the next use create the objects again. The program stays, and OnResetDevice
// then skips compiling it.
void GLSwapChain::OnLostDevice()
{
    if (mVertexBuffer != 0) {
        glDeleteBuffers(1, &mVertexBuffer);
        mVertexBuffer = 0;
    }
    // The vertex-array object and the framebuffer go with the swap chain's
    // context.
    mVertexArray = 0;
    mReadFramebuffer = 0;
}

// Each part is built only while its name is 0: the first call makes both the program and the
// buffer, and a call after OnLostDevice makes just the buffer.
void GLSwapChain::OnResetDevice()
{
    if (mProgram == 0) {
        ShaderCompileResult result;
        GLuint program = 0;
        result.Level = GLShader::MakeShaderProgram(BlitVertexShader, static_cast<int>(std::strlen(BlitVertexShader)),
                                                   BlitFragmentShader,
                                                   static_cast<int>(std::strlen(BlitFragmentShader)), &program,
                                                   &result.Message);
        if (result.Level == ShaderCompileResultLevel::Error) {
            ZV_THROW(CompilationException(result));
        }
        if (result.Level == ShaderCompileResultLevel::Warning) {
            // Drivers differ in what they remark on; the program works.
            Logger::WriteLine(Logger::Warning, "The swap chain's blit program: %s", result.Message.c_str());
        }
        // Stored only once the build has succeeded, so after an error mProgram is still 0 and a
        // later call tries again.
        mProgram = program;
        mPositionLocation = glGetAttribLocation(mProgram, "position");
        mTexCoordLocation = glGetAttribLocation(mProgram, "texCoord");
        mTextureLocation = glGetUniformLocation(mProgram, "texture");
    }
    if (mVertexBuffer == 0) {
        ZV_GL_CHECKED(glGenBuffers(1, &mVertexBuffer));
        ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer));
        ZV_GL_CHECKED(glBufferData(GL_ARRAY_BUFFER, sizeof(BlitQuad), BlitQuad, GL_STATIC_DRAW));
        ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, 0));
    }
}

void GLSwapChain::Resize(const Size& size)
{
    if (size.width < 1 || size.height < 1) {
        return;
    }
    // The context is taken only when the back buffer really changes size. The scope also covers
    // the flush, which must reach the context that did the resizing.
    if (size != mBackBuffer->GetSize()) {
        // Off the rendering thread this takes the device's main context.
        ScopedAccessContext access(mDevice);
        mBackBuffer->Resize(size);
        // The rendering thread's context samples and draws into it next.
        glFlush();
    }
    // Set last: if resizing the back buffer throws, the old window size stays in force.
    mWindowSize = size;
}

void GLSwapChain::Present(ITexture* colorBuffer)
{
    try {
        mDevice->MakeCurrentContext(mContext.Get());
        DrawToWindow(colorBuffer);
        mContext->SwapBuffers();
    } catch (...) {
        // The frame's failure is the one to report; the renderer's context
        // is needed either way.
        try {
            mDevice->MakeCurrentContext(mDevice->GetMainRenderingContext());
        } catch (const Exception& e) {
            Logger::WriteLine(Logger::Error, "Restoring the rendering context failed: %s", e.what());
        }
        throw;
    }
    // Must precede the collection below, which then runs with the main context current. A failure
    // here goes to the caller, as there is no earlier one to hide.
    mDevice->MakeCurrentContext(mDevice->GetMainRenderingContext());
    if (GLRenderer* renderer = mDevice->GetGLRenderer()) {
        renderer->ResetStatesAtNextFlush();
    }
    mDevice->GCDeviceResource();
}

void GLSwapChain::DrawToWindow(ITexture* colorBuffer)
{
    auto* texture = dynamic_cast<GLTextureBase*>(colorBuffer);
    // The null test comes first and also covers a null colorBuffer. A depth buffer is refused
    // because its GL name is a renderbuffer's, which cannot be bound as a texture.
    if (texture == nullptr || colorBuffer->GetTextureType() == TextureType::DepthBuffer) {
        ZV_THROW(ArgumentException("Only an OpenGL colour texture can be presented."));
    }
    // A 1280 x 720 texture in a 1280 x 720 window is copied; in a 1920 x 1080 window it is
    // stretched by the quad below, filtered by the texture's own sampler state.
    if (colorBuffer->GetSize() == mWindowSize) {
        CopyToWindow(texture);
        return;
    }
    ZV_GL_CHECKED(glDisable(GL_CULL_FACE));
    ZV_GL_CHECKED(glUseProgram(0));
    ZV_GL_CHECKED(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    // The context keeps the viewport of the window's first size otherwise.
    ZV_GL_CHECKED(glViewport(0, 0, mWindowSize.width, mWindowSize.height));
    // With blending and depth testing off, the quad replaces the window's pixels whatever the
    // texture's alpha or the depth buffer holds.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Made here rather than in OnResetDevice because the swap chain's own context is current now.
    if (mVertexArray == 0) {
        ZV_GL_CHECKED(glGenVertexArrays(1, &mVertexArray));
    }
    ZV_GL_CHECKED(glUseProgram(mProgram));
    ZV_GL_CHECKED(glActiveTexture(GL_TEXTURE0));
    ZV_GL_CHECKED(glBindTexture(GL_TEXTURE_2D, texture->GetGLTexture()));
    ZV_GL_CHECKED(glUniform1i(mTextureLocation, 0));
    ZV_GL_CHECKED(glBindVertexArray(mVertexArray));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer));
    const auto position = static_cast<GLuint>(mPositionLocation);
    const auto texCoord = static_cast<GLuint>(mTexCoordLocation);
    // While a vertex buffer is bound, the pointer arguments are byte offsets into it: 0 for the
    // position, 12 for the texture coordinates.
    ZV_GL_CHECKED(glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, BlitStride, nullptr));
    ZV_GL_CHECKED(glVertexAttribPointer(texCoord, 2, GL_FLOAT, GL_FALSE, BlitStride,
                                        reinterpret_cast<const void*>(3 * sizeof(float))));
    ZV_GL_CHECKED(glEnableVertexAttribArray(position));
    ZV_GL_CHECKED(glEnableVertexAttribArray(texCoord));
    // Four strip vertices give two triangles: top left, bottom left, top right, and then bottom
    // left, top right, bottom right.
    ZV_GL_CHECKED(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
    glDisableVertexAttribArray(texCoord);
    glDisableVertexAttribArray(position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glFlush();
}

// The quad's pixels at the window's own size, without a draw: its texels
// land one to one on the pixels, which a copy does at a fraction of a
// textured draw's cost.
void GLSwapChain::CopyToWindow(GLTextureBase* texture)
{
    if (mReadFramebuffer == 0) {
        ZV_GL_CHECKED(glGenFramebuffers(1, &mReadFramebuffer));
    }
    ZV_GL_CHECKED(glBindFramebuffer(GL_READ_FRAMEBUFFER, mReadFramebuffer));
    // Attached on each call, since the caller may pass a different texture each time.
    ZV_GL_CHECKED(glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                         texture->GetGLTexture(), 0));
    ZV_GL_CHECKED(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    // Source and destination rectangles are equal, so nothing is scaled and GL_NEAREST copies the
    // texels exactly.
    ZV_GL_CHECKED(glBlitFramebuffer(0, 0, mWindowSize.width, mWindowSize.height, 0, 0, mWindowSize.width,
                                    mWindowSize.height, GL_COLOR_BUFFER_BIT, GL_NEAREST));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glFlush();
}

}  // namespace Driver
}  // namespace zv
