/*
 * Holds the GLSL text that draws the genome's strands, rungs, beads, floating particles and
 * background. The mesh vertex shader passes each vertex's place along the helix, role and base
 * type on; the fragment shaders choose the material from the role and the region colour and
 * highlights from the place. The mesh fragment shaders rely on genomeCommon and genomeLighting
 * being placed before them, and the bead fragment shader on genomeCommon. The background declares
 * its own uniforms. hash11, hash21 and clamp01 must be defined ahead of the texts that call them,
 * and nodeVertex alone brings its #version line.
 */
#include "PerformanceShaderSources.h"

// The genome helix's shaders. Every scalar uniform is a float; counts, slots, passes and
// modes are rounded where they are used.
namespace orvane::performance::shaders
{

// Roles arrive as interpolated floats, so isRole accepts anything within half a unit. regionAt
// takes the first enabled run (z at least 0.5) whose inclusive range x to y holds the position, so
// order decides where runs overlap. The limit of 24 appears in both arrays, the clamp and the
// loop, which must change together. A negative focus or selected position means none. In
// regionEmphasis a run of intensity 0.5 keeps 0.5 without a focus, drops to 0.31 when the focus is
// in another run, and reaches 0.73 at the focus itself with insideMost 1.46. valueNoise blends
// hashes of the four surrounding cell corners.
const char* const genomeCommon = R"GLSL(
// The backbone and rung programs are built once for each material pass (0 the opaque
// surfaces, 1 the blended coats, 2 the added light) with only that pass's code; a build
// without the switch is the opaque pass.
#ifndef MATERIAL_PASS
#define MATERIAL_PASS 0
#endif
uniform float uTime;
uniform float uMorph;
uniform float uEnergy;
uniform float uTexture;
uniform float uSpace;
uniform float uPulse;
uniform float uChaos;
uniform float uShimmer;
uniform float uGlintEnergy;
uniform float uNoteAttack;
uniform float uActivityEnvelope;
uniform float uExposure;
uniform float uRegionMassColorEnabled;
uniform float uRegionRunCount;
uniform vec4 uRegionRunData[24];
uniform vec4 uRegionRunColor[24];
uniform float uFocusS01;
uniform float uSelectedS01;
uniform float uSemanticFocusSlot;
uniform float uSemanticSelectedSlot;
uniform float uCameraDistance;
uniform float uGenomeLod;
uniform float uDetailAmount;
uniform float uInspectionAmount;
uniform float uMacroSurfaceScale;
uniform float uDebugMode;
uniform float uSharpSpecular;

const float PI = 3.14159265;
const vec3 cyan = vec3 (0.045, 0.66, 0.82);
const vec3 amber = vec3 (0.84, 0.48, 0.16);
const vec3 ice = vec3 (0.68, 0.90, 1.00);

bool isRole (float role, float value) { return abs (role - value) < 0.5; }
float valueNoise (vec2 p)
{
    vec2 i = floor (p), f = fract (p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix (mix (hash21 (i), hash21 (i + vec2 (1.0, 0.0)), u.x),
                mix (hash21 (i + vec2 (0.0, 1.0)), hash21 (i + vec2 (1.0, 1.0)), u.x), u.y);
}
float pulseLine (float x, float width) { return smoothstep (width, 0.0, abs (fract (x) - 0.5) * 2.0); }

struct Region
{
    vec3 colour;
    float intensity;
    float found;
    float inFocus;
};

Region regionAt (float s01)
{
    Region r = Region (vec3 (0.0), 0.0, 0.0, 0.0);
    if (uRegionMassColorEnabled < 0.5)
        return r;
    int count = int (clamp (uRegionRunCount, 0.0, 24.0) + 0.5);
    for (int i = 0; i < 24; ++i)
    {
        if (i >= count)
            break;
        vec4 d = uRegionRunData[i];
        if (d.z >= 0.5 && s01 >= d.x && s01 <= d.y)
        {
            r.colour = uRegionRunColor[i].rgb;
            r.intensity = uRegionRunColor[i].a;
            r.found = 1.0;
            r.inFocus = (uFocusS01 >= 0.0 && uFocusS01 >= d.x && uFocusS01 <= d.y) ? 1.0 : 0.0;
            break;
        }
    }
    return r;
}

float positionHalo (float width, float s01, float position)
{
    if (uRegionMassColorEnabled < 0.5 || position < 0.0)
        return 0.0;
    return smoothstep (width, 0.0, abs (s01 - position));
}

float regionEmphasis (Region r, float s01, float insideMost)
{
    if (r.found < 0.5)
        return 0.0;
    if (uFocusS01 < 0.0)
        return r.intensity;
    if (r.inFocus < 0.5)
        return r.intensity * 0.62;
    float nearFocus = smoothstep (0.12, 0.0, abs (s01 - uFocusS01));
    return r.intensity * mix (1.0, insideMost, nearFocus);
}

vec3 levelOfDetailColour() { return vec3 (uGenomeLod, uDetailAmount, uInspectionAmount); }
)GLSL";

// Callers pass normals and view directions in view space, so the lights stay fixed to the camera
// while the helix turns. In cookTorrance the lower bounds on the squared roughness and on the
// divisor keep the highlight finite at grazing angles, and a surface facing away from a light gets
// nothing from it. anisotropicLight peaks where the half vector is perpendicular to the tangent;
// roughness 0.25 gives an exponent of 141. The key and rim directions and colours are written out
// in both studioLight and anisotropicLight, and nodeFragment repeats the key direction, so moving
// a light means editing each. PI and clamp01 must come first.
const char* const genomeLighting = R"GLSL(
vec3 cookTorrance (vec3 N, vec3 V, vec3 L, vec3 radiance, vec3 albedo, float metallic, float roughness)
{
    vec3 H = normalize (V + L);
    float a = max (roughness * roughness, 0.001);
    float a2 = a * a;
    float NdH = max (dot (N, H), 0.0), NdV = max (dot (N, V), 0.0001), NdL = max (dot (N, L), 0.0);
    float d = NdH * NdH * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float k = (a + 1.0) * (a + 1.0) / 8.0;
    float G = (NdV / (NdV * (1.0 - k) + k)) * (NdL / (NdL * (1.0 - k) + k));
    vec3 F0 = mix (vec3 (0.04), albedo, metallic);
    vec3 F = F0 + (1.0 - F0) * pow (1.0 - max (dot (H, V), 0.0), 5.0);
    vec3 specular = D * G * F / max (4.0 * NdV * NdL, 0.0001);
    vec3 diffuse = (1.0 - F) * (1.0 - metallic) * albedo / PI;
    return (diffuse + specular) * radiance * NdL;
}

vec3 ambientLight (vec3 N, vec3 V, vec3 albedo, float metallic, float roughness)
{
    const vec3 ground = vec3 (0.020, 0.015, 0.010);
    const vec3 sky = vec3 (0.05, 0.08, 0.12);
    vec3 irradiance = mix (ground, sky, clamp01 (N.y * 0.5 + 0.5));
    vec3 R = reflect (-V, N);
    vec3 environment = mix (ground, sky, clamp01 (R.y * 0.5 + 0.5)) * (1.0 - 0.7 * roughness);
    vec3 F0 = mix (vec3 (0.04), albedo, metallic);
    vec3 F = F0 + (max (vec3 (1.0 - roughness), F0) - F0) * pow (1.0 - max (dot (N, V), 0.0), 5.0);
    return (1.0 - F) * (1.0 - metallic) * albedo * irradiance + F * environment;
}

vec3 studioLight (vec3 N, vec3 V, vec3 albedo, float metallic, float roughness)
{
    vec3 key = normalize (vec3 (-0.45, 0.65, 0.62));
    vec3 rim = normalize (vec3 (0.35, 0.55, -0.78));
    vec3 fill = normalize (vec3 (0.55, -0.65, 0.52));
    vec3 c = cookTorrance (N, V, key, vec3 (0.90, 0.95, 1.00), albedo, metallic, roughness);
    c += cookTorrance (N, V, rim, 1.3 * vec3 (1.00, 0.85, 0.60), albedo, metallic, roughness);
    c += cookTorrance (N, V, fill, 0.25 * vec3 (0.50, 0.60, 0.70), albedo, metallic, roughness);
    return c + ambientLight (N, V, albedo, metallic, roughness);
}

// A brushed finish: the highlight stretched along the tangent, for the key and rim lights.
vec3 anisotropicLight (vec3 N, vec3 T, vec3 V, vec3 albedo, float roughness, float strength)
{
    vec3 key = normalize (vec3 (-0.45, 0.65, 0.62));
    vec3 rim = normalize (vec3 (0.35, 0.55, -0.78));
    vec3 c = vec3 (0.0);
    for (int i = 0; i < 2; ++i)
    {
        vec3 L = i == 0 ? key : rim;
        vec3 radiance = i == 0 ? vec3 (0.90, 0.95, 1.00) : 1.3 * vec3 (1.00, 0.85, 0.60);
        vec3 H = normalize (V + L);
        float TdH = dot (T, H);
        float sinTH = sqrt (max (0.0, 1.0 - TdH * TdH));
        float shininess = mix (24.0, 180.0, 1.0 - roughness);
        float spec = pow (sinTH, shininess) * max (dot (N, L), 0.0) * strength;
        c += (albedo * max (dot (N, L), 0.0) * (1.0 - strength) * 0.3 + albedo * spec) * radiance;
    }
    return c + ambientLight (N, V, albedo, 0.9, roughness);
}
)GLSL";

