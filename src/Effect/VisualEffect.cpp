/*
 * Creates effects through the current effect manager's engine and keeps the instances each effect
 * has started. Play adds an instance to mInstances, while Stop, IsPlaying and SetWorldMatrix act
 * on that list.
 */
#include "Effect/VisualEffect.h"

#include "Base/Exception.h"
#include "Effect/EffectEngine.h"
#include "Effect/EffectManager.h"
#include "Effect/VisualEffectInstance.h"

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(VisualEffect, tr::ReflectionObject);

RefPtr<VisualEffect> VisualEffect::Create(const PathName& filePath)
{
    if (filePath.IsEmpty()) {
        ZV_THROW(ArgumentException("A visual effect needs a file path."));
    }
    detail::EffectManager* manager = detail::EffectManager::GetInstance();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("Visual effects need an effect manager."));
    }
    detail::EffectEngine* engine = manager->GetEffectEngine();
    // A manager can exist without an engine, so this case gets its own exception, apart from the
    // missing manager.
    if (engine == nullptr) {
        ZV_THROW(NotImplementedException("%s", detail::EffectManager::RuntimeMissingText));
    }
    return engine->CreateEffectCore(filePath);
}

VisualEffect::VisualEffect() = default;

VisualEffect::~VisualEffect() = default;

VisualEffectInstance* VisualEffect::Play()
{
    if (mStopOnPlay) {
        Stop();
    }
    // PlayNew may give null. Earlier instances are already stopped by then if mStopOnPlay is set.
    RefPtr<VisualEffectInstance> instance = PlayNew();
    if (!instance) {
        return nullptr;
    }
    mInstances.push_back(instance);
    // The list holds the reference behind this raw pointer. Stop, or a Play with mStopOnPlay set,
    // drops it, so a caller who needs the instance longer must hold its own.
    return instance.Get();
}

void VisualEffect::Stop()
{
    // Taken out first: an instance's Stop must not see a half-emptied list.
    std::vector<RefPtr<VisualEffectInstance>> instances;
    instances.swap(mInstances);
    for (const RefPtr<VisualEffectInstance>& instance : instances) {
        instance->Stop();
    }
}

bool VisualEffect::IsPlaying() const
{
    for (const RefPtr<VisualEffectInstance>& instance : mInstances) {
        if (instance->IsPlaying()) {
            return true;
        }
    }
    return false;
}

void VisualEffect::SetWorldMatrix(const Matrix& matrix)
{
    // Stored even when syncing is off; only the push to running instances is skipped.
    mWorldMatrix = matrix;
    if (!mSyncWorldMatrix) {
        return;
    }
    for (const RefPtr<VisualEffectInstance>& instance : mInstances) {
        instance->SetWorldMatrix(matrix);
    }
}

}  // namespace zv
