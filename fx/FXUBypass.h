/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"

/** The empty unit: no parameters, frames pass unchanged. */
class FXUBypass final : public FXUnit
{
public:
    static constexpr FXUnitDescription description { "EMPTY", 0 };

    FXUBypass() noexcept : FXUnit (description) {}

    float getParameter (int) override { return 0.0f; }
    void setParameter (int, float) override {}
    void snapParameters() override {}
    void process (SimdFloat4*, int) override {}
};
