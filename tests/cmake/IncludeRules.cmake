# Fails when a source under ROOT (the src folder) includes across a layer boundary:
#   cmake -DROOT=<src> -P IncludeRules.cmake
# Includes are read as written ("platform/ui/Text.h") or relative to the including file
# ("../ui/Text.h"); either way they are named from ROOT.

# Each rule: the folder whose files it covers | the folder they must not include | why. A folder
# inside the covered one may include itself.
set(rules
    "platform/|game/|the engine layer knows nothing of the game"
    "platform/|app/|the engine layer knows nothing of the executable"
    "platform/|platform/testrange/|the engine and its kits know nothing of the test range"
    "platform/render/|platform/ui/|the renderer draws what it is handed and knows nothing of the UI")

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "IncludeRules.cmake: -DROOT=<src folder> names no folder: \"${ROOT}\"")
endif()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp")
list(SORT sources)
set(crossings 0)
set(report "")
foreach(source IN LISTS sources)
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(folder "${source}" DIRECTORY)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" included
                             "${line}")
        if(included MATCHES "^\\.\\.?/" OR EXISTS "${ROOT}/${folder}/${included}")
            cmake_path(SET included NORMALIZE "${folder}/${included}")
        else()
            cmake_path(SET included NORMALIZE "${included}")
        endif()
        foreach(rule IN LISTS rules)
            string(REPLACE "|" ";" parts "${rule}")
            list(GET parts 0 covered)
            list(GET parts 1 forbidden)
            list(GET parts 2 why)
            string(FIND "${source}" "${covered}" at_source)
            string(FIND "${source}" "${forbidden}" inside)
            string(FIND "${included}" "${forbidden}" at_include)
            if(at_source EQUAL 0 AND NOT inside EQUAL 0 AND at_include EQUAL 0)
                math(EXPR crossings "${crossings} + 1")
                string(APPEND report "\n  ${source} includes ${included}: ${why}")
            endif()
        endforeach()
    endforeach()
endforeach()

list(LENGTH sources count)
if(crossings GREATER 0)
    message(FATAL_ERROR "layering: includes that cross a layer boundary: ${crossings}${report}")
endif()
message(STATUS "layering: the includes of ${count} sources keep to their layers")
