/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Reference images: every unit view, the widget sheet, both editor views,
    their caption bars with a long preset name and the preset panel's
    states, drawn from the real components at scale 1 and 2 with the same
    scenes as the screenshot tools, compared with the PNGs in
    tests/editor/references/. A pixel may differ by a few levels
    (anti-aliasing); a region of the picture fails when more than a tiny
    share of its pixels differ by more. On a mismatch the test writes the
    image it got and a difference image into the build folder and names
    both.

    TARVEX_UPDATE_REFERENCES=1 writes the references instead of comparing
    (tools/update-references.sh): only after a change of look that was meant,
    once the difference images have been looked at.
*/

#include "EditorScenes.h"
#include "PresetPanelScene.h"
#include "UnitSheet.h"
#include "WidgetSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
    /** Levels (of 255) by which a channel may differ without the pixel counting as changed. */
    constexpr int channelTolerance = 3;

    /** The share of a region's pixels that may differ by more before the region fails. */
    constexpr double offPixelShare = 0.0002;

    using RenderScenes::Region;

    /** A scene drawn at a scale, with the regions judged on their own (the whole image always is). */
    struct Rendered
    {
        juce::Image image;
        // Areas are in unscaled units: compare() multiplies each by the scale, and puts the name
        // into the failure message.
        std::vector<Region> regions;
    };

    // A named picture to check. The list only stores how to draw it; render runs later, inside the
    // test case for one scale.
    struct Scene
    {
        // Must be unique, as the test looks its scene up by this name and takes the first match.
        // Apart from dashes, which the test name turns into underscores, keep to letters, digits
        // and underscores: GoogleTest rejects other characters in a test name.
        std::string name; // also the reference's file name
        std::function<Rendered (float scale)> render;
    };

    // Each call builds its own panel scene, so a state shown for one picture is not left over in
    // the next. show() has to come before render(), which fills the regions through the pointer
    // while it draws.
    Rendered presetPanel (RenderScenes::PresetPanelScene::State state, float scale)
    {
        RenderScenes::PresetPanelScene scene (juce::File (TARVEX_FACTORY_PRESET_DIR));
        scene.show (state);
        Rendered rendered;
        rendered.image = scene.render (scale, scene.getPanelArea(), &rendered.regions);
        return rendered;
    }

    // Turns a unit's display name into the form used for files, so "Some Unit" becomes
    // "some-unit". Characters other than spaces pass through and end up in the file name and the
    // test name.
    std::string fileNameOf (juce::String name)
    {
        return name.toLowerCase().replaceCharacter (' ', '-').toStdString();
    }

    // Built once, at the first call, and kept until the program ends, so references into it stay
    // valid. GoogleTest needs the names before any test runs, which is why the entries hold
    // functions and no finished images.
    const std::vector<Scene>& scenes()
    {
        static const std::vector<Scene> all = []
        {
            std::vector<Scene> list;

            // The spec is captured by value because the function is called long after this loop
            // variable is gone.
            for (const auto& spec : RenderScenes::unitCellSpecs())
                list.push_back ({ "unit-" + fileNameOf (spec.getName()),
                                  [spec] (float scale)
                                  {
                                      Rendered rendered;
                                      rendered.image = RenderScenes::renderUnitCell (spec, scale, &rendered.regions);
                                      return rendered;
                                  } });

            list.push_back ({ "widgets", [] (float scale)
            {
                // Declared before the sheet, so it is in place while the sheet is constructed and
                // drawn, and is released after the sheet is destroyed.
                ScopedForcedDisplayScale forced (scale);
                RenderScenes::WidgetSheet sheet;
                // Two sets of regions are joined: the sheet's own items and the parts found by
                // walking its components. An overlap between them does no harm, since each region
                // is counted by itself.
                auto regions = sheet.getItemRegions();
                const auto parts = RenderScenes::componentRegions (sheet, sheet.getLocalBounds());
                regions.insert (regions.end(), parts.begin(), parts.end());
                return Rendered { RenderScenes::snapshot (sheet, sheet.getLocalBounds(), scale), regions };
            } });

            // One scene per view; the flag is copied into the function, as the loop variable does
            // not live until the drawing.
            for (const bool compact : { false, true })
                list.push_back ({ compact ? "editor-compact" : "editor-full", [compact] (float scale)
                {
                    Rendered rendered;
                    rendered.image = EditorScenes::renderEditor (EditorScenes::mockupUnits(), compact, 1, scale, {}, &rendered.regions);
                    return rendered;
                } });

            // A preset name longer than the caption bar, in both views.
            for (const bool compact : { false, true })
                list.push_back ({ compact ? "caption-long-name-compact" : "caption-long-name-full", [compact] (float scale)
                {
                    Rendered rendered;
                    rendered.image = EditorScenes::renderLongNameCaption (compact, scale, &rendered.regions);
                    return rendered;
                } });

            using State = RenderScenes::PresetPanelScene::State;
            // Pairs each state with the end of its scene name, so State::factory is compared with
            // "preset-panel-open". Changing a text here means renaming the reference files with
            // it.
            const std::pair<State, const char*> panelStates[] { { State::factory, "open" },
                                                                { State::saveAs, "save-as" },
                                                                { State::error, "message" },
                                                                { State::errorLongName, "message-long-name" },
                                                                { State::loadFailed, "load-failed" },
                                                                { State::deleteQuestion, "delete-question" },
                                                                { State::longName, "long-name" } };

            // The name is used up at once, but the state is needed later. It is captured as "state
            // = state" because C++17 does not allow a structured binding to be captured directly.
            for (const auto& [state, name] : panelStates)
                list.push_back ({ std::string ("preset-panel-") + name, [state = state] (float scale) { return presetPanel (state, scale); } });

            return list;
        }();

        return all;
    }

    // One test parameter. It carries the scene's name, through which the test body finds the
    // drawing function again in scenes().
    struct Case
    {
        std::string scene;
        // A whole number, since compare() multiplies the regions' integer rectangles by it.
        int scale;
    };

    // GoogleTest finds this function through the namespace of Case, so it has to stay beside it.
    // Without it a failure would print the parameter as raw bytes.
    void PrintTo (const Case& c, std::ostream* os)
    {
        *os << c.scene << " at scale " << c.scale;
    }

    // Every scene at scale 1 and then at scale 2, in the order of scenes(). A further scale would
    // also need its own file name suffix in the test, which marks scale 2 alone.
    std::vector<Case> cases()
    {
        std::vector<Case> list;

        for (const auto& scene : scenes())
            for (const int scale : { 1, 2 })
                list.push_back ({ scene.name, scale });

        return list;
    }

    //==============================================================================
    /** What differs between two images of the same size. */
    struct Comparison
    {
        // Stays invalid until compare() creates it; the test relies on that to tell whether there
        // is a difference image to write.
        juce::Image difference; // the reference dimmed, changed pixels red, differences within the tolerance tinted yellow
        // Counted over the whole picture, each pixel once, however many regions cover it.
        int offPixels = 0;
        // The area comes first so that sorting the pairs orders them by size; equal areas fall
        // back to the text.
        std::vector<std::pair<int, juce::String>> failedRegions; // area (pixels) and description
    };

    // Both images must have the same size, which the caller checks first, because one set of
    // coordinates reads them both. The pixels are flagged in one pass, then each region counts the
    // flags inside it. The regions are taken by value as the whole image is added to them.
    Comparison compare (const juce::Image& got, const juce::Image& reference, std::vector<Region> regions, int scale)
    {
        const int w = got.getWidth(), h = got.getHeight();
        Comparison result;
        result.difference = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        // One flag per pixel, row by row: pixel (x, y) is at y * w + x.
        std::vector<char> off ((size_t) (w * h), 0);

        {
            const juce::Image::BitmapData a (got, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData d (result.difference, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    const auto ca = a.getPixelColour (x, y), cb = b.getPixelColour (x, y);
                    // The channel that differs most decides. Differences of 3, 0 and 2 give 3,
                    // which is tolerated; 4, 0 and 0 give 4, which counts as changed. Alpha is not
                    // looked at.
                    const int delta = juce::jmax (std::abs (ca.getRed() - cb.getRed()), std::abs (ca.getGreen() - cb.getGreen()),
                                                  std::abs (ca.getBlue() - cb.getBlue()));
                    juce::Colour shown = cb.withMultipliedBrightness (0.3f);

                    if (delta > channelTolerance)
                    {
                        off[(size_t) (y * w + x)] = 1;
                        ++result.offPixels;
                        shown = juce::Colours::red;
                    }
                    else if (delta > 0)
                    {
                        shown = shown.interpolatedWith (juce::Colours::yellow, 0.3f);
                    }

                    d.setPixelColour (x, y, shown);
                }
            }
        }

        // Put into unscaled units like the others, since the loop scales it up again: an image 500
        // pixels wide at scale 2 goes in as 250. With it even a scene without regions is judged.
        regions.insert (regions.begin(), { "whole image", { 0, 0, w / scale, h / scale } });

        for (const auto& region : regions)
        {
            // Clipping to the image keeps the flag index in range when a component reaches over
            // the edge. A region wholly outside becomes empty and passes with 0 of 0.
            const auto area = (region.area * scale).getIntersection ({ 0, 0, w, h });
            int count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    count += off[(size_t) (y * w + x)];

            // Rounded down, so a region of less than 5000 pixels tolerates no changed pixel at
            // all: 100 x 40 gives 0.8, hence 0. A region of 250 x 250 gives 12.5, hence 12, and
            // fails from the 13th.
            const int allowed = (int) (offPixelShare * (double) (area.getWidth() * area.getHeight()));

            if (count > allowed)
                result.failedRegions.push_back ({ area.getWidth() * area.getHeight(),
                                                 region.name + " (" + juce::String (count) + " > " + juce::String (allowed) + ")" });
        }

        // The smallest parts say most about where the change is.
        std::sort (result.failedRegions.begin(), result.failedRegions.end());
        return result;
    }

    // Just the exact text "1" switches to writing. An unset variable gives a null pointer, which
    // is tested before the text is read, and any other text leaves the test comparing.
    bool updatingReferences()
    {
        const char* v = std::getenv ("TARVEX_UPDATE_REFERENCES");
        return v != nullptr && juce::String (v) == "1";
    }

    //==============================================================================
    class ReferenceImageTests : public ::testing::TestWithParam<Case>
    {
    };

    // Draws the scene, then either stores the picture as the new reference or compares it. The
    // possible problems are collected in one text, so a single failure can name the cause and the
    // files together.
    TEST_P (ReferenceImageTests, MatchesReference)
    {
        const auto& param = GetParam();
        // Dereferenced without a check for the end: the parameters are made from this same list,
        // so the name is found.
        const auto& scene = *std::find_if (scenes().begin(), scenes().end(), [&] (const Scene& s) { return s.name == param.scene; });
        const juce::String fileName = juce::String (scene.name) + (param.scale == 2 ? "@2x" : "");

        const auto rendered = scene.render ((float) param.scale);
        // Stops here in both modes, so an empty drawing cannot replace a good reference.
        ASSERT_TRUE (rendered.image.isValid()) << "nothing drawn for " << fileName;
        const auto got = RenderScenes::flattened (rendered.image);

        const juce::File referenceFile = juce::File (TARVEX_REFERENCE_DIR).getChildFile (fileName + ".png");

        // Returns before any comparison; in this mode the test passes when the folder exists or
        // can be made and the file is written.
        if (updatingReferences())
        {
            ASSERT_TRUE (referenceFile.getParentDirectory().createDirectory());
            ASSERT_TRUE (RenderScenes::writePng (got, referenceFile)) << "cannot write " << referenceFile.getFullPathName();
            return;
        }

        const juce::File outputFolder (TARVEX_REFERENCE_OUTPUT_DIR);
        const auto gotFile = outputFolder.getChildFile (fileName + ".got.png");
        const auto differenceFile = outputFolder.getChildFile (fileName + ".difference.png");
        // Images from an earlier failure are removed first, so after a pass none are left that
        // could be taken for current ones.
        gotFile.deleteFile();
        differenceFile.deleteFile();

        const auto reference = RenderScenes::flattened (juce::ImageFileFormat::loadFrom (referenceFile));
        juce::String problem;
        Comparison comparison;

        // The order matters: the size can be compared just for a valid picture, and compare()
        // needs equal sizes.
        if (! reference.isValid())
        {
            problem << "no reference image " << referenceFile.getFullPathName();
        }
        else if (reference.getBounds() != got.getBounds())
        {
            problem << "size " << got.getWidth() << " x " << got.getHeight() << ", reference " << reference.getWidth()
                    << " x " << reference.getHeight();
        }
        else
        {
            comparison = compare (got, reference, rendered.regions, param.scale);

            if (! comparison.failedRegions.empty())
            {
                // At most eight parts are named. As they are sorted by area, the whole image comes
                // last and drops out first when there are many.
                juce::StringArray named;
                for (size_t i = 0; i < comparison.failedRegions.size() && i < 8; ++i)
                    named.add (comparison.failedRegions[i].second);

                problem << comparison.offPixels << " pixels differ by more than " << channelTolerance << " levels; too many in "
                        << (int) comparison.failedRegions.size() << " parts, the smallest: " << named.joinIntoString ("; ");
            }
        }

        if (problem.isEmpty())
            return;

        outputFolder.createDirectory();
        juce::String message;
        message << fileName << ": " << problem << "\n  got:        " << gotFile.getFullPathName();

        // A failed write is added to the message and does not end the test, so the mismatch itself
        // is still reported.
        if (! RenderScenes::writePng (got, gotFile))
            message << " (could not be written)";

        // Valid when compare() has run. With a missing reference or another size there is just the
        // new picture to write.
        if (comparison.difference.isValid())
        {
            message << "\n  difference: " << differenceFile.getFullPathName();

            if (! RenderScenes::writePng (comparison.difference, differenceFile))
                message << " (could not be written)";
        }

        message << "\n  reference:  " << referenceFile.getFullPathName()
                << "\n  If the new look is meant, check the difference image, then run tools/update-references.sh";
        ADD_FAILURE() << message;
    }

    INSTANTIATE_TEST_SUITE_P (ReferenceImages, ReferenceImageTests, ::testing::ValuesIn (cases()),
                              [] (const ::testing::TestParamInfo<Case>& caseInfo)
                              {
                                  // Dashes are replaced because GoogleTest allows letters, digits
                                  // and underscores in these names: "editor-full" at scale 2
                                  // becomes "editor_full_x2".
                                  return juce::String (caseInfo.param.scene).replaceCharacter ('-', '_').toStdString() + "_x"
                                         + std::to_string (caseInfo.param.scale);
                              });
}
