# orvane_script_lines (<out-var> <what> [WORKING_DIRECTORY <dir>] COMMAND <command>...)
# Runs one of the build's Python sorters at configure time and hands back its output, one list
# item per line. A sorter that fails stops the configuration with "Could not <what>".
include_guard (GLOBAL)
find_package (Python3 REQUIRED COMPONENTS Interpreter)
set_property (DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
              "${CMAKE_CURRENT_LIST_DIR}/project_includes.py")

function (orvane_script_lines out_var what)
    cmake_parse_arguments (PARSE_ARGV 2 arg "" "WORKING_DIRECTORY" "COMMAND")
    if (NOT arg_WORKING_DIRECTORY)
        set (arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    execute_process (COMMAND ${Python3_EXECUTABLE} ${arg_COMMAND}
                     WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                     OUTPUT_VARIABLE lines RESULT_VARIABLE status)
    if (NOT status EQUAL 0)
        message (FATAL_ERROR "Could not ${what}")
    endif()
    string (REGEX REPLACE "\n$" "" lines "${lines}")
    string (REPLACE "\n" ";" lines "${lines}")
    set (${out_var} "${lines}" PARENT_SCOPE)
endfunction()
