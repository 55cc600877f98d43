/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Checks of a unit's parameter tables that every unit's tests share.
*/

#pragma once

#include <fx/FXUnit.h>

#include <gtest/gtest.h>

/** An index the unit does not have: no name and no label, 0 as its default and its value. */
inline void expectNoParameterAt (FXUnit& unit, int index)
{
    SCOPED_TRACE (::testing::Message() << "parameter index " << index);
    EXPECT_STREQ (unit.getParameterName (index), "");
    EXPECT_STREQ (unit.getParameterLabel (index), "");
    EXPECT_EQ (unit.getDefaultValue (index), 0.0f);
    EXPECT_EQ (unit.getParameter (index), 0.0f);
}
