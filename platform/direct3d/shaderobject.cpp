/*
 * Gives each shader a process-wide serial from an atomic counter, starting at 1. On destruction,
 * and only when the device's context can be made current, it tells the device to forget programs
 * for that serial and deletes both OpenGL shaders.
 */
#include "shaderobject.h"

#include "device.h"
#include "layerlog.h"

#include <atomic>

namespace {

unsigned nextSerial()
{
    static std::atomic<unsigned> counter{0};
    return ++counter;
}

} // namespace

ShaderCode::ShaderCode(Device& owner, GLuint shader, GLuint foglessShader)
    : device(&owner), shader(shader), foglessShader(foglessShader), number(nextSerial())
{
}

ShaderCode::~ShaderCode()
{
    if (!device->makeCurrent()) {
        LAYER_LOG("Shader released on a foreign thread; its OpenGL object is left behind", 20);
        return;
    }
    device->forgetShaderPrograms(number);
    glDeleteShader(shader);
    glDeleteShader(foglessShader);
}

HRESULT ShaderCode::getDevice(IDirect3DDevice9** result) const
{
    if (!result)
        return D3DERR_INVALIDCALL;
    device->AddRef();
    *result = device.get();
    return D3D_OK;
}
