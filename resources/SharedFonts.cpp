/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "SharedFonts.h"

#include <memory>

namespace
{
    int useCount = 0;
    std::unique_ptr<SharedFonts> holder;
}

SharedFonts::SharedFonts (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont)
    : first (std::move (firstFont)),
      second (std::move (secondFont)),
      third (std::move (thirdFont))
{
}

SharedFonts* SharedFonts::getOrCreate (juce::Font firstFont, juce::Font secondFont, juce::Font thirdFont)
{
    // Counted before the holder is looked at, so a caller handed an existing holder counts too and
    // owes its own release.
    ++useCount;

    if (holder == nullptr)
        holder = std::make_unique<SharedFonts> (std::move (firstFont), std::move (secondFont), std::move (thirdFont));

    return holder.get();
}

void SharedFonts::release()
{
    jassert (useCount > 0);

    // Without this return an extra release would leave -1, the next getOrCreate 0 and its release
    // -1 again, so the holder would outlive its last user.
    if (useCount <= 0)
        return;

    if (--useCount == 0)
        holder.reset();
}

SharedFonts* SharedFonts::get()
{
    return holder.get();
}

int SharedFonts::getUseCount()
{
    return useCount;
}
