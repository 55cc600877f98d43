# Two changes to JUCE 7.0.5's LV2 wrapper (juce_LV2_Client.cpp), compiled
# from a copy in the build tree instead of JUCE's own file:
#
# - A patch:Get on the control input (jalv sends one when its controls open)
#   is answered with every parameter's value as patch:Set messages, the way
#   the wrapper already sends values that changed. JUCE's wrapper ignores it.
# - The UI states the editor's size as its window's base size
#   (WM_NORMAL_HINTS) after every resize. suil, through which jalv and Ardour
#   embed the window, takes the base size as the UI's natural size and
#   otherwise keeps the size the window had when it opened, so the host's
#   window grew with the editor but never shrank back. No minimum size:
#   suil's GTK 2 wrapper (Ardour's) fixes its widget's size request at the
#   minimum it finds when the window maps, and resizes the UI to no less than
#   it, so Ardour's window kept its first size and cut the larger view off.
#
# Input: juceModulesDir, TARVEX_PATCHED_JUCE_DIR. Output: TARVEX_PATCHED_LV2_CLIENT,
# the copy to compile in place of juce_audio_plugin_client_LV2.cpp (which only
# includes the original).

include ("${CMAKE_CURRENT_LIST_DIR}/PatchJuceFile.cmake")

set (TARVEX_PATCHED_LV2_CLIENT "${TARVEX_PATCHED_JUCE_DIR}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp")

tarvex_patch_juce_file ("juce_audio_plugin_client/LV2/juce_LV2_Client.cpp"
    "patch:Get unanswered and host windows that do not follow the editor, in JUCE 7.0.5's LV2 wrapper"

# ParameterStorage: every value marked to be sent.
[=[
    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };
]=]
[=[
    // Marks every parameter's current value to be sent to the host (the
    // answer to a patch:Get). Lock-free, for the audio thread.
    void markAllValuesForSending() noexcept
    {
        for (size_t i = 0; i < indexToUridMap.size(); ++i)
            if (auto* param = legacyParameters.getParamForIndex ((int) i))
                stateCache.setValueAndBits (i, param->getValue(), newClientValue);
    }

    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };
]=]

# run(): a patch:Get among the input events.
"            patchSetHelper.processPatchSet (event, Callback { *this });\n"
[=[
            patchSetHelper.processPatchSet (event, Callback { *this });

            if (event->body.size >= sizeof (LV2_Atom_Object_Body)
                && lv2_atom_forge_is_object_type (ports.forge.get(), event->body.type)
                && reinterpret_cast<const LV2_Atom_Object_Body*> (event + 1)->otype == mLV2_PATCH__Get)
                parameters.markAllValuesForSending();
]=]

"    X (LV2_PATCH__Set)\n"
"    X (LV2_PATCH__Get)\n    X (LV2_PATCH__Set)\n"

# LV2UIInstance: the size hints after every resize.
[=[
            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });
        }
    }
]=]
[=[
            editor->setBoundsConstrained ({ localArea.getWidth(), localArea.getHeight() });
        }

        updateSizeHints();
    }

    // The editor's size as the window's base size: suil takes it as the
    // UI's natural size, so the host's window follows the editor both ways.
    // Never a minimum size, which suil's GTK 2 wrapper holds on to for the
    // life of the window. JUCE's own bounds change rewrites the hints
    // without it, so this runs after every resize.
    void updateSizeHints()
    {
       #if JUCE_LINUX || JUCE_BSD
        auto* peer = getPeer();

        if (editor == nullptr || peer == nullptr)
            return;

        const auto scale = peer->getPlatformScaleFactor();
        const auto size = getSizeToContainChild();
        const auto width = jmax (1, roundToInt (size.getWidth() * scale));
        const auto height = jmax (1, roundToInt (size.getHeight() * scale));
        auto* display = XWindowSystem::getInstance()->getDisplay();
        auto* x11 = X11Symbols::getInstance();

        XWindowSystemUtilities::ScopedXLock xLock;

        if (auto* hints = x11->xAllocSizeHints())
        {
            hints->flags = PBaseSize;
            hints->base_width = width;
            hints->base_height = height;
            x11->xSetWMNormalHints (display, (::Window) peer->getNativeHandle(), hints);
            x11->xFree (hints);
            x11->xFlush (display); // the host reads them through a connection of its own
        }
       #endif
    }
]=]

"        setSize (bounds.getWidth(), bounds.getHeight());\n        repaint();\n"
"        setSize (bounds.getWidth(), bounds.getHeight());\n        updateSizeHints();\n        repaint();\n")
