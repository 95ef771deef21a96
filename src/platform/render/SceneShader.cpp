/*
 * Builds the GLSL text of the programs that draw the scene's shapes: one vertex source for every
 * material and one fragment source per material. Both start with the #define lines and constant
 * from sharedNames() and have their FRAME_BLOCK marker swapped for the same uniform block by
 * withFrameBlock(). The vertex stage places a shape and hands on world position, normal, local
 * position and flat per-shape values; the fragment stage picks a plane for the pattern, computes
 * the material's surface, tilts the normal by its relief, then adds light and fog. Nothing here
 * calls GL or keeps state, so the two public functions can be called in any order.
 */
#include "platform/render/SceneShader.h"

#include <string_view>

#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/OcclusionVolume.h"
#include "platform/engine/looks/PointLight.h"

namespace render {

namespace {

// Each shape's placement, colour, light switch, material and build come as attributes: per
// instance when the shapes of one primitive are drawn in one call, constant for a shape drawn on
// its own. The normal goes through the placement's rotation and inverse scale (exact for
// placements without shear). The point in the shape's own frame, in metres, lets a box's faces
// know their edges and lets a uniform's pattern move with the soldier.
const char* kVertexShader = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iLitMaterialBox;
FRAME_BLOCK
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
flat out vec3 vHalf;
flat out vec4 vColor;
flat out vec3 vLitMaterialBox;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 squares = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(squares, vec3(1e-12)));
    vec3 scale = sqrt(squares);
    vLocal = aPosition * scale;
    vHalf = 0.5 * scale;
    vColor = iColor;
    vLitMaterialBox = iLitMaterialBox;
    gl_Position = uViewProjection * world;
}
)";

// Faces are lit from the side the viewer sees, so static meshes of either winding light
// correctly. A material is drawn on the face's main plane in metres (on a wall, v is the height):
// value noise for grain and mottling, courses and joints for brick, stone and planks, a profile
// for ribs; each gives a colour, a relief height (the normal follows the height's slope across
// the screen, so no tangents are needed) and a shine. Detail fades where a pixel spans more than
// it, so far surfaces do not shimmer.
const char* kFragmentShader = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
flat in vec3 vHalf;
flat in vec4 vColor;
flat in vec3 vLitMaterialBox;
FRAME_BLOCK
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler3D uOcclusion;
out vec4 fragColor;

// How much of the sun reaches this point: 1 in light, 0 in shadow, soft at
// the edge (the map's linear compare blends four texels); outside the map all light.
float sunlight(vec3 n) {
    if (uShadows < 0.5) return 1.0;
    vec4 p = uSunViewProjection * vec4(vWorld + n * 0.04, 1.0);
    vec3 q = p.xyz / p.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    return texture(uShadowMap, q);
}

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    return (0.5 * noise(p) + 0.25 * noise(p * 2.03 + 17.0) + 0.125 * noise(p * 4.01 + 31.0)) / 0.875;
}
float layeredNoise(vec3 p) {
    float below = noise(p.xy + floor(p.z) * 19.19), above = noise(p.xy + (floor(p.z) + 1.0) * 19.19);
    float t = fract(p.z);
    return mix(below, above, t * t * (3.0 - 2.0 * t));
}

struct Surface {
    vec3 color;
    float height;  // relief in metres, outward
    float shine;
};

// Blocks laid in courses: `size` in metres, each course shifted by `shift` of a block. `joint` is
// 1 in the joint, `inner` the distance to the block's edge and `id` the block's own number.
void courses(vec2 uv, vec2 size, float shift, float jointWidth, out float joint, out float inner, out float id) {
    float row = floor(uv.y / size.y);
    float u = uv.x / size.x + shift * row;
    vec2 f = vec2(fract(u) * size.x, fract(uv.y / size.y) * size.y);
    vec2 edge = min(f, size - f);
    inner = min(edge.x, edge.y);
    joint = 1.0 - smoothstep(jointWidth * 0.5, jointWidth, inner);
    id = hash(vec2(floor(u), row) + 0.37);
}

