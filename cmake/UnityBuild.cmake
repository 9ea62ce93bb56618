# Unity builds.
#
# Even with the precompiled headers (cmake/PrecompiledHeaders.cmake) every source of ours costs
# the compiler a fixed share: reading the header, instantiating again the JUCE and standard
# templates the source uses, and generating code for every inline function it reaches, which the
# linker then throws away as duplicates. The product library and the tests therefore compile
# their sources in batches: CMake writes one source per batch that includes the batch's files
# (UNITY_BUILD, ORVANE_UNITY_BATCH_SIZE files a batch at most).
#
# Files of one batch share one translation unit, so two of them must not declare the same name
# of their own (in an anonymous namespace, `static`, a namespace-scope constant, a type alias, a
# type of the file's own). The batches are packed when CMake configures (unity_batches.py): a
# file joins the first batch of its folder that declares none of its names, and a file that
# leaves a `using namespace` or a macro behind goes last in its batch. A new source file
# therefore needs nothing: the next configure (which adding it to its CMakeLists.txt triggers)
# finds it a batch. The batches follow the names the files declared when CMake last configured,
# which scripts/build.sh does on every build: after adding a helper, build through it (or run
# CMake again) rather than through ninja alone. Should the packer miss a name and two files
# clash, the compile error names both; give the helper a name that says what it does. A file
# that must see only its own declarations sets the source property SKIP_UNITY_BUILD_INCLUSION;
# a file with compile definitions or options of its own (the test seams) builds on its own
# anyway, as do JUCE's module sources. ORVANE_UNITY_BUILD=OFF builds every file on its own.
#
#   orvane_use_unity_build (<target>...)

option (ORVANE_UNITY_BUILD "Compile the product's and the tests' sources in batches" ON)
set (ORVANE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch, at most")
include ("${CMAKE_CURRENT_LIST_DIR}/ScriptLines.cmake")
set (ORVANE_UNITY_BATCH_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/unity_batches.py")
set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ORVANE_UNITY_BATCH_SCRIPT}")

function (orvane_use_unity_build)
    if (NOT ORVANE_UNITY_BUILD)
        return()
    endif()
    find_package (Python3 REQUIRED COMPONENTS Interpreter)
    foreach (target IN LISTS ARGN)
        get_target_property (sources ${target} SOURCES)
        get_target_property (target_dir ${target} SOURCE_DIR)
        set (batched)
        set (others)
        foreach (source IN LISTS sources)
            set (eligible FALSE)
            if (source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<" AND NOT source MATCHES "^${JUCE_MODULES_DIR}/")
                set (eligible TRUE)
                foreach (property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION)
                    get_source_file_property (value "${source}" TARGET_DIRECTORY ${target} ${property})
                    if (value)
                        set (eligible FALSE)
                    endif()
                endforeach()
            endif()
            if (eligible)
                list (APPEND batched "${source}")
            else()
                list (APPEND others "${source}")
            endif()
        endforeach()

        orvane_script_lines (lines "pack the unity batches of ${target}" WORKING_DIRECTORY "${target_dir}"
                             COMMAND "${ORVANE_UNITY_BATCH_SCRIPT}" --batch-size ${ORVANE_UNITY_BATCH_SIZE}
                                     --include-dir ${PROJECT_SOURCE_DIR}/Source --include-dir ${PROJECT_SOURCE_DIR}/tests
                                     ${batched})
        set (ordered)
        foreach (line IN LISTS lines)
            string (REGEX MATCH "^([^ ]+) (.*)$" matched "${line}")
            list (APPEND ordered "${CMAKE_MATCH_2}")
            set_source_files_properties ("${CMAKE_MATCH_2}" TARGET_DIRECTORY ${target}
                                         PROPERTIES UNITY_GROUP "${CMAKE_MATCH_1}")
        endforeach()
        # The batches list their files in the target's order: the packer's.
        set_property (TARGET ${target} PROPERTY SOURCES ${others} ${ordered})
        set_target_properties (${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        # GCC takes a source included by a batch for a header, and a header's type derived from
        # a type of an anonymous namespace (a test fixture's, say) for a mistake.
        if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options (${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
        endif()
    endforeach()
endfunction()
