/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "SimdMath.h"

/**
    What the main delay runs inside its feedback path (the Loop rack): one
    frame at a time, in place.
*/
class FeedbackInsert
{
public:
    virtual ~FeedbackInsert() = default;

    virtual void processFeedbackFrame (SimdFloat4& frame) noexcept = 0;
};
