#pragma once

#include "Engine/Profiler.h"

namespace zv {

// Times one section of the process-wide profiler for the length of a block.
class ScopedProfilerSection
{
public:
    ScopedProfilerSection(int groupIndex, int sectionIndex)
        : mGroupIndex(groupIndex), mSectionIndex(sectionIndex)
    {
        Profiler::GetInstance().StartSection(mGroupIndex, mSectionIndex);
    }
    ~ScopedProfilerSection() { Profiler::GetInstance().EndSection(mGroupIndex, mSectionIndex); }
    ScopedProfilerSection(const ScopedProfilerSection&) = delete;
    ScopedProfilerSection& operator=(const ScopedProfilerSection&) = delete;

private:
    int mGroupIndex;
    int mSectionIndex;
};

}  // namespace zv
