# Finds Debian's librecast-dev: headers under recastnavigation/, one library per module.
# Defines RecastNavigation::Recast, ::Detour, ::DetourCrowd and ::DetourTileCache.
find_path(RecastNavigation_INCLUDE_DIR NAMES recastnavigation/Recast.h)
set(_rf_recast_modules Recast Detour DetourCrowd DetourTileCache)
set(RecastNavigation_LIBRARIES "")
foreach(module ${_rf_recast_modules})
    find_library(RecastNavigation_${module}_LIBRARY NAMES ${module})
    list(APPEND RecastNavigation_LIBRARIES ${RecastNavigation_${module}_LIBRARY})
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation
    REQUIRED_VARS RecastNavigation_INCLUDE_DIR RecastNavigation_Recast_LIBRARY
                  RecastNavigation_Detour_LIBRARY RecastNavigation_DetourCrowd_LIBRARY
                  RecastNavigation_DetourTileCache_LIBRARY)

if(RecastNavigation_FOUND)
    foreach(module ${_rf_recast_modules})
        if(NOT TARGET RecastNavigation::${module})
            add_library(RecastNavigation::${module} UNKNOWN IMPORTED)
            set_target_properties(RecastNavigation::${module} PROPERTIES
                IMPORTED_LOCATION "${RecastNavigation_${module}_LIBRARY}")
            target_include_directories(RecastNavigation::${module} SYSTEM INTERFACE
                "${RecastNavigation_INCLUDE_DIR}/recastnavigation")
        endif()
    endforeach()
    set_property(TARGET RecastNavigation::Detour APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Recast)
    set_property(TARGET RecastNavigation::DetourCrowd APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
    set_property(TARGET RecastNavigation::DetourTileCache APPEND PROPERTY INTERFACE_LINK_LIBRARIES RecastNavigation::Detour)
endif()
mark_as_advanced(RecastNavigation_INCLUDE_DIR)
