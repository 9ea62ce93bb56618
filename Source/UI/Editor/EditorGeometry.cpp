/*
 * Turns an interface scale into whole-pixel window sizes, limits that scale to a display's area,
 * and animates the macro column. The scale functions hold no state and take the panel's openness
 * as an argument, because it changes the logical width. MacroSlide holds the direction and
 * progress: start sets the direction, and repeated ticks move the progress that macroColumnShown
 * turns into a column width.
 */
#include "EditorGeometry.h"

#include <cmath>

namespace EditorGeometry
{
float clampUiScale (float scale) noexcept
{
    // NaN would pass both comparisons below unchanged; infinity also becomes 1, not maxScale.
    if (! std::isfinite (scale))
        return 1.0f;

    return scale < minScale ? minScale : std::min (scale, maxScale);
}

juce::Point<int> scaledWindowSize (bool macroPanelOpen, float scale) noexcept
{
    return { (int) std::nearbyint ((double) logicalWidth (macroPanelOpen) * scale),
             (int) std::nearbyint ((double) height * scale) };
}

float fitScaleToUserArea (juce::Rectangle<int> userArea, bool macroPanelOpen) noexcept
{
    const auto fitH = (double) std::max (userArea.getHeight() - monitorMargin, 1) / height;
    const auto fitW = (double) std::max (userArea.getWidth() - monitorMargin, 1) / logicalWidth (macroPanelOpen);
    const auto fit = juce::jlimit ((double) minScale, (double) maxScale, std::min (fitH, fitW));
    return (float) (std::floor (fit * 100.0) / 100.0);
}

float scaleFittingWorkArea (float chosen, juce::Rectangle<int> workArea, juce::Point<int> frame, bool macroPanelOpen) noexcept
{
    const auto scale = clampUiScale (chosen);

    if (workArea.isEmpty())
        return scale;

    const auto fitW = (double) (workArea.getWidth() - frame.x) / logicalWidth (macroPanelOpen);
    const auto fitH = (double) (workArea.getHeight() - frame.y) / height;
    // Rounding down keeps the window inside the area. The tiny addend stops 0.29 * 100, just under
    // 29 in binary, from dropping to 0.28.
    const auto fit = std::floor (std::min (fitW, fitH) * 100.0 + 1.0e-9) / 100.0;
    // minScale wins over the fit, so a very small area can still be exceeded.
    return (float) std::max ((double) minScale, std::min ((double) scale, fit));
}

int macroColumnShown (float slideProgress) noexcept
{
    return (int) (juce::jlimit (0.0f, 1.0f, slideProgress) * (float) macroColumnWidth);
}

int macroOverlayWidth (int columnShown) noexcept
{
    // Each inset stops at zero: a column of 100 leaves 84, one of 16 or less leaves 0.
    const auto e = std::max (columnShown - 10, 0);
    return std::max (std::max (e - 3, 0) - 3, 0);
}
} // namespace EditorGeometry

//==============================================================================
namespace
{
constexpr float openingFactor = 0.08f;
constexpr float openingEnd = 0.005f;
constexpr float closingStep = 0.12f;
} // namespace

MacroSlide::MacroSlide (bool open) noexcept
    : state (open ? Open : Closed), progress (open ? 1.0f : 0.0f)
{
}

bool MacroSlide::start (bool opening) noexcept
{
    if (isSliding())
        return false;

    state = opening ? Opening : Closing;
    return true;
}

// True only on the tick that ends a slide; at rest it returns false.
bool MacroSlide::tick() noexcept
{
    if (state == Opening)
    {
        const auto before = progress;
        progress = before + (1.0f - before) * openingFactor;

        // Each step covers 8% of the remaining gap and never quite arrives, so a gap under 0.005
        // snaps to 1.
        if (1.0f - before < openingEnd)
        {
            progress = 1.0f;
            state = Open;
            return true;
        }

        return false;
    }

    if (state == Closing)
    {
        progress -= closingStep;

        if (progress <= 0.0f)
        {
            progress = 0.0f;
            state = Closed;
            return true;
        }
    }

    return false;
}

void MacroSlide::jumpToEnd() noexcept
{
    if (state == Opening)
    {
        state = Open;
        progress = 1.0f;
    }
    else if (state == Closing)
    {
        state = Closed;
        progress = 0.0f;
    }
}
