#pragma once

/*  Small numeric rules the Create builders share: the per-candidate offset, the brightness to
    cutoff law and the cutoff headroom a macro route needs to be heard. Pure functions; any
    thread except the audio thread (they are never needed there).
*/
namespace orvane::intent
{

/** base plus o0, o1, o2 or o3 for variant modulo 4 equal to 0, 1, 2 or 3; a negative variant
    takes o3.
*/
float variantOffset (float base, int variant, float o0, float o1, float o2, float o3) noexcept;

/** The cutoff in Hz a Create candidate starts from for a brightness score (clamped to 0..1):
    520 + 6200 b when bright, else 180 + 4800 b, then +120, -320, +700 or +420 Hz for variant
    modulo 4 equal to 0..3 (a negative variant takes +420).
*/
float brightnessCutoffHz (float brightness, int variant, bool bright) noexcept;

/** The highest base cutoff in Hz (20..20000) at which a cutoff route of this depth still moves
    the cutoff by at least the given number of semitones under the cutoff modulation law; 20
    when the depth is not positive or no base cutoff reaches the swing.
*/
float maxCutoffForSemitoneSwing (float depth, float semitones) noexcept;

} // namespace orvane::intent
