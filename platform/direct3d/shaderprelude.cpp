/*
 * Splits a shader file into its header lines and its GLSL body, then wraps the body in GLSL that
 * declares the Direct3D register names and runs clipping, fog and the alpha test after it. parse
 * records the stage, the cube samplers and the line where the body starts. glslSource puts that
 * line in a #line directive so compiler messages name the file's lines. A macro renames the
 * shader's own main to shaderMain, and the epilogue's main calls it and then copies the registers
 * to the OpenGL outputs.
 */
#include "shaderprelude.h"

#include "ffshadergen.h"

#include <regex>
#include <sstream>

namespace shaderprelude {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so files with CRLF endings still match
// the header patterns; a line that is all whitespace becomes empty.
std::string trimmed(const std::string& line)
{
    const size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

bool isComment(const std::string& line)
{
    // Empty lines and lines starting with // are skipped while the header is read.
    return line.empty() || line.rfind("//", 0) == 0;
}

const char* vertexPrelude = R"(uniform vec4 vsConstants[256];
#define c vsConstants
layout(location = 0) in vec4 POSITION;
layout(location = 1) in vec4 NORMAL;
layout(location = 2) in vec4 COLOR0;
layout(location = 3) in vec4 COLOR1;
layout(location = 4) in vec4 TEXCOORD0;
layout(location = 5) in vec4 TEXCOORD1;
layout(location = 6) in vec4 TEXCOORD2;
layout(location = 7) in vec4 TEXCOORD3;
layout(location = 8) in vec4 TEXCOORD4;
layout(location = 9) in vec4 TEXCOORD5;
layout(location = 10) in vec4 TEXCOORD6;
layout(location = 11) in vec4 TEXCOORD7;
out vec4 vDiffuse;
out vec4 vTexCoord0, vTexCoord1, vTexCoord2, vTexCoord3;
out vec4 vTexCoord4, vTexCoord5, vTexCoord6, vTexCoord7;
out float vFogDepth;
flat out vec4 vTextureFactor;
out float gl_ClipDistance[6];
vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oD0 = vec4(1.0);
vec4 oT0 = vec4(0.0, 0.0, 0.0, 1.0), oT1 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT2 = vec4(0.0, 0.0, 0.0, 1.0), oT3 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT4 = vec4(0.0, 0.0, 0.0, 1.0), oT5 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT6 = vec4(0.0, 0.0, 0.0, 1.0), oT7 = vec4(0.0, 0.0, 0.0, 1.0);
#define main shaderMain
)";

// vFogDepth carries oPos.w, the eye depth that the pixel fog reads. Each clip distance is the
// plane's dot product with oPos, so an all-zero plane gives 0 and clips nothing.
const char* vertexEpilogue = R"(
#undef main
void main() {
    shaderMain();
    gl_Position = oPos;
    vDiffuse = clamp(oD0, 0.0, 1.0);
    vTexCoord0 = oT0; vTexCoord1 = oT1; vTexCoord2 = oT2; vTexCoord3 = oT3;
    vTexCoord4 = oT4; vTexCoord5 = oT5; vTexCoord6 = oT6; vTexCoord7 = oT7;
    vFogDepth = oPos.w;
    vTextureFactor = textureFactor;
    for (int i = 0; i < 6; ++i)
        gl_ClipDistance[i] = dot(clipPlanes[i], oPos);
}
)";

const char* pixelPrelude = R"(uniform vec4 psConstants[32];
#define c psConstants
in vec4 vDiffuse;
in vec4 vTexCoord0, vTexCoord1, vTexCoord2, vTexCoord3;
in vec4 vTexCoord4, vTexCoord5, vTexCoord6, vTexCoord7;
in float vFogDepth;
#define v0 vDiffuse
#define t0 vTexCoord0
#define t1 vTexCoord1
#define t2 vTexCoord2
#define t3 vTexCoord3
#define t4 vTexCoord4
#define t5 vTexCoord5
#define t6 vTexCoord6
#define t7 vTexCoord7
out vec4 fragColor;
vec4 oC0 = vec4(0.0, 0.0, 0.0, 1.0);
#define main shaderMain
)";

// This main is left open: the fog and alpha-test pieces continue it, and the alpha test closes it.
const char* pixelEpilogue = R"(
#undef main
void main() {
    shaderMain();
    vec4 current = clamp(oC0, 0.0, 1.0);
)";

