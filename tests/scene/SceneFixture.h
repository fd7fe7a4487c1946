#pragma once

#include "Base/RefPtr.h"
#include "FrontEndFixture.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"

#include <gtest/gtest.h>

namespace zvtest {

// A graph without tree, camera or passes: the owner that nodes are
// initialised with.
class BareSceneGraph : public zv::SceneGraph
{
public:
    zv::SceneNode* GetRootNode() override { return nullptr; }
    zv::Camera* GetMainCamera() override { return nullptr; }
    zv::Array<zv::RenderingPass*>* GetRenderingPasses() override { return nullptr; }
};

// A scene-graph manager over a graphics manager on the recording device,
// threaded or immediate, and one graph that nodes are initialised with.
class SceneTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        zv::SceneGraphManager::ConfigData config;
        config.graphicsManager = mManager.Get();
        config.fileManager = mFiles.Get();
        mScene = zv::NewObject<zv::SceneGraphManager>(config);
        mGraph = zv::NewObject<BareSceneGraph>();
        mGraph->CreateCore(mScene.Get());
    }

    void TearDown() override
    {
        mGraph = nullptr;
        mScene = nullptr;
        FrontEndTest::TearDown();
    }

    template<typename T = zv::SceneNode>
    zv::RefPtr<T> NewNode()
    {
        auto node = zv::NewObject<T>();
        node->Initialize(mGraph.Get());
        return node;
    }

    zv::RefPtr<zv::SceneGraphManager> mScene;
    zv::RefPtr<zv::SceneGraph> mGraph;
};

}  // namespace zvtest
