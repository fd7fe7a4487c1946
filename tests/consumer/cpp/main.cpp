// An application of the installed library, in C++: the engine's lifetime
// in an object, failures as exceptions of the application's own. Configure,
// initialise, run a few frames, call the math functions, terminate. With
// --effects-may-be-refused (Wine, whose D3DX compiles no effect text) a start
// refused with -1 and the compiler's text is accepted and the frames are
// left out.
#include <ZarvecC.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <cstring>
#include <string>

namespace {

void Check(ZVResult result, const std::string& step)
{
    if (result != ZV_OK) {
        const char* message = nullptr;
        ZVError_GetLastErrorMessage(&message);
        throw std::runtime_error(step + " failed (" + std::to_string(result) + ") " + (message ? message : ""));
    }
}

class EngineSession
{
public:
    explicit EngineSession(bool effectsMayBeRefused)
    {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        const ZVResult result = ZVEngine_Initialize();
        if (result == ZV_ERR_UNKNOWN && effectsMayBeRefused) {
            const char* message = nullptr;
            ZVError_GetLastErrorMessage(&message);
            if (message == nullptr || message[0] == '\0') {
                throw std::runtime_error("ZVEngine_Initialize was refused without the compiler's text");
            }
            std::printf("engine start refused by the effect compiler: %.60s...\n", message);
            mRefused = true;
            return;
        }
        Check(result, "ZVEngine_Initialize");
    }
    ~EngineSession() { ZVEngine_Terminate(); }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // False once the engine asks to end.
    bool Frame()
    {
        if (mRefused) {
            return false;
        }
        ZVBool goesOn = ZV_TRUE;
        Check(ZVEngine_UpdateFrame(&goesOn), "ZVEngine_UpdateFrame");
        return goesOn == ZV_TRUE;
    }

private:
    bool mRefused = false;
};

void Run(bool effectsMayBeRefused)
{
    const char* version = nullptr;
    ZVVersion_GetString(&version);
    if (version == nullptr || std::string(version) != ZARVECC_PACKAGE_VERSION) {
        throw std::runtime_error(std::string("library version ") + (version ? version : "(none)") +
                                 ", package version " ZARVECC_PACKAGE_VERSION);
    }
    std::printf("ZarvecC %s\n", version);
    {
        EngineSession engine(effectsMayBeRefused);
        int frames = 0;
        while (frames < 5 && engine.Frame()) {
            ++frames;
        }
        std::printf("ran %d frames\n", frames);

        // A quarter turn about Y takes +X to -Z.
        ZVVector3 axis{0.0f, 1.0f, 0.0f};
        ZVVector3 point{1.0f, 0.0f, 0.0f};
        ZVQuaternion turn{};
        ZVMatrix rotation{};
        ZVVector3 turned{};
        Check(ZVQuaternion_RotationAxis(&axis, 1.5707964f, &turn), "ZVQuaternion_RotationAxis");
        Check(ZVMatrix_Identity(&rotation), "ZVMatrix_Identity");
        Check(ZVMatrix_RotateQuaternion(&rotation, &turn), "ZVMatrix_RotateQuaternion");
        Check(ZVVector3_TransformCoord(&point, &rotation, &turned), "ZVVector3_TransformCoord");
        if (std::fabs(turned.X) > 1e-5f || std::fabs(turned.Y) > 1e-5f || std::fabs(turned.Z + 1.0f) > 1e-5f) {
            throw std::runtime_error("a quarter turn about Y gave (" + std::to_string(turned.X) + ", " +
                                     std::to_string(turned.Y) + ", " + std::to_string(turned.Z) + ")");
        }
        std::printf("turned (1, 0, 0) to (%.1f, %.1f, %.1f)\n", turned.X, turned.Y, turned.Z);
    }
    ZVBool goesOn = ZV_TRUE;
    if (ZVEngine_UpdateFrame(&goesOn) != ZV_ERR_INVALID_OPERATION) {
        throw std::runtime_error("frames still run after ZVEngine_Terminate");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        Run(argc > 1 && std::strcmp(argv[1], "--effects-may-be-refused") == 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "consumer_cpp: %s\n", e.what());
        return 1;
    }
    std::printf("consumer_cpp: passed\n");
    return 0;
}
