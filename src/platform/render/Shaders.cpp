/*
 * Holds the GLSL ES source of the programs that draw a frame: lit surfaces, the depth pass behind
 * their shadows, the sky, billboards and the overlay. Each vertex text hands its values to the
 * fragment text after it through matching out and in names, so a rename must touch both. The lit
 * and shadow texts are bodies that need a version line and defines put before them; the others
 * open with their own, which must stay their very first characters. Lit colours are worked in
 * linear space and encoded at the end, while sky, billboards and overlay write theirs unencoded,
 * so uFogColor needs a different value there.
 */
#include "platform/render/Shaders.h"

namespace rf::shaders {

// Between the defines and a vertex program's body; empty unless SKINNED. A skinned mesh's
// vertex names up to four joints (aJoints, 0..255) with weights adding to 1; the instance's
// joints start at aParams.z in the palette, a float texture holding each joint's matrix as
// three texels, its rows.
const char* const kSkinning = R"(
#ifdef SKINNED
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform highp sampler2D uPalette;

vec4 paletteTexel(int i) {
    return texelFetch(uPalette, ivec2(i % 1024, i / 1024), 0);
}

mat4 skinMatrix(float firstJoint) {
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    int first = int(firstJoint + 0.5);
    for (int k = 0; k < 4; ++k) {
        float w = aWeights[k];
        if (w <= 0.0) continue;
        int t = (first + int(aJoints[k] + 0.5)) * 3;
        r0 += w * paletteTexel(t);
        r1 += w * paletteTexel(t + 1);
        r2 += w * paletteTexel(t + 2);
    }
    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
}
#endif
)";

// The lit program's bodies come without their #version line: RenderDevice puts it first and
// the variant's defines after it (SKINNED, SHADOWS, POINT_LIGHTS, TEXTURED or TERRAIN,
// FOG_LINEAR or FOG_EXP), so a frame pays only for the features it uses.
//
// Light is added up in linear space: colours are authored sRGB, so tints and vertex colours are
// decoded here, the light uniforms on the CPU, and surface textures by the sampler (they are
// sRGB textures); the result is encoded again on the way out. The fog colour therefore lands
// on screen exactly as authored, which is what the sky's horizon shows too.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
layout(location = 9) in vec4 aParams;  // x emissive, y a box-mapped texture's repeat in metres,
                                       // z the first joint in the palette

uniform mat4 uViewProjection;
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec4 vShadowPos;
#endif
#if defined(TEXTURED) || defined(TERRAIN)
out vec2 vUv;
#endif
#ifdef TERRAIN
out vec4 vWeights;
#endif

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out float vEmissive;

vec3 toLinear(vec3 c) {
    return pow(max(c, vec3(0.0)), vec3(2.2));
}

#ifdef TEXTURED
// A unit box's faces mapped by the box's own size: each face holds a whole number of repeats
// (the nearest to `tile` metres each way), counted from its lower left edge as seen from
// outside, so a facade's storeys and windows sit on the ground and never end cut in half.
vec2 boxUv(vec3 size, float tile) {
    vec3 p = aPosition + 0.5;
    vec3 n = abs(aNormal);
    vec3 repeats = max(floor(size / tile + 0.5), vec3(1.0));
    vec3 q = p * repeats;
    if (n.x > n.y && n.x > n.z) return vec2(aNormal.x > 0.0 ? q.z : repeats.z - q.z, -q.y);
    if (n.z > n.y) return vec2(aNormal.z > 0.0 ? repeats.x - q.x : q.x, -q.y);
    // Tops and bottoms: rows of roof tiles run along the longer side.
    return size.x >= size.z ? vec2(q.x, q.z) : vec2(q.z, q.x);
}
#endif

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 local = vec4(aPosition, 1.0);
    vec3 localNormal = aNormal;
#ifdef SKINNED
    // Joints turn and move, never stretch: their own matrix turns the normal as it is.
    mat4 skin = skinMatrix(aParams.z);
    local = skin * local;
    localNormal = mat3(skin) * aNormal;
#endif
    vec4 world = model * local;
    // Inverse-transpose of a rotation and scale without building it: divide by scale squared.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec3 normal = normalize(mat3(model) * (localNormal / max(scale2, vec3(1e-8))));
    vWorld = world.xyz;
    vNormal = normal;
    vEmissive = aParams.x;
