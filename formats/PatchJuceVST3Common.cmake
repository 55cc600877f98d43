# JUCE 7.0.5's VST3 wrapper copies a channel mapping (a std::vector) for each
# bus in every processed block: 8 bytes allocated on the audio thread per
# block. Debian's module cannot be changed in place, so the configure step
# writes a copy of juce_VST3Common.h with that copy taken by reference (as
# newer JUCE has it) into the build tree, in a folder that the VST3 target
# searches before JUCE's modules. Fails loudly when the line is gone (another
# JUCE): then look whether the copy is still needed.
#
# Input: juceModulesDir. Output: TARVEX_PATCHED_JUCE_DIR, the folder to put
# first on the VST3 target's include path.

set (original "${juceModulesDir}/juce_audio_processors/format_types/juce_VST3Common.h")
set (TARVEX_PATCHED_JUCE_DIR "${CMAKE_CURRENT_BINARY_DIR}/patched-juce")
set (patched "${TARVEX_PATCHED_JUCE_DIR}/juce_audio_processors/format_types/juce_VST3Common.h")

set (copyLine "            const auto mapping = map[busIndex];")
set (referenceLine "            const auto& mapping = map[busIndex];")

set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
file (READ "${original}" header)
string (FIND "${header}" "${copyLine}" first)
string (FIND "${header}" "${copyLine}" last REVERSE)

if (first EQUAL -1 OR NOT first EQUAL last)
    message (FATAL_ERROR "${original} does not have the line\n${copyLine}\nexactly once, which the build "
                         "patches (JUCE 7.0.5's per-block allocation in the VST3 wrapper). This JUCE differs: "
                         "check whether formats/PatchJuceVST3Common.cmake is still needed.")
endif()

string (REPLACE "${copyLine}" "${referenceLine}" header "${header}")

# file (READ) drops carriage returns; the copy keeps the original's line ends,
# so that it differs from it in that one word only.
file (READ "${original}" firstBytes LIMIT 4096 HEX)
set (newlineStyle UNIX)

if (firstBytes MATCHES "0d0a")
    set (newlineStyle CRLF)
endif()

# Written only when it changes, so that a new configure does not rebuild the wrapper.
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

if (NOT written STREQUAL header)
    file (CONFIGURE OUTPUT "${patched}" CONTENT "${header}" @ONLY NEWLINE_STYLE ${newlineStyle})
    file (READ "${patched}" written)

    if (NOT written STREQUAL header) # an @NAME@ in the header would have been replaced
        message (FATAL_ERROR "Writing the patched copy ${patched} changed more than the one line")
    endif()
endif()