// The backbone and rung meshes share their vertex shader; the backbone's strands breathe
// with the morph and carry their strand.
const char* const meshVertex = R"GLSL(
in vec3 aPosition;
in vec3 aNormal;
in vec3 aTangent;
in vec2 aUv;
in float aS01;
in float aBaseType;
in float aMaterialRole;
uniform mat4 uModelViewProj;
uniform mat4 uModelView;
out vec3 vViewPosition;
out vec3 vNormal;
out vec3 vTangent;
out vec2 vUv;
out float vS01;
out float vBaseType;
out float vRole;
out float vDepth01;
#ifdef BACKBONE
in float aStrand;
uniform float uTime;
uniform float uMorph;
out float vStrand;
#endif
void main()
{
    vec3 n = normalize (aNormal);
    vec3 p = aPosition;
#ifdef BACKBONE
    p += n * sin (6.2831853 * (192.0 * aS01 + 0.35 * uTime)) * 0.0015 * uMorph;
    vStrand = aStrand;
#endif
    vec4 view = uModelView * vec4 (p, 1.0);
    vViewPosition = view.xyz;
    vNormal = normalize (mat3 (uModelView) * n);
    vTangent = normalize (mat3 (uModelView) * aTangent);
    vUv = aUv;
    vS01 = aS01;
    vBaseType = aBaseType;
    vRole = aMaterialRole;
    vDepth01 = clamp ((-view.z - 0.2) / 3.2, 0.0, 1.0);
    gl_Position = uModelViewProj * vec4 (p, 1.0);
}
)GLSL";

