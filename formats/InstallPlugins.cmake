# Installs the built VST3, LV2 and Standalone into the current user's folders.
# Runs at install time. Input: TARVEX_ARTEFACT_DIR, the build's artefact folder.

set (home "$ENV{HOME}")

if (NOT home OR NOT IS_ABSOLUTE "${home}")
    message (FATAL_ERROR "HOME is not set to a folder: cannot find where to install the plug-ins")
endif()

if (NOT IS_DIRECTORY "${TARVEX_ARTEFACT_DIR}/VST3/Tarvex.vst3")
    # Single-configuration builds name no configuration; take the only one there is.
    file (GLOB configs LIST_DIRECTORIES true "${TARVEX_ARTEFACT_DIR}/../*")
    foreach (dir IN LISTS configs)
        if (IS_DIRECTORY "${dir}/VST3/Tarvex.vst3")
            set (TARVEX_ARTEFACT_DIR "${dir}")
        endif()
    endforeach()
endif()

if (NOT IS_DIRECTORY "${TARVEX_ARTEFACT_DIR}/VST3/Tarvex.vst3")
    message (FATAL_ERROR "The plug-ins are not built (${TARVEX_ARTEFACT_DIR}); build the project first")
endif()

set (stage "$ENV{DESTDIR}")

foreach (bundle IN ITEMS "VST3/Tarvex.vst3|.vst3" "LV2/Tarvex.lv2|.lv2")
    string (REPLACE "|" ";" parts "${bundle}")
    list (GET parts 0 source)
    list (GET parts 1 folder)
    get_filename_component (name "${source}" NAME)

    # Replace the whole bundle, so no file of an older build lingers in it.
    file (REMOVE_RECURSE "${stage}${home}/${folder}/${name}")
    file (INSTALL "${TARVEX_ARTEFACT_DIR}/${source}" DESTINATION "${home}/${folder}" USE_SOURCE_PERMISSIONS)
endforeach()

file (INSTALL "${TARVEX_ARTEFACT_DIR}/Standalone/Tarvex" DESTINATION "${home}/.local/bin" USE_SOURCE_PERMISSIONS)
