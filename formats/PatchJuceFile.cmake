# Writes a copy of one of JUCE's module files, with a few exact replacements,
# into TARVEX_PATCHED_JUCE_DIR (the same path below it as below the modules
# folder). Debian's modules cannot be changed in place; the build compiles or
# includes the copy instead. Fails loudly when a replaced text is not in
# JUCE's file exactly once (another JUCE): then look whether the copy is still
# needed. The copy keeps the original's line ends, so that it differs from it
# in the replaced texts only, and it is written only when it changes, so that
# a new configure does not rebuild what uses it.
#
# tarvex_patch_juce_file (<path below the modules folder> <what the change mends>
#                         <old text> <new text> [<old text> <new text> ...])
# Input: juceModulesDir, TARVEX_PATCHED_JUCE_DIR.

function (tarvex_patch_juce_file relativePath purpose)
    set (original "${juceModulesDir}/${relativePath}")
    set (patched "${TARVEX_PATCHED_JUCE_DIR}/${relativePath}")

    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
    file (READ "${original}" content)

    # The texts hold semicolons: each is read as its own argument (ARGVn), never as a list.
    math (EXPR remainder "${ARGC} % 2")

    if (ARGC LESS 4 OR NOT remainder EQUAL 0)
        message (FATAL_ERROR "tarvex_patch_juce_file: give pairs of old and new text for ${relativePath}")
    endif()

    math (EXPR lastFrom "${ARGC} - 2")

    foreach (i RANGE 2 ${lastFrom} 2)
        math (EXPR j "${i} + 1")
        set (from "${ARGV${i}}")
        set (to "${ARGV${j}}")
        string (FIND "${content}" "${from}" first)
        string (FIND "${content}" "${from}" last REVERSE)

        if (first EQUAL -1 OR NOT first EQUAL last)
            message (FATAL_ERROR "${original} does not have the text\n${from}\nexactly once, which the build "
                                 "patches (${purpose}). This JUCE differs: check whether "
                                 "${CMAKE_CURRENT_LIST_FILE} is still needed.")
        endif()

        string (REPLACE "${from}" "${to}" content "${content}")
    endforeach()

    # file (READ) drops carriage returns; the copy is written with the original's line ends.
    file (READ "${original}" firstBytes LIMIT 4096 HEX)
    set (newlineStyle UNIX)

    if (firstBytes MATCHES "0d0a")
        set (newlineStyle CRLF)
    endif()

    set (written "")

    if (EXISTS "${patched}")
        file (READ "${patched}" writtenFirstBytes LIMIT 4096 HEX)
        set (writtenStyle UNIX)

        if (writtenFirstBytes MATCHES "0d0a")
            set (writtenStyle CRLF)
        endif()

        if (writtenStyle STREQUAL newlineStyle)
            file (READ "${patched}" written)
        endif()
    endif()

    if (NOT written STREQUAL content)
        file (CONFIGURE OUTPUT "${patched}" CONTENT "${content}" @ONLY NEWLINE_STYLE ${newlineStyle})
        file (READ "${patched}" written)

        if (NOT written STREQUAL content) # an @NAME@ in the file would have been replaced
            message (FATAL_ERROR "Writing the patched copy ${patched} changed more than the replaced texts")
        endif()
    endif()
endfunction()