// Pass 0 draws roles 0 and 8 as opaque metal or tissue; passes 1 and 2 both draw roles 9 and 10,
// first as a translucent coat, then as light to be added. Each pass discards the other's roles, so
// the same mesh can be drawn for all three. The normal is flipped on back faces so that both sides
// are lit. Flow runs in opposite directions on the two strands because anti mirrors the position
// on the second: 0.2 becomes 0.8. The coat's alpha stays between 0.10 and 0.50, and its colour is
// not multiplied by it. Fine surface detail fades in with uDetailAmount and uInspectionAmount.
const char* const backboneFragment = R"GLSL(
uniform float uFrontSide;
in vec3 vViewPosition;
in vec3 vNormal;
in vec3 vTangent;
in vec2 vUv;
in float vS01;
in float vStrand;
in float vBaseType;
in float vRole;
in float vDepth01;
out vec4 fragColour;

void main()
{
    const int pass = MATERIAL_PASS;
    bool structure = isRole (vRole, 0.0) || isRole (vRole, 8.0);
    bool cyanNerve = isRole (vRole, 9.0);
    bool amberNerve = isRole (vRole, 10.0);
    if ((pass == 0 && ! structure) || (pass != 0 && ! (cyanNerve || amberNerve)))
        discard;
    // The roles are apart, so what is left is known from the pass: the compiler drops the
    // other material's code.
    structure = pass == 0;

    int debugMode = int (uDebugMode + 0.5);
    if (debugMode == 1) { fragColour = vec4 (vStrand < 0.5 ? vec3 (0.0, 0.9, 1.0) : vec3 (1.0, 0.45, 0.05), 1.0); return; }
    if (debugMode == 2) { fragColour = vec4 (mix (vec3 (0.1, 0.3, 1.0), vec3 (1.0, 0.8, 0.1), clamp01 (vBaseType)), 1.0); return; }
    if (debugMode == 4) { fragColour = vec4 (levelOfDetailColour(), 1.0); return; }

    vec3 N = normalize (gl_FrontFacing ? vNormal : -vNormal);
    vec3 V = normalize (-vViewPosition);
    float activity = uActivityEnvelope;
    vec3 strandColour = vStrand < 0.5 ? cyan : amber;
    Region region = regionAt (vS01);
    float emphasis = regionEmphasis (region, vS01, 1.46);
    vec3 tint = mix (strandColour, region.colour, region.found * 0.55);
    float focusLine = positionHalo (0.0048, vS01, uFocusS01);
    float selectedLine = positionHalo (0.0038, vS01, uSelectedS01);

    // Surface detail: tissue, veins, scratches and the hexagonal lattice.
    float detail = clamp01 (uDetailAmount + 0.45 * uInspectionAmount);
    vec2 tissueUv = vec2 (vS01 * (42.0 + 58.0 * uMacroSurfaceScale), vUv.x * (7.0 + 8.0 * uMacroSurfaceScale));
    float tissue = 0.6 * valueNoise (tissueUv) + 0.4 * valueNoise (tissueUv * 2.7 + 11.0);
    float cells = smoothstep (0.55, 0.85, valueNoise (tissueUv * 1.6 + 3.0));
    float pores = smoothstep (0.82, 0.95, valueNoise (tissueUv * 4.1));
    float goldVein = pulseLine (tissueUv.y * 0.5 + 0.07 * sin (tissueUv.x * 0.4), 0.06);
    float cyanVein = pulseLine (tissueUv.y * 0.5 + 0.5 + 0.07 * cos (tissueUv.x * 0.35), 0.05);
    float scratches = smoothstep (0.94, 1.0, valueNoise (vec2 (tissueUv.x * 9.0, tissueUv.y * 0.4)));
    vec2 hexUv = vec2 (vS01 * (60.0 + 44.0 * uMacroSurfaceScale), vUv.x * (6.0 + 4.0 * uMacroSurfaceScale));
    vec2 hexCell = vec2 (hexUv.x + 0.5 * floor (hexUv.y), hexUv.y);
    vec2 hexLocal = abs (fract (hexCell) - 0.5);
    float lattice = smoothstep (0.43, 0.49, max (hexLocal.x * 1.1547 + hexLocal.y * 0.5, hexLocal.y));
    float latticeLight = clamp01 (0.025 + 0.68 * activity + 0.10 * uTexture + 0.12 * uInspectionAmount);

    // Flow along the strands and the note light.
    float anti = vStrand < 0.5 ? vS01 : 1.0 - vS01;
    float flowA = pulseLine (5.0 * anti - uTime * (0.105 + 0.12 * uPulse), 0.18);
    float flowB = pulseLine (15.0 * anti - uTime * (0.26 + 0.35 * uPulse), 0.10);
    float dataGlint = pulseLine (23.0 * anti - uTime * 0.5, 0.03) * uGlintEnergy;
    float noteLight = (smoothstep (0.03, 0.0, abs (fract (vS01 - uTime * 0.16) - 0.5) - 0.47)
                       + 0.5 * smoothstep (0.03, 0.0, abs (fract (vS01 + uTime * 0.105) - 0.5) - 0.47)) * uNoteAttack;

    float edge = pow (1.0 - clamp01 (dot (N, V)), 3.0);

    // One lit material per fragment: the structure's metal or tissue, or the nerve's coat
    // (the additive pass lights nothing, but shares the code path).
    bool bio = isRole (vRole, 8.0);
    vec3 albedo;
    float metallic, roughness;
    if (structure)
    {
        albedo = bio ? vec3 (0.014, 0.018, 0.026) : vec3 (0.015, 0.020, 0.028);
        metallic = bio ? 0.90 : 0.92;
        roughness = (bio ? 0.38 : 0.40) + 0.08 * detail * (tissue - 0.5) + 0.1 * scratches * detail;
        albedo *= 1.0 + detail * (0.5 * tissue + 0.4 * cells - 0.5 * pores);
    }
    else
    {
        albedo = cyanNerve ? vec3 (0.010, 0.038, 0.048) : vec3 (0.046, 0.026, 0.011);
        metallic = cyanNerve ? 0.08 : 0.15;
        roughness = cyanNerve ? 0.46 : 0.47;
    }
    vec3 lit = studioLight (N, V, albedo, metallic, roughness);

    if (structure)
    {
        vec3 colour = lit;
        colour += edge * tint * (0.22 + 0.35 * activity) + tint * emphasis * 0.05;
        colour += detail * (goldVein * amber * 0.05 + cyanVein * cyan * 0.05) * (0.3 + activity);
        colour += lattice * latticeLight * detail * tint * 0.18;
        colour += (flowA * 0.06 + flowB * 0.03) * strandColour * (0.2 + activity);
        colour += noteLight * ice * 0.22;
        colour += focusLine * vec3 (0.95, 0.98, 1.0) * 0.8 + selectedLine * vec3 (1.0, 0.92, 0.80) * 0.7;
        fragColour = vec4 (colour * uExposure, 1.0);
        return;
    }

    vec3 nerveColour = cyanNerve ? cyan : amber;
    float nerveFlow = cyanNerve ? flowA : flowB;
    if (pass == 1)
    {
        vec3 optical = lit + nerveColour * (0.12 + 0.5 * nerveFlow * activity);
        float alpha = clamp (0.16 + 0.24 * edge + 0.08 * activity + 0.06 * uInspectionAmount + 0.045 * emphasis, 0.10, 0.50);
        fragColour = vec4 (optical * 0.68 * uExposure, alpha);
        return;
    }

    float gate = clamp01 (0.18 + 1.18 * activity + 0.22 * uShimmer);
    vec3 energy = nerveColour * nerveFlow * (0.030 + 0.38 * gate);
    energy += region.colour * emphasis * 0.04 * (0.3 + activity);
    energy += noteLight * ice * 0.3 + dataGlint * ice * 0.4;
    energy += focusLine * vec3 (0.9, 0.97, 1.0) * 0.6 + selectedLine * vec3 (1.0, 0.9, 0.75) * 0.5;
    fragColour = vec4 (energy * uExposure, 1.0);
}
)GLSL";

