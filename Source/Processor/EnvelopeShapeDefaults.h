#pragma once

/** The envelope the envelope display starts with before it is given one: a 10 ms attack,
    a 100 ms decay to full sustain and a 100 ms release, with a straight curve. Times in
    seconds, sustain a level 0..1.
*/
struct EnvelopeShapeDefaults
{
    float delaySeconds = 0.0f;
    float attackSeconds = 0.01f;
    float holdSeconds = 0.0f;
    float decaySeconds = 0.1f;
    float sustainLevel = 1.0f;
    float releaseSeconds = 0.1f;
    float curve = 0.0f;
};
