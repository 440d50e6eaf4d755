# The engine layer knows nothing of the game: no library defined under the platform folder may
# reach a library defined under a game folder through its link dependencies, direct or handed
# down by another library. Checked at configure time, once every library exists, so a link that
# breaks the rule stops the build before anything compiles.
#
#   rf_check_platform_links(PLATFORM <dir> GAME <dir>...)
#
# Folders are relative to the project's source folder; libraries made in folders below them
# count too, and so do the targets listed in the global property RF_PLATFORM_TESTS (the
# platform's test executables).

# The folders at and below `dir` that define targets.
function(_rf_folders_below dir out)
    set(found "${dir}")
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _rf_folders_below("${sub}" below)
        list(APPEND found ${below})
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(_rf_targets_below dir out)
    _rf_folders_below("${PROJECT_SOURCE_DIR}/${dir}" folders)
    set(targets "")
    foreach(folder IN LISTS folders)
        get_property(made DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${made})
    endforeach()
    set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# What `target` links, private and interface alike, as target names where they are targets.
function(_rf_link_dependencies target out)
    set(deps "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(items ${target} ${property})
        if(NOT items)
            continue()
        endif()
        foreach(item IN LISTS items)
            # A static library's private links come down as $<LINK_ONLY:name>; links made from
            # another folder carry a ::@(folder) tag, and are bracketed by bare tags.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")
            string(REGEX REPLACE "::@\\(.*\\)$" "" item "${item}")
            if(item STREQUAL "" OR item MATCHES "^::@" OR item MATCHES "^\\$<")
                continue()
            endif()
            if(TARGET ${item})
                get_target_property(aliased ${item} ALIASED_TARGET)
                if(aliased)
                    set(item ${aliased})
                endif()
            endif()
            list(APPEND deps "${item}")
        endforeach()
    endforeach()
    set(${out} "${deps}" PARENT_SCOPE)
endfunction()

function(rf_check_platform_links)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "PLATFORM" "GAME")
    _rf_targets_below("${arg_PLATFORM}" platform)
    # The platform's test executables, made elsewhere, are held to the same rule.
    get_property(platform_tests GLOBAL PROPERTY RF_PLATFORM_TESTS)
    list(APPEND platform ${platform_tests})
    set(game "")
    foreach(dir IN LISTS arg_GAME)
        _rf_targets_below("${dir}" made)
        list(APPEND game ${made})
    endforeach()
    set(broken "")
    foreach(lib IN LISTS platform)
        # Breadth first, remembering the way to each library for the message.
        set(queue ${lib})
        set(seen ${lib})
        set(way_${lib} "${lib}")
        while(queue)
            list(POP_FRONT queue current)
            _rf_link_dependencies(${current} deps)
            foreach(dep IN LISTS deps)
                if(dep IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${dep})
                set(way_${dep} "${way_${current}} -> ${dep}")
                if(dep IN_LIST game)
                    string(APPEND broken "\n  ${way_${dep}}")
                elseif(TARGET ${dep})
                    list(APPEND queue ${dep})
                endif()
            endforeach()
        endwhile()
    endforeach()
    if(broken)
        message(FATAL_ERROR "layering: platform libraries or tests link game libraries; the engine layer "
                            "must know nothing of the game:${broken}")
    endif()
endfunction()
