// An application of the installed library, in C++: the engine's lifetime
// in an object, failures as exceptions of the application's own. Configure,
// initialise, run a few frames, call the math functions, terminate.
#include <ZarvecC.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Turns a failed result into an exception. The message is fetched at once, before another call can
// replace it, and copied into the exception's text; a null message becomes an empty one.
void Check(ZVResult result, const std::string& step)
{
    if (result != ZV_OK) {
        const char* message = nullptr;
        ZVError_GetLastErrorMessage(&message);
        throw std::runtime_error(step + " failed (" + std::to_string(result) + ") " + (message ? message : ""));
    }
}

// Ties the engine's run to a scope, so that an exception from a frame or a math call still
// terminates it while the stack unwinds. Copies are forbidden because each would terminate the
// engine again.
class EngineSession
{
public:
    EngineSession()
    {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        Check(ZVEngine_Initialize(), "ZVEngine_Initialize");
    }
    ~EngineSession() { ZVEngine_Terminate(); }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // False once the engine asks to end.
    bool Frame()
    {
        ZVBool goesOn = ZV_TRUE;
        Check(ZVEngine_UpdateFrame(&goesOn), "ZVEngine_UpdateFrame");
        return goesOn == ZV_TRUE;
    }
};

void Run()
{
    const char* version = nullptr;
    ZVVersion_GetString(&version);
    if (version == nullptr || std::string(version) != ZARVECC_PACKAGE_VERSION) {
        throw std::runtime_error(std::string("library version ") + (version ? version : "(none)") +
                                 ", package version " ZARVECC_PACKAGE_VERSION);
    }
    std::printf("ZarvecC %s\n", version);
    {
        // The inner block ends the session before the last check, which needs a terminated engine.
        EngineSession engine;
        int frames = 0;
        // The count is tested first, so no sixth frame is run, and a frame that asks to end is not
        // counted.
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
        // The quaternion is applied to the matrix passed in, so that has to start as the identity.
        Check(ZVMatrix_Identity(&rotation), "ZVMatrix_Identity");
        Check(ZVMatrix_RotateQuaternion(&rotation, &turn), "ZVMatrix_RotateQuaternion");
        Check(ZVVector3_TransformCoord(&point, &rotation, &turned), "ZVVector3_TransformCoord");
        // The expected point is (0, 0, -1), which makes Z + 1 zero; the tolerance takes up the
        // rounding of half pi and of the float arithmetic.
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

int main()
{
    // The session is already destroyed when an exception from it arrives here, so only the report
    // and the exit code remain.
    try {
        Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "consumer_cpp: %s\n", e.what());
        return 1;
    }
    std::printf("consumer_cpp: passed\n");
    return 0;
}
