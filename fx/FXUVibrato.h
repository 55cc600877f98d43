/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"

/** Placeholder that passes audio unchanged until the unit's DSP lands. */
class FXUVibrato final : public FXUnit
{
public:
    int getNumParameters() override { return 4; }
    float getParameter (int index) override { return (index >= 0 && index < 4) ? values[index] : 0.0f; }
    void setParameter (int index, float value) override { if (index >= 0 && index < 4) values[index] = value; }
    const char* getName() override { return "Vibrato"; }
    const char* getParameterName (int) override { return ""; }
    void snapParameters() override {}
    void process (SimdFloat4*, int) override {}

private:
    float values[6] {};
};
