/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "InputLength.h"

#include <FLAC/stream_decoder.h>

namespace
{
    /**
        WAV and AIFF: the whole frames between the first frame and the file's
        end, from the file's size (a mapping of the file can fail where reading
        it works, e.g. on FUSE with direct_io). JUCE keeps where the first frame
        starts, and a frame's size, to its readers: they are taken through
        this subclass, which is never made.
    */
    struct UncompressedLayout : juce::MemoryMappedAudioFormatReader
    {
        static juce::int64 framesHeld (const juce::MemoryMappedAudioFormatReader& reader, juce::int64 fileSize)
        {
            const auto firstFrame = reader.*(&UncompressedLayout::dataChunkStart);
            const auto frameSize = reader.*(&UncompressedLayout::bytesPerFrame);

            if (frameSize <= 0 || fileSize <= firstFrame)
                return 0; // the file ends before its first frame

            return (fileSize - firstFrame) / frameSize;
        }
    };

    /** A FLAC decoder on a file; counts the frames it decodes. */
    class FlacDecoder
    {
    public:
        explicit FlacDecoder (const juce::File& file)
        {
            if (decoder != nullptr
                && FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), countFrames, nullptr, ignoreError, this)
                       != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            {
                FLAC__stream_decoder_delete (decoder);
                decoder = nullptr;
            }
        }

        ~FlacDecoder()
        {
            if (decoder != nullptr)
                FLAC__stream_decoder_delete (decoder);
        }

        /** Whether the frame at this index can be decoded. */
        bool canSeekTo (juce::int64 frame)
        {
            return decoder != nullptr && FLAC__stream_decoder_process_until_end_of_metadata (decoder)
                   && FLAC__stream_decoder_seek_absolute (decoder, (FLAC__uint64) frame);
        }

        /** Every frame the file holds, decoded from the start. */
        juce::int64 countAll()
        {
            if (decoder == nullptr || ! FLAC__stream_decoder_reset (decoder))
                return 0;

            decoded = 0;
            FLAC__stream_decoder_process_until_end_of_stream (decoder);
            return decoded;
        }

    private:
        static FLAC__StreamDecoderWriteStatus countFrames (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                           const FLAC__int32* const*, void* self)
        {
            static_cast<FlacDecoder*> (self)->decoded += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }

        static void ignoreError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

        FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
        juce::int64 decoded = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlacDecoder)
    };
}

juce::int64 InputLength::framesHeld (juce::AudioFormatManager& formats, const juce::File& file, const juce::AudioFormatReader& reader)
{
    const auto promised = reader.lengthInSamples;

    if (promised <= 0)
        return 0;

    if (reader.getFormatName() == juce::FlacAudioFormat().getFormatName())
    {
        FlacDecoder flac (file);
        return flac.canSeekTo (promised - 1) ? promised : juce::jmin (promised, flac.countAll());
    }

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (format->getFormatName() == reader.getFormatName())
        {
            // Made from the header alone: nothing is mapped.
            std::unique_ptr<juce::MemoryMappedAudioFormatReader> layout (format->createMemoryMappedReader (file));

            if (layout != nullptr)
                return juce::jmin (promised, UncompressedLayout::framesHeld (*layout, file.getSize()));
        }
    }

    return promised;
}
