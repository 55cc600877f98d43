/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

/*
    tarvex_imagegen: draws every image the plug-in embeds.

        tarvex_imagegen --fonts DIR [--out DIR] [--check DIR] [--sheet FILE] [--preview DIR]

    --fonts    folder with the font files (resources/fonts)
    --out      writes every image as PNG into this folder (resources/images is
               the committed set the build embeds)
    --check    compares the images in this folder with freshly drawn ones and
               fails when a file is missing, surplus, of another size or differs
               by more than 2 levels in any channel of any pixel
    --sheet    writes a contact sheet: all images on one PNG with names and sizes
    --preview  writes editor previews (full and compact view, preset panel,
               name dialogue; 1x and 2x): the images put together as the editor
               places them
*/

#include "Artwork.h"
#include "EditorPreview.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>

namespace
{
    // Returns true only when the stream opened and the encoder reported success; callers turn a
    // false into one counted failure.
    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // FileOutputStream opens an existing file at its end, so without the delete a second run
        // would append the new PNG after the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    /** Largest difference of any premultiplied channel of any pixel; -1 when the sizes differ.
        (PNG stores colours unpremultiplied, so faint pixels only round-trip to within a level.) */
    int maximumDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return -1;

        // BitmapData can only be read within its own image, so the size test above must come
        // first: the loops use the bounds of a for both.
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        int worst = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                // getPixelColour copes with either pixel format, so an image loaded without alpha
                // can be compared with an ARGB one. getPixelARGB premultiplies: at alpha 10, reds
                // of 200 and 180 shrink to about 8 and 7, a difference of 1 instead of 20.
                const auto pa = da.getPixelColour (x, y).getPixelARGB(), pb = db.getPixelColour (x, y).getPixelARGB();
                worst = std::max ({ worst, std::abs ((int) pa.getAlpha() - (int) pb.getAlpha()), std::abs ((int) pa.getRed() - (int) pb.getRed()),
                                    std::abs ((int) pa.getGreen() - (int) pb.getGreen()), std::abs ((int) pa.getBlue() - (int) pb.getBlue()) });
            }

        return worst;
    }

    /** The name the resource table gives a file: blanks and dots become "_", other non-identifier characters go. */
    juce::String resourceName (const juce::String& fileName)
    {
        // The two strings pair up by position, so they must stay equally long. "zoom_in2x.png"
        // becomes "zoom_in2x_png", while a "-" or "@" is dropped by the second step.
        return fileName.replaceCharacters (" .", "__")
            .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    }

    // Works in two passes, because the sheet's height is known only once everything has a place:
    // the first loop records positions for headers and tiles, the second half creates the image
    // and paints them. Tiles flow left to right in the order of the artworks, not in the name
    // order of the map.
    juce::Image makeContactSheet (const std::vector<Artwork>& artworks, const ImageSet& images, const ArtFonts& fonts)
    {
        const int sheetWidth = 2600, margin = 32, gap = 28, labelHeight = 36, headerHeight = 56;
        const auto labelFont = fonts.regularFont (15.0f);
        const auto sizeFont = fonts.monoFont (13.0f);

        // juce::Image is a reference-counted handle, so a Tile shares the pixels of the image in
        // the set.
        struct Tile { juce::String file; juce::Image image; int x, y; };
        struct Header { juce::String text; int y; };
        std::vector<Tile> tiles;
        std::vector<Header> headers;

        // x and y are the top left corner of the next tile; rowHeight is the tallest tile of the
        // current row so far, label included.
        int x = margin, y = margin, rowHeight = 0;
        juce::String group;

        for (const auto& art : artworks)
        {
            // Only a change from the previous artwork starts a section, so artworks of one group
            // must be adjacent or their header appears again.
            if (art.group != group)
            {
                group = art.group;
                // Closes the previous group's last row. For the first group both terms are 0, so
                // its header sits at y = 32 and its tiles start at 32 + 56 = 88.
                y += rowHeight + (headers.empty() ? 0 : gap);
                headers.push_back ({ group, y });
                y += headerHeight;
                x = margin;
                rowHeight = 0;
            }

            for (int scale : art.scales)
            {
                const auto file = art.fileName (scale);
                // at() throws for an unknown name, so the set must hold every scale of every
                // artwork passed in.
                const auto& image = images.at (file);
                const int labelWidth = labelFont.getStringWidth (resourceName (file)) + 12;
                // A narrow image still reserves the width of its label, which keeps neighbouring
                // names from running into each other.
                const int w = juce::jmax (image.getWidth(), labelWidth), h = image.getHeight() + labelHeight;

                // The right limit is 2600 - 32 = 2568: at x = 2400 a tile 200 wide would end at
                // 2600 and moves to the next row. The test x > margin lets an overwide tile stay
                // at the start of a row instead of leaving an empty one.
                if (x + w > sheetWidth - margin && x > margin)
                {
                    x = margin;
                    y += rowHeight + gap;
                    rowHeight = 0;
                }

                tiles.push_back ({ file, image, x, y });
                x += w + gap;
                rowHeight = juce::jmax (rowHeight, h);
            }
        }

        // y is still the top of the last row, so that row's height has to be added.
        const int sheetHeight = y + rowHeight + margin;
        juce::Image sheet (juce::Image::RGB, sheetWidth, sheetHeight, true, juce::SoftwareImageType());
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff1b1b1b));

        for (const auto& header : headers)
        {
            g.setColour (juce::Colour (0xffeeeeee));
            g.setFont (fonts.semiBoldFont (26.0f));
            g.drawText (header.text, margin, header.y, sheetWidth - 2 * margin, headerHeight - 16, juce::Justification::bottomLeft);
            g.setColour (juce::Colour (0xff444444));
            g.fillRect (margin, header.y + headerHeight - 10, sheetWidth - 2 * margin, 1);
        }

        for (const auto& tile : tiles)
        {
            // A checkerboard shows which parts are transparent.
            const juce::Rectangle<int> area (tile.x, tile.y, tile.image.getWidth(), tile.image.getHeight());
            for (int cy = area.getY(); cy < area.getBottom(); cy += 8)
                for (int cx = area.getX(); cx < area.getRight(); cx += 8)
                {
                    // Cells are counted from the tile's corner, so each board starts with the dark
                    // shade. The intersection trims the edge cells: for an image 20 wide the third
                    // cell is only 4 wide.
                    g.setColour (((cx - area.getX()) / 8 + (cy - area.getY()) / 8) % 2 == 0 ? juce::Colour (0xff707070) : juce::Colour (0xff8a8a8a));
                    g.fillRect (juce::Rectangle<int> (cx, cy, 8, 8).getIntersection (area));
                }

            g.drawImageAt (tile.image, tile.x, tile.y);

            g.setColour (juce::Colour (0xffdddddd));
            g.setFont (labelFont);
            g.drawText (resourceName (tile.file),
                        tile.x, area.getBottom() + 3, 600, 17, juce::Justification::topLeft, false);
            g.setColour (juce::Colour (0xff9bd9c3));
            g.setFont (sizeFont);
            g.drawText (juce::String (tile.image.getWidth()) + " x " + juce::String (tile.image.getHeight()) + " px",
                        tile.x, area.getBottom() + 20, 600, 16, juce::Justification::topLeft, false);
        }

        return sheet;
    }

    // Loads the fonts, draws the whole set once, then serves the requested outputs from it in a
    // fixed order. As writing precedes checking, --out and --check on the same folder compare the
    // files just written. Returns 0 on success, 1 on a failure and 2 on wrong usage.
    int run (const juce::StringArray& args)
    {
        auto option = [&args] (const char* name) -> juce::String
        {
            // An option that is absent or has nothing after it yields an empty string, which the
            // code below treats as not given.
            const int i = args.indexOf (name);
            return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
        };

        // getChildFile resolves relative paths against this folder and takes absolute ones as they
        // are.
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        const auto fontsDir = option ("--fonts"), outDir = option ("--out"), checkDir = option ("--check");
        const auto sheetFile = option ("--sheet"), previewDir = option ("--preview");

        if (fontsDir.isEmpty() || (outDir.isEmpty() && checkDir.isEmpty() && sheetFile.isEmpty() && previewDir.isEmpty()))
        {
            std::cerr << "usage: tarvex_imagegen --fonts DIR [--out DIR] [--check DIR] [--sheet FILE] [--preview DIR]\n";
            return 2;
        }

        ArtFonts fonts;
        if (! fonts.load (cwd.getChildFile (fontsDir)))
        {
            std::cerr << "tarvex_imagegen: cannot load the fonts from " << fontsDir << "\n";
            return 1;
        }

        const auto artworks = createArtworks (fonts);
        // Keyed by file name, so two artworks giving the same name would leave only the later
        // image.
        ImageSet images;
        for (const auto& art : artworks)
            for (int scale : art.scales)
                images[art.fileName (scale)] = art.render (scale);

        // Shared by all outputs: a failure doesn't stop the later ones, but makes the exit code 1.
        int failures = 0;

        if (outDir.isNotEmpty())
        {
            const auto dir = cwd.getChildFile (outDir);
            dir.createDirectory();
            for (const auto& [name, image] : images)
                if (! writePng (image, dir.getChildFile (name)))
                {
                    std::cerr << "tarvex_imagegen: cannot write " << name << "\n";
                    ++failures;
                }
            std::cout << "Wrote " << images.size() << " images to " << dir.getFullPathName() << "\n";
        }

        if (checkDir.isNotEmpty())
        {
            const auto dir = cwd.getChildFile (checkDir);
            for (const auto& [name, image] : images)
            {
                // loadFrom gives an invalid image for an absent file and for one it can't decode,
                // so both are reported as "missing".
                const auto stored = juce::ImageFileFormat::loadFrom (dir.getChildFile (name));
                const int difference = stored.isValid() ? maximumDifference (stored, image) : -1;
                // A difference of 2 still passes, 3 fails.
                if (! stored.isValid() || difference < 0 || difference > 2)
                {
                    std::cerr << name << ": " << (! stored.isValid() ? "missing" : (difference < 0 ? "other size" : "differs by " + std::to_string (difference)))
                              << " (run the target tarvex_images_update)\n";
                    ++failures;
                }
            }

            // The reverse direction finds surplus files. Only PNGs directly in the folder count;
            // subfolders aren't searched.
            for (const auto& file : dir.findChildFiles (juce::File::findFiles, false, "*.png"))
                if (images.count (file.getFileName()) == 0)
                {
                    std::cerr << file.getFileName() << ": not drawn by the generator\n";
                    ++failures;
                }

            // The counter also holds failures from --out, so this line appears only if nothing has
            // failed so far in the run.
            if (failures == 0)
                std::cout << "All " << images.size() << " images in " << dir.getFullPathName() << " are current\n";
        }

        if (sheetFile.isNotEmpty())
        {
            const auto file = cwd.getChildFile (sheetFile);
            file.getParentDirectory().createDirectory();
            if (! writePng (makeContactSheet (artworks, images, fonts), file))
                ++failures;
            else
                std::cout << "Contact sheet: " << file.getFullPathName() << "\n";
        }

        if (previewDir.isNotEmpty())
        {
            const auto dir = cwd.getChildFile (previewDir);
            dir.createDirectory();
            const struct { PreviewKind kind; const char* name; } previews[] = {
                { PreviewKind::fullView, "editor-full" }, { PreviewKind::compactView, "editor-compact" },
                { PreviewKind::presetPanel, "editor-presets" }, { PreviewKind::saveAsDialogue, "editor-save-as" }
            };
            for (int scale : { 1, 2 })
                for (const auto& preview : previews)
                {
                    const auto name = juce::String (preview.name) + (scale == 1 ? "" : "@2x") + ".png";
                    if (! writePng (renderEditorPreview (images, fonts, preview.kind, scale), dir.getChildFile (name)))
                        ++failures;
                }
            std::cout << "Editor previews: " << dir.getFullPathName() << "\n";
        }

        return failures == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    // Keeps JUCE initialised until run has returned and its images and fonts are gone. The
    // variable doesn't hide the namespace, since a name before "::" is never looked up as a
    // variable.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    return run (args);
}
