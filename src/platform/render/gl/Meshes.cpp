/*
 * Builds the primitive meshes as triangle lists, generated in code around the origin. BuildMesh
 * picks a generator by kind and a row of kDetails by detail level. Boxes are put together from
 * flat faces, while round shapes list their profile as rings that Revolve sweeps around y, with
 * Disc closing flat ends. The generators pass through Triangle, which sets the winding, so they
 * can give corners in either direction as long as the normals point outwards. BoundingRadius and
 * HalfExtents hold sizes worked out by hand from the same dimensions, so changing a generator's
 * size means changing them too.
 */
#include "platform/render/gl/Meshes.h"

#include <cmath>

namespace platform::gl {

namespace {

using Mesh = std::vector<MeshVertex>;

// Round shapes are low-poly on purpose: the look of the game, and software GL sets up every
// triangle of every instance on one thread.
struct Detail {
    // Segments go around the y axis; the steps count ring bands from a pole to the equator, so a
    // whole sphere has twice sphereSteps bands.
    int segments, sphereSteps, capsuleSteps;
};
// Indexed by detail level. A sphere has 16 * (6 * 2 + 2) = 224 triangles at detail 0 and 8 * (2 *
// 2 + 2) = 48 at detail 1, since the two bands at the poles need one triangle per segment instead
// of two.
constexpr Detail kDetails[2] = {{16, 4, 3}, {8, 2, 2}};

// Adds a triangle, turned so that its face normal agrees with the normals given (which point out).
void Triangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc) {
    // Only the sign matters, so the normals are summed without normalizing. Each normal is swapped
    // along with its corner, or smooth shading would be mixed up.
    if (glm::dot(glm::cross(b - a, c - a), na + nb + nc) < 0) {
        std::swap(b, c);
        std::swap(nb, nc);
    }
    m.push_back({a, na});
    m.push_back({b, nb});
    m.push_back({c, nc});
}

// A flat triangle of a convex shape around the origin: its normal points away from the centre.
void FlatTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    // The cross product's length is twice the area. A triangle with almost none has no usable
    // direction, and dividing by that length would give a broken normal, so it is dropped.
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    // a + b + c is three times the triangle's centre, which points outwards from the origin when
    // the shape surrounds it. This would fail for a face whose plane passes through the origin,
    // which is why Plane and Quad give their normals themselves.
    if (glm::dot(n, a + b + c) < 0) n = -n;
    Triangle(m, a, b, c, n, n, n);
}

// The corners must follow the outline, in either direction, because the quad is split along the
// diagonal from a to c.
void FlatQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    FlatTriangle(m, a, b, c);
    FlatTriangle(m, a, c, d);
}

Mesh Cube() {
    Mesh m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-h, h}) {
            // The other two axes, in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x).
            // Together with axis they set all three components of each corner.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 p[4];
            const float cu[4] = {-h, h, h, -h}, cv[4] = {-h, -h, h, h};
            for (int i = 0; i < 4; ++i) {
                p[i][axis] = s;
                p[i][u] = cu[i];
                p[i][v] = cv[i];
            }
            FlatQuad(m, p[0], p[1], p[2], p[3]);
        }
    }
    return m;
}

// A unit cube with its edges cut off at 45 degrees: 6 faces, 12 edge strips, 8 corner triangles.
Mesh BevelledBox() {
    Mesh m;
    // The faces lie at h = 0.5 but reach only to i = 0.42 along their other axes; the 0.08 left
    // over is the bevel.
    const float h = 0.5f, b = 0.08f, i = h - b;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            Vec3 p[4];
            const float cu[4] = {-i, i, i, -i}, cv[4] = {-i, -i, i, i};
            for (int k = 0; k < 4; ++k) {
                p[k][axis] = s * h;
                p[k][u] = cu[k];
                p[k][v] = cv[k];
            }
            FlatQuad(m, p[0], p[1], p[2], p[3]);
            // The edge strips between this face and the next axis's faces.
            for (float t : {-1.0f, 1.0f}) {
                // Each strip joins the face on this axis to one on axis u only. The pairs x-y, y-z
                // and z-x with four sign combinations each give the 12 edges once; doing v as well
                // would draw them twice.
                Vec3 q[4];
                for (int k = 0; k < 4; ++k) q[k] = Vec3(0);
                q[0][axis] = s * h, q[0][u] = t * i, q[0][v] = -i;
                q[1][axis] = s * h, q[1][u] = t * i, q[1][v] = i;
                q[2][axis] = s * i, q[2][u] = t * h, q[2][v] = i;
                q[3][axis] = s * i, q[3][u] = t * h, q[3][v] = -i;
                FlatQuad(m, q[0], q[1], q[2], q[3]);
            }
        }
    }
    // One triangle per corner, between the ends of the three strips that meet there. Its points
    // use the same h and i as the strips, so no gap is left.
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
                FlatTriangle(m, {x * h, y * i, z * i}, {x * i, y * h, z * i}, {x * i, y * i, z * h});
    return m;
}

