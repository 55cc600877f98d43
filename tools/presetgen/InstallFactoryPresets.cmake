# Installs the built factory preset files into the folder the plug-in reads:
#   <user application data>/Velmornad/Tarvex/Factory Presets
# Runs at install time. The user application data folder is found as JUCE's
# File::userApplicationDataDirectory finds it on Linux: an XDG_CONFIG_HOME line
# in ~/.config/user-dirs.dirs naming an existing folder, else ~/.config.
# Input: TARVEX_FACTORY_PRESET_DIR, the built "Factory Presets" folder.
# The installed folder is replaced as a whole (the plug-in never writes there);
# "User Presets" beside it is left alone.

if (NOT TARVEX_FACTORY_PRESET_DIR OR NOT IS_DIRECTORY "${TARVEX_FACTORY_PRESET_DIR}")
    message (FATAL_ERROR "Factory presets are not built (${TARVEX_FACTORY_PRESET_DIR}); build the project first")
endif()

set (home "$ENV{HOME}")

if (NOT home OR NOT IS_ABSOLUTE "${home}")
    message (FATAL_ERROR "HOME is not set to a folder: cannot find where to install the factory presets")
endif()

set (appData "${home}/.config")
set (userDirs "${home}/.config/user-dirs.dirs")

if (EXISTS "${userDirs}")
    file (STRINGS "${userDirs}" userDirLines)

    foreach (line IN LISTS userDirLines)
        string (REGEX REPLACE "^[ \t]+" "" line "${line}")

        if (line MATCHES "^XDG_CONFIG_HOME" AND line MATCHES "=")
            string (REPLACE "$HOME" "${home}" line "${line}")
            string (REGEX REPLACE "^[^=]*=" "" folder "${line}")
            string (STRIP "${folder}" folder)
            string (REGEX REPLACE "^[\"']" "" folder "${folder}")
            string (REGEX REPLACE "[\"']$" "" folder "${folder}")

            if (IS_ABSOLUTE "${folder}" AND IS_DIRECTORY "${folder}")
                set (appData "${folder}")
                break()
            endif()
        endif()
    endforeach()
endif()

set (destination "${appData}/Velmornad/Tarvex/Factory Presets")
set (staged "$ENV{DESTDIR}${destination}")

if (IS_DIRECTORY "${staged}")
    file (REMOVE_RECURSE "${staged}")
endif()

file (GLOB categoryFolders LIST_DIRECTORIES true "${TARVEX_FACTORY_PRESET_DIR}/*")

foreach (category IN LISTS categoryFolders)
    if (IS_DIRECTORY "${category}")
        file (INSTALL "${category}"
              DESTINATION "${destination}"
              FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
              DIR_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()

message (STATUS "Factory presets installed to: ${destination}")
