#pragma once
// The renderer's GLSL programs (OpenGL 3.3 core), kept beside the code that feeds them.
namespace platform::gl::shaders {

// Lit meshes, one instance per object: model matrix, colour and emission per instance.
//
// The light is worked out at the corners and only the shadow per pixel: software GL's cost is in
// what each pixel computes and how many values it interpolates, and with diffuse light and a sky
// that is all the look needs (faces are flat, round shapes few-sided). A corner hands on what it
// shows in shade (sky, ground and emission, already fogged) and how much of the sun reaches it.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowBias;  // a few centimetres, in the shadow map's depth units
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
// Software GL's pixel cost grows with every value it interpolates, and a flat one costs nothing:
// what is the same across an object (its colour in the sun, its alpha) is handed on flat.
out vec4 vShade;       // rgb: the colour in shadow; a: how much of the sun reaches (diffuse, fogged)
flat out vec4 vSunlit; // rgb: the object's colour in full sun; a: its alpha
out vec3 vShadow;      // where the point falls in the shadow map, depth biased
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of rotation times scale is rotation over scale: no matrix inverse needed.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-10))));
    float facing = dot(n, -uLightDirection);
    float diffuse = clamp(facing, 0.0, 1.0);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 shade = iColor.rgb * ambient + iEmission.rgb;
    if (uFog.z > 0.5) {
        float f = clamp((distance(world.xyz, uCameraPosition) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        shade = mix(shade, uFogColor, f);
        diffuse *= 1.0 - f;
    }
    vShade = vec4(shade, diffuse);
    vSunlit = vec4(iColor.rgb * uLightColor, iColor.a);
    vec4 light = uLightViewProjection * world;
    vShadow = light.xyz / light.w * 0.5 + 0.5;
    // Steeper surfaces need more bias against self-shadowing stripes.
    vShadow.z -= uShadowBias * (1.0 + 2.5 * (1.0 - facing));
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec4 vShade;
flat in vec4 vSunlit;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
out vec4 fragColor;

void main() {
    // One filtered comparison of the 2x2 texels around the point: an edge a texel soft. Software GL
    // spends much of a pixel's time on each look-up, and a point outside the map is in no shadow.
    vec3 p = vShadow;
    bool inside = all(greaterThanEqual(p.xy, vec2(0.0))) && all(lessThanEqual(p.xy, vec2(1.0))) && p.z < 1.0;
    float lit = inside ? texture(uShadowMap, p) : 1.0;
    fragColor = vec4(vShade.rgb + vSunlit.rgb * (vShade.a * mix(1.0, lit, uShadowStrength)), vSunlit.a);
}
)";

// The shadow map: depth only, the same instances seen from the light.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Particles: camera-facing soft discs, one instance per particle.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vec3 world = iPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * iPositionSize.w;
    vLocal = aCorner * 2.0;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb * (1.15 - 0.3 * r), a);
}
)";

// Unlit world geometry: trails (plain colour) and label glyphs (regular or bold atlas).
inline constexpr const char* kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
flat out int vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = int(aMode + 0.5);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kWorldFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vMode;
uniform sampler2D uFontRegular;
uniform sampler2D uFontBold;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (vMode == 1) a = texture(uFontRegular, vUv).r;
    else if (vMode == 2) a = texture(uFontBold, vUv).r;
    a *= vColor.a;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// The overlay: quads in screen pixels. Shapes are signed distances in the quad's own pixels, so