// How far this point of a box's face lies from the face's edges, metres.
float boxEdge() {
    vec3 gap = vHalf - abs(vLocal);
    vec3 r = abs(vLocal) / max(vHalf, vec3(1e-4));
    if (r.x >= r.y && r.x >= r.z) return min(gap.y, gap.z);
    if (r.y >= r.z) return min(gap.x, gap.z);
    return min(gap.x, gap.y);
}

const vec3 kMortarColor = vec3(0.72, 0.68, 0.6);
const vec3 kBrickColor = vec3(0.6, 0.33, 0.24);
const vec3 kRustColor = vec3(0.4, 0.2, 0.1);

// The material's surface at `uv` over the colour `base`; `wall` is 1 on an upright face, `edge`
// the distance to the box's edges (large for other shapes), `fine` how much small detail shows.
Surface surface(vec3 base, vec2 uv, float wall, float edge, float fine, bool worn) {
    Surface s = Surface(base, 0.0, 0.04);
    float joint, inner, id;
#if MATERIAL == kSand
    {  // dunes of colour, wind ripples, grain
        float ripple = sin(uv.x * 2.6 + uv.y * 0.7 + fbm(uv * 0.4) * 7.0);
        float grain = noise(uv * 55.0);
        s.color = base * (0.84 + 0.24 * fbm(uv * 0.3) + 0.05 * ripple + 0.08 * fine * (grain - 0.5));
        s.height = 0.012 * ripple + 0.0015 * fine * grain;
    }
#elif MATERIAL == kPlaster
    {  // mottled, speckled, cracked; fallen away to the brick in places
        float m = 0.9 + 0.16 * fbm(uv * 0.7) + 0.05 * fine * (hash(floor(uv * 70.0)) - 0.5);
        s.color = base * m;
        s.height = 0.004 * fine * fbm(uv * 6.0);
        if (worn) {
            float spot = wall * smoothstep(0.7, 0.73, fbm(uv * 0.45 + 7.3));
            if (spot > 0.0) {
                courses(uv, vec2(0.25, 0.075), 0.5, 0.012, joint, inner, id);
                joint = mix(0.3, joint, fine);
                vec3 brick = mix(mix(kBrickColor, base, 0.35) * (0.8 + 0.4 * id), kMortarColor * 0.8, joint);
                s.color = mix(s.color, brick, spot);
                s.height -= spot * (0.012 + 0.006 * joint);
            }
            // Hairline cracks, here and there.
            float crack = (1.0 - smoothstep(0.0, 0.008, abs(noise(uv * 3.0 + 11.0) - 0.5))) * fine *
                          smoothstep(0.68, 0.74, fbm(uv * 0.6 + 3.0));
            s.color *= 1.0 - 0.3 * crack;
            s.height -= 0.002 * crack;
        }
    }
#elif MATERIAL == kBrick
    {  // running bond, 25 x 7.5 cm, each brick its own tone
        courses(uv, vec2(0.25, 0.075), 0.5, 0.012, joint, inner, id);
        joint = mix(0.3, joint, fine);
        vec3 brick = base * (0.78 + 0.36 * id) * (0.92 + 0.16 * fbm(uv * 4.0));
        s.color = mix(brick, kMortarColor * (0.8 + 0.2 * fbm(uv * 9.0)), joint);
        s.height = -0.008 * joint + 0.002 * fine * noise(uv * 40.0);
    }
#elif MATERIAL == kStone
    {  // dressed blocks in courses of 42 cm, joints sunk, faces bevelled
        float row = floor(uv.y / 0.42);
        courses(uv + vec2(hash(vec2(row, 3.1)) * 0.7, 0.0), vec2(0.7, 0.42), 0.0, 0.025, joint, inner, id);
        joint = mix(0.25, joint, fine);
        s.color = mix(base * (0.82 + 0.3 * id) * (0.88 + 0.2 * fbm(uv * 2.5)), base * 0.55, joint);
        s.height = -0.012 * joint - 0.006 * (1.0 - smoothstep(0.0, 0.05, inner)) + 0.003 * fine * fbm(uv * 12.0);
    }
#elif MATERIAL == kConcrete
    {  // cast in slabs 2 m across, the ties' holes, rain stains
        vec2 cell = abs(fract(uv * 0.5) - 0.5);
        float seam = smoothstep(0.47, 0.49, max(cell.x, cell.y));
        vec2 tie = (fract(uv / 0.6 + 0.5) - 0.5) * 0.6;
        float hole = wall * fine * (1.0 - smoothstep(0.012, 0.02, length(tie)));
        float stain = worn ? wall * smoothstep(0.45, 0.8, fbm(vec2(uv.x * 2.5, uv.y * 0.2))) : 0.0;
        float tone = 0.86 + 0.18 * fbm(uv * 1.1) + 0.04 * fine * (hash(floor(uv * 50.0)) - 0.5);
        s.color = base * tone * (1.0 - 0.28 * seam) * (1.0 - 0.45 * hole) * (1.0 - 0.18 * stain);
        s.height = -0.01 * seam - 0.015 * hole + 0.002 * fine * noise(uv * 25.0);
    }
#elif MATERIAL == kMetal
    {  // brushed steel in panels, scratched
        vec2 panel = abs(fract(uv / vec2(1.2, 0.9)) - 0.5);
        float seam = smoothstep(0.485, 0.495, max(panel.x, panel.y));
        float scratch = fine * step(0.985, noise(vec2(uv.x * 3.0 + uv.y * 9.0, uv.y * 0.5) * 8.0));
        s.color = base * (0.86 + 0.1 * noise(vec2(uv.x * 0.6, uv.y * 24.0)) + 0.06 * fbm(uv * 0.5)) *
                  (1.0 - 0.35 * seam) + vec3(0.12) * scratch;
        s.height = -0.006 * seam;
        s.shine = 0.45;
    }
#elif MATERIAL == kCorrugated
    {  // painted sheet with ribs every 25 cm, chipped and rusting
        float x = fract(uv.x / 0.25);
        float rib = smoothstep(0.05, 0.2, x) - smoothstep(0.55, 0.7, x);
        s.color = base * (0.88 + 0.14 * fbm(uv * 0.6)) * (0.9 + 0.1 * rib);
        s.height = 0.02 * rib;
        s.shine = 0.3;
        if (worn) {
            float rust = smoothstep(0.7, 0.76, fbm(uv * 2.6 + 5.0)) +
                         0.7 * wall * (1.0 - smoothstep(0.0, 0.35, vHalf.y + vLocal.y)) * noise(uv * 7.0);
            float run = wall * smoothstep(0.55, 0.85, fbm(vec2(uv.x * 5.0, uv.y * 0.35))) *
                        (1.0 - smoothstep(0.0, 1.8, vHalf.y - vLocal.y));
            float r = clamp(rust + 0.45 * run, 0.0, 1.0);
            s.color = mix(s.color, kRustColor * (0.7 + 0.5 * noise(uv * 6.0)), r);
            s.shine = mix(0.3, 0.04, r);
        }
    }
#elif MATERIAL == kAsphalt
    {  // dark grain, light chips, patched, oil-stained
        float chips = step(0.965, hash(floor(uv * 28.0)));
        float spot = smoothstep(0.62, 0.66, fbm(uv * 0.15 + 9.0));
        float oil = smoothstep(0.7, 0.8, fbm(uv * 0.5 + 21.0));
        s.color = base * (0.8 + 0.14 * fbm(uv * 1.8) + 0.16 * fine * chips) * (1.0 - 0.12 * spot) *
                  (1.0 - 0.25 * oil);
        s.height = 0.002 * fine * noise(uv * 30.0) + 0.002 * spot;
        s.shine = 0.04 + 0.2 * oil;
    }
#elif MATERIAL == kWood
    {  // planks 16 cm wide with gaps, grain along them, each its own tone
        float w = 0.16;
        float plank = floor(uv.y / w);
        float across = fract(uv.y / w) * w;
        float gap = 1.0 - smoothstep(0.003, 0.008, min(across, w - across));
        float grain = noise(vec2(uv.x * 0.7 + plank * 13.0, across * 55.0)) * 0.6 +
                      0.4 * noise(vec2(uv.x * 9.0, across * 160.0)) * fine;
        // A crate's frame: boards round its faces' edges stand proud.
        float frame = 1.0 - smoothstep(0.09, 0.1, edge);
        s.color = base * (0.8 + 0.3 * hash(vec2(plank, 5.0))) * (0.85 + 0.3 * grain) * (1.0 - 0.6 * gap * fine);
        s.color = mix(s.color, base * (0.7 + 0.2 * grain), frame);
        s.height = -0.006 * gap * fine + 0.0015 * grain + 0.012 * frame;
    }
#elif MATERIAL == kCamo
    {  // blotches in two darker colours, moving with the uniform
        float a = layeredNoise(vLocal * 5.5), b = layeredNoise(vLocal * 7.0 + 11.0);
        s.color = mix(base, base * 0.5, smoothstep(0.56, 0.6, a));
        s.color = mix(s.color, base * vec3(0.75, 0.8, 0.55) + vec3(0.12, 0.1, 0.05), smoothstep(0.62, 0.66, b));
        s.height = 0.0;
    }
#endif
    // Wear at a box's edges: knocked off to the lighter stuff below, or to bare paint's steel.
#if MATERIAL != kPlain && MATERIAL != kCamo && MATERIAL != kSand && MATERIAL != kAsphalt && MATERIAL != kWood
    if (worn && edge < 0.08) {
        float chipped = (1.0 - smoothstep(0.005, 0.035, edge)) * step(0.5, noise(uv * 11.0)) * fine;
        const bool painted = MATERIAL == kCorrugated || MATERIAL == kMetal;
        s.color = mix(s.color, painted ? s.color * 0.45 + 0.06 : s.color * 1.12 + 0.03, chipped * 0.7);
        s.height -= 0.004 * chipped;
    }
#endif
    return s;
}

