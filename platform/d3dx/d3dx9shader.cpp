// The D3DX shader assembler: reads a shader file, checks that it compiles on a context of its
// own and hands the file's text back as the code for the create calls.
#include "d3dx9.h"

#include "data/wholefile.h"

#include "databuffer.h"
#include "eglcontext.h"
#include "glprogram.h"
#include "layerlog.h"
#include "shaderprelude.h"

namespace {

HRESULT fail(const std::string& message, ID3DXBuffer** errorMessages)
{
    LAYER_LOG("Shader assembly failed: " + message, 24);
    if (errorMessages)
        *errorMessages = DataBuffer::fromText(message);
    return D3DXERR_INVALIDDATA;
}

// The compiler's complaint about the file, empty when it compiles. Runs on a throw-away
// context, so it works without a device and leaves no context current.
std::string compileErrors(const shaderprelude::ShaderFile& file)
{
    EglContext checker;
    if (!checker.isValid())
        return "no OpenGL context to compile the shader on";
    std::string log;
    const GLuint shader = glprogram::compile(
        file.stage == shaderprelude::Stage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
        shaderprelude::glslSource(file), log);
    glDeleteShader(shader);
    return shader ? std::string() : (log.empty() ? std::string("shader does not compile") : log);
}

} // namespace

HRESULT D3DXAssembleShaderFromFileA(LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                    DWORD, ID3DXBuffer** shader, ID3DXBuffer** errorMessages)
{
    if (shader)
        *shader = nullptr;
    if (errorMessages)
        *errorMessages = nullptr;
    if (!srcFile || !shader || defines || include)
        return D3DERR_INVALIDCALL;
    const std::optional<std::vector<uint8_t>> bytes = readWholeFile(srcFile);
    if (!bytes)
        return fail(std::string(srcFile) + ": the file cannot be read", errorMessages);
    const std::string text(bytes->begin(), bytes->end());
    std::string error;
    const std::optional<shaderprelude::ShaderFile> file = shaderprelude::parse(text, error);
    if (!file)
        return fail(std::string(srcFile) + ": " + error, errorMessages);
    if (const std::string errors = compileErrors(*file); !errors.empty())
        return fail(std::string(srcFile) + ":\n" + errors, errorMessages);
    *shader = DataBuffer::fromText(text);
    return D3D_OK;
}