// Base types from 64 up carry a control's slot: 66 is slot 2, used only on roles 13 and 15 and
// only when uSemanticCount is at least 3. Such rings are highlighted by slot number, all others by
// position. The value lights the ring where vUv.x is at most the value, so 0.3 lights the first 30
// percent. Control kinds add up: 1 marks the middle, above 1.5 adds lines, above 2.5 also glows
// from value 0.5. In pass 0 a role is a mix of metals: role 6 is 0.82 dark and 0.24 steel, so its
// albedo is divided by 1.06.
const char* const rungFragment = R"GLSL(
uniform float uSemanticCount;
uniform vec4 uSemanticRungData[64];
uniform float uSemanticControlType[64];
in vec3 vViewPosition;
in vec3 vNormal;
in vec3 vTangent;
in vec2 vUv;
in float vS01;
in float vBaseType;
in float vRole;
in float vDepth01;
out vec4 fragColour;

float roleWeight (float value) { return isRole (vRole, value) ? 1.0 : 0.0; }

void main()
{
    const int pass = MATERIAL_PASS;
    bool opaque = isRole (vRole, 1.0) || isRole (vRole, 4.0) || isRole (vRole, 5.0) || isRole (vRole, 6.0)
               || isRole (vRole, 7.0) || isRole (vRole, 11.0) || isRole (vRole, 12.0) || isRole (vRole, 13.0)
               || isRole (vRole, 14.0) || isRole (vRole, 15.0);
    bool glassFamily = isRole (vRole, 2.0) || isRole (vRole, 3.0);
    bool plasmaFamily = isRole (vRole, 16.0);
    if ((pass == 0 && ! opaque) || (pass == 1 && ! glassFamily) || (pass == 2 && ! plasmaFamily) || pass > 2)
        discard;

    // Semantic rings: the note rings of the window's controls.
    int slot = int (clamp (floor (vBaseType - 64.0 + 0.5), 0.0, 63.0));
    bool semantic = vBaseType >= 63.5 && (isRole (vRole, 13.0) || isRole (vRole, 15.0))
                 && float (slot + 1) <= uSemanticCount;
    vec4 semanticData = semantic ? uSemanticRungData[slot] : vec4 (0.0);
    float controlKind = semantic ? uSemanticControlType[slot] : 0.0;
    vec3 accent = semantic ? clamp (semanticData.rgb, 0.0, 1.0) : (vBaseType > 0.5 && vBaseType < 1.5 ? amber : cyan);

    Region region = regionAt (vS01);
    float emphasis = regionEmphasis (region, vS01, 1.46);
    float focusRing, selectedRing;
    if (semantic)
    {
        focusRing = float (slot) == floor (uSemanticFocusSlot + 0.5) && uSemanticFocusSlot >= 0.0 ? 1.0 : 0.0;
        selectedRing = float (slot) == floor (uSemanticSelectedSlot + 0.5) && uSemanticSelectedSlot >= 0.0 ? 1.0 : 0.0;
    }
    else
    {
        focusRing = positionHalo (0.0046, vS01, uFocusS01);
        selectedRing = positionHalo (0.0038, vS01, uSelectedS01);
    }

    int debugMode = int (uDebugMode + 0.5);
    if (debugMode == 4) { fragColour = vec4 (levelOfDetailColour(), 1.0); return; }
    if (debugMode == 3)
    {
        vec3 c = vec3 (0.95, 0.85, 0.22);
        if (semantic) c = accent;
        else if (isRole (vRole, 2.0)) c = vec3 (0.0, 0.85, 1.0);
        else if (isRole (vRole, 3.0)) c = vec3 (0.35, 0.95, 1.0);
        else if (isRole (vRole, 4.0)) c = vec3 (0.03, 0.04, 0.045);
        else if (isRole (vRole, 5.0)) c = vec3 (1.0, 0.62, 0.18);
        else if (isRole (vRole, 6.0)) c = vec3 (1.0, 0.38, 0.05);
        else if (isRole (vRole, 7.0)) c = vec3 (0.68, 0.90, 1.0);
        else if (isRole (vRole, 11.0)) c = vec3 (0.55, 0.95, 0.95);
        else if (isRole (vRole, 12.0)) c = vec3 (0.35, 0.70, 0.90);
        else if (isRole (vRole, 13.0)) c = vec3 (0.95, 0.62, 0.28);
        else if (isRole (vRole, 14.0)) c = vec3 (0.20, 0.95, 1.0);
        else if (isRole (vRole, 15.0)) c = vec3 (1.0, 0.80, 0.32);
        else if (isRole (vRole, 16.0)) c = vec3 (0.45, 0.95, 1.0);
        fragColour = vec4 (c, 1.0);
        return;
    }

    vec3 N = normalize (gl_FrontFacing ? vNormal : -vNormal);
    vec3 V = normalize (-vViewPosition);
    vec3 T = normalize (vTangent);
    float NdV = clamp01 (dot (N, V));
    float activity = uActivityEnvelope;

    // Note cells, coil pulses and contact etching.
    float noteCells = pulseLine (vS01 * 64.0 - uTime * 0.16, 0.08) * uNoteAttack;
    float coilPulse = pulseLine (vUv.y * 6.0 - uTime * (0.6 + 1.2 * uPulse), 0.2) * (0.2 + 0.8 * activity);
    float etching = smoothstep (0.7, 0.95, valueNoise (vUv * vec2 (24.0, 6.0) * (1.0 + uDetailAmount)));

    if (pass == 0)
    {
        float band = roleWeight (5.0), contact = roleWeight (13.0), hexMark = roleWeight (15.0);
        float rail = roleWeight (7.0), spoke = roleWeight (12.0), socket = roleWeight (6.0);
        float gold = clamp01 (0.78 * band + 0.34 * contact + 0.70 * hexMark);
        float platinum = clamp01 (0.88 * rail + 0.76 * spoke);
        float dark = clamp01 (roleWeight (1.0) + roleWeight (4.0) + 0.82 * socket);
        float steel = clamp01 (roleWeight (11.0) + 0.24 * socket + 0.58 * contact);
        float coil = clamp01 (roleWeight (14.0));
        float metalSum = clamp01 (gold + platinum + dark + steel + coil);
        vec3 albedo = gold * vec3 (0.96, 0.72, 0.40) + platinum * vec3 (0.82, 0.88, 0.94) + steel * vec3 (0.38, 0.44, 0.52)
                    + coil * vec3 (0.18, 0.31, 0.36) + dark * vec3 (0.02, 0.025, 0.03);
        albedo /= max (1.0, gold + platinum + steel + coil + dark);
        float metallic = clamp01 (0.94 * dark + 0.98 * gold + 0.98 * platinum + 0.96 * steel + 0.92 * coil);
        float roughness = 0.28 * dark + 0.24 * gold + 0.23 * platinum + 0.26 * steel + 0.28 * coil;
        if (uSharpSpecular < 0.5)
            roughness = max (roughness, 0.32 * dark + 0.285 * gold + 0.275 * platinum + 0.30 * steel + 0.31 * coil
                                            + 0.40 * (1.0 - metalSum));
        roughness = clamp (roughness, 0.04, 1.0);
        float anisotropy = clamp01 (0.72 * gold + 0.60 * platinum + 0.82 * steel + 0.52 * coil);
        vec3 lit = anisotropy > 0.01 ? anisotropicLight (N, T, V, albedo, roughness, anisotropy)
                                     : studioLight (N, V, albedo, metallic, roughness);
        vec3 emission = amber * gold * (0.04 + 0.3 * noteCells + 0.08 * etching * activity)
                      + cyan * (platinum + steel) * (0.03 + 0.2 * noteCells + 0.06 * etching * activity)
                      + cyan * coil * coilPulse * 0.2;
        if (semantic)
        {
            float value = clamp01 (semanticData.a);
            float fill = step (vUv.x, value);
            emission += accent * (0.06 + 0.35 * fill);
            if (controlKind > 0.5 && controlKind < 1.5)
                emission += accent * smoothstep (0.02, 0.0, abs (vUv.x - 0.5)) * 0.6;
            if (controlKind > 1.5)
                emission += accent * pulseLine (vUv.y * 6.0, 0.08) * 0.4;
            if (controlKind > 2.5 && value >= 0.5)
                emission += accent * 0.45;
        }
        emission += region.colour * emphasis * 0.05;
        emission += focusRing * vec3 (0.95, 0.98, 1.0) * 0.7 + selectedRing * vec3 (1.0, 0.92, 0.80) * 0.6;
        fragColour = vec4 ((lit + emission) * uExposure, 1.0);
        return;
    }

    if (pass == 1)
    {
        float fresnel = 0.03 + 0.97 * pow (1.0 - NdV, 5.0);
        float thickEdge = pow (1.0 - NdV, 2.55);
        vec3 glass = ice * (0.05 + 0.4 * fresnel + 0.2 * thickEdge) + accent * 0.06 * (0.3 + activity);
        float alpha = clamp (0.13 + 0.28 * fresnel + 0.23 * thickEdge + 0.045 * uInspectionAmount + 0.035 * activity, 0.10, 0.52);
        fragColour = vec4 (glass * uExposure, alpha);
        return;
    }

    vec3 plasma = accent * (0.48 + 0.98 * activity) * 0.25 + ice * noteCells * 0.3 + cyan * coilPulse * 0.1
                + region.colour * emphasis * 0.06 + focusRing * vec3 (0.9, 0.97, 1.0) * 0.5
                + selectedRing * vec3 (1.0, 0.9, 0.75) * 0.45;
    fragColour = vec4 (plasma * uExposure, 1.0);
}
)GLSL";

