/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HostedPlugin.h"

namespace
{
    // Loads VST3 and LV2 plug-ins and sets their channel layout. Both loaders create a format
    // object and pass it to one shared helper, which looks up the descriptions for a file or
    // identifier and makes an instance from the first. A failed load gives a null pointer and a
    // reason in error; a successful one leaves error as it was, so test the pointer and not the
    // string.
    std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format,
                                                            const juce::String& fileOrIdentifier,
                                                            double sampleRate, int blockSize,
                                                            juce::String& error)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, fileOrIdentifier);

        if (found.isEmpty())
        {
            error = "no " + format.getName() + " plug-in found at " + fileOrIdentifier;
            return {};
        }

        juce::String why;
        auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, why);

        if (instance == nullptr)
            error = "the " + format.getName() + " plug-in " + fileOrIdentifier + " could not be loaded"
                  + (why.isNotEmpty() ? ": " + why : juce::String());

        return instance;
    }
}

juce::File HostedPlugin::getDefaultTarvexVST3()
{
   #ifdef TARVEX_BUILT_VST3
    const juce::File built (TARVEX_BUILT_VST3);

    // A VST3 bundle is a folder, so a path that was compiled in but holds no bundle fails this
    // test and the installed copy is tried next.
    if (built.isDirectory())
        return built;
   #endif

    const auto installed = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                               .getChildFile (".vst3/Tarvex.vst3");

    if (installed.isDirectory())
        return installed;

   #ifdef TARVEX_BUILT_VST3
    // With neither bundle present a path is still returned, and loadVST3 then names it in its
    // error.
    return built;
   #else
    return installed;
   #endif
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::loadVST3 (const juce::File& bundle,
                                                                   double sampleRate, int blockSize,
                                                                   juce::String& error)
{
    if (! bundle.exists())
    {
        error = "the VST3 bundle " + bundle.getFullPathName() + " does not exist";
        return {};
    }

    juce::VST3PluginFormat format;
    return instantiate (format, bundle.getFullPathName(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::loadLV2 (const juce::String& uri,
                                                                  const juce::FileSearchPath& extraFolders,
                                                                  double sampleRate, int blockSize,
                                                                  juce::String& error)
{
    juce::LV2PluginFormat format;

    // Called for its effect on the format, not for the list it returns: the bundles in these
    // folders must be known before the URI is looked up below.
    if (extraFolders.getNumPaths() > 0)
        format.searchPathsForPlugins (extraFolders, false, false);

    return instantiate (format, uri, sampleRate, blockSize, error);
}

bool HostedPlugin::setLayout (juce::AudioPluginInstance& instance, int numChannels)
{
    // Any count other than 1 asks for stereo, so 0 or 6 does too.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    return instance.setBusesLayout (layout);
}

int HostedPlugin::getNumBufferChannels (const juce::AudioProcessor& processor)
{
    // processBlock uses one buffer for input and output, so it must hold the larger side: 1 in and
    // 2 out need 2 channels.
    return juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}
