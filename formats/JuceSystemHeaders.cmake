# Marks the include folders of Debian's JUCE modules (and of the VST3 and LV2
# SDKs inside them) as system folders for every target of the project: their
# warnings are JUCE's, not the project's. Included by the top level before any
# target exists; a folder a target also gets as a plain include (through a
# JUCE module or another target's INCLUDE_DIRECTORIES) is then passed as
# -isystem once.

get_target_property (juceModulesDir juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
get_target_property (juceLilvDirs juce::juce_lilv_headers INTERFACE_INCLUDE_DIRECTORIES)

if (NOT juceModulesDir OR NOT IS_DIRECTORY "${juceModulesDir}/juce_core")
    message (FATAL_ERROR "JUCE's module folder was not found (juce::juce_core gives \"${juceModulesDir}\")")
endif()

include_directories (SYSTEM
    "${juceModulesDir}"
    "${juceModulesDir}/juce_audio_processors/format_types/VST3_SDK"
    ${juceLilvDirs})

# JUCE's module sources (juce_core.cpp, ...), which JUCE adds to every target
# that links a module, are JUCE's code too: they compile without warnings.
# Source properties belong to a directory, so this runs at the end of the top
# level, over every directory of the project.
function (tarvex_quiet_juce_sources)
    file (GLOB juceSources "${juceModulesDir}/*/*.cpp" "${juceModulesDir}/*/*.c")

    set (directories "${PROJECT_SOURCE_DIR}")
    set (queue "${PROJECT_SOURCE_DIR}")

    while (queue)
        list (POP_FRONT queue directory)
        get_property (subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        list (APPEND directories ${subdirectories})
        list (APPEND queue ${subdirectories})
    endwhile()

    set_source_files_properties (${juceSources} DIRECTORY ${directories} PROPERTIES COMPILE_OPTIONS "-w")
endfunction()