// Base types above 4.5 are drifting particles, the rest beads on the helix. A particle's size
// follows its own depth: radius 0.01 at w = 3 gives 3 pixels. A bead's size follows the camera
// distance shared by all beads, grows with its intensity and stays between 1.6 and 20. Both apply
// uPointShrink after the clamp, so the limits hold in screen pixels: in a target at 0.75 scale the
// largest bead is 15 pixels. Only seeds that pass the 0.68 test can flare. The particle branch
// returns early and so must set every output itself. Point sizes written here need program point
// size enabled.
const char* const nodeVertex = R"GLSL(#version 150
in vec3 aPosition;
in float aRadius;
in float aS01;
in float aStrand;
in float aBaseType;
in float aSeed;
uniform mat4 uModelViewProj;
uniform mat4 uModelView;
uniform float uTime;
uniform float uEnergy;
uniform float uPulse;
uniform float uGlintEnergy;
uniform float uActivityEnvelope;
uniform float uCameraDistance;
uniform float uInspectionAmount;
uniform float uPointShrink; // 1 less the target's pixels per screen pixel (0 at the screen's size)
out float vS01;
out float vStrand;
out float vBaseType;
out float vSeed;
out float vIntensity;
out float vHot;
out float vParticle;
void main()
{
    vS01 = aS01;
    vStrand = aStrand;
    vBaseType = aBaseType;
    vSeed = aSeed;
    float t = uTime;
    if (aBaseType > 4.5)
    {
        vec3 drift = 0.012 * vec3 (sin (0.40 * t + 41.0 * aSeed), cos (0.33 * t + 29.0 * aSeed), sin (0.37 * t + 53.0 * aSeed));
        gl_Position = uModelViewProj * vec4 (aPosition + drift, 1.0);
        gl_PointSize = clamp (aRadius * 900.0 / max (gl_Position.w, 0.05), 1.5, 9.0) * (1.0 - uPointShrink);
        vIntensity = 0.0;
        vHot = 0.0;
        vParticle = 1.0;
        return;
    }

    float activity = uActivityEnvelope;
    float anti = aStrand < 0.5 ? aS01 : 1.0 - aS01;
    float wave = 0.5 + 0.5 * sin (6.2831853 * (18.0 * anti + 9.7 * aSeed - t * (0.50 + 0.85 * uPulse)));
    float travelling = smoothstep (0.82, 1.0, wave);
    float rare = fract (37.173 * aSeed + 11.0 * aS01) >= 0.68 ? 1.0 : 0.0;
    float flare = 0.5 + 0.5 * sin (6.2831853 * (8.0 * aS01 + 23.0 * aSeed - t * (0.42 + 1.10 * uPulse)));
    float hot = rare * smoothstep (0.958, 1.0, flare) * (0.16 + 0.74 * activity) * (0.30 + 0.70 * uGlintEnergy);
    float intensity = travelling * (0.045 + activity * (0.46 + 0.52 * uGlintEnergy) + 0.08 * uEnergy)
                    + hot * (0.46 + activity * (0.64 + 0.38 * uPulse));
    float D = uCameraDistance;
    float readability = mix (0.86, 1.00, smoothstep (2.2, 4.2, D));
    float refinement = 1.0 - 0.38 * uInspectionAmount;
    float tame = mix (1.0, 0.58, smoothstep (3.6, 7.4, D));
    float rein = clamp (2.95 / max (D, 0.05), 0.28, 1.0);
    gl_Position = uModelViewProj * vec4 (aPosition, 1.0);
    gl_PointSize = clamp (aRadius * 1190.0 * readability * refinement * tame * rein * (0.70 + 0.46 * intensity), 1.6, 20.0)
                 * (1.0 - uPointShrink);
    vIntensity = intensity;
    vHot = hot;
    vParticle = 0.0;
}
)GLSL";

