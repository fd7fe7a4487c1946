/*
 * Receives Bullet's debug drawing calls and passes the lines on to the current renderer, converted
 * to engine vectors, while warnings go to standard output.
 */
#include "DebugDrawer.h"

#include "BulletConvert.h"
#include "Physics/IDebugLineRenderer.h"

#include <cstdio>

namespace zv::Physics {

void PhysicsManager::DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    // Bullet's base class forwards the two-colour form to this one, so the override below has to
    // stay: without it the two would call each other forever.
    drawLine(from, to, color, color);
}

void PhysicsManager::DebugDrawer::drawLine(const btVector3& from, const btVector3& to,
                                           const btVector3& fromColor, const btVector3& toColor)
{
    // Bullet may draw outside DrawDebugShapes (a debug draw of its own);
    // without a renderer the lines have nowhere to go.
    if (mRenderer == nullptr) {
        return;
    }
    mRenderer->DrawLine(detail::FromBullet(from), detail::FromBullet(to), detail::FromBullet(fromColor),
                        detail::FromBullet(toColor));
}

void PhysicsManager::DebugDrawer::drawSphere(const btVector3&, btScalar, const btVector3&)
{
}

// The base version would draw the three edges as lines, so the empty body is what keeps triangles
// out of the output.
void PhysicsManager::DebugDrawer::drawTriangle(const btVector3&, const btVector3&, const btVector3&,
                                               const btVector3&, btScalar)
{
}

void PhysicsManager::DebugDrawer::drawTriangle(const btVector3&, const btVector3&, const btVector3&,
                                               const btVector3&, const btVector3&, const btVector3&,
                                               const btVector3&, btScalar)
{
}

// Pure virtual in Bullet's interface, so a body is needed even though nothing is drawn.
void PhysicsManager::DebugDrawer::drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                                                   const btVector3&)
{
}

void PhysicsManager::DebugDrawer::reportErrorWarning(const char* warningString)
{
    // Printing a null pointer with %s is undefined, hence the empty text in its place.
    std::printf("Physics: %s\n", warningString != nullptr ? warningString : "");
}

void PhysicsManager::DebugDrawer::draw3dText(const btVector3&, const char*)
{
}

}  // namespace zv::Physics