// The face's normal tilted by the relief's slope across the screen.
vec3 relief(vec3 n, float height) {
    vec3 dx = dFdx(vWorld), dy = dFdy(vWorld);
    float hx = dFdx(height), hy = dFdy(height);
    vec3 r1 = cross(dy, n), r2 = cross(n, dx);
    float det = dot(dx, r1);
    vec3 tilt = sign(det) * (hx * r1 + hy * r2);
    return normalize(abs(det) * n - tilt);
}

void main() {
    vec4 uColor = vColor;
    float uLit = vLitMaterialBox.x;
    vec3 toCamera = uCamera - vWorld;
    vec3 n = normalize(vNormal);
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 an = abs(n);
    vec2 uv = an.y > max(an.x, an.z) ? vWorld.xz : (an.x > an.z ? vWorld.zy : vWorld.xy);
    vec2 footprint = fwidth(uv);
    float fine = clamp(1.5 - max(footprint.x, footprint.y) * 40.0, 0.0, 1.0);
    float wall = step(an.y, 0.7);
    float edge = vLitMaterialBox.z > 0.5 ? boxEdge() : 10.0;
    bool detailed = uDetail >= 1;
    Surface s = surface(uColor.rgb, uv, wall, edge, fine, detailed);
    // The relief's slope is taken outside the branches above, as slopes must be.
    float h = detailed ? s.height : 0.0;
    if (detailed) n = relief(n, h);

    // The sky's light, less where surfaces crowd the point or a roof hides the sky: half a metre
    // out along the face's normal, a flat open face finds the nearest surface half a metre away;
    // in a corner or at the foot of a wall it finds one nearer.
    float contact = 1.0, sky = 1.0;
    if (detailed && uOcclusionOn > 0.5 && uLit > 0.5) {
        vec3 m = normalize(vNormal);
        if (dot(m, toCamera) < 0.0) m = -m;
        vec2 o = texture(uOcclusion, (vWorld + m * 0.5 - uOcclusionOrigin) / uOcclusionExtent).rg;
        contact = 1.0 - 0.7 * clamp((0.5 - o.r * kMostDistance) / 0.5, 0.0, 1.0);
        sky = o.g;
    }
    vec3 skyLight = vec3(0.62, 0.68, 0.78), ground = vec3(0.32, 0.29, 0.25);
    vec3 ambient = mix(ground, skyLight, n.y * 0.5 + 0.5) * contact * mix(0.38, 1.0, sky);
    float sun = max(dot(n, uSun), 0.0);
    if (sun > 0.0 && uLit > 0.5) sun *= sunlight(n);
    vec3 lights = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 to = uLightPlace[i].xyz - vWorld;
        float d = length(to);
        float fall = clamp(1.0 - d / uLightPlace[i].w, 0.0, 1.0);
        lights += uLightColor[i].rgb * (fall * fall * max(dot(n, to / max(d, 1e-3)), 0.0));
    }
    vec3 view = normalize(toCamera);
    float highlight = pow(max(dot(n, normalize(uSun + view)), 0.0), 40.0) * s.shine * step(0.0, sun);
    vec3 lit = s.color * (ambient * 0.75 + vec3(1.0, 0.96, 0.88) * sun * 0.7 * mix(1.0, contact, 0.5) + lights) +
               vec3(1.0, 0.97, 0.9) * highlight;
    vec3 color = mix(uColor.rgb, lit, uLit);
    if (uFog.y > uFog.x) {
        float f = clamp((length(toCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        color = mix(color, uFogColor, f * uLit);
    }
    fragColor = vec4(color, uColor.a);
}
)";

// What every scene program reads the same in a frame: one block, filled once a frame (FrameBlock).
const char* kFrameBlock = R"(layout(std140) uniform Frame {
    mat4 uViewProjection;
    mat4 uSunViewProjection;
    vec3 uCamera;
    float uShadows;
    vec3 uSun;
    float uOcclusionOn;
    vec3 uFogColor;
    int uDetail;
    vec2 uFog;
    int uLightCount;
    float uFramePad0;
    vec3 uOcclusionOrigin;
    float uFramePad1;
    vec3 uOcclusionExtent;
    float uFramePad2;
    vec4 uLightPlace[kMostLights];
    vec4 uLightColor[kMostLights];
};
)";

