# JUCE 7.0.5's VST3 wrapper copies a channel mapping (a std::vector) for each
# bus in every processed block: 8 bytes allocated on the audio thread per
# block. The configure step writes a copy of juce_VST3Common.h with that copy
# taken by reference (as newer JUCE has it) into the build tree, in a folder
# that the VST3 target searches before JUCE's modules.
#
# Input: juceModulesDir, TARVEX_PATCHED_JUCE_DIR (the folder to put first on
# the VST3 target's include path).

include ("${CMAKE_CURRENT_LIST_DIR}/PatchJuceFile.cmake")

tarvex_patch_juce_file ("juce_audio_processors/format_types/juce_VST3Common.h"
                        "JUCE 7.0.5's per-block allocation in the VST3 wrapper"
                        "            const auto mapping = map[busIndex];"
                        "            const auto& mapping = map[busIndex];")
