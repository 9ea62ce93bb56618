#pragma once

#include <string>

/*  MP3 previews made by hand: silent MPEG-1 Layer III frames at 128 kbit/s (no side
    information, so every frame decodes to 1,152 samples of silence), no encoder needed.
*/
namespace orvane::test
{

/** frames silent frames at 48 kHz (384 bytes each) or 44.1 kHz (417 bytes each). */
inline std::string silentMp3 (int frames, bool stereo = true, bool at44100 = false)
{
    const size_t frameBytes = at44100 ? 417 : 384;
    std::string frame (frameBytes, '\0');
    frame[0] = (char) 0xff;
    frame[1] = (char) 0xfb;                         // MPEG-1, Layer III, no CRC
    frame[2] = (char) (at44100 ? 0x90 : 0x94);      // 128 kbit/s, 44.1 or 48 kHz, no padding
    frame[3] = (char) (stereo ? 0x00 : 0xc0);       // stereo or single channel

    std::string data;
    data.reserve (frameBytes * (size_t) frames);

    for (int i = 0; i < frames; ++i)
        data += frame;

    return data;
}

} // namespace orvane::test