// The names the sources share with the engine: material ids (kSand, ...) written from the mesh
// renderer's materials, so the shader and the scene data never disagree on a number, and the
// limits of the occlusion grid and the lights.
std::string sharedNames() {
    // The text gathered here has to come ahead of the rest of each source, because a #define takes
    // effect only on what follows it. It holds no #version line, and GLSL wants that directive
    // before anything but comments and white space, so it must be put in front of the finished
    // source. Under GLSL ES the fragment stage also has no default float precision, so a precision
    // statement must precede the float constant added below.
    std::string names;
    // Counts up with no upper bound; the empty name below is the only way out. Ids therefore have
    // to run from 0 without gaps: an unnamed id in the middle would end the loop early and leave
    // the later materials without a #define, and GLSL treats an undefined name in an #if as an
    // error, not as 0. SceneRenderer sizes its array of programs by materialCount(), so that count
    // and the named ids have to agree.
    for (int id = 0;; ++id) {
        // The id is cast before it is known to name a material: the last round asks about the
        // number just past the last one and relies on getting an empty name back.
        const std::string_view name = engine::materialName(static_cast<engine::MeshRenderer::Material>(id));
        // Tested before anything is appended, so the number past the end leaves no trace such as
        // "#define k 5", which would define a bare k.
        if (name.empty()) break;
        // If id 1 is named "Sand", this adds "#define kSand 1". The name goes in unchanged, so it
        // must be made of characters a GLSL identifier allows, and it must match the spelling in
        // the fragment source: renaming a material in the engine means renaming its k-name in the
        // #if chain too. The copy into a std::string is there because + does not join a
        // string_view to a string, and the newline is needed because it ends the directive.
        names += "#define k" + std::string(name) + " " + std::to_string(id) + "\n";
    }
    // Sizes both light arrays in the frame block, so the C++ FrameBlock must use the same limit.
    // Under std140 the members before the arrays take 224 bytes and each vec4 takes 16, which puts
    // uLightColor at 224 + 16 × kMostLights: with 8 lights, at byte 352. The fragment loop runs to
    // uLightCount without clamping it, so whoever fills the block must keep that count within this
    // limit.
    names += "#define kMostLights " + std::to_string(engine::PointLight::kMostLights) + "\n";
    // Turns the occlusion texture's red channel, a fraction, back into metres. With a limit of 2,
    // a reading of 0.125 means 0.25 m to the nearest surface, half of the 0.5 m expected in the
    // open, so contact becomes 1 - 0.7 × 0.5 = 0.65. For a floating-point value std::to_string
    // writes six decimals, as in "2.000000", so the literal has the decimal point that makes it a
    // GLSL float; it follows the C locale, so a locale with a decimal comma would break the
    // source.
    names += "const float kMostDistance = " + std::to_string(engine::OcclusionGrid::kMostDistance) + ";\n";
    // Both stages get this same text. That matters beyond convenience: a uniform block declared in
    // two stages of one program must match, array sizes included, or the program does not link.
    return names;
}

