# Mends the dsp.ttl and manifest.ttl that JUCE 7.0.5's LV2 helper writes into
# the bundle, which has no option for these: the plug-in is declared a delay
# (lv2:DelayPlugin, a subclass of lv2:Plugin, so hosts list it with the
# delays); the maintainer gets no e-mail address, since the company gives none
# (JUCE writes an empty "<>", which hosts resolve to dsp.ttl itself); and the
# manifest says, as ui.ttl does, that the user cannot resize the editor's
# window: hosts read only the manifest's lines about the UI (jalv and Ardour
# do not load ui.ttl), took the window to be resizable and kept it at its
# largest size when the editor shrank. Runs after every link of the LV2
# target. Input: TTL, the path of dsp.ttl (manifest.ttl and ui.ttl are beside it).

if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "The LV2 helper wrote no ${TTL}")
endif()

file (READ "${TTL}" ttl)

function (replace_once from to)
    string (FIND "${ttl}" "${from}" at)

    if (at EQUAL -1)
        message (FATAL_ERROR "${TTL} no longer has the line \"${from}\" that the build replaces; "
                             "the JUCE LV2 helper has changed: check formats/PatchLV2Metadata.cmake")
    endif()

    string (REPLACE "${from}" "${to}" result "${ttl}")
    set (ttl "${result}" PARENT_SCOPE)
endfunction()

# Run twice on one file (a relink without a new helper run), it changes nothing.
if (NOT ttl MATCHES "lv2:DelayPlugin")
    replace_once ("\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:DelayPlugin ;\n\tdoap:name")
    replace_once ("\t\tfoaf:mbox <> ;\n" "")

    if (ttl MATCHES "<>")
        message (FATAL_ERROR "${TTL} still has an empty URI \"<>\"")
    endif()

    file (WRITE "${TTL}" "${ttl}")
endif()

get_filename_component (bundle "${TTL}" DIRECTORY)
file (READ "${bundle}/ui.ttl" uiTtl)

if (NOT uiTtl MATCHES "\tlv2:optionalFeature\n\t\tui:noUserResize ,")
    message (FATAL_ERROR "${bundle}/ui.ttl no longer declares ui:noUserResize: check formats/PatchLV2Metadata.cmake")
endif()

set (TTL "${bundle}/manifest.ttl")
file (READ "${TTL}" ttl)

if (NOT ttl MATCHES "ui:noUserResize")
    replace_once ("\ta ui:X11UI ;\n\tlv2:binary <libTarvex.so> ;\n"
                  "\ta ui:X11UI ;\n\tlv2:binary <libTarvex.so> ;\n\tlv2:optionalFeature ui:noUserResize ;\n")
    file (WRITE "${TTL}" "${ttl}")
endif()
