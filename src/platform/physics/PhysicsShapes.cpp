/*
 * Turns a collider's shape description into the Bullet collision shape held by its body.
 * buildShape empties the body's old shape and mesh data, then hands over to the builder for the
 * shape's kind. A false result leaves the body without a Bullet shape. Bad values go through
 * report, which stays quiet while the body's shape equals the one last reported. Boxes, spheres
 * and capsules take the absolute scale, while mesh vertices take the signed one, so a mirrored
 * mesh stays mirrored.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/ShapeGeometry.h"

namespace rf {

namespace {

// Boxes keep Bullet's usual margin unless they are thin enough for it to show.
constexpr float kBoxMargin = 0.04f;
// A hull's margin lies outside its points: kept to a centimetre, so it collides where it shows.
constexpr float kHullMargin = 0.01f;

// Six decimals come out of to_string; the trailing zeros go first, then a point left bare.
// 2.500000 becomes "2.5", and 3.000000 becomes "3." and then "3".
std::string text(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string text(Vec3 v) {
    return "(" + text(v.x) + ", " + text(v.y) + ", " + text(v.z) + ")";
}

// Once per set of values: a rebuild for any other reason (a scale animation, say) stays quiet.
void report(PhysicsBody& body, Log& log, const std::string& problem) {
    if (body.reportedShapeValid && body.reportedShape == body.shape) return;
    body.reportedShape = body.shape;
    body.reportedShapeValid = true;
    log.error(body.collider->type().name + " on \"" + body.collider->object().path() +
              "\": " + problem);
}

bool buildBox(PhysicsBody& body, Log& log, Vec3 absScale) {
    const Vec3 size = body.shape.size;
    // Only negative sides are refused; a zero side passes and makes a flat box.
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        report(body, log, "size " + text(size) + " has a negative side; the collider is ignored");
        return false;
    }
    const Vec3 half = boxHalfExtents(body.shape, absScale);
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet's box keeps its margin inside the half extents, so the outer size does not change. A
    // thinnest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the usual 0.04 stands.
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    body.btShape = std::move(box);
    return true;
}

bool buildSphere(PhysicsBody& body, Log& log, Vec3 absScale) {
    if (body.shape.radius < 0.0f) {
        report(body, log,
               "radius " + text(body.shape.radius) + " is negative; the collider is ignored");
        return false;
    }
    const float r = sphereRadius(body.shape, absScale);
    // Negated so that a NaN radius is refused too.
    if (!(r > 0.0f)) return false;  // scaled to nothing: there is nothing to hit
    body.btShape = std::make_unique<btSphereShape>(r);
    return true;
}

bool buildCapsule(PhysicsBody& body, Log& log, Vec3 absScale) {
    const ColliderShape& s = body.shape;
    if (s.radius < 0.0f || s.height < 0.0f) {
        report(body, log,
               "radius " + text(s.radius) + " and height " + text(s.height) +
                   " must not be negative; the collider is ignored");
        return false;
    }
    // Must come before the choice of class below, where whatever is neither 0 nor 2 is built along
    // Y.
    if (s.direction < 0 || s.direction > 2) {
        report(body, log,
               "direction " + std::to_string(s.direction) +
                   " is not 0, 1 or 2 (X, Y, Z); the collider is ignored");
        return false;
    }
    const CapsuleSize size = capsuleSize(s, absScale);
    if (!(size.radius > 0.0f)) return false;
    // Bullet measures a capsule's height between the centres of its caps: radius 0.5 and
    // halfCylinder 0.5 give height 1 and an overall length of 2.
    const float cylinder = 2.0f * size.halfCylinder;
    if (s.direction == 0) {
        body.btShape = std::make_unique<btCapsuleShapeX>(size.radius, cylinder);
    } else if (s.direction == 2) {
        body.btShape = std::make_unique<btCapsuleShapeZ>(size.radius, cylinder);
    } else {
        body.btShape = std::make_unique<btCapsuleShape>(size.radius, cylinder);
    }
    return true;
}

bool buildMesh(PhysicsBody& body, Log& log) {
    const auto& mesh = static_cast<const MeshCollider&>(*body.collider);
    const size_t triangles = mesh.indices.size() / 3;
    const size_t bad = mesh.badTriangleCount();
    // Indices left over after whole triangles: 8 indices make 2 triangles and leave 2 loose.
    const size_t loose = mesh.indices.size() % 3;
    if (bad > 0 || loose > 0) {
        std::string problem;
        if (bad > 0) {
            problem = std::to_string(bad) + " of " + std::to_string(triangles) +
                      " triangles name vertices that do not exist (first: triangle " +
                      std::to_string(mesh.firstBadTriangle()) + ", with " +
                      std::to_string(mesh.vertices.size()) + " vertices)";
        }
        if (loose > 0) {
            if (!problem.empty()) problem += "; ";
            problem += std::to_string(mesh.indices.size()) +
                       " indices do not make whole triangles (3 per triangle)";
        }
        report(body, log, problem + "; those are left out");
    }
    for (Vec3 v : mesh.vertices) {
        // Every vertex is kept, used or not, so the mesh's indices stay right without renumbering.
        const Vec3 s = scaled(v, body.scale);
        body.meshVertices.insert(body.meshVertices.end(), {s.x, s.y, s.z});
    }
    for (size_t t = 0; t < triangles; ++t) {
        // Bullet does not check indices, so a bad one would make it read outside the vertex array.
        if (!mesh.triangleValid(t)) continue;
        for (size_t k = t * 3; k < t * 3 + 3; ++k) body.meshIndices.push_back(mesh.indices[k]);
    }
    if (body.meshIndices.empty()) {
        report(body, log, "has no usable triangles; the collider is ignored");
        return false;
    }
    if (body.shape.convex) {
        // The hull spans all vertices, even those no kept triangle names. Bullet copies the
        // points, so the hull does not depend on meshVertices afterwards.
        auto hull = std::make_unique<btConvexHullShape>(body.meshVertices.data(),
                                                        static_cast<int>(mesh.vertices.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->setMargin(kHullMargin);
        body.btShape = std::move(hull);
        return true;
    }
    constexpr int kIndexStride = 3 * sizeof(int);
    constexpr int kVertexStride = 3 * sizeof(btScalar);
    // This only points into meshIndices and meshVertices: neither vector may grow or be cleared
    // while the shape is in use.
    body.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(body.meshIndices.size() / 3), body.meshIndices.data(), kIndexStride,
        static_cast<int>(mesh.vertices.size()), body.meshVertices.data(), kVertexStride);
    body.btShape = std::make_unique<btBvhTriangleMeshShape>(body.meshData.get(), true);
    return true;
}

}  // namespace

// The old shape is dropped before the mesh data it reads, and that before the vectors beneath it.
// A Bullet object still using the old shape must be gone by then; rebuild sees to that by calling
// removeFromBullet first.
bool buildShape(PhysicsBody& body, Log& log) {
    body.btShape.reset();
    body.meshData.reset();
    body.meshVertices.clear();
    body.meshIndices.clear();
    const Vec3 absScale = absVec(body.scale);
    switch (body.shape.kind) {
        case ColliderShape::Kind::None:
            return false;
        case ColliderShape::Kind::Box:
            return buildBox(body, log, absScale);
        case ColliderShape::Kind::Sphere:
            return buildSphere(body, log, absScale);
        case ColliderShape::Kind::Capsule:
            return buildCapsule(body, log, absScale);
        case ColliderShape::Kind::Mesh:
            return buildMesh(body, log);
    }
    return false;
}

}  // namespace rf