// Left out of the code for draws with fog off: llvmpipe pays for it in every fragment.
const char* pixelFog = R"(
    int fogMode = int(shaderOptions.x);
    float fog = 1.0;
    if (fogMode == 3)
        fog = fogParameters.y > fogParameters.x
                  ? (fogParameters.y - vFogDepth) / (fogParameters.y - fogParameters.x)
                  : (vFogDepth < fogParameters.y ? 1.0 : 0.0);
    else if (fogMode == 1)
        fog = exp(-fogParameters.z * vFogDepth);
    else if (fogMode == 2)
        fog = exp(-pow(fogParameters.z * vFogDepth, 2.0));
    current.rgb = mix(fogColor.rgb, current.rgb, clamp(fog, 0.0, 1.0));
)";

// Compares in 0..255 steps. Alpha 0.5 becomes floor(127.5 + 0.5) = 128, which passes function 5
// against a reference of 127. Function 1 rejects every fragment, while 0 and any value above 7
// accept all.
const char* pixelAlphaTest = R"(
    int alphaFunc = int(shaderOptions.y);
    float a = floor(current.a * 255.0 + 0.5);
    float r = alphaReference.x;
    bool pass = alphaFunc == 1 ? false
              : alphaFunc == 2 ? a < r
              : alphaFunc == 3 ? a == r
              : alphaFunc == 4 ? a <= r
              : alphaFunc == 5 ? a > r
              : alphaFunc == 6 ? a != r
              : alphaFunc == 7 ? a >= r
              : true;
    if (!pass)
        discard;
    fragColor = current;
}
)";

} // namespace

std::optional<ShaderFile> parse(const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    ShaderFile file;
    unsigned lineNumber = 0;
    bool versionSeen = false;
    // A stage of vs or ps, one digit, then a digit, x or sw, such as vs_2_0 or ps_3_x. regex_match
    // requires the whole trimmed line to match.
    static const std::regex version(R"((vs|ps)_\d_(\d|x|sw))");
    // The pattern limits the index to 0..7, so the stoi result always indexes cubeSamplers within
    // range.
    static const std::regex cube(R"(dcl_cube\s+s([0-7]))");
    // Stream offset just past the last header line consumed.
    std::streampos bodyStart = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string content = trimmed(line);
        std::smatch match;
        if (isComment(content)) {
        } else if (!versionSeen && std::regex_match(content, match, version)) {
            file.stage = match[1] == "vs" ? Stage::Vertex : Stage::Pixel;
            versionSeen = true;
        } else if (versionSeen && std::regex_match(content, match, cube)) {
            if (file.stage != Stage::Pixel) {
                error = "line " + std::to_string(lineNumber) + ": dcl_cube is for pixel shaders";
                return std::nullopt;
            }
            file.cubeSamplers[size_t(std::stoi(match[1]))] = true;
        } else if (!versionSeen) {
            error = "line " + std::to_string(lineNumber) +
                    ": the shader must start with its version, vs_x_y or ps_x_y";
            return std::nullopt;
        } else {
            // The first line that is neither a comment, a version nor a dcl_cube starts the body.
            // bodyStart still points before it, so it stays in the body.
            break;
        }
        // Once getline has hit end of file, tellg returns -1, which is taken below as an empty
        // body.
        bodyStart = lines.tellg();
    }
    if (!versionSeen) {
        error = "the shader has no version line, vs_x_y or ps_x_y";
        return std::nullopt;
    }
    file.body = bodyStart < 0 ? std::string() : text.substr(size_t(bodyStart));
    file.bodyLine = lineNumber;
    // A file that is all header, such as "ps_2_0\n", ends with lineNumber 1 and an empty body, so
    // bodyLine becomes 2, one past the file.
    if (lines.eof() && file.body.empty())
        file.bodyLine = lineNumber + 1;
    return file;
}

std::string glslSource(const ShaderFile& file, bool withFog)
{
    std::ostringstream out;
    out << "#version 330 core\n";
    if (file.stage == Stage::Vertex) {
        out << fixedFunctionVertexBlock() << vertexPrelude;
    } else {
        out << fixedFunctionPixelBlock() << pixelPrelude;
        // Declared here so the dcl_cube lines choose each sampler's type; samplers that are not
        // declared as cube stay sampler2D.
        for (int s = 0; s < 8; ++s)
            out << "uniform " << (file.cubeSamplers[size_t(s)] ? "samplerCube" : "sampler2D")
                << " s" << s << ";\n";
    }
    // Compiler messages then name the lines of the file.
    out << "#line " << file.bodyLine << "\n" << file.body;
    if (file.stage == Stage::Vertex)
        out << vertexEpilogue;
    else
        out << pixelEpilogue << (withFog ? pixelFog : "") << pixelAlphaTest;
    return out.str();
}

} // namespace shaderprelude
