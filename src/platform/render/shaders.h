// The renderer's shaders, in the common subset of GLSL 330 core and GLSL ES
// 300; the renderer puts the version line (and ES precision) in front.
#pragma once

namespace mv::shaders {

// The shader text cannot read this constant: the four light arrays and the loop in kSceneFragment
// spell out 8 themselves, so a new value has to be written there as well. Raised to 12 here alone,
// the last four lights would never be shaded, since the loop still ends at i = 7. uShadowLight
// indexes the same arrays, so it must count in the order the lights were uploaded.
inline constexpr int kMaxLights = 8;

// Instanced: the model matrix comes per instance in attributes 3 to 6.
inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vBox;       // the world position along the object's own axes, metres
out vec3 vBoxNormal; // the object-space normal: which face a pixel is on
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    // the model's columns are its axes times its scale: measured along the
    // bare axes, a texture keeps its size on a stretched box and lines up
    // across neighbours turned the same way
    vBox = vec3(dot(world.xyz, normalize(aModel0.xyz)), dot(world.xyz, normalize(aModel1.xyz)),
                dot(world.xyz, normalize(aModel2.xyz)));
    vBoxNormal = aNormal;
    gl_Position = uViewProj * world;
}
)";

// The tone curve, shared by the surfaces and the particles (put in front of
// a shader's own text).
inline constexpr const char* kToneMap = R"(
// Highlights roll off instead of clipping: up to the knee a colour stays as
// lit; above it the brightest channel eases toward 1 (never reaching it) and
// the other two keep their share, so a face close in the flashlight keeps its
// hue and its shading rather than going flat white. Linear in, linear out.
vec3 ToneMap(vec3 c) {
    const float knee = 0.55;
    float m = max(max(c.r, c.g), c.b);
    if (m <= knee) return c;
    float over = m - knee;
    return c * ((knee + (1.0 - knee) * over / (over + (1.0 - knee))) / m);
}
)";

// Needs kToneMap in front of it, since main calls ToneMap without declaring it. Each light adds to
// one linear sum, and emission joins after it, so a glowing surface shows unlit. Fall-off at 5 m
// with range 10: x = 0.5, so 0.75 squared over 1.75, about 0.32. Only a spot light takes the
// shadow term, and Lit counts points behind the light or outside the map as lit. The 0.0008 taken
// off the depth keeps a surface from shadowing itself. The spot's inner cosine must exceed the
// outer one, because smoothstep is undefined otherwise.
inline constexpr const char* kSceneFragment = R"(
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec4 uTexST;         // tiling xy, offset zw
uniform float uTexWorldSize; // metres per repeat laid on the faces; 0: mesh UVs
uniform float uEdgeFade;     // UV width over which alpha fades out at the mesh's edges
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, end; end <= start: no fog
uniform int uLightCount;
uniform vec4 uLightPos[8];   // xyz position
uniform vec4 uLightDir[8];   // xyz direction the light shines
uniform vec4 uLightColor[8]; // rgb colour x intensity
uniform vec4 uLightCone[8];  // cos outer, cos inner, range, type (0 dir, 1 point, 2 spot)
uniform int uShadowLight;    // index of the light with the shadow map, -1 for none
uniform mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vBox;
in vec3 vBoxNormal;
layout(location = 0) out vec4 oColor;

// Box projection: a pixel takes the texture across the face its normal is
// nearest, so walls stand upright (v up the height) and floors lie flat.
vec2 TextureUv() {
    if (uTexWorldSize <= 0.0) return vUv * uTexST.xy + uTexST.zw;
    vec3 a = abs(vBoxNormal);
    vec2 w;
    if (a.x >= a.y && a.x >= a.z) w = vec2(vBoxNormal.x > 0.0 ? -vBox.z : vBox.z, vBox.y);
    else if (a.y >= a.z) w = vec2(vBox.x, vBoxNormal.y > 0.0 ? -vBox.z : vBox.z);
    else w = vec2(vBoxNormal.z > 0.0 ? vBox.x : -vBox.x, vBox.y);
    return w / uTexWorldSize * uTexST.xy + uTexST.zw;
}

float Lit(vec3 p) {
    vec4 s = uShadowMatrix * vec4(p, 1.0);
    if (s.w <= 0.0) return 1.0;
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    return texture(uShadowMap, vec3(c.xy, c.z - 0.0008));
}

