/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SimdFloat4.h"
#include "FXUnitDescription.h"

/** Effect unit type id: 0 is the empty unit, 1..18 the effect units. */
using FXType = int;

/**
    The interface of every effect unit.

    A unit processes 4-lane frames in place (lane 0 left, lane 1 right, lanes
    2 and 3 zero in the audio path). Parameter values crossing the interface
    are normalised to 0..1; a unit has up to six parameters, indices 0..5.
    setParameter is called every block for every index below getNumParameters,
    so a unit treats an unchanged value as no change.

    Each rack slot owns one instance of every unit type and runs the selected
    one; the editor keeps instances of its own that are never processed.

    A unit's large buffers (delay lines, rings) exist only while its buffers
    are on. A new unit has them on and makes them in initialise; a rack turns
    them off before initialise and on when a slot selects the unit, on the
    selecting thread, before the audio thread can run it.
*/
class FXUnit
{
public:
    /** The unit's descriptive answers come from its table (which outlives it). */
    explicit FXUnit (const FXUnitDescription& table) noexcept : description (&table) {}

    virtual ~FXUnit() = default;

    /** Live values := defaults, buffers sized. Called once right after creation. */
    virtual void initialise() {}

    /** Clears signal state; called when a slot switches to the unit and by prepareToPlay. */
    virtual void reset() {}

    /** Stores the rate; units also redesign filters and resize buffers here. */
    virtual void setSampleRate (float rate) { sampleRate = rate; }

    virtual int getNumParameters() { return description->numParameters; }

    /** The normalised value (target) of a parameter. */
    virtual float getParameter (int index) = 0;
    virtual void setParameter (int index, float value) = 0;

    /** The default the editor's controls start at. */
    virtual float getDefaultValue (int index) { return description->parameter (index).defaultValue; }
    virtual float getDisplayValue (int index) { return toDisplayValue (index, getParameter (index)); }

    /** Maps a normalised value to display units (Hz, dB, %, ms, deg). */
    virtual float toDisplayValue (int /*index*/, float value) { return value; }

    /** 0 continuous, 2 a choice parameter. */
    virtual int getParameterKind (int index) { return description->parameter (index).kind; }

    virtual const char* getName() { return description->name; }
    virtual const char* getParameterName (int index) { return description->parameter (index).name; }
    virtual const char* getParameterLabel (int index) { return description->parameter (index).label; }

    /** Every ramp ends at its target and derived values follow. */
    virtual void snapParameters() = 0;

    virtual void setBypassed (bool on) { bypassed = on; }
    virtual bool isBypassed() { return bypassed; }

    /** Frames after a reset before the output carries the input, for a unit
        that starts silent; a slot fades the unit in only after them. */
    virtual int getStartupFrames() { return 0; }

    /** Called after reset when the editor marked the slot change (two slots swapped). */
    virtual void startFadeIn() {}

    virtual void process (SimdFloat4* frames, int count) = 0;

    /** Bypassed frames pass unchanged. */
    virtual void processBypassed (SimdFloat4* /*frames*/, int /*count*/) {}

    virtual bool getParameterOption (int /*index*/) { return false; }
    virtual void setParameterOption (int /*index*/, bool /*on*/) {}

    /** True while a unit's tempo parameter follows the host tempo. */
    virtual bool isParameterTempoSynced (int /*index*/) { return false; }

    /** The host angle in radians times the parameter's division factor. */
    virtual void setTempoPhase (double /*phase*/) {}

    /** Sets a synced time or rate from the division's period. */
    virtual void applyTempoSync (int /*index*/, float /*value*/, double /*periodSeconds*/, double /*sampleRate*/) {}

    /** Bounds of the division factor for TempoDivision::fromValueInRange. */
    virtual double getMinSyncDivision() { return 0.0; }
    virtual double getMaxSyncDivision() { return 16.0; }

    float getSampleRate() const noexcept { return sampleRate; }

    /** On: the buffers are made, sized for the unit's rate (setSampleRate
        resizes them from then on); off: they are freed. Nothing happens when
        they already are as asked. Never on the audio thread, and off only
        while the audio thread cannot run the unit. */
    void setBuffersOn (bool on)
    {
        if (on == buffersOn)
            return;

        buffersOn = on;

        if (on)
            makeBuffers();
        else
            freeBuffers();
    }

    bool areBuffersOn() const noexcept { return buffersOn; }

    /** Frames of the host block the rack runs in (at least 1). A parameter
        change glides over at least this many frames, whatever the frame
        count of each process call. */
    void setHostBlockLength (int frames) noexcept { hostBlockFrames = frames > 0 ? frames : 1; }

protected:
    /** Makes the large buffers for the unit's rate; called only while they are on. */
    virtual void makeBuffers() {}
    virtual void freeBuffers() {}

    /** Length of a ramp that takes a new value in over the host block. */
    int blockRampFrames (int count) const noexcept { return count > hostBlockFrames ? count : hostBlockFrames; }

    const FXUnitDescription* description;
    bool bypassed = false;
    float sampleRate = 44100.0f;
    int hostBlockFrames = 1;
    bool buffersOn = true;
};
