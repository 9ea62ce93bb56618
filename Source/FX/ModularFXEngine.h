#pragma once

#include <juce_core/juce_core.h>

/*  The FX chain's editing interface. RorizorozEngine implements it and the processor forwards
    it to the engine it owns, so the FX rack can hold a ModularFXEngine pointer to either.
    Message thread.
*/
class ModularFXEngine
{
public:
    virtual ~ModularFXEngine() = default;

    /** Adds a module of that type at the insert index (negative: the front; past the end: the
        end) and returns the new module's id, or empty text when no module could be added
        (eight modules, or a type name the engine does not make).
    */
    virtual juce::String addModule (int insertIndex, const juce::String& moduleType) = 0;

    /** Takes the module with that id out of the chain; an unknown id does nothing. */
    virtual void removeModule (const juce::String& moduleId) = 0;

    /** Moves the module at position fromIndex of the chain order to toIndex; does nothing when
        either lies outside the chain or they are equal.
    */
    virtual void moveModule (int fromIndex, int toIndex) = 0;

    /** A bypassed module keeps receiving parameters but is not processed. */
    virtual void setModuleBypassed (const juce::String& moduleId, bool bypassed) = 0;

    /** A module's label as the rack shows it; it has no effect on the sound and an engine may
        ignore it.
    */
    virtual void setModuleLabel (const juce::String& moduleId, const juce::String& label, bool notify) = 0;
};
