/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "HostedEditorWindow.h"
#include "XSession.h"

#include <unistd.h>

namespace PL = ParameterLayout;

namespace
{
    constexpr const char* tarvexLV2Uri = "https://velmornad.invalid/plugins/tarvex";
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** The plug-in's own state out of JUCE's LV2 host state: the Turtle text
        holds it as base64 under the wrapper's "StateString" property. */
    bool readLV2Chunk (juce::AudioPluginInstance& instance, juce::MemoryBlock& chunk)
    {
        juce::MemoryBlock blob;
        instance.getStateInformation (blob);
        const auto text = blob.toString();
        const int key = text.indexOf ("StateString");

        if (key < 0)
            return false;

        const auto afterKey = text.substring (key);
        const int open = afterKey.indexOfChar ('"');

        if (open < 0)
            return false;

        auto body = afterKey.substring (open).trimCharactersAtStart ("\"");
        body = body.upToFirstOccurrenceOf ("\"", false, false).removeCharacters (" \t\r\n");
        chunk.reset();
        return chunk.fromBase64Encoding (body);
    }

    /** A hosted parameter by Tarvex index: VST3 by the ID its wrapper derives,
        LV2 by the parameter ID at the end of its URI. */
    juce::AudioProcessorParameter* findTarvexParameter (juce::AudioPluginInstance& instance, int index)
    {
        int hostIndex = -1;

        if (auto* p = TarvexHostState::findParameter (instance, PL::parameterId (index), hostIndex))
            return p;

        const juce::String id (PL::parameterId (index));

        for (auto* p : instance.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID().fromLastOccurrenceOf (":", false, false) == id
                    || hosted->getParameterID().fromLastOccurrenceOf ("#", false, false) == id)
                    return p;

        return nullptr;
    }
}

/** The host's top-level window: a plain window with the window manager's
    frame (when there is one) and the host's editor component as content. */
class HostedEditorWindow::TopLevel : public juce::DocumentWindow
{
public:
    explicit TopLevel (juce::Component& content)
        : DocumentWindow ("Tarvex window test", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        setContentNonOwned (&content, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
        toFront (true);
    }

    void closeButtonPressed() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevel)
};

/** The host's audio: blocks of silence at the rate a sound card would ask
    for them, on a thread of their own, as long as the window test runs. A
    host learns some of the editor's changes only from the audio it renders
    (the LV2 sends parameter changes with its output). */
class HostedEditorWindow::AudioThread : public juce::Thread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p)
        : Thread ("window test audio"),
          plugin (p),
          playHead (sampleRate, 120.0),
          buffer (juce::jmax (2, HostedPlugin::getNumBufferChannels (p)), blockSize)
    {
        playHead.setPlaying (false);
        plugin.setPlayHead (&playHead);
        startThread();
    }

    ~AudioThread() override
    {
        stopThread (2000);
        plugin.setPlayHead (nullptr);
    }

    void run() override
    {
        const double blockMs = 1000.0 * blockSize / sampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            buffer.clear();
            midi.clear();
            plugin.processBlock (buffer, midi);
            playHead.advance (blockSize);

            next += blockMs;
            const auto ahead = next - juce::Time::getMillisecondCounterHiRes();

            if (ahead > 0)
                wait (juce::jmax (1, (int) ahead));
        }
    }

private:
    juce::AudioPluginInstance& plugin;
    TransportPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

HostedEditorWindow::HostedEditorWindow() = default;

HostedEditorWindow::~HostedEditorWindow()
{
    closeEditor();

    for (auto* p : parameters)
        if (p != nullptr)
            p->removeListener (this);

    audio.reset();

    if (instance != nullptr)
        instance->releaseResources();

    instance.reset();
    XSession::pump (50);
}

bool HostedEditorWindow::open (Format format, juce::String& error)
{
    if (format == Format::vst3)
        instance = HostedPlugin::loadVST3 (juce::File (TARVEX_BUILT_VST3), sampleRate, blockSize, error);
    else
        instance = HostedPlugin::loadLV2 (tarvexLV2Uri, juce::FileSearchPath (TARVEX_BUILT_LV2_DIR),
                                          sampleRate, blockSize, error);

    if (instance == nullptr)
        return false;

    HostedPlugin::setLayout (*instance, 2);
    instance->prepareToPlay (sampleRate, blockSize);
    audio = std::make_unique<AudioThread> (*instance);

    parameters.assign (PL::numParameters, nullptr);
    openGestures.assign (PL::numParameters, 0);
    tarvexIndexByHostIndex.assign ((size_t) instance->getParameters().size(), -1);

    for (int i = 0; i < PL::numParameters; ++i)
    {
        auto* p = findTarvexParameter (*instance, i);

        if (p == nullptr)
        {
            error = "the host has no parameter " + juce::String (PL::parameterId (i));
            return false;
        }

        parameters[(size_t) i] = p;

        if (juce::isPositiveAndBelow (p->getParameterIndex(), (int) tarvexIndexByHostIndex.size()))
            tarvexIndexByHostIndex[(size_t) p->getParameterIndex()] = i;

        p->addListener (this);
    }

    editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in gave no editor";
        return false;
    }

    window = std::make_unique<TopLevel> (*editor);

    const bool shown = XSession::pumpUntil ([this]
    {
        const auto plugin = getPluginWindow();
        return plugin != 0 && XSession::isViewable (plugin);
    }, 10000);

    if (! shown)
    {
        error = "the plug-in's window did not appear inside the host's window";
        return false;
    }

    // Wait for the first paint (a window may show black for a moment after
    // it is mapped), then let the editor's first timer ticks happen.
    if (! XSession::pumpUntil ([this] { return XSession::countColours (snapshot()) > 16; }, 5000))
    {
        error = "the plug-in's window was not drawn";
        return false;
    }

    XSession::pump (200);
    return true;
}

