#pragma once

/** How parameter readouts appear, one setting for the whole process (every editor shares it):
    Native shows the floating readout overlay, Legacy JUCE's slider value popup, Off neither.
    Native when the process starts; changed only from the "READOUTS" menu section; never
    saved. Message thread.
*/
enum class ReadoutMode : int
{
    Native = 0,
    Legacy = 1,
    Off = 2
};

ReadoutMode getReadoutMode() noexcept;
void setReadoutMode (ReadoutMode mode) noexcept;

/** True when JUCE's slider value popups stay hidden: in Native and Off mode. */
bool legacyReadoutsHidden() noexcept;

/** True while a native readout overlay shows a readout; set and cleared by the overlays, and
    cleared when the mode switches to Legacy or Off. Message thread.
*/
bool isNativeReadoutVisible() noexcept;
void setNativeReadoutVisible (bool visible) noexcept;