// Turns each square point into a round bead. Leaving out everything beyond radius 1 comes first,
// as the square root for the normal needs 1 - d2 not to be negative; at p = (0.6, 0) the normal is
// (0.6, 0, 0.8). gl_PointCoord counts downwards by default, hence the flipped y, without which the
// light would come from below. Particles return before the debug modes with a soft blob of alpha
// 0.16 at most. The accent is mixed in order: base type, up to 52 percent of the region's colour,
// then amber, which takes over completely once vHot reaches about 0.74, so a flare outshines its
// region.
const char* const nodeFragment = R"GLSL(
in float vS01;
in float vStrand;
in float vBaseType;
in float vSeed;
in float vIntensity;
in float vHot;
in float vParticle;
out vec4 fragColour;

void main()
{
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    p.y = -p.y;
    float d2 = dot (p, p);
    if (d2 > 1.0)
        discard;

    if (vParticle > 0.5)
    {
        vec3 c = mix (vec3 (0.55, 0.85, 1.00), vec3 (0.96, 0.90, 0.80), hash11 (vSeed * 131.7));
        float blob = exp (-3.0 * d2);
        fragColour = vec4 (c * 0.55 * blob * uExposure, blob * 0.16);
        return;
    }

    int debugMode = int (uDebugMode + 0.5);
    if (debugMode == 4) { fragColour = vec4 (levelOfDetailColour(), 1.0); return; }

    vec3 N = vec3 (p, sqrt (1.0 - d2));
    vec3 V = vec3 (0.0, 0.0, 1.0);
    vec3 L = normalize (vec3 (-0.45, 0.65, 0.62));
    float NdV = clamp01 (dot (N, V));
    float fresnel = 0.04 + 0.96 * pow (1.0 - NdV, 5.0);
    float gloss = mix (72.0, 132.0, uInspectionAmount);
    float specular = pow (max (dot (reflect (-L, N), V), 0.0), gloss);
    float diffuse = max (dot (N, L), 0.0);
    float core = exp (-6.0 * d2);
    float shard = smoothstep (0.18, 0.0, abs (p.x * 0.8 + p.y * 0.45)) * (1.0 - d2);
    float jewel = smoothstep (0.08, 0.0, abs (sqrt (d2) - 0.72));
    float halo = smoothstep (1.0, 0.6, sqrt (d2)) * (1.0 - core);
    float facet = step (0.5, fract (atan (p.y, p.x) * 0.95493 + vSeed * 3.0)) * 0.08 * (1.0 - d2);

    Region region = regionAt (vS01);
    float emphasis = regionEmphasis (region, vS01, 1.58);
    vec3 accent = vBaseType > 0.5 && vBaseType < 1.5 ? vec3 (1.00, 0.58, 0.18) : vec3 (0.10, 0.84, 1.00);
    accent = mix (accent, region.colour, 0.52 * clamp01 (region.intensity) * region.found);
    accent = mix (accent, vec3 (1.00, 0.58, 0.18), clamp01 (1.35 * vHot));
    float focusBead = positionHalo (0.0046, vS01, uFocusS01);
    float selectedBead = positionHalo (0.0036, vS01, uSelectedS01);

    vec3 c = accent * (0.08 + 0.35 * diffuse) + vec3 (1.0) * specular * 0.9 + accent * fresnel * 0.5;
    c += accent * core * (0.25 + 1.6 * vIntensity) + ice * shard * 0.2 + accent * jewel * 0.35 + accent * halo * 0.2;
    c += vec3 (facet);
    c += accent * emphasis * 0.12;
    c += focusBead * vec3 (0.92, 0.97, 1.0) * 1.2 + selectedBead * vec3 (1.0, 0.93, 0.82) * 1.1;
    float alpha = clamp (0.16 + 0.44 * fresnel + 0.30 * core + 0.12 * halo + 0.24 * vHot + 0.07 * emphasis
                         + 0.16 * focusBead + 0.22 * selectedBead, 0.0, 1.0);
    fragColour = vec4 (c * uExposure, alpha);
}
)GLSL";

