/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "SceneImages.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace RenderScenes
{
    namespace
    {
        // Component has virtual functions, so typeid gives the class of the actual object, not
        // Component.
        juce::String classNameOf (const juce::Component& c)
        {
            const char* mangled = typeid (c).name();
            int status = 0;
            char* demangled = abi::__cxa_demangle (mangled, nullptr, nullptr, &status);
            // Falls back to the mangled name when demangling fails. The text is copied into the
            // String before the buffer, which __cxa_demangle allocates with malloc, is freed.
            const juce::String name (status == 0 && demangled != nullptr ? demangled : mangled);
            std::free (demangled);
            return name;
        }

        // Walks the tree depth first, so a component comes before its children. Skipping a
        // component that is hidden or outside area skips its whole subtree.
        void collectRegions (juce::Component& c, juce::Component& root, juce::Rectangle<int> area, std::vector<Region>& regions)
        {
            for (auto* child : c.getChildren())
            {
                if (! child->isVisible())
                    continue;

                const auto shown = root.getLocalArea (child, child->getLocalBounds()).getIntersection (area);

                if (shown.isEmpty())
                    continue;

                // Moves the origin to area's corner: with area at (100, 50), a part at (110, 70)
                // is placed at (10, 20).
                const auto place = shown - area.getPosition();
                regions.push_back ({ classNameOf (*child) + " at " + juce::String (place.getX()) + "," + juce::String (place.getY()), place });
                collectRegions (*child, root, area, regions);
            }
        }
    }

    // The root itself is not in the list, just what lies below it.
    std::vector<Region> componentRegions (juce::Component& root, juce::Rectangle<int> area)
    {
        std::vector<Region> regions;
        collectRegions (root, root, area, regions);
        return regions;
    }

    juce::Image snapshot (juce::Component& c, juce::Rectangle<int> area, float scale)
    {
        return c.createComponentSnapshot (area, true, scale);
    }

    juce::Image flattened (const juce::Image& image)
    {
        // An RGB image is handed back as it is, sharing its pixels with the argument.
        if (image.getFormat() == juce::Image::RGB)
            return image;

        // Cleared to black on creation, which is what shows through transparent parts.
        juce::Image rgb (juce::Image::RGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (rgb);
        g.drawImageAt (image, 0, 0);
        return rgb;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // FileOutputStream appends to an existing file, so the old one has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (flattened (image), out);
    }
}