#ifdef TERRAIN
    // The terrain's vertex colours are its layers' weights, not a colour.
    vWeights = aColor;
    vColor = vec4(toLinear(aTint.rgb), aTint.a);
    vUv = aUv;
#else
    vColor = vec4(toLinear(aColor.rgb * aTint.rgb), aColor.a * aTint.a);
#endif
#ifdef TEXTURED
    vUv = aParams.y > 0.0 ? boxUv(sqrt(scale2), aParams.y) : aUv;
#endif
#ifdef SHADOWS
    vShadowPos = uShadowMatrix * vec4(world.xyz + normal * uShadowNormalOffset, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
precision mediump sampler2DArray;

uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;      // linear colour times intensity; black without a sun
uniform vec3 uAmbient;       // linear
uniform float uTransparent;
uniform float uFlatness;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in float vEmissive;

out vec4 fragColor;

#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
#endif

#ifdef TERRAIN
uniform sampler2DArray uLayers;
uniform sampler2D uNoise;
uniform float uLayerCount;
const float kLayerFar = 70.0;  // metres
in vec2 vUv;
in vec4 vWeights;

// The layers blended by their weights, each weight sharpened by the layer's own relief (its
// alpha) so grass gives way to dirt along clumps rather than in a smooth smear. A layer with no
// share across a triangle is not sampled at all: most of the ground shows one or two kinds, and
// the texture reads are what the ground's pixels cost.
vec4 terrainLayer(float layer, float weight) {
    return weight > 0.0 ? texture(uLayers, vec3(vUv, min(layer, uLayerCount - 1.0)))
                        : vec4(0.0);
}

vec4 terrainColor(float distance) {
    vec4 w = max(vWeights, vec4(0.0));
    if (distance > kLayerFar) {
        // Far off only the kind with the largest share is read: the blend's detail is smaller
        // than a pixel there, and the far ground fills much of the view.
        float layer = w.x >= max(w.y, max(w.z, w.w)) ? 0.0 : w.y >= max(w.z, w.w) ? 1.0
                    : w.z >= w.w ? 2.0 : 3.0;
        vec3 far = texture(uLayers, vec3(vUv, min(layer, uLayerCount - 1.0))).rgb;
        return vec4(far * far * (0.75 + 0.5 * texture(uNoise, vWorld.xz * 0.013).r), 1.0);
    }
    vec4 a = terrainLayer(0.0, w.x);
    vec4 b = terrainLayer(1.0, w.y);
    vec4 c = terrainLayer(2.0, w.z);
    vec4 d = terrainLayer(3.0, w.w);
    vec4 h = vec4(a.a, b.a, c.a, d.a) + w * 1.5;
    float top = max(max(h.x, h.y), max(h.z, h.w));
    vec4 k = max(h - (top - 0.35), vec4(0.0)) * step(vec4(0.001), w);
    k /= max(dot(k, vec4(1.0)), 1e-4);
    // The layers are sampled as stored (sRGB) and the blend decoded at once, squared: close to
    // the sampler's own decoding at a quarter of its cost on the ground's many pixels.
    vec3 rgb = a.rgb * k.x + b.rgb * k.y + c.rgb * k.z + d.rgb * k.w;
    rgb *= rgb;
    // Broad patches of lighter and darker ground, so the repeats do not show from afar.
    float patches = texture(uNoise, vWorld.xz * 0.013).r;
    return vec4(rgb * (0.75 + 0.5 * patches), 1.0);
}
#endif

#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // y texel size, z strength, w depth bias
in vec4 vShadowPos;

float sunShadow() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float texel = uShadowParams.y;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - uShadowParams.w));
        }
    }
    // Fade out towards the edge of the map so its end is not a line across the ground.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = smoothstep(0.0, 0.08, min(edge.x, edge.y));
    return mix(1.0, sum / 9.0, fade * uShadowParams.z);
}
#endif

#ifdef POINT_LIGHTS
uniform int uPointCount;
uniform vec4 uPointPosition[4];  // xyz position, w range
uniform vec4 uPointColor[4];     // linear

vec3 pointLight(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float d = length(toLight);
        float reach = clamp(1.0 - d / max(uPointPosition[i].w, 1e-4), 0.0, 1.0);
        float lambert = max(dot(n, toLight / max(d, 1e-4)), 0.0);
        sum += uPointColor[i].rgb * reach * reach * (0.25 + 0.75 * lambert);
    }
    return sum;
}
#endif