// Puts the shared uniform block into a shader source in place of its marker. The source must
// contain FRAME_BLOCK on a line of its own at global scope, ahead of the first function that reads
// a frame value. Keeping the block in one string means a member added there reaches both stages at
// once; the C++ FrameBlock then needs the same member at the same std140 offset.
std::string withFrameBlock(std::string_view source) {
    // A copy, because the sources are string literals and must stay as they are for the next
    // material's build.
    std::string text(source);
    // Eleven characters that appear once in each source. Only the first match is replaced, so
    // writing this word in a shader comment above the marker would put the block inside that
    // comment and leave the real marker behind as a syntax error.
    const std::string_view mark = "FRAME_BLOCK";
    // A source without the marker fails loudly: find returns npos, and replace throws
    // std::out_of_range for a position past the end. The block refers to kMostLights, which is why
    // sharedNames() has to stand before the text this returns.
    text.replace(text.find(mark), mark.size(), kFrameBlock);
    // The marker's own line break is kept after the block, which already ends in one, so the block
    // is followed by an empty line and the next declaration starts cleanly.
    return text;
}

}  // namespace

// The vertex stage is the same for every material, so it takes no argument and defines no
// MATERIAL. Its attribute locations are fixed in the source, 0 and 1 for the mesh and 2 to 7 for
// the shape, so one vertex array setup fits the programs of all materials. Its outputs must keep
// the names, types and flat qualifiers that the fragment source declares as inputs.
std::string sceneVertexShader() {
    // The material names are of no use to this stage; it needs the shared text for kMostLights,
    // without which the frame block would not compile.
    return sharedNames() + withFrameBlock(kVertexShader);
}

// Builds the fragment source for one material. The pattern is chosen while the shader compiles, so
// each program holds one material's branch only; the material number in a shape's attributes does
// not choose it, and a batch must therefore be drawn with its own material's program. A material
// with no branch keeps its plain colour, no relief and a shine of 0.04, but boxes still get worn
// edges when detail is on, unless it is also added to the list that leaves out wear.
std::string sceneFragmentShader(engine::MeshRenderer::Material material) {
    // Material number 3 gives "#define MATERIAL 3", compared as an integer with the k-names in
    // each #if. It must come before the fragment text, where those tests stand; the cast supplies
    // the number std::to_string needs. The two samplers stay outside the frame block, since GLSL
    // does not allow samplers in a uniform block, so their texture units are set on each program
    // separately.
    return sharedNames() + "#define MATERIAL " + std::to_string(static_cast<int>(material)) + "\n" +
           withFrameBlock(kFragmentShader);
}

}  // namespace render
