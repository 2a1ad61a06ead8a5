/*
 * Checks paths that are asked by distance along them, first a polyline of points and then a Bezier
 * component loaded from a scene. The polyline is simple enough to work out by hand, so its answers
 * are compared with known values, while the length of the curve is held between bounds. The
 * component is then moved and given new anchors and controls, and later queries must follow.
 */
#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "platform/paths/BezierPath.h"

using namespace platform;

namespace {

class PathTest : public PresentTest {};

TEST_F(PathTest, VertexPathAnswersByDistanceClampedToItsEnds) {
    // Legs of 3 and 4 make the length 7. Distance 5 is 2 into the second leg, at (2, 0, 3). On the
    // corner itself, at 3, the direction is that of the leg starting there.
    VertexPath path({{0, 0, 0}, {0, 0, 3}, {0, 0, 3}, {4, 0, 3}});
    EXPECT_FLOAT_EQ(path.Length(), 7);
    EXPECT_EQ(path.Points().size(), 3u) << "repeated points are dropped";
    const struct {
        float d;
        Vec3 point, direction;
    } cases[] = {
        {-1, {0, 0, 0}, {0, 0, 1}}, {1.5f, {0, 0, 1.5f}, {0, 0, 1}}, {3, {0, 0, 3}, {1, 0, 0}},
        {5, {2, 0, 3}, {1, 0, 0}},  {99, {4, 0, 3}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path.GetPointAtDistance(c.d), c.point) << c.d;
        EXPECT_EQ(path.GetDirectionAtDistance(c.d), c.direction) << c.d;
    }
    EXPECT_FLOAT_EQ(path.GetClosestDistanceAlongPath({-5, 0, 1}), 1);
    // The nearest point is (3, 0, 3), which lies 3 + 3 = 6 along.
    EXPECT_FLOAT_EQ(path.GetClosestDistanceAlongPath({3, 5, 9}), 6);
    EXPECT_FLOAT_EQ(path.GetClosestDistanceAlongPath({0, 0, -10}), 0);

    VertexPath empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.GetPointAtDistance(1), Vec3(0));
    EXPECT_EQ(empty.GetClosestDistanceAlongPath({1, 1, 1}), 0);
}

TEST_F(PathTest, BezierPathFromDataPassesThroughItsAnchorsInWorldSpace) {
    LoadScene(R"({"objects": [{"name": "Queue", "position": [10, 0, 0], "components": [
        {"type": "BezierPath", "anchors": [[0, 0, 0], [0, 0, 5], [5, 0, 10]], "spacing": 0.05}]}]})");
    auto* path = engine.FindObject("Queue")->GetComponent<BezierPath>();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->GetPointAtDistance(0), Vec3(10, 0, 0));
    const float length = path->Length();
    // The chords are 5 and sqrt(50), about 7.07, so the length must fall between 12.06 and 12.57.
    EXPECT_GT(length, 5 + std::sqrt(50.0f) - 0.01f) << "a curve is never shorter than its chords";
    EXPECT_LT(length, 5 + std::sqrt(50.0f) + 0.5f) << "and a smooth one not much longer";
    EXPECT_NEAR(glm::length(path->GetPointAtDistance(length) - Vec3(15, 0, 10)), 0, 1e-4f);
    const float middle = path->GetClosestDistanceAlongPath({10, 0, 5});
    EXPECT_NEAR(glm::length(path->GetPointAtDistance(middle) - Vec3(10, 0, 5)), 0, 0.01f)
        << "the middle anchor lies on the curve";

    // Moving the object moves the path.
    path->GetTransform().SetPosition({0, 0, 0});
    EXPECT_EQ(path->GetPointAtDistance(0), Vec3(0, 0, 0));

    // Explicit controls: a straight segment with controls on the line stays on it.
    path->SetAnchors({{0, 0, 0}, {0, 0, 6}});
    path->SetControls({{0, 0, 2}, {0, 0, 4}});
    EXPECT_NEAR(path->Length(), 6, 1e-4f);
    EXPECT_EQ(path->GetDirectionAtDistance(3), Vec3(0, 0, 1));
}

}  // namespace
