# JUCE as the platform, not as the product's code.
#
# A warning the build prints is one of ours to mend, so the compiler is told which code is ours.
# JUCE's module headers are included as system headers, so their own warnings stay out of every
# target. JUCE's module sources
# (juce_core.cpp and the rest, which each target that uses a module compiles itself, in whatever
# folder it is defined) build without warnings, since what they say is about JUCE alone; every
# other source keeps the full set of JUCE's recommended warnings.
#
#   orvane_include_juce_as_system_headers()   once, after find_package (JUCE), before any target
#   orvane_quiet_juce_module_sources()        once, at the end of the top-level CMakeLists.txt

# The module targets' include folders (the modules folder and the SDK folders JUCE's modules
# bring), marked SYSTEM for every target of this folder and the folders below it. The targets
# that copy another target's include folders (the tests, the plug-in wrappers, the hosts) keep
# the marking, which a module target's own SYSTEM flag would not give them.
function (orvane_include_juce_as_system_headers)
    get_property (targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    set (folders)
    foreach (target IN LISTS targets)
        if (target MATCHES "^juce_")
            get_target_property (type ${target} TYPE)
            get_target_property (included ${target} INTERFACE_INCLUDE_DIRECTORIES)
            if (type STREQUAL "INTERFACE_LIBRARY" AND included)
                list (APPEND folders ${included})
            endif()
        endif()
    endforeach()
    list (REMOVE_DUPLICATES folders)
    if (NOT folders)
        message (FATAL_ERROR "No JUCE module targets found: call this after find_package (JUCE)")
    endif()
    include_directories (SYSTEM ${folders})
endfunction()

function (_orvane_quiet_sources_below directory sources)
    set_source_files_properties (${sources} DIRECTORY "${directory}" PROPERTIES COMPILE_OPTIONS -w)
    get_property (below DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach (subdirectory IN LISTS below)
        _orvane_quiet_sources_below ("${subdirectory}" "${sources}")
    endforeach()
endfunction()

function (orvane_quiet_juce_module_sources)
    file (GLOB sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c")
    _orvane_quiet_sources_below ("${CMAKE_SOURCE_DIR}" "${sources}")
endfunction()
