# Test of the factory preset install rule: installs the "FactoryPresets"
# component into a temporary home folder (never the real one) and checks the
# files, their headers and the folder the plug-in reads.
# Input: BUILD_DIR (the build tree), WORK_DIR (a scratch folder of the test).

function (fail why)
    message (FATAL_ERROR "FAILED: ${why}")
endfunction()

function (install_into home)
    execute_process (
        COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR "HOME=${home}"
                "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component FactoryPresets
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if (NOT result EQUAL 0)
        fail ("install into ${home} failed: ${output}")
    endif()
endfunction()

function (expect_preset_file path)
    if (NOT EXISTS "${path}")
        fail ("missing ${path}")
    endif()

    file (SIZE "${path}" size)
    if (NOT size EQUAL 440)
        fail ("${path} is ${size} bytes, not 440")
    endif()

    # 'Velm', 'Vudu' (little-endian words), version 0x01000000, total size 440.
    file (READ "${path}" header LIMIT 16 HEX)
    if (NOT header STREQUAL "6d6c65567564755600000001b8010000")
        fail ("${path} has the header ${header}")
    endif()
endfunction()

# The built files must be there first.
execute_process (
    COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target tarvex_factory_presets
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if (NOT result EQUAL 0)
    fail ("building the factory presets failed: ${output}")
endif()

file (REMOVE_RECURSE "${WORK_DIR}")

# 1. Default location: ~/.config. A stale factory preset goes, a user preset stays.
set (home "${WORK_DIR}/home")
set (root "${home}/.config/Velmornad/Tarvex")
file (WRITE "${root}/Factory Presets/99_Old/01_Gone.tarvexpreset" "old")
file (WRITE "${root}/User Presets/Mine.tarvexpreset" "mine")

install_into ("${home}")

expect_preset_file ("${root}/Factory Presets/01_Basic/05_4th.tarvexpreset")

if (EXISTS "${root}/Factory Presets/99_Old")
    fail ("a factory preset of an earlier install was left behind")
endif()

if (NOT EXISTS "${root}/User Presets/Mine.tarvexpreset")
    fail ("the install touched the user's presets")
endif()

# 2. A config folder named in ~/.config/user-dirs.dirs, as JUCE reads it.
set (home "${WORK_DIR}/home2")
file (MAKE_DIRECTORY "${home}/settings")
file (WRITE "${home}/.config/user-dirs.dirs" "# test\nXDG_CONFIG_HOME=\"$HOME/settings\"\n")

install_into ("${home}")

expect_preset_file ("${home}/settings/Velmornad/Tarvex/Factory Presets/01_Basic/05_4th.tarvexpreset")

if (EXISTS "${home}/.config/Velmornad")
    fail ("installed into ~/.config although user-dirs.dirs names another folder")
endif()

file (REMOVE_RECURSE "${WORK_DIR}")
