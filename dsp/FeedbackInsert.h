/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "SimdFloat4.h"

/**
    What the main delay runs inside its feedback path (the Loop rack), in
    place: one frame at a time, or a run of frames when none of them depends
    on another through the delay.
*/
class FeedbackInsert
{
public:
    virtual ~FeedbackInsert() = default;

    virtual void processFeedbackFrame (SimdFloat4& frame) noexcept = 0;

    /** The same output as processFeedbackFrame on each frame in turn. */
    virtual void processFeedbackFrames (SimdFloat4* frames, int count) noexcept = 0;
};
