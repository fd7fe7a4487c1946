/*
 * Cameras of a 2D pixel graph and a 3D perspective graph are checked against worked-out numbers:
 * their matrices, point conversions, mouse control and places in the camera lists. The fixture
 * builds both graphs on one scene manager and updates them once, so that the cameras have global
 * matrices before a test reads them. Mouse input goes into a behaviour, which moves the camera it
 * is attached to. Projections depend on the view size, so a test calls UpdateMatrices before it
 * looks at them. The whole suite runs once for each value of a bool parameter.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Graphics/Viewport.h"
#include "Math/Vector3.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/CylinderMouseMoveCameraBehavior.h"
#include "Scene/MMDSceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvtest {
namespace {

using zv::Camera;
using zv::RefPtr;
using zv::Vector3;

constexpr float Pi = 3.14159265358979f;

// A tolerance of 0 demands equal components; the tests use it for values that must not have moved
// at all.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
}

void ExpectNear(const zv::Vector4& actual, const zv::Vector4& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.X, expected.X, tolerance);
    EXPECT_NEAR(actual.Y, expected.Y, tolerance);
    EXPECT_NEAR(actual.Z, expected.Z, tolerance);
    EXPECT_NEAR(actual.W, expected.W, tolerance);
}

// Catches infinity as well as NaN, either of which a division by a zero-length axis could leave
// behind.
bool IsFinite(const Vector3& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

// The default graphs of a manager that is not the engine's, released again
// at the end.
class CameraTest : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base goes first because both graphs are initialised with mScene.
        SceneTest::SetUp();
        // The 2D graph comes before the 3D one, and the test of the camera lists relies on it: the
        // manager lists cameras in the order they joined.
        m2D = zv::NewObject<zv::Basic2DSceneGraph>();
        m2D->Initialize(mScene.Get());
        m3D = zv::NewObject<zv::MMDSceneGraph>();
        m3D->Initialize(mScene.Get());
        // Global matrices come from the update.
        m2D->UpdateFrame(0.0f);
        m3D->UpdateFrame(0.0f);
    }

    void TearDown() override
    {
        // The graphs are released before the base tears down, the reverse of the order in SetUp.
        m2D = nullptr;
        m3D = nullptr;
        SceneTest::TearDown();
    }

    // The pointer is borrowed from the graph and must not be used once m3D is cleared.
    Camera* Camera3D() { return m3D->GetMainCamera(); }

    // A right or middle drag from (100, 100) by (dx, dy), in one move.
    RefPtr<zv::CylinderMouseMoveCameraBehavior> Drag(zv::MouseButton button, int dx, int dy)
    {
        auto behavior = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
        Camera3D()->SetCameraBehavior(behavior.Get());
        EXPECT_TRUE(behavior->InjectMouseButtonDown(button, 100, 100));
        EXPECT_TRUE(behavior->InjectMouseMove(100 + dx, 100 + dy));
        // The button is still down on return, so the caller can go on dragging or release it.
        return behavior;
    }

    RefPtr<zv::Basic2DSceneGraph> m2D;
    RefPtr<zv::MMDSceneGraph> m3D;
};

TEST_P(CameraTest, PixelCameraMapsTheTargetCornersToClipSpace)
{
    Camera* camera = m2D->GetMainCamera();
    EXPECT_EQ(camera->GetProjection(), zv::CameraProjection::Projection2D);
    camera->UpdateMatrices(zv::SizeF(800.0f, 600.0f));
    const zv::Matrix& vp = camera->GetViewProjectionMatrix();
    // Pixel y runs down and clip y runs up, so the top left corner lands at (-1, 1) and the bottom
    // right one at (1, -1). Depth spans 1000 units: z = 500 gives 0.5.
    ExpectNear(Vector3::TransformCoord(Vector3(0.0f, 0.0f, 0.0f), vp), Vector3(-1.0f, 1.0f, 0.0f));
    ExpectNear(Vector3::TransformCoord(Vector3(800.0f, 600.0f, 1000.0f), vp), Vector3(1.0f, -1.0f, 1.0f));
    ExpectNear(Vector3::TransformCoord(Vector3(400.0f, 300.0f, 500.0f), vp), Vector3(0.0f, 0.0f, 0.5f));
    // Looking along +Z, untouched by the placement.
    ExpectNear(camera->GetDirection(), zv::Vector4(0.0f, 0.0f, 1.0f, 0.0f), 0.0f);
}

TEST_P(CameraTest, FreshPerspectiveCameraMatrices)
{
    Camera* camera = Camera3D();
    ExpectNear(camera->GetPosition(), Vector3(0.0f, 0.0f, -20.0f), 0.0f);
    ExpectNear(camera->GetLookAt(), Vector3(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(camera->GetFovY(), Pi / 3.0f);
    EXPECT_FLOAT_EQ(camera->GetNearClip(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFarClip(), 1000.0f);

    camera->UpdateMatrices(zv::SizeF(640.0f, 480.0f));
    const zv::Matrix& view = camera->GetViewMatrix();
    EXPECT_FLOAT_EQ(view.m41, 0.0f);
    EXPECT_FLOAT_EQ(view.m42, 0.0f);
    // The camera stands at z = -20 and looks along +Z, so the world origin lies 20 in front of it.
    // Vectors are rows here, which puts the translation in the fourth row.
    EXPECT_FLOAT_EQ(view.m43, 20.0f);
    EXPECT_FLOAT_EQ(view.m44, 1.0f);
    const zv::Matrix& projection = camera->GetProjectionMatrix();
    // With a field of view of 60 degrees m22 is 1 / tan(30°) = 1.7320508, and m11 is that divided
    // by the aspect 640 / 480. The depth terms are m33 = 1000 / 999.7 and m43 = -0.3 * m33.
    EXPECT_NEAR(projection.m11, 1.2990381f, 1e-6f);
    EXPECT_NEAR(projection.m22, 1.7320508f, 1e-6f);
    EXPECT_NEAR(projection.m33, 1.0003001f, 1e-6f);
    EXPECT_NEAR(projection.m43, -0.3000900f, 1e-6f);
    // The direction is look-at minus position and is not normalised, hence a length of 20 here
    // against 1 for the pixel camera.
    ExpectNear(camera->GetDirection(), zv::Vector4(0.0f, 0.0f, 20.0f, 0.0f), 0.0f);
    // The derived forms belong to the same matrices.
    const zv::Matrix product = camera->GetViewProjectionMatrix() * camera->GetViewProjectionMatrixI();
    EXPECT_NEAR(product.m11, 1.0f, 1e-4f);
    EXPECT_NEAR(product.m44, 1.0f, 1e-4f);
    EXPECT_EQ(camera->GetViewMatrixIT(), zv::Matrix::Transpose(camera->GetViewMatrixI()));
}

TEST_P(CameraTest, UnusableViewSizeIsRefusedWithNothingChanged)
{
    Camera* camera = Camera3D();
    camera->UpdateMatrices(zv::SizeF(640.0f, 480.0f));
    // A copy and not a reference, or the last check would compare the matrix with itself.
    const zv::Matrix before = camera->GetProjectionMatrix();
    // NaN compares false with everything, so a plain check for sizes of zero or less would miss
    // it; infinity passes such a check as well.
    for (const zv::SizeF& size : {zv::SizeF(0.0f, 480.0f), zv::SizeF(640.0f, -1.0f), zv::SizeF(NAN, 480.0f),
                                  zv::SizeF(INFINITY, 480.0f)}) {
        EXPECT_THROW(camera->UpdateMatrices(size), zv::ArgumentException);
    }
    EXPECT_EQ(camera->GetProjectionMatrix(), before);
}

TEST_P(CameraTest, PointsRoundTripThroughTheShownViewport)
{
    Camera* camera = Camera3D();
    // Without a layer the camera has no viewport to convert for, even though its matrices could be
    // computed.
    EXPECT_THROW(camera->WorldToViewportPoint(Vector3()), zv::InvalidOperationException);
    {
        auto layer = zv::NewObject<zv::CameraViewportLayer>(camera);
        EXPECT_EQ(camera->GetOwnerLayer(), layer.Get());
        // A layer on no viewport has no size to convert with.
        EXPECT_THROW(camera->ViewportToWorldPoint(Vector3()), zv::InvalidOperationException);
        zv::Viewport* viewport = mManager->GetMainViewport();
        viewport->AddViewportLayer(layer.Get());
        // The 15 in the expected depth below is near times far over the distance: 0.3 * 1000 / 20.
        const zv::Size size = viewport->GetSize();
        camera->UpdateMatrices(zv::SizeF(static_cast<float>(size.width), static_cast<float>(size.height)));

        // The look-at point lands in the middle; z is the depth between the
        // clip planes: 0.3 + (1000 / 999.7 - 15 / 999.7) * 999.7.
        ExpectNear(camera->WorldToViewportPoint(Vector3()), Vector3(size.width / 2.0f, size.height / 2.0f, 985.3f),
                   1e-2f);
        // The points lie between 10 and 120 units in front of the camera at z = -20, inside the
        // clip planes, so the conversion can be undone.
        for (const Vector3& point : {Vector3(0.0f, 0.0f, 0.0f), Vector3(3.0f, -2.0f, 5.0f),
                                     Vector3(-7.0f, 4.0f, -10.0f), Vector3(1.0f, 1.0f, 100.0f)}) {
            ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(point)), point, 1e-2f);
        }
        viewport->RemoveViewportLayer(layer.Get());
    }
    // The layer died with the block above, and that alone cleared the camera's link to it.
    EXPECT_EQ(camera->GetOwnerLayer(), nullptr);
    EXPECT_THROW(camera->WorldToViewportPoint(Vector3()), zv::InvalidOperationException);
    EXPECT_THROW(zv::CameraViewportLayer(nullptr), zv::ArgumentException);
}

TEST_P(CameraTest, RightDragOrbitsAboutTheLookAtPoint)
{
    // A pixel turns the camera by pi / 100, so 10 pixels make 0.1 pi, or 18 degrees.
    RefPtr<zv::CylinderMouseMoveCameraBehavior> behavior = Drag(zv::MouseButton::Right, 10, 0);
    const Vector3 position = Camera3D()->GetPosition();
    EXPECT_NEAR(position.GetLength(), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(position.Y, 0.0f);
    // Both vectors have length 20, so dividing by 20 * 20 leaves the cosine. The angle from it has
    // no sign, so the test leaves the direction of the turn open.
    const float cosine = Vector3::Dot(position, Vector3(0.0f, 0.0f, -20.0f)) / (20.0f * 20.0f);
    EXPECT_NEAR(std::acos(cosine), 0.1f * Pi, 1e-4f);
    ExpectNear(Camera3D()->GetLookAt(), Vector3(), 0.0f);
    EXPECT_TRUE(behavior->InjectMouseButtonUp(zv::MouseButton::Right, 0, 0));
    // After the release a move is refused and the camera stays, however far the pointer jumps.
    EXPECT_FALSE(behavior->InjectMouseMove(500, 500));
    ExpectNear(Camera3D()->GetPosition(), position, 0.0f);
}

TEST_P(CameraTest, VerticalDragThroughThePoleStaysFinite)
{
    // 50 pixels turn the camera by half pi, onto the up axis; every step
    // after that has no axis across up and offset.
    RefPtr<zv::CylinderMouseMoveCameraBehavior> behavior = Drag(zv::MouseButton::Right, 0, 50);
    EXPECT_NEAR(std::fabs(Camera3D()->GetPosition().Y), 20.0f, 1e-3f);
    EXPECT_NEAR(Camera3D()->GetPosition().Z, 0.0f, 1e-3f);
    // The drag is at y = 150 when the loop starts, so each move adds 10 pixels, or 18 degrees, and
    // the 285 moves pass the poles many times.
    for (int y = 160; y <= 3000; y += 10) {
        EXPECT_TRUE(behavior->InjectMouseMove(100, y));
        // Stops at the first bad position, since NaN would spread into all later ones.
        ASSERT_TRUE(IsFinite(Camera3D()->GetPosition())) << y;
    }
    // The tolerance is wider than after a single drag because rounding adds up over the many
    // steps.
    EXPECT_NEAR(Camera3D()->GetPosition().GetLength(), 20.0f, 1e-2f);
    // Exactly on the pole the vertical step is skipped, not made NaN.
    Camera3D()->SetPosition(Vector3(0.0f, 20.0f, 0.0f));
    EXPECT_TRUE(behavior->InjectMouseMove(100, 3010));
    ExpectNear(Camera3D()->GetPosition(), Vector3(0.0f, 20.0f, 0.0f), 0.0f);
    // A diagonal move from the pole; just finiteness is checked, not where the camera ends up.
    EXPECT_TRUE(behavior->InjectMouseMove(120, 3030));
    EXPECT_TRUE(IsFinite(Camera3D()->GetPosition()));
}

TEST_P(CameraTest, WheelZoomsByTenPercentWhateverTheDelta)
{
    auto behavior = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
    Camera3D()->SetLookAt(Vector3(1.0f, 2.0f, 3.0f));
    Camera3D()->SetCameraBehavior(behavior.Get());
    const Vector3 look = Camera3D()->GetLookAt();
    const float distance = (Camera3D()->GetPosition() - look).GetLength();
    // The sign of the delta picks the factor and its size does not count: 1 zooms in as much as
    // 120, and 0 zooms in too.
    struct
    {
        int delta;
        float factor;
    } const cases[] = {{120, 0.9f}, {-120, 1.1f}, {1, 0.9f}, {0, 0.9f}, {-480, 1.1f}};
    float expected = distance;
    for (const auto& c : cases) {
        EXPECT_TRUE(behavior->InjectMouseWheel(c.delta));
        // The factors compound. From (0, 0, -20) to the look-at point the distance is about 23.11;
        // the first two steps make it 20.80 and then 22.88, not 23.11 again.
        expected *= c.factor;
        EXPECT_NEAR((Camera3D()->GetPosition() - look).GetLength(), expected, 1e-3f) << c.delta;
        ExpectNear(Camera3D()->GetLookAt(), look, 0.0f);
    }
}

TEST_P(CameraTest, MiddleDragSlidesPositionAndLookAtAlike)
{
    const Vector3 position = Camera3D()->GetPosition();
    RefPtr<zv::CylinderMouseMoveCameraBehavior> behavior = Drag(zv::MouseButton::Middle, 20, -10);
    const Vector3 shift = Camera3D()->GetPosition() - position;
    // The look-at point began at the origin, so its new position equals the shift.
    ExpectNear(Camera3D()->GetLookAt(), shift);
    // 20 pixels at distance 20 scale by 0.035 each: right is +X, up is +Y.
    ExpectNear(shift, Vector3(-20.0f * 0.035f, -10.0f * 0.035f, 0.0f));
    EXPECT_TRUE(behavior->InjectMouseButtonUp(zv::MouseButton::Middle, 0, 0));
}

TEST_P(CameraTest, OtherButtonsAndIdleMovesAreNotUsed)
{
    auto behavior = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
    // Input without an attached camera is reported as unused and does not fail.
    EXPECT_FALSE(behavior->InjectMouseWheel(120)) << "no target camera";
    Camera3D()->SetCameraBehavior(behavior.Get());
    const Vector3 position = Camera3D()->GetPosition();
    EXPECT_FALSE(behavior->InjectMouseMove(10, 10));
    // A press of one of these buttons must not start a drag, so the move after it is refused as
    // well.
    for (zv::MouseButton button : {zv::MouseButton::Left, zv::MouseButton::X1, zv::MouseButton::None}) {
        EXPECT_FALSE(behavior->InjectMouseButtonDown(button, 0, 0));
        EXPECT_FALSE(behavior->InjectMouseMove(50, 50));
        EXPECT_FALSE(behavior->InjectMouseButtonUp(button, 0, 0));
    }
    ExpectNear(Camera3D()->GetPosition(), position, 0.0f);
}

TEST_P(CameraTest, BehaviourFollowsItsCamera)
{
    auto first = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
    auto second = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
    Camera3D()->SetCameraBehavior(first.Get());
    EXPECT_EQ(first->GetTargetCamera(), Camera3D());
    // One reference is the test's own and the other is held by the camera, which gives it up when
    // another behaviour takes the place.
    EXPECT_EQ(first->GetReferenceCount(), 2);
    Camera3D()->SetCameraBehavior(second.Get());
    EXPECT_EQ(first->GetTargetCamera(), nullptr);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetTargetCamera(), Camera3D());
    Camera3D()->SetCameraBehavior(nullptr);
    EXPECT_EQ(second->GetTargetCamera(), nullptr);
    EXPECT_EQ(Camera3D()->GetCameraBehavior(), nullptr);

    // A camera that goes detaches its behaviour.
    Camera3D()->SetCameraBehavior(second.Get());
    // Drops the graph and its main camera with it. The behaviour survives through the test's
    // reference, so its link to the camera has to be cleared.
    m3D = nullptr;
    EXPECT_EQ(second->GetTargetCamera(), nullptr);
    EXPECT_EQ(second->GetReferenceCount(), 1);
}

TEST_P(CameraTest, CamerasJoinAndLeaveTheGraphAndManagerLists)
{
    ASSERT_EQ(mScene->GetCameras().GetCount(), 2);
    EXPECT_EQ(mScene->GetCameras().GetAt(0), m2D->GetMainCamera());
    EXPECT_EQ(mScene->GetCameras().GetAt(1), m3D->GetMainCamera());
    ASSERT_EQ(m3D->GetCameras().GetCount(), 1);
    EXPECT_EQ(m3D->GetCameras().GetAt(0), Camera3D());

    auto extra = zv::NewObject<Camera>();
    extra->Initialize(m3D.Get(), zv::CameraProjection::Projection3D);
    // Initialising again for the same graph must not register the camera twice: the counts below
    // are 2 and 3, not 3 and 4.
    extra->Initialize(m3D.Get(), zv::CameraProjection::Projection3D);
    EXPECT_EQ(m3D->GetCameras().GetCount(), 2);
    EXPECT_EQ(mScene->GetCameras().GetCount(), 3);
    // Moving to another graph changes the graph list, not the manager's.
    extra->Initialize(m2D.Get(), zv::CameraProjection::Projection2D);
    EXPECT_EQ(m3D->GetCameras().GetCount(), 1);
    EXPECT_EQ(m2D->GetCameras().GetCount(), 2);
    // This was the last reference, so the lists themselves do not keep a camera alive; it leaves
    // both on destruction.
    extra = nullptr;
    EXPECT_EQ(m2D->GetCameras().GetCount(), 1);
    EXPECT_EQ(mScene->GetCameras().GetCount(), 2);

    // A camera held past its graph loses the link to it.
    RefPtr<Camera> kept(m2D->GetMainCamera(), true);
    m2D = nullptr;
    EXPECT_EQ(kept->GetOwnerSceneGraph(), nullptr);
    // A layer can still be made for a camera without a graph; the failure comes at Render, which
    // needs the graph.
    auto layer = zv::NewObject<zv::CameraViewportLayer>(kept.Get());
    EXPECT_THROW(layer->Render(mManager->GetMainViewport()->GetPrimaryLayerTarget()),
                 zv::InvalidOperationException);
}

// Bool() supplies false and true, and ModeName turns the value into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, CameraTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
