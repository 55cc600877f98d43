/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

/**
    Byte layout of the processor's little-endian state.
      0    94 x float32   normalised values of host parameters 0..93
      376  12 x int32     slot types, rack-major
      424  int32, int32, uint8, int32   reserved zeros (full form only)
      437  int32 compactView, 441 int32 selectedRack, 445 int32 mixLock
      449  float32        Feedback Mode
      453  int32 x 2      category and preset name hashes (with a current preset)
    The first 424 bytes are a preset's body.
*/
namespace StateChunkLayout
{
    constexpr int numValues = 94;
    constexpr int numSlotTypes = 12;
    constexpr int slotTypesOffset = numValues * 4;                    // 376
    constexpr int presetBodySize = slotTypesOffset + numSlotTypes * 4; // 424
    constexpr int reservedSize = 4 + 4 + 1 + 4;                       // 13
    constexpr int compactViewOffset = presetBodySize + reservedSize;  // 437
    constexpr int fullSizeWithoutPreset = compactViewOffset + 4 * 4;  // 453
    constexpr int fullSizeWithPreset = fullSizeWithoutPreset + 8;     // 461
}