#if defined(FOG_LINEAR) || defined(FOG_EXP)
uniform vec3 uFogColor;   // linear
uniform vec4 uFogParams;  // x start, y end, z density

float fogAmount(float distance) {
#ifdef FOG_EXP
    return 1.0 - exp(-uFogParams.z * distance);
#else
    return clamp((distance - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#endif
}
#endif

// Leaves everything below the knee alone and rolls the rest off towards white, so a sunlit
// colour keeps its hue instead of clipping.
vec3 softClip(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    // Past the fog's end nothing of the surface shows: skip its textures and light (the far
    // hills are much of the ground's pixels).
    float fog = fogAmount(length(vWorld - uCameraPosition));
    if (fog >= 0.999 && uTransparent < 0.5) {
        fragColor = vec4(pow(uFogColor, vec3(1.0 / 2.2)), 1.0);
        return;
    }
#endif
#if defined(TERRAIN)
    vec4 base = terrainColor(length(vWorld - uCameraPosition)) * vColor;
#elif defined(TEXTURED)
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 n = normalize(vNormal);
#ifndef TERRAIN
    // Low-poly look: lean the smooth normal towards the face's own (not the ground's: it rolls).
    vec3 face = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(face, n) < 0.0) face = -face;
    n = normalize(mix(n, face, uFlatness));
#endif

    float ndl = dot(n, -uSunDirection);
    float diffuse = smoothstep(-0.1, 0.6, ndl);
#ifdef SHADOWS
    float shadow = ndl > 0.0 ? sunShadow() : 1.0;
    vec3 sun = uSunColor * diffuse * shadow;
#else
    vec3 sun = uSunColor * diffuse;
#endif
    vec3 light = mix(uAmbient * 0.7, uAmbient, n.y * 0.5 + 0.5) + sun;
#ifdef POINT_LIGHTS
    light += pointLight(n);
#endif
    vec3 color = softClip(base.rgb * light + base.rgb * vEmissive);
#if defined(FOG_LINEAR) || defined(FOG_EXP)
    color = mix(color, uFogColor, fog);
#endif
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), uTransparent > 0.5 ? base.a : 1.0);
}
)";

// Must place each vertex where the lit program does, skin first and then model, or shadows come
// loose from their casters. The attribute locations match the lit ones, so the same vertex and
// instance data can feed both. uViewProjection has to be the matrix the lit pass gets as
// uShadowMatrix; the normal offset is added only on that lookup. With SKINNED set, kSkinning must
// come before this text, as it defines skinMatrix. A palette matrix may straddle two rows: first
// joint 340 plus joint 1 starts at texel 341 * 3 = 1023, and its other two texels open the next
// row.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 9) in vec4 aParams;
uniform mat4 uViewProjection;
void main() {
    vec4 local = vec4(aPosition, 1.0);
#ifdef SKINNED
    local = skinMatrix(aParams.z) * local;
#endif
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * local;
}
)";

// Empty on purpose: depth comes from the vertex position without any help, and depth is all that
// sampler2DShadow compares against in the lit program. With no colour output and no discard, tint
// and alpha have no say here, so whatever is drawn in this pass casts the shadow of its full
// shape.
const char* const kShadowFragment = R"(
precision mediump float;
void main() {}
)";

