#pragma once

#include <juce_core/juce_core.h>

/*  The FX chain's editing interface. The FX engine implements it, and the processor forwards
    it to the engine it owns, so the FX rack can hold a ModularFXEngine pointer to either.
    Message thread.
*/
class ModularFXEngine
{
public:
    virtual ~ModularFXEngine() = default;

    /** Adds a module of that type at the insert position (-1 appends); returns the new
        module's id, or an empty text when no module could be added (the chain is full).
    */
    virtual juce::String addModule (const juce::String& moduleType, int insertPosition) = 0;

    virtual void removeModule (const juce::String& moduleId) = 0;

    virtual void moveModule (int fromIndex, int toIndex) = 0;

    virtual void setModuleEnabled (const juce::String& moduleId, bool enabled) = 0;

    /** Renames a module's label as the rack shows it; the label has no effect on the sound,
        and an engine may ignore it.
    */
    virtual void setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify) = 0;
};
