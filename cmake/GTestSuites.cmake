# ctest entries for a GoogleTest program, one process per test suite.
#
# Starting a test process costs more than most of our tests: JUCE's message manager, and
# whatever a fixture builds once per process. One ctest entry per suite runs the suite's tests
# in one process (--gtest_filter=Suite.*); its output names each test that failed, and ctest
# counts suites. The suites named in the list file keep one process per test: they need a fresh
# process (global state, threads counted against the process, a home folder of their own).
# Disabled tests are listed by ctest as disabled, as gtest_discover_tests lists them.
#
# As gtest_discover_tests' PRE_TEST mode, the entries are read from the program when ctest starts
# (cmake/gtest_suites.py, again whenever the program or the list is newer), so a new test or suite
# needs nothing here. A program whose selected tests all skipped exits with 77, which ctest
# reports as skipped (tests/Support/TestMain.cpp).
#
# Every entry's time limit is SUITE_TIMEOUT times ORVANE_TEST_TIMEOUT_SCALE.
#
#   orvane_add_gtest_suites (<target> SEPARATE_LIST <file> SUITE_TIMEOUT <seconds>)
#   orvane_scaled_timeout (<variable> <seconds>)   a time limit for a test of another kind
find_package (Python3 REQUIRED COMPONENTS Interpreter)

# The sanitizer builds run the tests several times slower (ThreadSanitizer the most): their time
# limits grow by this factor, which scripts/build.sh sets for them, so that a limit still tells a
# test that hangs from one that is slow.
set (ORVANE_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on the tests' time limits (the sanitizer builds raise it)")

function (orvane_scaled_timeout variable seconds)
    math (EXPR scaled "${seconds} * ${ORVANE_TEST_TIMEOUT_SCALE}")
    set (${variable} ${scaled} PARENT_SCOPE)
endfunction()

function (orvane_add_gtest_suites target)
    cmake_parse_arguments (PARSE_ARGV 1 arg "" "SEPARATE_LIST;SUITE_TIMEOUT" "")
    orvane_scaled_timeout (timeout ${arg_SUITE_TIMEOUT})

    set (program "$<TARGET_FILE:${target}>")
    # Named by the time limit, so that a new limit writes the entries again.
    set (entries "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${timeout}s.cmake")
    set (loader "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    set (generator "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gtest_suites.py")

    file (GENERATE OUTPUT "${loader}" CONTENT
"if (EXISTS [==[${program}]==])
    if (NOT EXISTS [==[${entries}]==] OR [==[${program}]==] IS_NEWER_THAN [==[${entries}]==]
        OR [==[${arg_SEPARATE_LIST}]==] IS_NEWER_THAN [==[${entries}]==]
        OR [==[${generator}]==] IS_NEWER_THAN [==[${entries}]==])
        execute_process (COMMAND [==[${Python3_EXECUTABLE}]==] [==[${generator}]==]
                                 --program [==[${program}]==] --separate [==[${arg_SEPARATE_LIST}]==]
                                 --output [==[${entries}]==] --suite-timeout ${timeout}
                         RESULT_VARIABLE result)
        if (NOT result EQUAL 0)
            file (REMOVE [==[${entries}]==])
            message (FATAL_ERROR \"Could not list the tests of ${target}\")
        endif()
    endif()
    include ([==[${entries}]==])
else()
    add_test (${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
    set_property (DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${loader}")
endfunction()
