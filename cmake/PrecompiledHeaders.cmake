# Precompiled headers.
#
# Most of the compiler's work on one of our sources is parsing JUCE's module headers: about
# 4 s per source for the core modules, 9.5 s with the processor and GUI modules. Each target
# therefore compiles them once into a precompiled header, which GCC reads in place of the
# text (it comes first on the compile line through -include; every other flag stays as it
# was). GCC still instantiates the header's templates again in every source that uses it, so
# a bigger header costs every source something, and there are two levels:
#   ENGINE  the modules the engine folders may use (see tests/Architecture)
#   FULL    ENGINE plus the GUI and processor modules
# The product's sources and the tests are each split between the two levels by their includes
# when CMake configures (header_level.py): a source that reaches a GUI, processor or plug-in
# module header, directly or through the project's own headers, builds with FULL, every other
# with ENGINE (the product's FULL sources in the object library orvane_full_level, the tests'
# ENGINE sources in orvane_engine_tests; both with their targets' flags unchanged). The tests
# add GoogleTest to either level; the benchmarks use ENGINE. JUCE's own module sources set
# their configuration before they include the module headers, so they never use one.
#
# A new source or test file needs nothing beyond its line in its folder's CMakeLists.txt: the
# next configure (which that edit triggers) puts it in its level. A source whose includes
# change level later keeps its old one until CMake configures again, which only costs time.
#
# ccache caches these builds when its sloppiness allows precompiled headers (scripts/build.sh
# sets CCACHE_SLOPPINESS).

set (ORVANE_ENGINE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>)

set (ORVANE_FULL_HEADERS
    ${ORVANE_ENGINE_HEADERS}
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_audio_processors/juce_audio_processors.h>)

include ("${CMAKE_CURRENT_LIST_DIR}/ScriptLines.cmake")
set (ORVANE_HEADER_LEVEL_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/header_level.py")
set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORVANE_HEADER_LEVEL_SCRIPT}")

# orvane_use_precompiled_header (<target> ENGINE|FULL [GTEST])
function (orvane_use_precompiled_header target level)
    cmake_parse_arguments (PARSE_ARGV 2 arg "GTEST" "" "")
    set (headers ${ORVANE_${level}_HEADERS})
    if (arg_GTEST)
        list (APPEND headers <gtest/gtest.h>)
    endif()
    list (TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list (TRANSFORM headers APPEND ">")
    target_precompile_headers (${target} PRIVATE ${headers})
    if (CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Without it ccache cannot cache clang's precompiled headers.
        target_compile_options (${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
    endif()

    file (GLOB juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c")
    set_source_files_properties (${juce_module_sources} TARGET_DIRECTORY ${target}
                                 PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# orvane_split_by_header_level (<sources> <engine-out-var> <full-out-var> INCLUDE_DIRS <dir>...)
# Sorts the sources into those that reach a GUI, processor or plug-in module header through
# their includes (FULL) and the others (ENGINE).
function (orvane_split_by_header_level sources engine_var full_var)
    cmake_parse_arguments (PARSE_ARGV 3 arg "" "" "INCLUDE_DIRS")
    set (dirs)
    foreach (d IN LISTS arg_INCLUDE_DIRS)
        list (APPEND dirs --include-dir "${d}")
    endforeach()
    orvane_script_lines (lines "sort the sources by header level"
                         COMMAND "${ORVANE_HEADER_LEVEL_SCRIPT}" ${dirs} ${sources})
    set (engine)
    set (full)
    foreach (line IN LISTS lines)
        string (REGEX MATCH "^(engine|full) (.*)$" matched "${line}")
        if (CMAKE_MATCH_1 STREQUAL "engine")
            list (APPEND engine "${CMAKE_MATCH_2}")
        elseif (CMAKE_MATCH_1 STREQUAL "full")
            list (APPEND full "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set (${engine_var} ${engine} PARENT_SCOPE)
    set (${full_var} ${full} PARENT_SCOPE)
endfunction()
