/*
 * Generates GLSL 330 vertex and fragment source that mimics the Direct3D 9 fixed-function pipeline
 * for one FixedFunctionKey. generateFixedFunctionShaders first decides which active stages sample
 * a texture, and both writers use that one array, so texture-coordinate varyings and samplers
 * match between the two shaders. The vertex shader transforms or un-projects the position, writes
 * clip distances, computes an unlit colour and outputs texture coordinates. The fragment shader
 * applies the stages in order to a running current colour, then applies fog and the alpha test.
 * The uniform block texts are also returned on their own by fixedFunctionVertexBlock and
 * fixedFunctionPixelBlock.
 */
#include "ffshadergen.h"

#include "vertexlayout.h"

#include <sstream>

namespace {

// std140 places each member at an offset set by the members before it, so adding or reordering
// members moves every later offset.
const char* vertexUniformBlock = R"(layout(std140) uniform FixedFunction {
    mat4 worldViewProjection;
    mat4 world;
    mat4 worldView;
    mat4 textureMatrices[8];
    vec4 clipPlanes[6];
    vec4 materialDiffuse;
    vec4 materialAmbient;
    vec4 materialEmissive;
    vec4 ambient;
    vec4 viewport;
    vec4 depthRange;
    vec4 textureFactor;
};
)";

const char* pixelUniformBlock = R"(layout(std140) uniform FixedFunctionPixel {
    vec4 fogColor;
    vec4 fogParameters;
    vec4 bumpMatrices[8];
    vec4 alphaReference;
    vec4 shaderOptions;
};
)";

// For example, stageName("coord", 3) gives "coord3".
std::string stageName(const char* prefix, int stage)
{
    return prefix + std::to_string(stage);
}