// Coordinates are centred and scaled by the height, so p.y runs from -0.5 to 0.5 and circles stay
// round at any aspect. The stage rings are ellipses centred at y = -0.36, 2.85 times wider than
// high; the domes share that centre and show only above it. The darkening towards the edges is
// worked out before the star branch so that stars fade like the background under them. A star pass
// outputs alpha 0 and black away from its dot. Its distance is in uResolution pixels, so this must
// be the size given to genomeStarBox, or the scissor box would cut the dot.
const char* const backgroundFragment = R"GLSL(
uniform float uTime;
uniform float uEnergy;
uniform float uSpace;
uniform float uActivityEnvelope;
uniform float uGenomeLod;
uniform float uDetailAmount;
uniform float uDebugMode;
uniform vec2 uResolution;
uniform float uBackgroundAtmosphere;
uniform float uStar; // 0: the background without its stars; 1..20: that star alone, added over it
in vec2 vUv;
out vec4 fragColour;

float ring (float r, float radius, float width) { return smoothstep (width, 0.0, abs (r - radius)); }

void main()
{
    if (int (uDebugMode + 0.5) == 4) { fragColour = vec4 (uGenomeLod, uDetailAmount, 0.0, 1.0); return; }

    float aspect = uResolution.x / max (uResolution.y, 1.0);
    vec2 p = (vUv - 0.5) * vec2 (aspect, 1.0);
    float ease = smoothstep (0.0, 1.0, clamp01 (uBackgroundAtmosphere));
    float activity = uActivityEnvelope;
    float chamber = clamp01 (0.18 + 1.25 * ease + 0.72 * activity);

    vec3 c = vec3 (0.0012, 0.0016, 0.0023);
    c += vec3 (0.004, 0.006, 0.009) * (1.0 - smoothstep (0.2, 1.1, length (p)));
    float band = fract (vUv.x * 0.5 + uTime * 0.006);
    vec3 nebula = mix (vec3 (0.006, 0.012, 0.020), vec3 (0.018, 0.010, 0.006), vUv.x);
    c += nebula * smoothstep (0.35, 0.0, abs (p.y + 0.1 * sin (band * 6.2831853))) * (0.4 + 0.6 * ease);
    c += vec3 (0.010, 0.018, 0.026) * exp (-4.0 * dot (p, p)) * (0.3 + 0.7 * uEnergy);
    c += vec3 (0.006, 0.010, 0.014) * exp (-9.0 * dot (p - vec2 (0.0, -0.36), p - vec2 (0.0, -0.36))) * (0.5 + uSpace);
    c += vec3 (0.003, 0.004, 0.005) * smoothstep (-0.5, -0.2, -abs (p.y + 0.42));

    vec2 e = (p - vec2 (0.0, -0.36)) / vec2 (1.10, 1.10 / 2.85);
    float r = length (e);
    float rings = ring (r, 0.34, 0.004) + ring (r, 0.49, 0.004) + ring (r, 0.68, 0.005);
    float stageGlow = exp (-6.0 * r * r);
    float domes = (ring (length (p - vec2 (0.0, -0.36)), 0.78, 0.003) + ring (length (p - vec2 (0.0, -0.36)), 0.96, 0.003))
                * step (-0.36, p.y);
    c += (vec3 (0.020, 0.045, 0.060) * rings + vec3 (0.010, 0.020, 0.028) * stageGlow + vec3 (0.010, 0.018, 0.024) * domes) * chamber;

    float edge = min (smoothstep (0.0, 0.34, 1.0 - vUv.y), smoothstep (0.0, 0.32, vUv.y));
    edge = min (edge, min (smoothstep (0.0, 0.30, vUv.x), smoothstep (0.0, 0.30, 1.0 - vUv.x)));
    float edgeShade = mix (0.88, 1.0, edge);

    // Twenty twinkling stars, each a dot of 1.6 pixels: drawn one by one in a small scissored
    // box round each, added over the background (so its pixels do not pay for all twenty).
    if (uStar > 0.5)
    {
        float i = floor (uStar + 0.5) - 1.0;
        vec2 star = vec2 (hash21 (vec2 (i, 7.0)), mix (0.12, 0.88, hash21 (vec2 (i, 13.0))));
        float twinkle = 0.5 + 0.5 * sin (uTime * (0.7 + hash21 (vec2 (i, 3.0))) + i);
        float d = length ((vUv - star) * uResolution);
        fragColour = vec4 (vec3 (0.05, 0.06, 0.07) * smoothstep (1.6, 0.0, d) * twinkle * edgeShade, 0.0);
        return;
    }
    fragColour = vec4 (c * edgeShade, 1.0);
}
)GLSL";

} // namespace orvane::performance::shaders
