/*
 * Turns the level's static colliders into a Detour mesh and hands it to the world's
 * NavigationWorld. A bake gathers triangles, derives a digest from them and the settings, and then
 * takes the cached mesh for that digest or builds and stores a new one. The result replaces mesh_
 * only when complete, so a failed bake leaves the previous mesh in use. Creation bakes, enabling
 * attaches and disabling detaches; a bake on an active component attaches again. The steps share
 * report_, whose cacheFile must be set before loadCached runs.
 */
#include "platform/navigation/NavMesh.h"

#include <typeindex>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

namespace rf {

namespace {

// Colliders that move with a body are not level geometry.
bool movesWithBody(const Object& o, const TypeInfo* rigidbody) {
    if (!rigidbody) return false;
    // Starts at the object itself and climbs, because a collider on a child moves with a body on
    // any ancestor.
    for (const Object* at = &o; at; at = at->parent()) {
        if (at->get(*rigidbody)) return true;
    }
    return false;
}

// During a scene load the objects after this one in the hierarchy exist but are not active
// yet: what counts is whether they are meant to be.
bool meantToBeActive(const Object& o) {
    for (const Object* at = &o; at; at = at->parent()) {
        if (!at->activeSelf() || at->destroying()) return false;
    }
    return true;
}

// Every enabled static collider, in hierarchy order. False when the collider type is not
// registered at all.
bool gatherInput(World& world, NavMeshInput* input) {
    const TypeInfo* colliderType = world.registry().find(typeid(Collider));
    // Only a missing collider type counts as failure. Without a Rigidbody type nothing is held to
    // move, and a scene with no colliders still returns true with an empty input.
    if (!colliderType) return false;
    const TypeInfo* rigidbody = world.registry().find("Rigidbody");
    // Shared by all shapes and cleared for each, so their storage is reused; the indices of a
    // shape start again from its own vertices.
    std::vector<Vec3> vertices;
    std::vector<int32_t> indices;
    auto visit = [&](Object& o) {
        if (!meantToBeActive(o) || movesWithBody(o, rigidbody)) return;
        for (ComponentId id : o.componentIds()) {
            Component* c = world.get(id);
            // isA also lets types derived from Collider through, and it is what makes the
            // static_cast below valid.
            if (!c || !c->type().isA(*colliderType) || !c->enabled()) continue;
            const auto& collider = *static_cast<const Collider*>(c);
            if (collider.isTrigger) continue;
            vertices.clear();
            indices.clear();
            collider.appendTriangles(vertices, indices);
            if (!input->addShape(vertices, indices, collider.walkable))
                world.log().warning("navigation: " + world.componentPath(collider) +
                                    " gave invalid triangles; it is left out of the bake");
        }
    };
    world.forEachObject(visit, true);
    return true;
}

int32_t polygonCount(const dtNavMesh& mesh) {
    int32_t count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        // The loop runs over tile slots, and a slot that holds no tile has a null header.
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

}  // namespace

// Moves ownership from `data` to the mesh tile by tile. On a failure midway, the tiles already
// added are freed with the mesh and the rest stay with `data`, so each block has one owner
// throughout.
NavMeshPtr makeNavMesh(NavMeshTiles& data) {
    const dtNavMeshParams& grid = data.grid;
    // The counts must match exactly: a grid made for 5 tiles with only 4 present is refused. Data
    // read from a cache file passes through here too.
    if (data.empty() || grid.maxTiles != static_cast<int>(data.tiles.size()) || grid.maxPolys <= 0)
        return {};
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&grid))) return {};
    for (NavMeshData& tile : data.tiles) {
        // The block must be large enough for a header before one is read from it.
        if (tile.empty() || static_cast<size_t>(tile.size) < sizeof(dtMeshHeader)) return {};
        const auto* header = reinterpret_cast<const dtMeshHeader*>(tile.bytes.get());
        // Detour sizes the polygon part of its references from maxPolys, so a tile with more
        // polygons could not be addressed properly.
        if (header->polyCount > grid.maxPolys) return {};
        if (dtStatusFailed(
                mesh->addTile(tile.bytes.get(), tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
            return {};
        // With DT_TILE_FREE_DATA the mesh frees the block once addTile has succeeded. Releasing
        // earlier would leak a refused tile; not releasing would free an accepted one twice.
        tile.bytes.release();
    }
    data.tiles.clear();
    return mesh;
}

void NavMesh::onCreate() {
    bake();
}

void NavMesh::onEnable() {
    // mesh_ is null if no bake has succeeded yet; a later successful one attaches by itself.
    if (mesh_) world().service<NavigationWorld>().attach(*this);
}

void NavMesh::onDisable() {
    if (NavigationWorld* nav = world().findService<NavigationWorld>()) nav->detach(*this);
}

// One copy serves the digest, the bake and baked_, so the three agree. maxAgents is not part of
// it, so changing that alone does not call for a different cached mesh.
NavMeshSettings NavMesh::settings() const {
    NavMeshSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.regionMinSize = regionMinSize;
    s.regionMergeSize = regionMergeSize;
    s.edgeMaxLength = edgeMaxLength;
    s.edgeMaxError = edgeMaxError;
    s.vertsPerPoly = vertsPerPoly;
    s.detailSampleDistance = detailSampleDistance;
    s.detailSampleMaxError = detailSampleMaxError;
    s.partition = partition;
    s.tileSize = tileSize;
    return s;
}

bool NavMesh::bake() {
    // Clears the last result first, so `ok` stays false on every early return.
    report_ = {};
    NavMeshInput input;
    if (!gatherInput(world(), &input)) {
        bakeFailed("input", "no Collider type is registered, so there is no geometry to bake");
        return false;
    }
    const NavMeshSettings s = settings();
    const uint64_t digest = input.digest(s);
    report_.triangles = input.triangleCount();
    report_.cacheFile = navMeshCachePath(digest);

    NavMeshPtr mesh = loadCached(digest);
    // Recorded before the bake below, after which the mesh is non-null either way.
    report_.fromCache = mesh != nullptr;
    if (!mesh) {
        BakeResult baked = bakeNavMesh(input, s);
        if (!baked.ok()) {
            bakeFailed(baked.failedStep, baked.detail);
            return false;
        }
        std::string problem;
        // Written before makeNavMesh, which empties baked.data. An empty path skips the cache, and
        // a failed write costs only a warning, since the mesh itself is still usable.
        if (!report_.cacheFile.empty() &&
            !writeNavMeshCache(report_.cacheFile, digest, baked.data, &problem))
            log().warning("navigation: cannot cache the mesh of " + world().componentPath(*this) +
                          ": " + problem);
        mesh = makeNavMesh(baked.data);
        if (!mesh) {
            bakeFailed("detour init", "Detour refused the data it was given");
            return false;
        }
    }
    // The old mesh goes only once the world has moved over to the new one.
    NavMeshPtr old = std::move(mesh_);
    mesh_ = std::move(mesh);
    baked_ = s;
    report_.ok = true;
    report_.polygons = polygonCount(*mesh_);
    log().info("navigation: " + world().componentPath(*this) + " has " +
               std::to_string(report_.polygons) + " polygons from " +
               std::to_string(report_.triangles) + " triangles" +
               (report_.fromCache ? " (from " + report_.cacheFile + ")" : ""));
    // An inactive component is left to onEnable. `old` lives until the return, so it outlasts this
    // call.
    if (isActiveAndEnabled()) world().service<NavigationWorld>().attach(*this);
    return true;
}

// Null means "bake it", whatever the cause. A missing file is ordinary and stays silent; a file
// that is there but unusable is logged.
NavMeshPtr NavMesh::loadCached(uint64_t digest) {
    if (report_.cacheFile.empty()) return {};
    NavMeshTiles data;
    std::string problem;
    const CacheRead read = readNavMeshCache(report_.cacheFile, digest, &data, &problem);
    if (read == CacheRead::Missing) return {};
    NavMeshPtr mesh;
    if (read == CacheRead::Loaded) {
        mesh = makeNavMesh(data);
        // Phrased to follow the file name in the warning below.
        if (!mesh) problem = "is not navigation mesh data Detour accepts";
    }
    if (!mesh)
        log().warning("navigation: cache file " + report_.cacheFile + " " + problem +
                      "; baking again");
    return mesh;
}

// Leaves mesh_ and baked_ alone, which is why the message can say that the previous mesh stays.
void NavMesh::bakeFailed(const std::string& step, const std::string& detail) {
    report_.error = step + ": " + detail;
    log().error("navigation: baking " + world().componentPath(*this) + " failed at " + step + ": " +
                detail +
                (mesh_ ? " (the previous mesh stays)"
                       : "; agents stay where "
                         "they are"));
}

void NavMesh::describe(TypeBuilder<NavMesh>& t) {
    // A new bake setting needs an entry here and a line in settings(); without the latter neither
    // the digest nor the bake would see it.
    t.field("agentRadius", &NavMesh::agentRadius)
        .field("agentHeight", &NavMesh::agentHeight)
        .field("agentClimb", &NavMesh::agentClimb)
        .field("agentMaxSlope", &NavMesh::agentMaxSlope)
        .field("cellSize", &NavMesh::cellSize)
        .field("cellHeight", &NavMesh::cellHeight)
        .field("regionMinSize", &NavMesh::regionMinSize)
        .field("regionMergeSize", &NavMesh::regionMergeSize)
        .field("edgeMaxLength", &NavMesh::edgeMaxLength)
        .field("edgeMaxError", &NavMesh::edgeMaxError)
        .field("vertsPerPoly", &NavMesh::vertsPerPoly)
        .field("detailSampleDistance", &NavMesh::detailSampleDistance)
        .field("detailSampleMaxError", &NavMesh::detailSampleMaxError)
        .field("partition", &NavMesh::partition)
        .field("tileSize", &NavMesh::tileSize)
        .field("maxAgents", &NavMesh::maxAgents)
        .state("lastBake", &NavMesh::report_);
    t.op("bake", &NavMesh::bake);
}

}  // namespace rf