// Whether the operation reads the stage's texture through its op or an argument it uses.
bool opReadsTexture(BYTE op, const std::array<BYTE, 3>& args)
{
    if (op == D3DTOP_DISABLE)
        return false;
    if (op == D3DTOP_BUMPENVMAP)
        return true;
    // LERP uses arguments 0 to 2, SELECTARG1 uses only argument 1, and the other ops use 1 and 2.
    // For example, MODULATE with arg1 DIFFUSE and arg2 TEXTURE reads the texture.
    const int first = op == D3DTOP_LERP ? 0 : 1;
    const int last = op == D3DTOP_SELECTARG1 ? 1 : 2;
    for (int i = first; i <= last; ++i) {
        if ((args[size_t(i)] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    }
    return false;
}

// A stage samples its texture when one is bound and an argument or the op reads it.
bool readsTexture(const FixedFunctionStage& stage)
{
    return opReadsTexture(stage.colorOp, stage.colorArgs) ||
           opReadsTexture(stage.alphaOp, stage.alphaArgs);
}

void writeVertexTexCoord(std::ostringstream& out, const FixedFunctionKey& key, int s)
{
    const FixedFunctionStage& stage = key.stages[size_t(s)];
    std::string source;
    if (stage.coordSource == CoordSource::CameraSpacePosition) {
        source = "vec4((worldView * position).xyz, 1.0)";
    } else if (stage.coordSource == CoordSource::CameraSpaceNormal) {
        source = "vec4(mat3(worldView) * inNormal, 1.0)";
    } else {
        const int index = stage.coordIndex;
        // A coordinate set the vertex layout does not supply is treated as two-component.
        const int size = index < key.texCoordCount ? key.texCoordSizes[size_t(index)] : 2;
        const std::string input = "inTexCoord" + std::to_string(index);
        // Two-component coordinates enter a texture matrix as (u, v, 1, 0), so the translation
        // sits in the third row; longer ones as (x, y, z, 1).
        if (size == 1)
            source = "vec4(" + input + ".x, 1.0, 0.0, 0.0)";
        else if (size == 2)
            source = "vec4(" + input + ".xy, 1.0, 0.0)";
        else if (size == 3)
            source = "vec4(" + input + ".xyz, 1.0)";
        else
            source = input;
    }
    out << "    vec4 " << stageName("coord", s) << " = " << source << ";\n";
    // The texture matrix is applied only when the stage has a non-zero transform count; otherwise
    // the coordinate passes through untransformed.
    if (stage.transformCount != 0)
        out << "    " << stageName("coord", s) << " = textureMatrices[" << s << "] * "
            << stageName("coord", s) << ";\n";
    out << "    " << stageName("vTexCoord", s) << " = " << stageName("coord", s) << ";\n";
}

// An instanced draw reads the values it takes per instance from these inputs, under the names
// of the uniforms they replace, so that the body computes with them exactly as it would with the
// uniforms.
void writeInstanceInputs(std::ostringstream& out)
{
    // The defines come after the uniform block text, so the block's members keep their names while
    // every later use in main resolves to the per-instance inputs.
    out << "layout(location = " << instanceAmbientLocation << ") in vec4 instanceAmbient;\n"
        << "layout(location = " << instanceTextureFactorLocation
        << ") in vec4 instanceTextureFactor;\n"
        << "layout(location = " << instanceWorldViewProjectionLocation
        << ") in mat4 instanceWorldViewProjection;\n"
        << "layout(location = " << instanceWorldLocation << ") in mat4 instanceWorld;\n"
        << "#define ambient instanceAmbient\n"
        << "#define textureFactor instanceTextureFactor\n"
        << "#define worldViewProjection instanceWorldViewProjection\n"
        << "#define world instanceWorld\n";
}

std::string vertexShader(const FixedFunctionKey& key, const std::array<bool, 8>& samples)
{
    std::ostringstream out;
    out << "#version 330 core\n" << vertexUniformBlock;
    out << "layout(location = 0) in vec4 inPosition;\n"
           "layout(location = 1) in vec3 inNormal;\n";
    // Instanced draws declare no diffuse input at location 2.
    if (key.instanced)
        writeInstanceInputs(out);
    else
        out << "layout(location = 2) in vec4 inDiffuse;\n";
    // Instanced draws declare only maxInstancedTexCoords coordinate inputs, since instance
    // attributes take the other locations.
    const int texCoordInputs = key.instanced ? int(maxInstancedTexCoords) : int(maxTexCoords);
    for (int i = 0; i < texCoordInputs; ++i)
        out << "layout(location = " << firstTexCoordLocation + GLuint(i) << ") in vec4 inTexCoord"
            << i << ";\n";
    out << "out vec4 vDiffuse;\nout float vFogDepth;\nflat out vec4 vTextureFactor;\n";
    for (int s = 0; s < key.activeStages; ++s) {
        if (samples[size_t(s)])
            out << "out vec4 " << stageName("vTexCoord", s) << ";\n";
    }
    if (key.clipPlanes)
        out << "out float gl_ClipDistance[6];\n";
    out << "void main() {\n    vTextureFactor = textureFactor;\n";
    // For example, with a viewport at (0, 0, 640, 480), a vertex at x 320, y 120 gives ndc (0,
    // 0.5). Multiplying by w, from 1/rhw, lets the interpolation stay perspective-correct, and w
    // also becomes the fog depth.
    if (key.pretransformed) {
        // Screen-space vertices: x, y in pixels, z in depth units, 1/w in the fourth component.
        out << "    vec4 position = vec4(0.0, 0.0, 0.0, 1.0);\n"
               "    float w = inPosition.w > 0.0 ? 1.0 / inPosition.w : 1.0;\n"
               "    vec2 ndc = vec2((inPosition.x - viewport.x) / viewport.z * 2.0 - 1.0,\n"
               "                    1.0 - (inPosition.y - viewport.y) / viewport.w * 2.0);\n"
               "    float depthSpan = depthRange.y - depthRange.x;\n"
               "    float z = depthSpan != 0.0 ? (inPosition.z - depthRange.x) / depthSpan : "
               "inPosition.z;\n"
               "    gl_Position = vec4(ndc, z, 1.0) * w;\n"
               "    vFogDepth = w;\n";
    } else {
        out << "    vec4 position = vec4(inPosition.xyz, 1.0);\n"
               "    gl_Position = worldViewProjection * position;\n"
               "    vFogDepth = gl_Position.w;\n";
        // Clip-plane distances are measured in world space against world * position.
        if (key.clipPlanes) {
            out << "    vec4 worldPosition = world * position;\n";
            // Every distance is written: a disabled plane's is 0, inside.
            for (int i = 0; i < 6; ++i) {
                out << "    gl_ClipDistance[" << i << "] = ";
                if (key.clipPlanes & (1 << i))
                    out << "dot(clipPlanes[" << i << "], worldPosition);\n";
                else
                    out << "0.0;\n";
            }
        }
    }
    // Instanced draws have no vertex colours.
    const bool hasDiffuse = key.hasDiffuse && !key.instanced;
    const std::string vertexColour = hasDiffuse ? "inDiffuse" : "vec4(1.0)";
    // Pretransformed vertices skip lighting and take the vertex colour, or white, directly.
    if (key.lighting && !key.pretransformed) {
        // No lights are offered: the lit colour is emissive plus ambient light times the ambient
        // source, with the diffuse source's alpha.
        auto source = [&](BYTE fromVertex, const char* material) {
            // A vertex colour source is used only when the key asks for it and the vertex has a
            // diffuse colour; otherwise the material colour is used.
            return fromVertex && hasDiffuse ? std::string("inDiffuse") : std::string(material);
        };
        out << "    vec4 diffuseSource = " << source(key.diffuseFromVertex, "materialDiffuse")
            << ";\n"
            << "    vec4 ambientSource = " << source(key.ambientFromVertex, "materialAmbient")
            << ";\n"
            << "    vec4 emissiveSource = " << source(key.emissiveFromVertex, "materialEmissive")
            << ";\n"
            << "    vDiffuse = clamp(vec4(emissiveSource.rgb + ambient.rgb * ambientSource.rgb,\n"
               "                          diffuseSource.a), 0.0, 1.0);\n";
    } else {
        out << "    vDiffuse = " << vertexColour << ";\n";
    }
    for (int s = 0; s < key.activeStages; ++s) {
        if (samples[size_t(s)])
            writeVertexTexCoord(out, key, s);
    }
    out << "}\n";
    return out.str();
}

std::string argument(BYTE arg, int s, const char* channels)
{
    std::string value;
    // Only the selector bits are read, so modifier bits are ignored, and every selector not
    // listed, such as TFACTOR, reads vTextureFactor.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        value = "vDiffuse";
        break;
    case D3DTA_CURRENT:
        value = "current";
        break;
    case D3DTA_TEXTURE:
        value = stageName("texel", s);
        break;
    default:
        value = "vTextureFactor";
        break;
    }
    return value + "." + channels;
}

std::string operation(BYTE op, const std::array<BYTE, 3>& args, int s, const char* channels)
{
    const std::string a0 = argument(args[0], s, channels);
    const std::string a1 = argument(args[1], s, channels);
    const std::string a2 = argument(args[2], s, channels);
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_ADDSIGNED:
        return "clamp(" + a1 + " + " + a2 + " - 0.5, 0.0, 1.0)";
    case D3DTOP_LERP:
        // mix(a2, a1, a0) equals a0 * a1 + (1 - a0) * a2.
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: // BUMPENVMAP leaves the colour as it was
        return std::string("current.") + channels;
    }
}

