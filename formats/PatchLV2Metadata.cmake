# Mends the dsp.ttl that JUCE 7.0.5's LV2 helper writes into the bundle, which
# has no option for these: the plug-in is declared a delay (lv2:DelayPlugin, a
# subclass of lv2:Plugin, so hosts list it with the delays), and the maintainer
# gets no e-mail address, since the company gives none (JUCE writes an empty
# "<>", which hosts resolve to dsp.ttl itself). Runs after every link of the
# LV2 target. Input: TTL, the path of dsp.ttl.

if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "The LV2 helper wrote no ${TTL}")
endif()

file (READ "${TTL}" ttl)

# Run twice on one file (a relink without a new helper run), it changes nothing.
if (ttl MATCHES "lv2:DelayPlugin")
    return()
endif()

function (replace_once from to)
    string (FIND "${ttl}" "${from}" at)

    if (at EQUAL -1)
        message (FATAL_ERROR "${TTL} no longer has the line \"${from}\" that the build replaces; "
                             "the JUCE LV2 helper has changed: check formats/PatchLV2Metadata.cmake")
    endif()

    string (REPLACE "${from}" "${to}" result "${ttl}")
    set (ttl "${result}" PARENT_SCOPE)
endfunction()

replace_once ("\ta lv2:Plugin ;\n\tdoap:name" "\ta lv2:DelayPlugin ;\n\tdoap:name")
replace_once ("\t\tfoaf:mbox <> ;\n" "")

if (ttl MATCHES "<>")
    message (FATAL_ERROR "${TTL} still has an empty URI \"<>\"")
endif()

file (WRITE "${TTL}" "${ttl}")
