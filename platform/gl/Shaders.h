/*
 * Holds GLSL sources as string constants that work in pairs. MeshVertex feeds the lit MeshFragment
 * and also supplies the inputs that GlowFragment reads. FullscreenVertex hands vUv to the passes
 * that pick out bright pixels, blur them and blend them over the scene. UiVertex places the
 * rectangles that UiFragment fills with text, icons or cards. MeshFragment and UiFragment test a
 * macro, so one of the define lines has to stand between the version header and their text. An
 * output and the input of the same name must keep the same type, or the program will not link.
 */
#pragma once
// GLSL sources, written to compile both as "#version 330 core" and as "#version 300 es";
// the renderer puts the header in front.
namespace gldraw::shaders {

inline constexpr const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;   // world space: meshes are put together on the CPU
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out float vKind;
// What depends on the colour alone is worked out once a vertex, not once a pixel.
out vec3 vBase;
out float vShine;
void main() {
    vWorldPosition = aPosition;
    vNormal = aNormal;
    vColor = aColor;
    vKind = aKind;
    // Gamma 2 instead of 2.2: the same look for a fraction of the cost in a software renderer.
    vBase = aColor.rgb * aColor.rgb;
    // Dark undersides stay matte: seen at a slant in a seam, a highlight on them would
    // show as light specks.
    vShine = smoothstep(0.02, 0.08, max(vBase.r, max(vBase.g, vBase.b)));
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Compiled twice: whole (MESH_INNER 0), and for triangles well inside an outline
// (MESH_INNER 1), where the outline's fade is 1 and an opaque colour stays opaque.
inline constexpr const char* MeshRimDefine = "#define MESH_INNER 0\n";
// With 1, lit pixels are written with alpha 1 whatever vColor.a holds, so translucent triangles
// belong to the other variant; unlit pixels return earlier and keep their own alpha in both. The
// variants agree only away from the outline: a facing of 0.5 that changes by 0.02 per pixel gives
// 12.5, clamped to 1, but 0.1 changing by 0.1 gives 0.5, a half-covered pixel. Both take
// uLightDirection as pointing away from the light and use it without normalizing, so it has to
// arrive with length 1.
inline constexpr const char* MeshInnerDefine = "#define MESH_INNER 1\n";
// kind 0: lit, 1: unlit. No discard here: it would cost the early depth test that spares
// a software renderer from shading what lies behind the sphere's face.
inline constexpr const char* MeshFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in float vKind;
in vec3 vBase;
in float vShine;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection[2];
uniform vec3 uLightColor[2];
uniform vec3 uSky;
uniform vec3 uGround;
out vec4 fragColor;
vec3 toDisplay(vec3 c) { return sqrt(c); }
void main() {
    vec4 color = vColor;
    vec3 V = normalize(uCameraPosition - vWorldPosition);
    vec3 N = vNormal;
    N = dot(N, N) < 1e-6 ? V : normalize(N);
    if (vKind > 0.5) { fragColor = color; return; }
    if (dot(N, V) < 0.0) N = -N;
    vec3 base = vBase;
    vec3 c = base * mix(uGround, uSky, N.y * 0.5 + 0.5);
    vec3 L = -uLightDirection[0];
    float d = max(dot(N, L), 0.0);
    vec3 H = normalize(L + V);
    float h = max(dot(N, H), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    float s = h16 * h16 * h8 * 0.25 * step(0.0, d) * vShine;  // h^40
    c += (base * d + vec3(s)) * uLightColor[0];
    // Only the key light shines back: a second highlight from the dim fill would lie on
    // the piece like a stain.
    c += base * max(dot(N, -uLightDirection[1]), 0.0) * uLightColor[1];
    float facing = max(dot(N, V), 0.0);
    float r1 = 1.0 - facing;
    float rim = r1 * r1 * r1;
    c += base * rim * 0.35;
    // A ball, not a disc, even seen head-on along a seam: the body darkens a little towards
    // its outline, and a cool light from behind and above draws the upper edge.
    c *= mix(0.55, 1.0, facing);
    // Whites keep some shading instead of clipping flat where the key light is brightest.
    c = c / (1.0 + 0.25 * max(c - 0.75, 0.0));
    c += vec3(0.16, 0.2, 0.28) * (r1 * r1 * r1 * r1) * smoothstep(-0.3, 0.7, N.y) * vShine;
    // The outline of a round body fades out over its last pixel instead of ending in
    // stairs. Towards the outline dot(N, V) falls as the root of the distance, so half
    // of it over its change per pixel is that distance in pixels.
#if MESH_INNER
    fragColor = vec4(toDisplay(c), 1.0);
#else
    float outline = clamp(0.5 * facing / max(fwidth(facing), 1e-5), 0.0, 1.0);
    fragColor = vec4(toDisplay(c), color.a * outline);
#endif
}
)";

// Glow objects, added on top: only the far side shows, a halo around what it surrounds,
// hidden behind it.
inline constexpr const char* GlowFragment = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in float vKind;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec3 V = normalize(uCameraPosition - vWorldPosition);
    vec3 N = dot(vNormal, vNormal) < 1e-6 ? V : normalize(vNormal);
    if (dot(N, V) > 0.0) discard;
    float f = -dot(N, V);
    float g = f * f * f * vColor.a;
    fragColor = vec4(vColor.rgb * g, g);
}
)";