void writeTexel(std::ostringstream& out, const FixedFunctionKey& key, int s)
{
    const FixedFunctionStage& stage = key.stages[size_t(s)];
    const std::string coord = stageName("vTexCoord", s);
    std::string lookup;
    // A cube lookup is divided only when there are four transformed components, dividing by w.
    if (stage.texture == StageTexture::Cube) {
        lookup = coord + ".xyz";
        if (stage.projected && stage.transformCount == 4)
            lookup = "(" + coord + ".xyz / " + coord + ".w)";
    } else {
        lookup = coord + ".xy";
        // A projected 2D lookup divides by the component at index transformCount; for example, a
        // count of 3 divides xy by z.
        if (stage.projected && stage.transformCount >= 2) {
            static const char* divisor[] = {"", "", "y", "z", "w"};
            lookup = "(" + coord + ".xy / " + coord + "." + divisor[stage.transformCount] + ")";
        }
        // The previous stage's texel exists here because a stage with a texture and a BUMPENVMAP
        // colour op always counts as sampling.
        if (s > 0 && key.stages[size_t(s - 1)].colorOp == D3DTOP_BUMPENVMAP &&
            key.stages[size_t(s - 1)].texture != StageTexture::None) {
            // The previous stage's (du, dv) texel moves these coordinates by its bump matrix.
            const std::string bump = stageName("texel", s - 1);
            const std::string m = "bumpMatrices[" + std::to_string(s - 1) + "]";
            // The bump matrix vec4 is read as u += du * x + dv * z and v += du * y + dv * w.
            lookup = "(" + lookup + " + vec2(" + bump + ".r * " + m + ".x + " + bump + ".g * " + m +
                     ".z, " + bump + ".r * " + m + ".y + " + bump + ".g * " + m + ".w))";
        }
    }
    out << "    vec4 " << stageName("texel", s) << " = texture(" << stageName("s", s) << ", "
        << lookup << ");\n";
}

