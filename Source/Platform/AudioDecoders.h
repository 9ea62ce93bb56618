#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/*  The product's two readers of outside audio: every sample, user wavetable and preview is
    decoded here, never by JUCE's own format readers. Sample and table files go through
    libsndfile, previews through libmpg123; both hand back an ordinary juce::AudioFormatReader
    (32-bit float data) whose stated channel count, rate and length were checked when it was
    opened, so a caller can bound its allocation by them before it reads a sample. Any thread;
    one reader is used by one thread at a time.
*/
namespace orvane::platform
{

/** The most channels an opened reader states; a file that states more is refused. */
static constexpr int maxDecodedChannels = 64;

/** An opened sample or table file: a reader of the frames the file holds, and the length in
    frames its header declares. The two differ for a file cut short or a header that lies: a data
    chunk declaring more bytes than follow it is read only as far as the file goes, so limits on
    what a file may declare are applied to declaredLength, never less than the reader's length.
*/
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 declaredLength = 0;
};

/** A reader of a WAV (RIFF, RF64 or extensible), AIFF, FLAC or Ogg Vorbis file, chosen by the
    file's content rather than its name, holding integer PCM, float or Vorbis data, with the
    length its header declares (for WAV, RF64 and AIFF read from the header as JUCE's readers
    read it; for FLAC and Ogg Vorbis the reader's own); no reader for any other file (MPEG audio
    included, whatever its name), for a file that states no channels, more than
    maxDecodedChannels, a sample rate outside 1..768000 Hz, or a length it cannot tell.
    The reader's length is the frames the file holds; reads past it give silence; a read that
    fails part-way returns false.
*/
OpenedAudioFile openAudioFile (const juce::File& file);

/** A reader of the MPEG audio (layer I, II or III) the bytes hold, on its own copy of them; its
    length is the exact count of decoded frames, found by scanning every frame header before
    anything is decoded. Nothing for bytes that hold no MPEG audio frame.
*/
std::unique_ptr<juce::AudioFormatReader> openMpegAudio (const juce::MemoryBlock& bytes);

} // namespace orvane::platform
