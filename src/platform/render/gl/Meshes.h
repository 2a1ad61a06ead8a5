#pragma once
// The generated primitive meshes the renderer draws (the names MeshRenderer takes), as plain
// triangle lists: three vertices per triangle, each with its normal. Hard edges have one normal per
// face, round surfaces a smooth one; either way a triangle's corners run so that the face normal
// cross(b - a, c - a) points out of the shape.
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform::gl {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

enum class MeshKind { Cube, BevelledBox, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Count };

// The kind a mesh name stands for; unknown names are cubes.
MeshKind MeshKindFromName(std::string_view name);
// Detail 0 is what the camera sees up close; detail 1 has fewer sides and rings, for things far
// away and for the shadow map (boxes are the same at both; a bevelled box's shadow is a box's).
std::vector<MeshVertex> BuildMesh(MeshKind kind, int detail = 0);
// The radius of a sphere around the origin that holds the whole unit mesh (for culling).
float BoundingRadius(MeshKind kind);
// Half the size of the unit mesh's box along each of its own axes (its centre is the origin).
Vec3 HalfExtents(MeshKind kind);

}  // namespace platform::gl
