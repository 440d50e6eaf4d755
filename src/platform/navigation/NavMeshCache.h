#pragma once

#include <cstdint>
#include <string>

#include "platform/navigation/DetourHandles.h"

namespace rf {

// Baked meshes are kept between runs in $XDG_CACHE_HOME/ridgefire (else ~/.cache/ridgefire),
// one file per digest of the input and settings. RIDGEFIRE_NO_NAV_CACHE=1 turns this off, and
// so does a cache directory inside the source tree. Empty when off.
std::string navMeshCacheDir();
std::string navMeshCachePath(uint64_t digest);  // empty when caching is off

enum class CacheRead { Loaded, Missing, Invalid };

// Checks the size, magic, format versions, digest, a hash of the tile data, that the tiles
// fill the file and that each is sound (checkNavMeshTile) before handing them back; `problem`
// says what was wrong with an Invalid file.
CacheRead readNavMeshCache(const std::string& path, uint64_t digest, NavMeshTiles* out,
                           std::string* problem);

// Writes a temporary file beside `path` and renames it over, so a reader never sees half a file.
bool writeNavMeshCache(const std::string& path, uint64_t digest, const NavMeshTiles& data,
                       std::string* problem);

}  // namespace rf