// One triangle that covers the screen; needs no vertex data.
inline constexpr const char* FullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Brightness is the strongest channel, so a pure blue counts as much as white, and one weight
// scales all three channels, which keeps the hue. The weight rises softly instead of switching at
// the threshold, so a pixel that hovers around it does not flicker: with uThreshold 0.8 it is 0 up
// to 0.56, one half at 0.68 and 1 from 0.8. uThreshold must be above zero, as smoothstep is
// undefined when its two edges meet.
inline constexpr const char* BrightFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, vUv).rgb;
    float l = max(c.r, max(c.g, c.b));
    fragColor = vec4(c * smoothstep(uThreshold * 0.7, uThreshold, l), 1.0);
}
)";

// A nine-texel Gaussian in five reads: each outer read falls between two texels and lets linear
// filtering weigh them, as 1.3846 does for texels 1 and 2. The texture therefore needs GL_LINEAR,
// and uStep must be one texel long. The weights, 0.2270 + 2 * 0.3162 + 2 * 0.0703, add up to 1, so
// brightness is kept. One pass blurs along uStep only: (1/width, 0) spreads along rows, and a
// second pass with (0, 1/height) over that result completes the blur. Each pass must draw into a
// different texture from the one it reads.
inline constexpr const char* BlurFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    vec3 c = texture(uTexture, vUv).rgb * 0.2270270270;
    c += texture(uTexture, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uTexture, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uTexture, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uTexture, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

// A scene value of 0.5 under a glow of 0.5 gives 1 - 0.5 * 0.5 = 0.75, where adding would already
// reach 1. Without glow the scene comes through unchanged, so uIntensity 0 switches the effect
// off. The cap on b keeps 1 - b from turning negative, which would push dark pixels beyond 1 and
// further than bright ones. Both textures are read at the same normalized vUv, so the bloom may be
// smaller than the scene. The scene's alpha is not carried over.
inline constexpr const char* CompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uIntensity;
out vec4 fragColor;
void main() {
    // Screen blend: the glow brightens without flattening what is already bright to white.
    vec3 s = texture(uScene, vUv).rgb;
    vec3 b = min(texture(uBloom, vUv).rgb * uIntensity * 1.2, vec3(1.0));
    fragColor = vec4(1.0 - (1.0 - s) * (1.0 - b), 1.0);
}
)";

