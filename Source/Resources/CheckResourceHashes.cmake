# Fails the build when two embedded resources share a lookup hash.
#
# BinaryData::getNamedResource finds a resource by a hash of its name alone (start at 0; for
# each byte, hash = hash * 31 + the byte as a signed 8-bit value, unsigned 32-bit arithmetic)
# and never compares the name again, so two names with one hash would answer with the same
# bytes. This reads the generated names from the resource compiler's output and checks them.
#
#   cmake -D GENERATED=<BinaryData1.cpp> [-D STAMP=<file>] -P CheckResourceHashes.cmake
#
# With LIST_HASHES=ON it also prints each name with its hash in decimal and hexadecimal.

if (NOT DEFINED GENERATED OR NOT EXISTS "${GENERATED}")
    message (FATAL_ERROR "CheckResourceHashes: no generated resource table given (GENERATED=${GENERATED})")
endif()

file (READ "${GENERATED}" source)
string (REGEX MATCH "namedResourceList\\[\\] *=[^{]*{([^}]*)}" list_block "${source}")

if (NOT list_block)
    message (FATAL_ERROR "CheckResourceHashes: ${GENERATED} holds no namedResourceList")
endif()

string (REGEX MATCHALL "\"[^\"]*\"" quoted_names "${CMAKE_MATCH_1}")

function (resource_name_hash name out_var)
    string (HEX "${name}" hex)
    string (LENGTH "${hex}" hex_length)
    set (hash 0)
    set (position 0)

    while (position LESS hex_length)
        string (SUBSTRING "${hex}" ${position} 2 byte_hex)
        math (EXPR byte "0x${byte_hex}")

        if (byte GREATER_EQUAL 128)
            math (EXPR byte "${byte} - 256")
        endif()

        math (EXPR hash "(${hash} * 31 + ${byte}) & 0xFFFFFFFF")
        math (EXPR position "${position} + 2")
    endwhile()

    set (${out_var} ${hash} PARENT_SCOPE)
endfunction()

set (seen_hashes)
set (seen_names)
set (failed OFF)

foreach (quoted IN LISTS quoted_names)
    string (REGEX REPLACE "^\"(.*)\"$" "\\1" name "${quoted}")
    resource_name_hash ("${name}" hash)
    math (EXPR hash_hex "${hash}" OUTPUT_FORMAT HEXADECIMAL)

    if (LIST_HASHES)
        message ("${name} ${hash} ${hash_hex}")
    endif()

    list (FIND seen_hashes ${hash} index)

    if (NOT index EQUAL -1)
        list (GET seen_names ${index} other)
        message (SEND_ERROR "Embedded resources \"${other}\" and \"${name}\" share the lookup hash ${hash_hex}: "
                            "getNamedResource would answer both with one resource. Rename one of the files.")
        set (failed ON)
    endif()

    list (APPEND seen_hashes ${hash})
    list (APPEND seen_names "${name}")
endforeach()

if (failed)
    message (FATAL_ERROR "CheckResourceHashes: resource names collide")
endif()

if (DEFINED STAMP)
    file (TOUCH "${STAMP}")
endif()