void main() {
    vec4 base = uColor;
    if (uUseTexture != 0) base *= texture(uTexture, TextureUv());
    if (uEdgeFade > 0.0) {
        vec2 e = min(vUv, 1.0 - vUv);
        base.a *= smoothstep(0.0, uEdgeFade, e.x) * smoothstep(0.0, uEdgeFade, e.y);
    }
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    if (dot(n, v) < 0.0) n = -n; // thin shapes are lit from the side we see
    vec3 light = uAmbient;
    float shadow = uShadowLight >= 0 ? Lit(vWorld) : 1.0;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec4 cone = uLightCone[i];
        vec3 l;
        float fall = 1.0;
        if (cone.w < 0.5) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 0.0001);
            // near inverse-square, pulled smoothly to nothing at the range
            float x = clamp(dist / max(cone.z, 0.0001), 0.0, 1.0);
            fall = (1.0 - x * x) * (1.0 - x * x) / (1.0 + 0.03 * dist * dist);
            if (cone.w > 1.5) {
                fall *= smoothstep(cone.x, cone.y, dot(-l, uLightDir[i].xyz));
                if (i == uShadowLight) fall *= shadow;
            }
        }
        float ndl = max(dot(n, l), 0.0);
        float spec = pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.3;
        light += uLightColor[i].rgb * fall * ndl * (1.0 + spec);
    }
    // tone mapped before the fog, so the fully fogged far end is exactly the
    // fog colour the background is cleared to
    vec3 c = ToneMap(max(base.rgb * light + uEmission, vec3(0.0)));
    float fog = 0.0;
    if (uFog.y > uFog.x) fog = clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    // lighting is linear; the target holds sRGB, so the darks keep their steps
    oColor = vec4(pow(max(mix(c, uFogColor, fog), vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
)";

// Position and model matrix sit at the same locations as in kSceneVertex (0 and 3 to 6), so vertex
// arrays laid out for the scene can feed this pass too; moving one means moving both. uViewProj is
// the light's matrix here. Lit reads its coordinates directly as 0 to 1, so uShadowMatrix has to
// be this same matrix followed by a remap from clip space: a vertex at clip x 0 lands at 0.5 in
// the map.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

// The white is a placeholder: the shadow test compares depth, which the rasteriser writes without
// help from this shader. Nothing is discarded and no texture or alpha is read, so a shape casts
// the shadow of its whole mesh, even where its texture is transparent.
inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// One triangle over the whole target.
inline constexpr const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Works on the sRGB-encoded scene, so the 0.7 bloom threshold is a display value, tested per
// channel. The 25 taps lie 3 texels apart and reach 6 texels each way, which needs uTexel to be
// one over the scene's size. All-white surroundings sum to 25 x 0.3 = 7.5; with uBloom 0.5 that
// gives g = 0.6, lifting 0.5 to 0.8. Red is sampled outward and blue inward, by 0.007 of the width
// at the side edges for strength 1 and by nothing at the centre. The 1.41421 makes r exactly 1 in
// the corners, where the vignette is strongest; inside r = 0.3 it does nothing.
inline constexpr const char* kPostFragment = R"(
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform float uBloom;
uniform float uChromatic;
uniform float uVignette;
in vec2 vUv;
layout(location = 0) out vec4 oColor;
void main() {
    vec2 d = vUv - 0.5;
    vec3 c;
    if (uChromatic > 0.0) {
        vec2 off = d * uChromatic * 0.014;
        c = vec3(texture(uScene, vUv + off).r, texture(uScene, vUv).g, texture(uScene, vUv - off).b);
    } else {
        c = texture(uScene, vUv).rgb;
    }
    if (uBloom > 0.0) {
        // only what is near white glows (flames, coins, a face in the beam),
        // and the glow is screened on: it brightens toward white, never
        // past it, so a lit surface keeps its shading under its halo
        vec3 glow = vec3(0.0);
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                vec3 s = texture(uScene, vUv + vec2(float(i), float(j)) * uTexel * 3.0).rgb;
                glow += max(s - vec3(0.7), vec3(0.0));
            }
        }
        vec3 g = clamp(glow * (uBloom * 0.16), 0.0, 1.0);
        c += g * (1.0 - c);
    }
    float r = length(d) * 1.41421;
    c *= 1.0 - uVignette * smoothstep(0.3, 1.0, r);
    oColor = vec4(c, 1.0);
}
)";

} // namespace mv::shaders