// A surface of revolution around y, smooth-shaded: rings of (radius, y, normal in the xy plane).
struct Ring {
    float radius, y;
    Vec2 normal;  // (outward, up)
};

// Joins each ring to the next with two triangles per segment. Rings must be in order along the
// profile, but may run up or down, since Triangle corrects the winding. Fewer than two rings give
// nothing.
void Revolve(Mesh& m, const std::vector<Ring>& rings, int segments) {
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        const Ring& a = rings[r];
        const Ring& b = rings[r + 1];
        for (int s = 0; s < segments; ++s) {
            const float t0 = 2 * kPi * s / segments, t1 = 2 * kPi * (s + 1) / segments;
            const Vec3 d0{std::cos(t0), 0, std::sin(t0)}, d1{std::cos(t1), 0, std::sin(t1)};
            auto point = [](const Ring& ring, Vec3 d) {
                return Vec3{d.x * ring.radius, ring.y, d.z * ring.radius};
            };
            auto normal = [](const Ring& ring, Vec3 d) {
                return Normalized(Vec3{d.x * ring.normal.x, ring.normal.y, d.z * ring.normal.x});
            };
            const Vec3 pa0 = point(a, d0), pa1 = point(a, d1), pb0 = point(b, d0), pb1 = point(b, d1);
            const Vec3 na0 = normal(a, d0), na1 = normal(a, d1), nb0 = normal(b, d0), nb1 = normal(b, d1);
            // At a ring of radius 0 all points fall together, so the triangle with two corners on
            // it would have no area and is left out. The other one still closes the shape to the
            // pole or tip.
            if (a.radius > 1e-6f) Triangle(m, pa0, pa1, pb1, na0, na1, nb1);
            if (b.radius > 1e-6f) Triangle(m, pa0, pb1, pb0, na0, nb1, nb0);
        }
    }
}

// A fan around the centre. `up` is 1 or -1 and decides which side the disc faces; the angles are
// those of Revolve, so the rim meets the side wall when both use the same segment count.
void Disc(Mesh& m, float radius, float y, float up, int segments) {
    const Vec3 n{0, up, 0};
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * kPi * s / segments, t1 = 2 * kPi * (s + 1) / segments;
        Triangle(m, {0, y, 0}, {std::cos(t0) * radius, y, std::sin(t0) * radius},
                 {std::cos(t1) * radius, y, std::sin(t1) * radius}, n, n, n);
    }
}

// Half a sphere's worth of rings from the pole at `sign` towards the equator, around centre y.
void Cap(std::vector<Ring>& rings, float radius, float centreY, float sign, int steps, bool fromPole) {
    for (int k = 0; k <= steps; ++k) {
        // Counts from the pole outwards or back towards it, so that a bottom cap and a top cap can
        // be chained into one profile from bottom to top.
        const int j = fromPole ? k : steps - k;
        const float phi = 0.5f * kPi * j / steps;  // 0 at the pole
        const float s = std::sin(phi), c = std::cos(phi);
        rings.push_back({radius * s, centreY + sign * radius * c, {s, sign * c}});
    }
}

Mesh Sphere(const Detail& d) {
    std::vector<Ring> rings;
    Cap(rings, 0.5f, 0, -1, d.sphereSteps, true);
    // Both caps contain the equator. Without removing one copy, Revolve would add a band of zero
    // height there.
    rings.pop_back();
    Cap(rings, 0.5f, 0, 1, d.sphereSteps, false);
    Mesh m;
    Revolve(m, rings, d.segments);
    return m;
}