// Positions are in the units of uScreen with the origin at the bottom left and y upwards, since
// nothing is flipped here: on an 800 x 600 screen, (400, 150) becomes (0, -0.5). Both parts of
// uScreen must be above zero. Every vertex gets the same depth, so the order of drawing, not
// depth, has to decide what lies on top. For shapes, vUv must run from 0 to 1 across the rectangle
// with 1 at the top, because UiFragment derives its shape coordinates and the cards' light from
// it.
inline constexpr const char* UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A vector icon number uIcon, or a text texture tinted by uColor. Compiled five
// times, with UI_SHAPES 0 (text only), 1 (plain rectangles: icons 0 and 18), 2 (every
// icon), 3 (a card's shadow only) or 4 (a lit card only): a software renderer runs every
// branch of a shader for every pixel, so the large cards, their shadows and the labels
// must not pay for the icons' shapes.
inline constexpr const char* UiTextDefine = "#define UI_SHAPES 0\n";
// Leaves the numbered icon shapes out of icon(), so only its last two branches remain. Icon 0
// rounds its corners by 35% of half the shorter side, up to 36 pixels: a 200 x 100 button gets
// 0.35 * 50 = 17.5, a 400 x 400 panel gets 72 / 400 * 200 = 36. Any other number except 18 would
// also end in the rounded branch, with p already scaled by the aspect, so those numbers belong to
// variant 2.
inline constexpr const char* UiRectangleDefine = "#define UI_SHAPES 1\n";
// Each shape in icon() returns a distance in which 1 is half the rectangle's shorter side, with y
// upwards; min joins parts and max cuts them. A new shape has to keep to that scale, because
// main() smooths its edge over px = 2 / m, which is 0.03125 for a 64-pixel icon. In a 200 x 100
// rectangle p.x runs from -2 to 2, so the icon sits in the middle 100 pixels. star() folds the
// angle into one of five sectors and mirrors it, so a single triangle draws all the points.
inline constexpr const char* UiIconDefine = "#define UI_SHAPES 2\n";
// uSize is the whole shadow image, margin included. The box is drawn in by the blur width, so the
// fade reaches zero right at the image's edge and no hard border shows: 400 x 300 gives a blur of
// 28 and a box of half size 172 x 122, and at the image's side d is 28 and a is 0. On the box's
// own edge a is 0.5, squared to 0.25.
inline constexpr const char* UiShadowDefine = "#define UI_SHAPES 3\n";
// Corners take 35% of the shorter side, at most 36 pixels: 28 on a card 80 high, 36 on one 200
// high. The rim is three pixels deep, and vUv.y decides whether it is lightened or darkened.
// UiCardFaceDefine repeats the same vertical gradient without rim, fill or discard, so the factor
// 0.07 must change in both, and a face needs the vUv its place has in the whole card, or it would
// stand out from its border.
inline constexpr const char* UiCardDefine = "#define UI_SHAPES 4\n";
// 5: an opaque card's face, where its rim and corners are too far to light or round it.
inline constexpr const char* UiCardFaceDefine = "#define UI_SHAPES 5\n";
// The text variant takes only alpha from the texture; its colour comes from uColor. No variant
// multiplies colour by alpha, so blending has to do that. uFill is a share from 0 to 1: method 1
// fills from the left, 2 from the foot, and 3 clockwise from the top, where 0.25 shows the upper
// right quarter. Method 3 exists only in the rectangle and icon variants, and other values show
// the whole shape. Text and card faces ignore filling altogether.
inline constexpr const char* UiFragment = R"(
in vec2 vUv;
uniform int uIcon;
uniform vec4 uColor;
uniform vec2 uSize;
uniform float uFill;
uniform int uFillMethod;
uniform sampler2D uTexture;
out vec4 fragColor;

const float PI = 3.14159265;
#if UI_SHAPES > 0
float box(vec2 p, vec2 b, float r) { vec2 q = abs(p) - b + r; return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r; }
#endif
#if UI_SHAPES == 1 || UI_SHAPES == 2
float segment(vec2 p, vec2 a, vec2 b) { vec2 pa = p - a, ba = b - a; float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0); return length(pa - ba * h); }
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)), vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
// Corners counter-clockwise. One shape, not two triangles: where two shapes meet, their
// edges' smoothing would show as a faint line.
float convexQuad(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
    vec2 q[4] = vec2[4](a, b, c, d);
    float dist = -1e9;
    for (int i = 0; i < 4; ++i) {
        vec2 e = normalize(q[(i + 1) % 4] - q[i]), v = p - q[i];
        dist = max(dist, e.y * v.x - e.x * v.y);
    }
    return dist;
}
float star(vec2 p, float r) {
    float a = atan(p.x, p.y);
    float seg = 2.0 * PI / 5.0;
    a = mod(a + seg * 0.5, seg) - seg * 0.5;
    vec2 q = length(p) * vec2(abs(sin(a)), cos(a));
    return triangle(q, vec2(0.0, r), vec2(r * 0.38 * sin(seg * 0.5), r * 0.38 * cos(seg * 0.5)), vec2(0.0, 0.0)) ;
}

