/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    tarvex_editorbench: what the editor costs the host. Prints the time to
    open the editor, the time of a full repaint at scale 1 and 2 and, when a
    display exists (run it under xvfb-run), the repaints and the CPU time of
    an open editor in a window over 10 s in which nothing changes.
    A benchmark, not a test: the figures depend on the machine.
*/

#include "EditorScenes.h"

#include <widgets/ImageHelpers.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#if TARVEX_HAVE_X11
 #include <X11/Xlib.h>
#endif

using namespace EditorScenes;
using Clock = std::chrono::steady_clock;

namespace
{
    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    // Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty.
    // For an even count it returns the upper of the two middle values: with 30 times that is index
    // 15, the 16th smallest.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    // User plus system time of the whole process, all threads included, so only the difference
    // between two calls means anything as a measurement.
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
               + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    void benchOpening (TarvexAudioProcessor& processor)
    {
        std::vector<double> times;

        for (int i = 0; i < 31; ++i)
        {
            const auto start = Clock::now();
            auto editor = std::make_unique<TarvexAudioProcessorEditor> (processor);
            // The time is taken while the editor still exists; its destruction at the end of the
            // pass is not counted.
            times.push_back (millisecondsSince (start));
        }

        const double first = times.front();
        // The first open is reported by itself and must leave the list before the median, which
        // then covers the 30 others.
        times.erase (times.begin());
        std::printf ("open the editor: first %.1f ms (fonts and images loaded), then median %.1f ms (30 opens)\n", first, median (times));

        std::vector<double> withPaint;

        for (int i = 0; i < 10; ++i)
        {
            const auto start = Clock::now();
            auto editor = std::make_unique<TarvexAudioProcessorEditor> (processor);
            // The returned image is dropped; the call is here only to make the editor paint itself
            // in full within the timed span.
            editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            withPaint.push_back (millisecondsSince (start));
        }

        std::printf ("open the editor and paint it whole at scale 1: median %.1f ms (10 opens)\n", median (withPaint));
    }

    void benchRepaint (TarvexAudioProcessor& processor)
    {
        for (bool compact : { false, true })
        {
            for (float scale : { 1.0f, 2.0f })
            {
                // Scale and view are both set before the editor is built. The scale object is
                // declared first, so it is destroyed after the editor.
                ScopedForcedDisplayScale forced (scale);
                processor.compactView = compact ? 1 : 0;
                TarvexAudioProcessorEditor editor (processor);
                tick (editor, 2);
                editor.createComponentSnapshot (editor.getLocalBounds(), true, scale); // warm caches

                std::vector<double> times;

                for (int i = 0; i < 20; ++i)
                {
                    const auto start = Clock::now();
                    editor.createComponentSnapshot (editor.getLocalBounds(), true, scale);
                    times.push_back (millisecondsSince (start));
                }

                std::printf ("full repaint, %s view at scale %.0f: median %.2f ms (20 repaints)\n",
                             compact ? "compact" : "full", scale, median (times));
            }
        }

        // The processor is shared with the benchmarks that follow, so they get the full view
        // again.
        processor.compactView = 0;
    }

    void benchPoll (TarvexAudioProcessor& processor)
    {
        TarvexAudioProcessorEditor editor (processor);
        tick (editor, 2);
        const int ticks = 10000;
        const double cpuBefore = cpuSeconds();
        const auto start = Clock::now();
        // Runs the polls back to back instead of waiting for the timer, so the total divided by
        // the count is the cost of one poll.
        tick (editor, ticks);
        const double perTick = millisecondsSince (start) / ticks;
        const double cpuPerTick = (cpuSeconds() - cpuBefore) * 1000.0 / ticks;
        // Both per-tick values are in milliseconds. The share of a core is CPU time per tick over
        // the timer interval: 0.03 ms every 60 ms would be 0.05 %.
        std::printf ("the 60 ms poll with nothing to change: %.2f us per tick (CPU %.2f us) = %.4f %% of one core\n",
                     perTick * 1000.0, cpuPerTick * 1000.0, 100.0 * cpuPerTick / TarvexAudioProcessorEditor::timerIntervalMs);
    }