Mesh Capsule(const Detail& d) {
    std::vector<Ring> rings;
    Cap(rings, 0.5f, -0.5f, -1, d.capsuleSteps, true);
    // Both equators stay this time: they lie at y = -0.5 and y = 0.5, and the band between them is
    // the capsule's straight wall. The whole is 2 high.
    Cap(rings, 0.5f, 0.5f, 1, d.capsuleSteps, false);
    Mesh m;
    Revolve(m, rings, d.segments);
    return m;
}

Mesh Cylinder(const Detail& d) {
    Mesh m;
    // The wall's rim normals point straight out and the discs have their own vertices with
    // vertical normals, which keeps the edge hard.
    Revolve(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, d.segments);
    Disc(m, 0.5f, 1, 1, d.segments);
    Disc(m, 0.5f, -1, -1, d.segments);
    return m;
}

Mesh Cone(const Detail& d) {
    Mesh m;
    // The slant normal: out and up in the ratio of height to radius.
    const Vec2 n = Normalized(Vec2{1.0f, 0.5f});
    Revolve(m, {{0.5f, -0.5f, n}, {0, 0.5f, n}}, d.segments);
    Disc(m, 0.5f, -0.5f, -1, d.segments);
    return m;
}

Mesh Plane() {
    Mesh m;
    const Vec3 up{0, 1, 0};
    // As listed, these corners give a cross product of (0, -100, 0), against the up normal, so
    // Triangle swaps the last two. The plane is 10 by 10 and faces up only.
    Triangle(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, up, up, up);
    Triangle(m, {-5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, up, up, up);
    return m;
}

Mesh Quad() {
    Mesh m;
    // The quad faces -z, towards a viewer who looks along +z.
    const Vec3 n{0, 0, -1};
    Triangle(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, n, n, n);
    Triangle(m, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, n, n, n);
    return m;
}

}  // namespace

// Matches exact, case-sensitive names: "Sphere" with a capital falls through to a cube.
MeshKind MeshKindFromName(std::string_view name) {
    if (name == "cube" || name == "box") return MeshKind::Cube;
    if (name == "bevelledBox" || name == "beveledBox") return MeshKind::BevelledBox;
    if (name == "sphere") return MeshKind::Sphere;
    if (name == "capsule") return MeshKind::Capsule;
    if (name == "cylinder") return MeshKind::Cylinder;
    if (name == "cone") return MeshKind::Cone;
    if (name == "plane") return MeshKind::Plane;
    if (name == "quad") return MeshKind::Quad;
    return MeshKind::Cube;
}

// The values are rounded up so that culling does not cut off a corner: a cylinder's rim is at
// sqrt(0.25 + 1) = 1.1180, a plane's corner at 5 * sqrt(2) = 7.0711. The capsule shares the
// cylinder's value although it reaches only 1.
float BoundingRadius(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
            return 1.119f;  // half the diameter and half the height of 2
        case MeshKind::Plane:
            return 7.072f;
        case MeshKind::Sphere:
            return 0.5f;
        case MeshKind::Quad:
            return 0.708f;
        default:
            return 0.867f;  // the corners of a unit cube
    }
}

// Plane and Quad are 0 along their normal, so code that divides by an extent has to allow for
// that.
Vec3 HalfExtents(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
            return {0.5f, 1.0f, 0.5f};
        case MeshKind::Plane:
            return {5.0f, 0.0f, 5.0f};
        case MeshKind::Quad:
            return {0.5f, 0.5f, 0.0f};
        default:
            return Vec3{0.5f};
    }
}

std::vector<MeshVertex> BuildMesh(MeshKind kind, int detail) {
    // A detail of 0 or below takes the fine row and a higher one the coarse row, so the index
    // stays inside the table.
    const Detail& d = kDetails[detail <= 0 ? 0 : 1];
    switch (kind) {
        case MeshKind::Cube:
            return Cube();
        case MeshKind::BevelledBox:
            return detail <= 0 ? BevelledBox() : Cube();
        case MeshKind::Sphere:
            return Sphere(d);
        case MeshKind::Capsule:
            return Capsule(d);
        case MeshKind::Cylinder:
            return Cylinder(d);
        case MeshKind::Cone:
            return Cone(d);
        case MeshKind::Plane:
            return Plane();
        case MeshKind::Quad:
            return Quad();
        case MeshKind::Count:
            break;
    }
    return Cube();
}

}  // namespace platform::gl