// Covers the screen with one oversized triangle made from gl_VertexID alone, so it reads no vertex
// attributes and needs a draw of exactly three vertices. Ids 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3); what sticks out is clipped, and vNdc runs from -1 to 1 across the visible part. One
// triangle also leaves no diagonal seam. Its depth is the middle of the range, not the far end, so
// a depth write here would hide surfaces that lie farther off.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Rebuilds each pixel's view ray from the camera's axes, then paints in layers whose order
// matters: gradient, glow, clouds, the disc dimmed by cloud cover, and fog last so that it hides
// them all near the horizon. Adding 0.08 to dir.y keeps the cloud coordinates finite where the ray
// runs level. A cover of 0.4 sets the threshold to 0.6, so clouds start at noise 0.52 and are full
// at 0.82. uSun.x must be larger than uSun.y, since smoothstep is undefined when its edges are
// equal or reversed. A glow strength below 0.01 removes the disc too.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half width of the view at distance 1
uniform vec3 uUp;     // scaled by the half height
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec4 uSun;  // x cosine of the disc's radius, y of its soft rim, z glow strength
uniform vec3 uFogColor;
uniform float uFogOn;
uniform vec4 uClouds;  // x cover 0..1, yz drift, w scale
uniform vec3 uCloudColor;
uniform sampler2D uNoise;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 color = mix(uHorizon, uTop, pow(up, 0.55));
    color = mix(color, uHorizon * 0.85, clamp(-dir.y * 4.0, 0.0, 1.0));
    float toSun = dot(dir, -uSunDirection);
    float near = max(toSun, 0.0);
    color += uSunColor * uSun.z * (0.10 * pow(near, 6.0) + 0.30 * pow(near, 90.0));

    // Clouds on a flat layer overhead: two octaves of the noise, drifting, thinning towards
    // the horizon where the layer is seen edge on. Lit from the sun's side.
    float cover = 0.0;
    if (dir.y > 0.0 && uClouds.x > 0.0) {
        vec2 p = dir.xz / (dir.y + 0.08) * uClouds.w + uClouds.yz;
        float n = texture(uNoise, p).r * 0.62 + texture(uNoise, p * 2.9 + 0.37).r * 0.38;
        float threshold = 1.0 - uClouds.x;
        cover = smoothstep(threshold - 0.08, threshold + 0.22, n) * smoothstep(0.0, 0.22, dir.y);
        vec3 shade = mix(uCloudColor * 0.72, uCloudColor, smoothstep(threshold, threshold + 0.4, n));
        shade += uSunColor * 0.18 * pow(near, 5.0);
        color = mix(color, shade, cover * 0.92);
    }
    float disc = smoothstep(uSun.y, uSun.x, toSun);
    color = mix(color, vec3(1.0, 0.98, 0.92) * max(uSunColor, vec3(0.6)) * 1.2,
                disc * (1.0 - cover * 0.85) * step(0.01, uSun.z));

    // Down at the horizon the sky is the fog, so far ground fades into it without a seam.
    color = mix(color, uFogColor, uFogOn * (1.0 - smoothstep(-0.02, 0.2, dir.y)));
    fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

// Corners arrive in world space and there is no model matrix, so any turning towards the camera
// must already be in the vertices. The two switches in aParams travel per vertex, which lets
// additive and ordinary, soft and hard quads share one draw call. They are interpolated like the
// rest, so all corners of a quad must carry the same values. vWorld is passed on so that fog is
// measured per pixel.
const char* const kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aParams;  // x additive, y soft edge (1) or hard quad (0)
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The output expects a blend of one and one minus source alpha. At alpha 0.5 a white sprite out of
// the fog writes 0.5 with alpha 0.5 if ordinary, covering half of what is behind, and 0.5 with
// alpha 0 if additive, which only adds. Fog dims an additive sprite towards black, because mixing
// in the fog colour would make it brighten the haze. uFogParams.w picks the fog: 0 none, 1 linear,
// 2 exponential. A soft sprite is full out to r = 0.35, half at 0.675 and gone at 1, so its
// corners, where r is about 1.41, never show.
const char* const kBillboardFragment = R"(#version 300 es
precision highp float;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec4 uFogParams;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
out vec4 fragColor;
float fogAmount(float distance) {
    if (uFogParams.w > 1.5) return 1.0 - exp(-uFogParams.z * distance);
    if (uFogParams.w > 0.5)
        return clamp((distance - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    return 0.0;
}
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * mix(1.0, 1.0 - smoothstep(0.35, 1.0, r), vParams.y);
    if (alpha <= 0.002) discard;
    float fog = fogAmount(length(vWorld - uCameraPosition));
    vec3 rgb = vParams.x > 0.5 ? vColor.rgb * (1.0 - fog) : mix(vColor.rgb, uFogColor, fog);
    // Premultiplied: an additive sprite leaves the destination's coverage alone.
    fragColor = vec4(rgb * alpha, alpha * (1.0 - vParams.x));
}
)";

// Maps positions from 0 to uScreen onto -1 to 1 on both axes: on a 1280 x 720 screen (640, 180)
// becomes (0, -0.5). uScreen must be in the same units as the positions and not zero on either
// axis, as it is a divisor. Depth is the same for every vertex, so what lies on top has to come
// from the order of drawing.
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour are multiplied in all four channels, so a plain coloured shape needs a
// white, opaque texel under it. A white texel of alpha 0.5 under a red of alpha 0.8 gives full red
// at alpha 0.4. The colour is not multiplied by alpha here, unlike in the billboard program, so
// with straight-alpha input the blend must use source alpha; keeping the billboards' blend would
// make see-through edges too bright.
const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace rf::shaders
