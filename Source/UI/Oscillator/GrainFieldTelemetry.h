#pragma once

#include "Voice/GrainDisplayPublisher.h"

class CopperWrenAudioProcessor;

/*  The grain views' feed from the voices.

    A view that shows an oscillator's grains registers as a watcher of that oscillator; the
    first watcher switches every voice's grain display capture for the oscillator on, the last
    one to leave switches it off, so the voices publish only while someone looks. Collecting
    reads each voice's lock-free publisher; nothing here takes a lock of the synthesiser.
    Message thread only.
*/

/** Adds (watch true) or removes the watcher of oscillator 1 or 2 of the processor. Adding a
    watcher twice or removing one that is not there changes nothing.
*/
void setGrainFieldTelemetryWatch (CopperWrenAudioProcessor& processor, int oscillator, const void* watcher, bool watch);

/** How many watchers the oscillator of the processor has. */
int getGrainFieldTelemetryWatcherCount (const CopperWrenAudioProcessor& processor, int oscillator);

/** The oscillator's grains over all voices: grain counts summed, the density the largest,
    entries concatenated up to 32, the flags of the voice with the newest data. Only voices
    still publishing count (a finished note's last record does not), and only while the
    oscillator is watched. Starts from an empty record; false when no voice had data.
*/
bool collectGrainFieldSnapshot (CopperWrenAudioProcessor& processor, int oscillator, GrainDisplaySnapshot& snapshot);