void HostedEditorWindow::closeEditor()
{
    if (window != nullptr)
    {
        window->clearContentComponent();
        window.reset();
    }

    editor.reset();
    XSession::pump (50);
}

juce::Rectangle<int> HostedEditorWindow::getEditorSize() const
{
    return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int>();
}

unsigned long HostedEditorWindow::getTopLevelWindow() const
{
    if (window != nullptr)
        if (auto* peer = window->getPeer())
            return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    return 0;
}

unsigned long HostedEditorWindow::getPluginWindow() const
{
    const auto top = getTopLevelWindow();

    if (top == 0 || editor == nullptr)
        return 0;

    // The deepest mapped window of the editor's size: the plug-in's own
    // (the host wraps it in an embedding window of the same size).
    unsigned long found = 0;

    for (auto w : XSession::getDescendants (top))
    {
        const auto area = XSession::getScreenBounds (w);

        if (area.getWidth() == editor->getWidth() && area.getHeight() == editor->getHeight() && XSession::isViewable (w))
            found = w;
    }

    return found;
}

juce::Rectangle<int> HostedEditorWindow::getEditorScreenBounds() const
{
    if (const auto plugin = getPluginWindow())
        return XSession::getScreenBounds (plugin);

    const auto top = getTopLevelWindow();

    if (top == 0)
        return {};

    const auto offset = window->getLocalPoint (editor.get(), juce::Point<int>());
    return getEditorSize() + XSession::getScreenBounds (top).getPosition() + offset;
}

juce::Point<int> HostedEditorWindow::toScreen (juce::Point<int> editorPoint) const
{
    return getEditorScreenBounds().getPosition() + editorPoint;
}

bool HostedEditorWindow::waitForEditorSize (int width, int height, int timeoutMilliseconds)
{
    return XSession::pumpUntil ([this, width, height]
    {
        return getEditorSize().getWidth() == width && getEditorSize().getHeight() == height;
    }, timeoutMilliseconds);
}

juce::Rectangle<int> HostedEditorWindow::waitForPopupMenu (int timeoutMilliseconds) const
{
    // A window of this process outside the host's window.
    auto findPopup = [this]
    {
        auto ours = XSession::getDescendants (getTopLevelWindow());
        ours.add (getTopLevelWindow());

        for (auto w : XSession::findWindowsOfProcess ((int) getpid()))
            if (! ours.contains (w))
                if (const auto area = XSession::getScreenBounds (w); ! area.isEmpty())
                    return area;

        return juce::Rectangle<int>();
    };

    // It must have appeared and stayed in place for 100 ms (a menu may be
    // moved or resized just after it is shown), so that a click lands where
    // the test computed.
    juce::Rectangle<int> area;

    XSession::pumpUntil ([&]
    {
        const auto before = findPopup();
        XSession::pump (100);
        area = findPopup();
        return ! area.isEmpty() && area == before;
    }, timeoutMilliseconds);

    return area == findPopup() ? area : juce::Rectangle<int>();
}

float HostedEditorWindow::getParameter (int index) const
{
    jassert (juce::isPositiveAndBelow (index, (int) parameters.size()));
    return parameters[(size_t) index]->getValue();
}

bool HostedEditorWindow::readState (StateChunk& state)
{
    juce::MemoryBlock chunk;

    if (instance->getPluginDescription().pluginFormatName == "LV2")
    {
        if (! readLV2Chunk (*instance, chunk))
            return false;
    }
    else if (! TarvexHostState::readChunkBytes (*instance, chunk))
    {
        return false;
    }

    state = StateChunk::decode (chunk.getData(), (int) chunk.getSize(), false);
    return chunk.getSize() >= 453;
}

int HostedEditorWindow::getOpenGestures() const
{
    int open = 0;

    for (auto n : openGestures)
        open += n;

    return open;
}

juce::Array<int> HostedEditorWindow::getWrittenParameters() const
{
    juce::Array<int> written;

    for (const auto& e : events)
        if (e.kind == HostEvent::value)
            written.addIfNotAlreadyThere (e.index);

    return written;
}

juce::Image HostedEditorWindow::snapshot() const
{
    return XSession::capture (getEditorScreenBounds());
}

juce::File HostedEditorWindow::saveSnapshot (const juce::String& name) const
{
    return XSession::saveShot (snapshot(), name);
}

int HostedEditorWindow::tarvexIndexOf (int hostIndex) const
{
    return juce::isPositiveAndBelow (hostIndex, (int) tarvexIndexByHostIndex.size())
               ? tarvexIndexByHostIndex[(size_t) hostIndex]
               : -1;
}

void HostedEditorWindow::parameterValueChanged (int parameterIndex, float newValue)
{
    const int index = tarvexIndexOf (parameterIndex);

    // Only what arrives on the message thread is recorded (the editor's
    // writes through the VST3); the LV2 host reports values from the audio
    // thread, where the test reads no events but the values themselves.
    if (index >= 0 && juce::MessageManager::getInstance()->isThisTheMessageThread())
        events.push_back ({ HostEvent::value, index, newValue });
}

void HostedEditorWindow::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const int index = tarvexIndexOf (parameterIndex);

    if (index < 0)
        return;

    openGestures[(size_t) index] += gestureIsStarting ? 1 : -1;
    events.push_back ({ gestureIsStarting ? HostEvent::begin : HostEvent::end, index, 0.0f });
}