// Signed distance in units of the icon's half size (negative inside).
float icon(vec2 p, vec2 aspect) {
#if UI_SHAPES == 2
    float w = 0.16;
    if (uIcon == 1) return length(p) - 1.0;                                   // circle
    if (uIcon == 2) return abs(length(p) - 0.8) - w;                          // ring
    if (uIcon == 3) return triangle(p, vec2(-0.55, -0.7), vec2(-0.55, 0.7), vec2(0.75, 0.0)) - 0.06; // play
    if (uIcon == 4) return min(box(p - vec2(-0.35, 0.0), vec2(0.17, 0.7), 0.06), box(p - vec2(0.35, 0.0), vec2(0.17, 0.7), 0.06)); // pause
    if (uIcon == 5) {                                                          // undo: an open arc with its arrow head at the left end
        float a = atan(p.y, p.x);                      // 0 at the right, pi at the left
        float arc = abs(length(p) - 0.55) - w * 0.75;
        arc = max(arc, -p.y - 0.05);                   // the upper half only ...
        arc = max(arc, -(p.x + 0.55) + 0.0 * a);       // ... up to the left end
        vec2 tip = vec2(-0.55, -0.42);
        float head = triangle(p, vec2(-0.95, 0.05), vec2(-0.15, 0.05), tip) - 0.02;
        return min(arc, head);
    }
    if (uIcon == 6) return min(segment(p, vec2(-0.6), vec2(0.6)), segment(p, vec2(-0.6, 0.6), vec2(0.6, -0.6))) - w; // cross
    if (uIcon == 7) return min(segment(p, vec2(-0.65, 0.0), vec2(-0.2, -0.5)), segment(p, vec2(-0.2, -0.5), vec2(0.7, 0.55))) - w; // check
    if (uIcon == 8) return star(p, 1.0) - 0.02;                               // star
    if (uIcon == 9) return min(segment(p, vec2(0.6, 0.0), vec2(-0.5, 0.0)) - w,  // arrow left
                           min(segment(p, vec2(-0.6, 0.0), vec2(-0.1, 0.5)), segment(p, vec2(-0.6, 0.0), vec2(-0.1, -0.5))) - w);
    if (uIcon == 10) return min(segment(p, vec2(-0.6, 0.0), vec2(0.5, 0.0)) - w,  // arrow right
                           min(segment(p, vec2(0.6, 0.0), vec2(0.1, 0.5)), segment(p, vec2(0.6, 0.0), vec2(0.1, -0.5))) - w);
    if (uIcon == 11) return min(box(p - vec2(-0.5, -0.35), vec2(0.14, 0.35), 0.05),  // bars (statistics)
                           min(box(p - vec2(0.0, -0.1), vec2(0.14, 0.6), 0.05), box(p - vec2(0.5, 0.15), vec2(0.14, 0.85), 0.05)));
    if (uIcon == 12) {                                                         // share: three dots joined
        vec2 a = vec2(-0.55, 0.0), b = vec2(0.5, 0.55), c = vec2(0.5, -0.55);
        float d = min(length(p - a), min(length(p - b), length(p - c))) - 0.24;
        return min(d, min(segment(p, a, b), segment(p, a, c)) - 0.07);
    }
    if (uIcon == 13) {                                                         // speaker (sound)
        float body = box(p - vec2(-0.55, 0.0), vec2(0.2, 0.25), 0.04);
        float cone = convexQuad(p, vec2(-0.45, -0.25), vec2(0.05, -0.7), vec2(0.05, 0.7), vec2(-0.45, 0.25));
        float wave = max(abs(length(p - vec2(0.05, 0.0)) - 0.55) - 0.08, -(p.x - 0.3));
        wave = max(wave, abs(p.y) - 0.45);
        return min(min(body, cone), wave);
    }
    if (uIcon == 14) {                                                         // note (music)
        float head = length((p - vec2(-0.25, -0.55)) * vec2(1.0, 1.35)) - 0.3;
        float stem = box(p - vec2(0.0, 0.05), vec2(0.07, 0.6), 0.02);
        float flag = segment(p, vec2(0.0, 0.62), vec2(0.45, 0.3)) - 0.09;
        return min(head, min(stem, flag));
    }
    if (uIcon == 15) {                                                         // gear (settings)
        float a = atan(p.y, p.x);
        float r = 0.72 + 0.16 * smoothstep(-0.3, 0.3, cos(a * 8.0));
        return max(length(p) - r, -(length(p) - 0.3));
    }
    if (uIcon == 17) {                                                         // speaker, muted
        float body = box(p - vec2(-0.55, 0.0), vec2(0.2, 0.25), 0.04);
        float cone = convexQuad(p, vec2(-0.45, -0.25), vec2(0.05, -0.7), vec2(0.05, 0.7), vec2(-0.45, 0.25));
        float cross = min(segment(p, vec2(0.3, -0.25), vec2(0.8, 0.25)), segment(p, vec2(0.3, 0.25), vec2(0.8, -0.25))) - 0.09;
        return min(min(body, cone), cross);
    }
    if (uIcon == 16) {                                                         // menu: three lines
        float d = box(p, vec2(0.7, 0.1), 0.08);
        d = min(d, box(p - vec2(0.0, 0.45), vec2(0.7, 0.1), 0.08));
        return min(d, box(p + vec2(0.0, 0.45), vec2(0.7, 0.1), 0.08));
    }
#endif
    // 18: a sharp rectangle (whatever covers the whole screen).
    if (uIcon == 18) return box(p, aspect, 0.0);  // p is already in the rectangle's proportions
    // 0: rounded rectangle over the whole rectangle; big panels keep a card's corners
    // (at most 36 pixels) rather than turning into a pill.
    float radius = min(0.35, 72.0 / max(min(uSize.x, uSize.y), 1.0));
    return box(p * aspect, aspect, min(aspect.x, aspect.y) * radius) / min(aspect.x, aspect.y);
}
#endif

