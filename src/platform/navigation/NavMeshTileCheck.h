#pragma once

#include <string>

#include "platform/navigation/DetourHandles.h"

namespace rf {

// Detour's 32-bit polygon references keep at least 10 bits for the salt; the tile and polygon
// numbers share the rest. A grid numbered past them makes references that name other tiles.
inline constexpr unsigned kNavReferenceBits = 22;
// Whether `maxTiles` tiles of up to `maxPolys` polygons each (both at least 1) can be numbered.
bool navGridFitsReferences(int maxTiles, int maxPolys);

// Detour trusts the tiles it is given: a count or an index that a damaged (or forged) file
// gets wrong makes it read and write wherever it points, on every start. These check tile data
// against the layout Detour's builder writes before any of it reaches Detour: the header's
// counts against the data's size, every polygon's vertex and neighbour indices, that ground
// polygons are convex and meet the neighbours they name edge to edge, the detail
// meshes (and that each has an edge on its polygon's outline), the bounding-volume tree and
// the off-mesh connections, and that every number is finite and every position within reach
// of the origin. Each returns an empty string for sound data, else what is wrong with it.
std::string checkNavMeshGrid(const dtNavMeshParams& grid);
std::string checkNavMeshTile(const unsigned char* data, int size);

}  // namespace rf
