#pragma once

#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "Math/Matrix.h"
#include "Scene/SceneTypeInfo.h"

#include <vector>

namespace zv {

class VisualEffectInstance;

// A particle effect loaded from an effect file, played any number of
// times. The effect keeps every instance that Play started until Stop, the
// next Play with stop-on-play, or its own end; the effect engine
// implements it over its runtime. Main thread only.
class VisualEffect : public tr::ReflectionObject
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    // Loads through the process-wide effect manager's engine; null when the
    // runtime rejects the file. An empty path: zv::ArgumentException; no
    // effect manager: zv::InvalidOperationException; no effect engine in
    // this build: zv::NotImplementedException whatever the file.
    static RefPtr<VisualEffect> Create(const PathName& filePath);

    VisualEffect();
    // Releases the instances without stopping them: what the runtime plays
    // goes on until it ends by itself.
    ~VisualEffect() override;

    // Borrowed: the effect keeps the instance. With stop-on-play the
    // earlier instances are stopped and dropped first.
    VisualEffectInstance* Play();
    void Stop();
    // True as soon as one instance plays.
    bool IsPlaying() const;
    // With sync on, reaches every listed instance; an instance started
    // later does not receive it.
    void SetWorldMatrix(const Matrix& matrix);
    const Matrix& GetWorldMatrix() const { return mWorldMatrix; }

    void SetStopOnPlay(bool enabled) { mStopOnPlay = enabled; }
    bool IsStopOnPlay() const { return mStopOnPlay; }
    void SetSyncWorldMatrix(bool enabled) { mSyncWorldMatrix = enabled; }
    bool IsSyncWorldMatrix() const { return mSyncWorldMatrix; }
    int GetInstanceCount() const { return static_cast<int>(mInstances.size()); }

protected:
    // A new instance playing this effect, or null when the runtime could
    // not start one.
    virtual RefPtr<VisualEffectInstance> PlayNew() = 0;

private:
    std::vector<RefPtr<VisualEffectInstance>> mInstances;
    Matrix mWorldMatrix;
    bool mStopOnPlay = true;
    bool mSyncWorldMatrix = true;
};

}  // namespace zv