// every size stays crisp: 0/1 glyphs, 2 rectangle, 3 rounded rectangle, 4 circle, 5 ring, 6 check
// mark, 7 cross, 8 arrow up, 9 coin, and the icons 10 gear, 11 car, 12 shield, 13 lightning bolt,
// 14 music notes, 15 speaker, 16 vibrating phone (drawn in a unit square, -1..1 each way). A fill
// (0 horizontal, 1 vertical, 2 radial from the top, clockwise; below 0 none) shows only that fraction
// of the shape.
inline constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // shape, fill method, fill amount, corner radius
layout(location = 4) in vec2 aSize;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vSize;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vSize = aSize;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Software GL runs every branch of a shader on every pixel, so the overlay is drawn by three
// programs made from this one source, each run of quads by the cheapest that draws it: GLYPHS the
// text (one atlas, bound per run), SHAPES the plain shapes (rectangles, rounded ones, circles, rings,
// coins) without a fill, and the full program everything else.
inline constexpr const char* kOverlayGlyphsDefine = "#define GLYPHS\n";
inline constexpr const char* kOverlayShapesDefine = "#define SHAPES\n";
inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vSize;
out vec4 fragColor;
#ifdef GLYPHS
uniform sampler2D uFont;
void main() {
    float a = texture(uFont, vUv).r * vColor.a;
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
#else
uniform sampler2D uFontRegular;
uniform sampler2D uFontBold;

float Box(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
// Outside a counter-clockwise edge a->b: positive.
float Edge(vec2 p, vec2 a, vec2 b) {
    vec2 e = normalize(b - a);
    return dot(p - a, vec2(e.y, -e.x));
}
float Triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    return max(max(Edge(p, a, b), Edge(p, b, c)), Edge(p, c, a));
}
float Quad4(vec2 p, vec2 a, vec2 b, vec2 c, vec2 d) {
    return max(max(Edge(p, a, b), Edge(p, b, c)), max(Edge(p, c, d), Edge(p, d, a)));
}
// The icons, in the unit square; distances in its units.
float Icon(int shape, vec2 q) {
    if (shape == 10) {  // gear: eight teeth round a ring
        float r = length(q);
        float teeth = clamp(cos(atan(q.y, q.x) * 8.0) * 3.0, -1.0, 1.0) * 0.5 + 0.5;
        return max(r - mix(0.7, 0.95, teeth), 0.3 - r);
    }
    if (shape == 11) {  // car, from the side: body, cabin, two wheels
        float body = Box(q - vec2(0.0, -0.05), vec2(0.9, 0.25), 0.12);
        float cabin = Box(q - vec2(-0.05, 0.3), vec2(0.48, 0.22), 0.14);
        float wheels = min(length(q - vec2(-0.5, -0.35)), length(q - vec2(0.5, -0.35))) - 0.22;
        return min(min(body, cabin), wheels);
    }
    if (shape == 12) {  // shield: flat top, a point below
        vec2 a = vec2(-0.72, 0.78), b = vec2(-0.72, 0.05), c = vec2(0.0, -0.9), d = vec2(0.72, 0.05), e = vec2(0.72, 0.78);
        return max(max(max(Edge(q, a, b), Edge(q, b, c)), max(Edge(q, c, d), Edge(q, d, e))), Edge(q, e, a));
    }
    if (shape == 13)  // lightning bolt: two wedges
        return min(Triangle(q, vec2(-0.55, -0.05), vec2(0.12, -0.05), vec2(0.2, 0.95)),
                   Triangle(q, vec2(-0.12, 0.08), vec2(-0.2, -0.95), vec2(0.55, 0.08)));
    if (shape == 14) {  // two beamed notes
        float heads = min(length((q - vec2(-0.45, -0.55)) * vec2(1.0, 1.3)), length((q - vec2(0.4, -0.4)) * vec2(1.0, 1.3))) - 0.24;
        float stems = min(Segment(q, vec2(-0.24, -0.5), vec2(-0.24, 0.62)), Segment(q, vec2(0.61, -0.35), vec2(0.61, 0.78))) - 0.07;
        float beam = Segment(q, vec2(-0.24, 0.62), vec2(0.61, 0.78)) - 0.13;
        return min(heads, min(stems, beam));
    }
    if (shape == 15) {  // speaker and two waves
        float box = Box(q - vec2(-0.62, 0.0), vec2(0.2, 0.26), 0.05);
        float cone = Quad4(q, vec2(-0.45, -0.26), vec2(0.05, -0.7), vec2(0.05, 0.7), vec2(-0.45, 0.26));
        vec2 w = q - vec2(0.05, 0.0);
        float cut = abs(w.y) - w.x * 0.9;
        float waves = min(abs(length(w) - 0.42), abs(length(w) - 0.78)) - 0.07;
        return min(min(box, cone), max(waves, cut));
    }
    // 16, a phone shaking: its outline and a stroke either side
    float phone = abs(Box(q, vec2(0.34, 0.62), 0.1)) - 0.08;
    float strokes = min(min(Segment(q, vec2(-0.62, -0.3), vec2(-0.62, 0.3)), Segment(q, vec2(0.62, -0.3), vec2(0.62, 0.3))),
                        min(Segment(q, vec2(-0.85, -0.18), vec2(-0.85, 0.18)), Segment(q, vec2(0.85, -0.18), vec2(0.85, 0.18)))) - 0.06;
    return min(phone, strokes);
}

#ifdef SHAPES
void main() {
    int shape = int(vShape.x + 0.5);
    vec3 rgb = vColor.rgb;
    vec2 halfSize = vSize * 0.5;
    vec2 p = (vUv - 0.5) * vSize;
    float m = min(halfSize.x, halfSize.y);
    float r = length(p);
    float d;
    if (shape <= 3) {
        d = Box(p, halfSize, shape == 3 ? min(vShape.w, m) : 0.0);
    } else if (shape == 5) {
        float w = max(m * 0.2, 2.0);
        d = abs(r - (m - w * 0.5)) - w * 0.5;
    } else {
        d = r - m;
        if (shape == 9) rgb *= abs(r - m * 0.68) - m * 0.07 < 0.0 ? 0.78 : 1.0;
    }
    float a = clamp(0.5 - d, 0.0, 1.0) * vColor.a;
    if (a <= 0.003) discard;
    fragColor = vec4(rgb, a);
}
#else
void main() {
    int shape = int(vShape.x + 0.5);
    float a;
    vec3 rgb = vColor.rgb;
    if (shape <= 1) {
        a = shape == 0 ? texture(uFontRegular, vUv).r : texture(uFontBold, vUv).r;
    } else {
        vec2 halfSize = vSize * 0.5;
        vec2 p = (vUv - 0.5) * vSize;
        float m = min(halfSize.x, halfSize.y);
        float d;
        if (shape == 2) d = Box(p, halfSize, 0.0);
        else if (shape == 3) d = Box(p, halfSize, min(vShape.w, m));
        else if (shape == 4) d = length(p) - m;
        else if (shape == 5) { float w = max(m * 0.2, 2.0); d = abs(length(p) - (m - w * 0.5)) - w * 0.5; }
        else if (shape == 6) {
            vec2 q = p / m;
            d = min(Segment(q, vec2(-0.62, 0.02), vec2(-0.2, -0.45)), Segment(q, vec2(-0.2, -0.45), vec2(0.65, 0.5)));
            d = (d - 0.16) * m;
        } else if (shape == 7) {
            vec2 q = p / m;
            d = min(Segment(q, vec2(-0.6, -0.6), vec2(0.6, 0.6)), Segment(q, vec2(-0.6, 0.6), vec2(0.6, -0.6)));
            d = (d - 0.15) * m;
        } else if (shape == 8) {
            vec2 q = p / m;
            d = min(Segment(q, vec2(0.0, -0.7), vec2(0.0, 0.6)),
                    min(Segment(q, vec2(0.0, 0.7), vec2(-0.5, 0.2)), Segment(q, vec2(0.0, 0.7), vec2(0.5, 0.2))));
            d = (d - 0.14) * m;
        } else if (shape >= 10) {
            d = Icon(shape, p / m) * m;
        } else {
            d = length(p) - m;
            float inner = abs(length(p) - m * 0.68) - m * 0.07;
            rgb *= inner < 0.0 ? 0.78 : 1.0;
        }
        a = clamp(0.5 - d, 0.0, 1.0);
        int method = int(vShape.y + 0.5);
        if (vShape.y >= -0.5) {
            float f = vShape.z;
            if (method == 0 && vUv.x > f) discard;
            if (method == 1 && vUv.y > f) discard;
            if (method == 2) {
                float turn = fract(atan(p.x, p.y) / 6.28318530718 + 1.0);
                if (turn > f || f <= 0.0) discard;
            }
        }
    }
    a *= vColor.a;
    if (a <= 0.003) discard;
    fragColor = vec4(rgb, a);
}
#endif
#endif
)";

}  // namespace platform::gl::shaders