std::string fragmentShader(const FixedFunctionKey& key, const std::array<bool, 8>& samples)
{
    std::ostringstream out;
    out << "#version 330 core\n" << pixelUniformBlock;
    out << "in vec4 vDiffuse;\nin float vFogDepth;\nflat in vec4 vTextureFactor;\n";
    for (int s = 0; s < key.activeStages; ++s) {
        if (!samples[size_t(s)])
            continue;
        out << "in vec4 " << stageName("vTexCoord", s) << ";\n";
        out << "uniform "
            << (key.stages[size_t(s)].texture == StageTexture::Cube ? "samplerCube " : "sampler2D ")
            << stageName("s", s) << ";\n";
    }
    out << "out vec4 fragColor;\nvoid main() {\n    vec4 current = vDiffuse;\n";
    for (int s = 0; s < key.activeStages; ++s) {
        const FixedFunctionStage& stage = key.stages[size_t(s)];
        const bool sampled = samples[size_t(s)];
        if (sampled)
            writeTexel(out, key, s);
        // Without a bound texture, an operation that reads it passes its input on unchanged;
        // the other operation of the stage still applies.
        const std::string colour = !sampled && opReadsTexture(stage.colorOp, stage.colorArgs)
                                       ? std::string("current.rgb")
                                       : operation(stage.colorOp, stage.colorArgs, s, "rgb");
        // An alpha op of DISABLE under an enabled colour op keeps the incoming alpha.
        const std::string alpha =
            stage.alphaOp == D3DTOP_DISABLE ||
                    (!sampled && opReadsTexture(stage.alphaOp, stage.alphaArgs))
                ? std::string("current.a")
                : operation(stage.alphaOp, stage.alphaArgs, s, "a");
        // Clamping after every stage keeps each stage's output within 0 to 1 before the next stage
        // reads it.
        out << "    current = clamp(vec4(" << colour << ", " << alpha << "), 0.0, 1.0);\n";
    }
    // Linear fog whose end does not lie beyond its start is a step at the end.
    if (key.fogMode == D3DFOG_LINEAR)
        out << "    float fog = fogParameters.y > fogParameters.x\n"
               "        ? clamp((fogParameters.y - vFogDepth) / (fogParameters.y - "
               "fogParameters.x), 0.0, 1.0)\n"
               "        : (vFogDepth < fogParameters.y ? 1.0 : 0.0);\n";
    else if (key.fogMode == D3DFOG_EXP)
        out << "    float fog = clamp(exp(-fogParameters.z * vFogDepth), 0.0, 1.0);\n";
    else if (key.fogMode == D3DFOG_EXP2)
        out << "    float fog = clamp(exp(-pow(fogParameters.z * vFogDepth, 2.0)), 0.0, 1.0);\n";
    if (key.fogMode != D3DFOG_NONE)
        out << "    current.rgb = mix(fogColor.rgb, current.rgb, fog);\n";
    // Alpha is compared on a 0 to 255 scale after rounding; for example, 0.5 becomes floor(128.0)
    // = 128. The table is indexed by the D3DCMP value, and ALWAYS emits no test at all.
    if (key.alphaFunc != D3DCMP_ALWAYS) {
        static const char* comparison[] = {"",      "false",  "a < r",  "a == r", "a <= r",
                                           "a > r", "a != r", "a >= r", "true"};
        out << "    float a = floor(current.a * 255.0 + 0.5);\n"
               "    float r = alphaReference.x;\n"
               "    if (!("
            << comparison[key.alphaFunc] << ")) discard;\n";
    }
    out << "    fragColor = current;\n}\n";
    return out.str();
}

} // namespace

const char* fixedFunctionVertexBlock()
{
    return vertexUniformBlock;
}

const char* fixedFunctionPixelBlock()
{
    return pixelUniformBlock;
}

GeneratedShaders generateFixedFunctionShaders(const FixedFunctionKey& key)
{
    // Stages at or beyond activeStages stay false, so they declare no varyings or samplers.
    std::array<bool, 8> samples{};
    for (int s = 0; s < key.activeStages; ++s) {
        const FixedFunctionStage& stage = key.stages[size_t(s)];
        samples[size_t(s)] = stage.texture != StageTexture::None && readsTexture(stage);
    }
    return {vertexShader(key, samples), fragmentShader(key, samples)};
}