    /** A window's content that counts how often the window is painted. */
    class CountingHolder : public juce::Component
    {
    public:
        // The content is only referenced, not owned, and has to outlive its time as a child here.
        explicit CountingHolder (juce::Component& content)
        {
            addAndMakeVisible (content);
            setSize (content.getWidth(), content.getHeight());
        }

        void paint (juce::Graphics&) override { ++paints; }

        int paints = 0;
    };

    /** Lets the window settle, then measures the paints and the CPU time over
        a period of the message loop (which runs once: JUCE cannot restart it). */
    class IdleMeasurement : public juce::Timer
    {
    public:
        // The timer starts here, but its callbacks arrive only once the message loop runs. The
        // holder must outlive this object.
        IdleMeasurement (CountingHolder& h, int settleMs, int measureMs) : holder (h), settle (settleMs), measure (measureMs)
        {
            startTimer (settle);
        }

        // Called twice: the first call ends the settling time and starts the measurement, the
        // second stores the results and ends the loop.
        void timerCallback() override
        {
            if (! measuring)
            {
                measuring = true;
                // Drops the paints counted while the window was opening and settling.
                holder.paints = 0;
                cpuStart = cpuSeconds();
                start = Clock::now();
                startTimer (measure);
                return;
            }

            stopTimer();
            // Uses the elapsed time really measured, as a timer callback can come later than
            // asked.
            wallSeconds = millisecondsSince (start) * 0.001;
            cpu = cpuSeconds() - cpuStart;
            paints = holder.paints;
            // Makes runDispatchLoop() in benchIdle return; the public results are valid only from
            // then on.
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }

        double wallSeconds = 0.0, cpu = 0.0;
        int paints = 0;

    private:
        CountingHolder& holder;
        int settle, measure;
        bool measuring = false;
        double cpuStart = 0.0;
        Clock::time_point start;
    };

    void benchIdle (TarvexAudioProcessor& processor, bool withEditor)
    {
        // Without a display no window can be opened, so this part is skipped and the figures
        // already printed stand.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::printf ("idle editor: no display; run under xvfb-run for these figures\n");
            return;
        }

        // Built in both modes, because the empty window takes its size from the editor.
        auto editor = std::make_unique<TarvexAudioProcessorEditor> (processor);
        juce::Component empty;
        empty.setSize (editor->getWidth(), editor->getHeight());
        CountingHolder holder (withEditor ? static_cast<juce::Component&> (*editor) : empty);
        holder.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        holder.setVisible (true);

        IdleMeasurement idle (holder, 1500, 10000); // mapped and first paints done after 1.5 s
        // Blocks until the second timer callback, about 11.5 s with these settings.
        juce::MessageManager::getInstance()->runDispatchLoop();

        std::printf ("%s over %.1f s: %d repaints, CPU %.3f s = %.3f %% of one core\n",
                     withEditor ? "idle editor in a window" : "empty window of that size (JUCE's own idle cost)",
                     idle.wallSeconds, idle.paints, idle.cpu, 100.0 * idle.cpu / idle.wallSeconds);

        holder.removeFromDesktop();
        // Detaches the editor while both objects are alive. With the empty content the editor is
        // not a child, and the call does nothing.
        holder.removeChildComponent (editor.get());
    }

   #if TARVEX_HAVE_X11
    // Xlib's default handler ends the process on a protocol error; this one lets the run go on.
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
   #endif
}

int main (int argc, char** argv)
{
   #if TARVEX_HAVE_X11
    // Has to come before any other Xlib call in the process.
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    if (! isolateHome())
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    TarvexAudioProcessor processor;
    dressProcessor (processor, mockupUnits(), false, 1);

    // Must stay first: its first open is meant to include loading fonts and images, which any
    // earlier editor would already have done.
    benchOpening (processor);
    benchRepaint (processor);
    benchPoll (processor);
    const bool withEditor = argc < 2 || juce::String (argv[1]) != "--empty-window";
    // Must stay last, and handles one kind of window per run, since the message loop cannot be
    // started again. Comparing the editor with the empty window therefore takes two runs of the
    // program.
    benchIdle (processor, withEditor);
    return 0;
}
