#pragma once

#include "Physics/PhysicsManager.h"

#include <btBulletDynamicsCommon.h>

namespace zv::Physics {

class IDebugLineRenderer;

// Turns the world's debug drawing into lines for the renderer of the last
// DrawDebugShapes call. Triangles, contact points, text and plain spheres
// draw nothing; every other shape keeps Bullet's drawing as lines.
class PhysicsManager::DebugDrawer : public btIDebugDraw
{
public:
    DebugDrawer() = default;

    void SetRenderer(IDebugLineRenderer* renderer) { mRenderer = renderer; }
    IDebugLineRenderer* GetRenderer() const { return mRenderer; }

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    void drawSphere(const btVector3& p, btScalar radius, const btVector3& color) override;
    void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                      btScalar alpha) override;
    void drawTriangle(const btVector3& v0, const btVector3& v1, const btVector3& v2, const btVector3& n0,
                      const btVector3& n1, const btVector3& n2, const btVector3& color, btScalar alpha) override;
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                          int lifeTime, const btVector3& color) override;
    void reportErrorWarning(const char* warningString) override;
    void draw3dText(const btVector3& location, const char* textString) override;
    void setDebugMode(int debugMode) override { mDebugMode = debugMode; }
    int getDebugMode() const override { return mDebugMode; }

    // The other drawSphere stays Bullet's.
    using btIDebugDraw::drawSphere;

private:
    IDebugLineRenderer* mRenderer = nullptr;
    int mDebugMode = 0;
};

}  // namespace zv::Physics