void main() {
#if UI_SHAPES == 0
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(uColor.rgb, uColor.a * t.a);
#elif UI_SHAPES == 3
    if (uFillMethod == 1 && vUv.x > uFill) discard;  // cards and shadows fill only in a line
    if (uFillMethod == 2 && vUv.y > uFill) discard;
    // A shadow: a rounded box blurred over the margin its image leaves around the card.
    vec2 halfSize = uSize * 0.5;
    vec2 q = (vUv * 2.0 - 1.0) * halfSize;  // pixels from the middle
    float blur = max(min(28.0, min(uSize.x, uSize.y) * 0.1), 1.0);
    vec2 b = max(halfSize - blur, vec2(1.0));
    float d = box(q, b, min(36.0, min(b.x, b.y)));
    float a = 1.0 - smoothstep(-blur, blur, d);
    if (a <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * a * a);
#elif UI_SHAPES == 4
    if (uFillMethod == 1 && vUv.x > uFill) discard;
    if (uFillMethod == 2 && vUv.y > uFill) discard;
    // A card: light from above brightens the top rim and the upper face, the foot darkens.
    vec2 halfSize = uSize * 0.5;
    vec2 q = (vUv * 2.0 - 1.0) * halfSize;  // pixels from the middle
    float d = box(q, halfSize, min(36.0, min(uSize.x, uSize.y) * 0.35));
    float alpha = 1.0 - smoothstep(-1.0, 1.0, d);
    if (alpha <= 0.0) discard;
    float rim = 1.0 - smoothstep(0.0, 3.0, -d);
    float up = vUv.y * 2.0 - 1.0;
    vec3 c = uColor.rgb * (1.0 + 0.07 * up);
    c = mix(c, c + vec3(0.22), rim * clamp(up * 1.5 + 0.5, 0.0, 1.0));
    c = mix(c, c * 0.55, rim * clamp(-up * 1.5 - 0.2, 0.0, 1.0));
    fragColor = vec4(clamp(c, 0.0, 1.0), uColor.a * alpha);
#elif UI_SHAPES == 5
    // The lit card's colour with its rim and edge at nought.
    float up = vUv.y * 2.0 - 1.0;
    vec3 c = uColor.rgb * (1.0 + 0.07 * up);
    fragColor = vec4(clamp(c, 0.0, 1.0), uColor.a);
#else
    if (uFillMethod == 1 && vUv.x > uFill) discard;
    if (uFillMethod == 2 && vUv.y > uFill) discard;
    if (uFillMethod == 3) {
        vec2 d = vUv - 0.5;
        float a = atan(d.x, d.y);
        if (a < 0.0) a += 2.0 * PI;
        if (a > uFill * 2.0 * PI) discard;
    }
    float m = min(uSize.x, uSize.y);
    vec2 aspect = uSize / m;
    vec2 p = (vUv * 2.0 - 1.0);
    if (uIcon != 0) p *= aspect;   // icons keep their shape in the square in the middle
    float d = icon(p, aspect);
    float px = 2.0 / max(m, 1.0);  // one pixel in icon units
    float alpha = 1.0 - smoothstep(-px, px, d);
    if (alpha <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * alpha);
#endif
}
)";

} // namespace gldraw::shaders
