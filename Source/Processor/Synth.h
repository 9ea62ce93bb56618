#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The processor's synthesiser. It owns the 16 voices and the one sound. */
class Synth final : public juce::Synthesiser
{
};
