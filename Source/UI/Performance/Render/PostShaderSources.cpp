/*
 * Holds the GLSL for the full-screen passes and joins the pieces of every program into complete
 * sources. The scene shader writes colour that may exceed 1, the bright pass keeps its luminous
 * part, and the blur spreads that along one direction per draw. The composite then combines scene,
 * depth and blurred light, tone maps the result and encodes it for the screen. The stages of a
 * program are tied by name: a fragment shader's inputs must match its vertex shader's outputs.
 * Some texts carry their own version line and others rely on the joining function for it, so a
 * piece cannot be moved between programs unchecked.
 */
#include "PerformanceShaderSources.h"

// The full-screen programs: the classic scene and the passes from the HDR scene to the screen.
namespace orvane::performance
{
namespace shaders
{

// Has no version line because it is pasted behind one, ahead of the fragment text that calls these
// functions; GLSL needs them declared before use. The hashes end in fract, so they return values
// from 0 up to 1, and the same input gives the same result on every frame. That is what keeps a
// particle at its own place while only the time term moves it. An input of zero hashes to 0:
// particle 0 with a seed of 0 starts at the left edge.
const char* const sharedFunctions = R"GLSL(
float clamp01 (float x) { return clamp (x, 0.0, 1.0); }
float hash11 (float p) { p = fract (p * 0.1031); p *= p + 33.33; p *= p + p; return fract (p); }
float hash21 (vec2 p) { vec3 q = fract (vec3 (p.xyx) * 0.1031); q += dot (q, q.yzx + 33.33); return fract ((q.x + q.y) * q.z); }
)GLSL";

// Three vertices without any buffer cover the screen. IDs 0, 1 and 2 give uv (0, 0), (2, 0) and
// (0, 2), hence the positions (-1, -1), (3, -1) and (-1, 3). Clipping cuts this oversized triangle
// to the viewport, where vUv runs from 0 to 1 with its origin at the lower left. One triangle also
// avoids the diagonal seam that two would have. The name vUv is shared with the fragment shaders
// that read it, so rename it in all of them together.
const char* const fullScreenVertex = R"GLSL(#version 150
out vec2 vUv;
void main()
{
    vec2 uv = vec2 (float ((gl_VertexID & 1) * 2), float (gl_VertexID & 2));
    vUv = uv;
    gl_Position = vec4 (uv * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// The composite's vertex shader also reads the depth at the centre of the screen, once per
// vertex instead of once per pixel.
const char* const compositeVertex = R"GLSL(#version 150
uniform sampler2D uSceneDepth;
out vec2 vUv;
flat out float vCentreDepth;
void main()
{
    vec2 uv = vec2 (float ((gl_VertexID & 1) * 2), float (gl_VertexID & 2));
    vUv = uv;
#ifdef NO_DEPTH_OF_FIELD
    vCentreDepth = 1.0;
#else
    vCentreDepth = textureLod (uSceneDepth, vec2 (0.5), 0.0).r;
#endif
    gl_Position = vec4 (uv * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// Everything is added onto one colour, and the end removes only negatives, so values above 1
// survive for the bright pass. Stream, particles, nodes and glints all call streamY with the same
// phi; a different phi would pull them apart. line is a Gaussian that falls to about 0.37 at a
// distance of one width. The wavetable row is sampled at its centre: with 5 frames and a position
// of 0.5, (0.5 * 4 + 0.5) / 5 = 0.5, the middle of the third row. Quality is rounded to 0..3 and
// ends the fixed-length loops early; 2 gives 104 particles and 34 nodes.
const char* const sceneFragment = R"GLSL(
uniform vec2 uResolution;
uniform float uTime;
uniform float uSeed;
uniform float uQuality;
uniform float uMacros[8];
uniform float uMacroVelocity[8];
uniform vec4 uAudioState0; // amplitude, cutoff, resonance, fmActivity
uniform vec4 uAudioState1; // warp, mutate, unisonSpread, unison voices
uniform vec4 uAudioState2; // parallaxWidth, parallax depth, fractureGate, modWheel
uniform vec4 uAudioState3; // transient, warpActivity, mutateActivity, fractureEvent
uniform float uShimmer;
uniform float uGlintEnergy;
uniform float uPulseEnergy;
uniform float uMorph;
uniform float uEnergy;
uniform float uTexture;
uniform float uSpace;
uniform float uFlow;
uniform float uChaos;
uniform sampler2D uEnergyField;
uniform sampler2D uAtlasWavetableTex;
uniform sampler2D uAtlasFrameMetricsTex;
uniform float uAtlasPreviewHybridEnabled;
uniform float uAtlasAvailable;
uniform float uAtlasTruthMode;
uniform float uAtlasConfidence;
uniform float uAtlasActiveFrame01;
uniform float uAtlasActiveFrameIndex;
uniform float uAtlasActiveFrameTrust;
uniform float uAtlasStructureClass;
uniform float uAtlasContinuity;
uniform float uAtlasRoughness;
uniform float uAtlasFlatness;
uniform float uAtlasVolatility;
uniform float uAtlasShellWorthiness;
uniform float uAtlasCanUseShell;
uniform float uAtlasCanUseDepthShowcase;
uniform vec2 uAtlasDimensions;
uniform float uShowChrome;
in vec2 vUv;
out vec4 fragColour;

const float TAU = 6.2831853;
float noise (vec2 p)
{
    vec2 i = floor (p), f = fract (p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix (mix (hash21 (i), hash21 (i + vec2 (1.0, 0.0)), u.x), mix (hash21 (i + vec2 (0.0, 1.0)), hash21 (i + vec2 (1.0, 1.0)), u.x), u.y);
}
float fbm (vec2 p)
{
    float v = 0.0, a = 0.5;
    for (int i = 0; i < 4; ++i) { v += a * noise (p); p = p * 2.03 + 17.0; a *= 0.5; }
    return v;
}
float line (float d, float width) { return exp (-d * d / max (width * width, 1e-8)); }

float streamY (float x, float phi)
{
    return 0.53 + 0.18 * sin (TAU * (1.22 * x + 0.16 + 0.02 * phi)) + 0.055 * sin (TAU * (2.15 * x - 0.31 + 0.01 * phi))
         + 0.065 * (x - 0.5);
}

vec3 classColour (float structureClass)
{
    int c = int (structureClass + 0.5);
    if (c == 0) return vec3 (0.55, 0.85, 1.00);
    if (c == 2) return vec3 (0.95, 0.70, 0.30);
    if (c == 3) return vec3 (1.00, 0.40, 0.20);
    return vec3 (0.70, 0.95, 0.80);
}

void main()
{
    vec2 uv = vUv;
    vec2 px = 1.0 / max (uResolution, vec2 (1.0));
    float amplitude = clamp01 (uAudioState0.x), resonance = clamp01 (uAudioState0.z);
    float warp = clamp01 (uAudioState1.x);
    int quality = int (clamp (uQuality, 0.0, 3.0) + 0.5);

    // 1. Panel, drifting cloud, vignette and grain.
    vec3 c = vec3 (0.012, 0.020, 0.028);
    c += vec3 (0.010, 0.016, 0.022) * fbm (uv * 3.0 + vec2 (uTime * 0.01, -uTime * 0.006));
    float vignette = clamp01 (1.0 - 1.6 * dot (uv - 0.5, uv - 0.5));
    c *= 0.7 + 0.3 * vignette;
    c += (hash21 (uv * uResolution + fract (uTime) * 91.0) - 0.5) * 0.004;

    // 2. Chrome: frame outlines and the eight macro rings (the engine passes 0).
    if (uShowChrome > 0.5)
    {
        for (int i = 0; i < 8; ++i)
        {
            vec2 centre = vec2 (i < 4 ? 0.071 : 0.929, 0.745 - 0.185 * float (i - (i < 4 ? 0 : 4)));
            vec2 d = (uv - centre) * vec2 (uResolution.x / uResolution.y, 1.0);
            float r = length (d);
            float angle = mod (atan (d.x, d.y) + TAU, TAU);
            float arc = step (angle, 0.08 + 5.55 * clamp01 (uMacros[i]));
            bool amberLane = i == 0 || i == 2 || i == 5 || i == 7;
            c += (amberLane ? vec3 (1.0, 0.5, 0.1) : vec3 (0.1, 0.8, 1.0)) * line (r - 0.04, 0.003) * (0.2 + 0.8 * arc);
        }
        c += vec3 (0.05, 0.08, 0.1) * (line (uv.x - 0.02, 0.001) + line (uv.x - 0.98, 0.001));
    }

    // 3. The flat genome stream.
    float phi = uTime * (0.055 + 0.06 * uFlow + 0.020 * amplitude) + 0.001 * uSeed;
    float y = streamY (uv.x, phi);
    float d = uv.y - y;
    float field = texture (uEnergyField, uv).r;
    float brighten = 1.0 + 1.5 * clamp01 (field);
    vec3 polarity = mix (vec3 (0.05, 0.78, 0.92), vec3 (1.00, 0.43, 0.08), uv.x);
    c += polarity * line (d, 0.06 + 0.04 * uSpace) * (0.05 + 0.10 * uEnergy) * brighten;
    c += polarity * line (d, 0.010) * (0.35 + 0.45 * uEnergy) * brighten;
    c += vec3 (0.86, 0.92, 0.96) * line (d, 0.0025) * (0.45 + 0.4 * amplitude) * brighten;

    // 4. The wavetable's row at the active frame, around y = 0.50.
    if (uAtlasPreviewHybridEnabled > 0.5 && uAtlasAvailable > 0.5)
    {
        // The active frame's row (and its metrics texel), between row centres.
        float frames = max (uAtlasDimensions.y, 1.0);
        float frameCoord = (clamp01 (uAtlasActiveFrame01) * (frames - 1.0) + 0.5) / frames;
        float sampleValue = texture (uAtlasWavetableTex, vec2 (uv.x, frameCoord)).r;
        vec4 metrics = texture (uAtlasFrameMetricsTex, vec2 (frameCoord, 0.5));
        float amplitudeOfTrace = 0.070 + 0.050 * clamp01 (uAtlasShellWorthiness);
        float traceY = 0.50 + sampleValue * amplitudeOfTrace;
        vec3 tint = mix (vec3 (0.86, 0.92, 0.96), classColour (uAtlasStructureClass), abs (uAtlasTruthMode - 1.0) < 0.5 ? 1.0 : 0.35);
        float weight = (0.045 + 0.085 * metrics.x + 0.030 * clamp01 (uAtlasRoughness)) * clamp01 (uAtlasConfidence);
        c += tint * line (uv.y - traceY, 0.004) * weight * 6.0;
    }

    // 5. Strands, particles, nodes, glints, turbulence, fracture pulse and resonance light.
    for (int s = 0; s < 7; ++s)
    {
        float offset = (float (s) - 3.0) * (0.012 + 0.018 * uSpace);
        float swirl = 0.02 * (uMorph + warp) * sin (TAU * (uv.x * (2.0 + float (s)) + uTime * 0.07 * float (s + 1)));
        float ds = d - offset - swirl;
        c += polarity * line (ds, 0.0016) * 0.10;
        float bead = line (fract (uv.x * 9.0 - uTime * (0.05 + 0.03 * float (s)) + 0.13 * float (s)) - 0.5, 0.02);
        c += vec3 (0.8, 0.9, 1.0) * bead * line (ds, 0.004) * 0.12;
    }
    int particleCount = quality == 0 ? 44 : quality == 1 ? 74 : quality == 2 ? 104 : 142;
    int nodeCount = quality == 0 ? 14 : quality == 1 ? 24 : quality == 2 ? 34 : 44;
    for (int i = 0; i < 142; ++i)
    {
        if (i >= particleCount) break;
        float fi = float (i);
        float x = fract (hash11 (fi + 0.37 * uSeed) + uTime * (0.004 + 0.01 * hash11 (fi * 3.1)));
        vec2 p = vec2 (x, streamY (x, phi) + (hash11 (fi * 7.7) - 0.5) * (0.2 + 0.2 * uSpace));
        float r = length ((uv - p) * uResolution);
        c += vec3 (0.6, 0.85, 1.0) * smoothstep (2.0, 0.0, r) * 0.10;
    }
    for (int i = 0; i < 44; ++i)
    {
        if (i >= nodeCount) break;
        float x = (float (i) + 0.5) / float (nodeCount);
        vec2 p = vec2 (x, streamY (x, phi));
        float r = length ((uv - p) * uResolution);
        c += polarity * smoothstep (4.0, 0.0, r) * (0.25 + 0.5 * uEnergy);
    }
    for (int i = 0; i < 6; ++i)
    {
        float x = fract (hash11 (float (i) * 5.3 + uSeed) + uTime * 0.02);
        vec2 p = vec2 (x, streamY (x, phi));
        float split = 0.55 * uGlintEnergy;
        vec2 q = (uv - p) * uResolution;
        float glintR = smoothstep (2.5, 0.0, length (q - vec2 (split, 0.0)));
        float glintB = smoothstep (2.5, 0.0, length (q + vec2 (split, 0.0)));
        c += vec3 (glintR, 0.5 * (glintR + glintB), glintB) * (0.3 + 0.7 * uShimmer);
    }
    c += vec3 (0.02, 0.03, 0.04) * fbm (uv * 8.0 + uTime * 0.2) * uChaos;
    float fracture = line (uv.x - fract (uTime * 0.4), 0.01) * line (d, 0.05);
    c += vec3 (1.0, 0.45, 0.1) * fracture * clamp01 (uPulseEnergy) * 0.6;
    c += vec3 (0.7, 0.85, 1.0) * line (d, 0.004) * resonance * 0.3;

    // 6. Final vignette.
    c *= 0.50 + 0.72 * vignette;
    fragColour = vec4 (max (c, vec3 (0.0)), 1.0);
}
)GLSL";

// Scales each colour by how far its luminance has risen through a soft band around the threshold,
// which keeps the hue and avoids a hard edge that would flicker as brightness changes. With a
// threshold of 1.0 and a knee of 0.5, a luminance of 0.5 gives black, 1.0 gives half the colour
// and 1.5 or more gives all of it. The knee must be above 0, because smoothstep is undefined when
// its two edges are equal. The output is not clamped, so strong highlights keep their strength
// into the blur.
const char* const brightFragment = R"GLSL(#version 150
uniform sampler2D uScene;
uniform float uThreshold;
uniform float uSoftKnee;
in vec2 vUv;
out vec4 fragColour;
void main()
{
    vec3 colour = texture (uScene, vUv).rgb;
    float luma = dot (colour, vec3 (0.2126, 0.7152, 0.0722));
    float knee = smoothstep (uThreshold - uSoftKnee, uThreshold + uSoftKnee, luma);
    fragColour = vec4 (colour * knee, 1.0);
}
)GLSL";

// Blurs along uDirection only, so a round blur takes one draw across and another down, the second
// reading the first one's result. The input must not be the texture being drawn to. The offsets
// lie between texels on purpose: with linear filtering, the tap at 1.384615 blends texels 1 and 2,
// and the one at 3.230769 blends 3 and 4, so five fetches cover nine texels. Nearest filtering
// would break those weights. They sum to 0.227027 + 2 * 0.316216 + 2 * 0.070270, about 1, which
// keeps overall brightness; change them only together.
const char* const blurFragment = R"GLSL(#version 150
uniform sampler2D uInput;
uniform vec2 uTexel;
uniform vec2 uDirection;
in vec2 vUv;
out vec4 fragColour;
void main()
{
    vec2 step1 = uDirection * uTexel * 1.384615;
    vec2 step2 = uDirection * uTexel * 3.230769;
    vec3 c = texture (uInput, vUv).rgb * 0.227027;
    c += (texture (uInput, vUv + step1).rgb + texture (uInput, vUv - step1).rgb) * 0.316216;
    c += (texture (uInput, vUv + step2).rgb + texture (uInput, vUv - step2).rgb) * 0.070270;
    fragColour = vec4 (c, 1.0);
}
)GLSL";

// coc and wideBloom live outside the optional blocks because detail and fog read them even when
// depth of field or bloom is compiled out. The focus leans 38 percent towards the depth at the
// screen's centre: a set focus of 0.9 and a centre of 0.5 give 0.748. A centre beyond 0.999 counts
// as background and is ignored. Blur taps more than 0.022 nearer than the pixel are skipped, so
// foreground colour does not smear over what lies behind it. Neighbour fetches are clamped to the
// texture because texelFetch outside it is undefined. Gamma comes last, after the grading and
// grain.
const char* const compositeFragment = R"GLSL(
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uBloomWide;
uniform sampler2D uSceneDepth;
uniform sampler2D uMacroBackdropBlur;
uniform float uExposure;
uniform float uBloomStrength;
uniform float uBloomWideStrength;
uniform float uBloomEnabled;
uniform float uDoFStrength;
uniform float uDoFFocusDepth;
uniform float uCameraDistance;
uniform float uDepthFogAmount;
uniform float uGroundStageEnabled;
uniform float uGroundStageOpacity;
uniform float uSemanticColorGradeEnabled;
uniform float uMacroBackdropGlassEnabled;
uniform float uTime;
uniform vec2 uTexel;
in vec2 vUv;
flat in float vCentreDepth;
out vec4 fragColour;

// The engine builds this program without the stages its uniforms switch off (NO_... defined),
// so that a renderer that runs both sides of every branch does not pay for them.

float luminance (vec3 c) { return dot (c, vec3 (0.2126, 0.7152, 0.0722)); }
vec3 saturateBy (vec3 c, float factor) { float l = luminance (c); return mix (vec3 (l), c, factor); }
float hueOf (vec3 c)
{
    float maxC = max (c.r, max (c.g, c.b)), minC = min (c.r, min (c.g, c.b));
    float delta = maxC - minC;
    if (delta < 1e-5) return 0.0;
    float h;
    if (maxC == c.r) h = mod ((c.g - c.b) / delta, 6.0);
    else if (maxC == c.g) h = (c.b - c.r) / delta + 2.0;
    else h = (c.r - c.g) / delta + 4.0;
    return h / 6.0;
}
float hueBand (float hue, float centre, float width) { float d = abs (fract (hue - centre + 0.5) - 0.5); return smoothstep (width, 0.0, d); }
float circleOfConfusion (float focus, float depth)
{
    return clamp01 (max (1.05 * smoothstep (0.01, 0.11, focus - depth), 0.90 * smoothstep (0.015, 0.18, depth - focus)) * uDoFStrength);
}

void main()
{
    vec2 uv = vUv;
    // The scene and its depth are the size of the screen: whole texels, no filtering.
    ivec2 pixel = ivec2 (gl_FragCoord.xy);
    ivec2 lastTexel = textureSize (uScene, 0) - 1;
    vec3 sharp = texelFetch (uScene, pixel, 0).rgb;
    vec3 scene = sharp;
    float depth = texelFetch (uSceneDepth, pixel, 0).r;

    // 1. Depth of field.
    float coc = 0.0;
#ifndef NO_DEPTH_OF_FIELD
    float focus = vCentreDepth <= 0.999 ? mix (uDoFFocusDepth, vCentreDepth, 0.38) : uDoFFocusDepth;
    coc = uDoFStrength > 0.0 ? circleOfConfusion (focus, depth) : 0.0;
    if (coc >= 0.015)
    {
        float radius = mix (2.4, 7.8, coc) * mix (0.92, 1.18, smoothstep (3.6, 1.8, uCameraDistance));
        vec3 sum = vec3 (0.0);
        float weights = 0.0;
        for (int i = 0; i < 8; ++i)
        {
            float a = float (i) * 0.7853982;
            vec2 dir = vec2 (cos (a), sin (a)) * (i % 2 == 1 ? 0.72 : 1.0);
            vec2 tapUv = uv + dir * radius * uTexel;
            float tapDepth = texture (uSceneDepth, tapUv).r;
            if (depth - tapDepth > 0.022)
                continue;
            float w = mix (0.18, 1.0, circleOfConfusion (focus, tapDepth));
            sum += texture (uScene, tapUv).rgb * w;
            weights += w;
        }
        if (weights > 0.0)
            scene = mix (scene, sum / weights, smoothstep (0.02, 0.88, coc));
    }
#endif

    // 2. Macro backdrop glass.
#ifndef NO_BACKDROP_GLASS
    if (uMacroBackdropGlassEnabled > 0.5)
    {
        float side = max (1.0 - smoothstep (0.185, 0.295, uv.x), smoothstep (0.705, 0.815, uv.x)) * 0.56;
        float core = max (1.0 - smoothstep (0.080, 0.210, uv.x), smoothstep (0.790, 0.920, uv.x)) * 0.92;
        float vertical = smoothstep (0.215, 0.300, uv.y) * (1.0 - smoothstep (0.790, 0.900, uv.y));
        float mask = max (side, core) * vertical;
        vec3 blur = texture (uMacroBackdropBlur, uv).rgb;
        float blurLuma = luminance (blur);
        vec3 calm = max (mix (vec3 (blurLuma), blur, 0.38) - vec3 (0.014, 0.016, 0.018), vec3 (0.0)) * 0.60
                  + vec3 (0.004, 0.012, 0.017);
        vec3 dimmed = scene * mix (1.0, 0.55, mask);
        scene = mix (dimmed, calm, 0.20 * mask);
    }
#endif

    // 3. Bloom.
    vec3 wideBloom = texture (uBloomWide, uv).rgb;
    vec3 hdr = scene;
    float bloomLuma = 0.0;
#ifndef NO_BLOOM
    vec3 bloom = texture (uBloom, uv).rgb;
    bloomLuma = uBloomEnabled > 0.5 ? luminance (bloom) : 0.0;
    if (uBloomEnabled > 0.5)
    {
        vec3 medium = bloom * uBloomStrength;
        vec3 wideTinted = mix (wideBloom, vec3 (luminance (wideBloom)) * vec3 (0.70, 0.92, 1.12), 0.28);
        vec3 wide = wideTinted * uBloomStrength * uBloomWideStrength * 0.92;
        hdr += medium + wide;
    }
#endif

    // 4. Tone mapping.
    vec3 x = max (vec3 (0.0), uExposure * hdr - 0.004);
    vec3 mapped = x * (6.2 * x + 0.5) / (x * (6.2 * x + 1.7) + 0.06);

    // 5. Detail and saturation around bright bloom.
    vec3 neighbours = (texelFetch (uScene, min (pixel + ivec2 (1, 0), lastTexel), 0).rgb
                     + texelFetch (uScene, max (pixel - ivec2 (1, 0), ivec2 (0)), 0).rgb
                     + texelFetch (uScene, min (pixel + ivec2 (0, 1), lastTexel), 0).rgb
                     + texelFetch (uScene, max (pixel - ivec2 (0, 1), ivec2 (0)), 0).rgb) * 0.25;
    float detailGate = (1.0 - smoothstep (0.30, 0.85, bloomLuma)) * (1.0 - 0.88 * coc);
    mapped += 0.30 * (sharp - neighbours) * detailGate;
    mapped = mix (mapped, saturateBy (mapped, 1.26), 0.24 * smoothstep (0.18, 0.95, bloomLuma));

    // 6. Black point, S-curve, saturation and selective saturation.
    vec3 c = clamp ((mapped - 0.018) / 0.982, 0.0, 1.0);
    c = mix (c, c * c * (3.0 - 2.0 * c), 0.40);
    c = saturateBy (c, 1.018);
    float hue = hueOf (c);
    float protect = 1.0 - smoothstep (0.78, 0.98, luminance (c));
    c = saturateBy (c, 1.0 + (0.12 * hueBand (hue, 0.52, 0.08) + 0.075 * hueBand (hue, 0.11, 0.06)) * protect);

    // 7. Semantic colour grade.
#ifndef NO_COLOUR_GRADE
    if (uSemanticColorGradeEnabled > 0.5)
    {
        float l = luminance (c);
        float chroma = max (c.r, max (c.g, c.b)) - min (c.r, min (c.g, c.b));
        float mid = smoothstep (0.075, 0.240, l) * (1.0 - smoothstep (0.74, 0.96, l));
        float saturated = smoothstep (0.030, 0.210, chroma) * mid;
        float boost = 0.34 + 0.095 * hueBand (hue, 0.78, 0.08) + 0.105 * hueBand (hue, 0.33, 0.08)
                    + 0.095 * hueBand (hue, 0.08, 0.05) + 0.080 * hueBand (hue, 0.47, 0.05);
        c = mix (c, saturateBy (c, 1.0 + boost), saturated);
        float pastel = mid * (1.0 - smoothstep (0.030, 0.12, chroma));
        c = mix (c, c * 0.900, 0.62 * pastel);
        c = mix (c, clamp (c * c * 1.12, 0.0, 1.0), 0.34 * saturated);
    }
#endif

    // 8. Split toning.
    float tone = luminance (c);
    c = mix (c, c * vec3 (0.82, 0.94, 1.06), 0.62 * (1.0 - smoothstep (0.16, 0.46, tone)));
    c *= vec3 (0.985, 1.005, 1.025);
    c = mix (c, c * vec3 (1.045, 1.000, 0.930), 0.32 * smoothstep (0.54, 0.92, tone));

    // 9. Depth fog.
    float geometry = 1.0 - smoothstep (0.9986, 1.0, depth);
    float fog = smoothstep (0.52, 0.985, depth) * geometry * uDepthFogAmount * mix (0.82, 1.10, smoothstep (0.0, 0.75, coc));
    vec3 fogColour = mix (vec3 (0.010, 0.016, 0.024), vec3 (0.030, 0.052, 0.070), 0.58) + wideBloom * 0.02;
    c = mix (c, fogColour, min (fog, 0.68) * 0.5);
    c *= 1.0 - 0.035 * fog;

    // 10. Ground stage where nothing was drawn.
#ifndef NO_GROUND_STAGE
    if (uGroundStageEnabled > 0.5)
    {
        float empty = smoothstep (0.9975, 1.0, depth);
        float scale = clamp (uCameraDistance / 3.15, 0.58, 2.45);
        float anchor = mix (0.72, 0.52, smoothstep (1.25, 6.8, uCameraDistance));
        vec2 p = (uv - vec2 (0.5, 0.5 - anchor * 0.5)) * vec2 (1.0, 3.2) / scale;
        float r = length (p);
        float disc = exp (-3.0 * r * r);
        float sweep = smoothstep (0.3, 0.0, abs (r - 0.6)) * (0.5 + 0.5 * sin (atan (p.y, p.x) * 2.0 + uTime * 0.2));
        float rim = smoothstep (0.02, 0.0, abs (r - 0.9));
        float fade = mix (1.0, 0.54, smoothstep (5.2, 8.0, uCameraDistance));
        c += (vec3 (0.05, 0.09, 0.12) * disc + vec3 (0.03, 0.06, 0.08) * sweep + vec3 (0.08, 0.14, 0.18) * rim)
           * fade * empty * uGroundStageOpacity;
    }
#endif

    // 11. Vignette, grain and output gamma.
    vec2 q = uv * 2.0 - 1.0;
    c *= mix (0.88, 1.012, smoothstep (1.52, 0.08, dot (q, q)));
    float grain = (hash21 (uv / uTexel + floor (uTime * 60.0) * 17.0) - 0.5) * 0.0035;
    c += grain * (1.0 - smoothstep (0.48, 0.90, luminance (c)));
    fragColour = vec4 (pow (clamp (c, 0.0, 1.0), vec3 (1.0 / 2.2)), 1.0);
}
)GLSL";

} // namespace shaders

// Builds new strings on each call, so the caller owns the result and can insert text or replace a
// stage without touching the shared pieces. The order inside each string matters: the version line
// must come before any other code, and functions must come before the text that calls them.
ShaderSourcePair shaderSourcesOf (PerformanceProgramKind kind)
{
    // A std::string rather than a literal, so that the plus signs below join text; two character
    // pointers cannot be added.
    const std::string version = "#version 150\n";
    // The start of every fragment text that has no version line of its own. Such a text must not
    // gain one, since a second version line does not compile.
    const std::string withFunctions = version + shaders::sharedFunctions;
    // The lighting follows the common genome text, so it can use what that declares, and the
    // individual genome fragments follow both. A declaration added to either piece reaches the
    // backbone, rung and node programs alike.
    const std::string genomeHeader = withFunctions + shaders::genomeCommon + shaders::genomeLighting;

    // There is no default case, so compilers that check switches over enums can point out a
    // program kind added without its sources.
    switch (kind)
    {
        // Backbone and rungs share one mesh vertex text, and this define selects the backbone's
        // variant. It stands after the version line, which has to stay first.
        case PerformanceProgramKind::genomeBackbone:
            return { version + "#define BACKBONE 1\n" + shaders::meshVertex, genomeHeader + shaders::backboneFragment };
        case PerformanceProgramKind::genomeRung:       return { version + shaders::meshVertex, genomeHeader + shaders::rungFragment };
        // The node's vertex text is passed as it stands, so it has to begin with its own version
        // line, unlike the mesh text above.
        case PerformanceProgramKind::genomeNode:       return { shaders::nodeVertex, genomeHeader + shaders::nodeFragment };
        // The background gets the shared functions but not the genome header, so its fragment text
        // must declare each uniform it reads.
        case PerformanceProgramKind::genomeBackground: return { shaders::fullScreenVertex, withFunctions + shaders::backgroundFragment };
        case PerformanceProgramKind::scene:            return { shaders::fullScreenVertex, withFunctions + shaders::sceneFragment };
        // The bright and blur texts are complete shaders: they start with a version line and call
        // none of the shared functions, so nothing is put in front of them.
        case PerformanceProgramKind::bright:           return { shaders::fullScreenVertex, shaders::brightFragment };
        case PerformanceProgramKind::blur:             return { shaders::fullScreenVertex, shaders::blurFragment };
        // The composite needs its own vertex shader because its fragment shader takes the flat
        // input vCentreDepth, which the shared full-screen one does not write.
        case PerformanceProgramKind::composite:        return { shaders::compositeVertex, withFunctions + shaders::compositeFragment };
    }
    // Reached only by a value outside the enum, which yields two empty sources.
    return {};
}

} // namespace orvane::performance
