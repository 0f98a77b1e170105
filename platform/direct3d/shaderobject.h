// A vertex or pixel shader of the device: the shader file's stage and its compiled OpenGL shader
// object (a pixel shader's also compiled without fog, for draws with fog off), with a serial
// number that names it in the program cache. Created by
// Device::CreateVertexShader or CreatePixelShader; holds an internal reference to its device.
// ShaderCode is the part both interfaces share.
#pragma once

#include "comobject.h"
#include "d3d9.h"
#include "shaderprelude.h"

#include "glapi.h"

class Device;

class ShaderCode
{
public:
    ShaderCode(Device& device, GLuint shader, GLuint foglessShader = 0);
    ~ShaderCode();
    ShaderCode(const ShaderCode&) = delete;
    ShaderCode& operator=(const ShaderCode&) = delete;

    GLuint glShader(bool withFog = true) const
    {
        return withFog || !foglessShader ? shader : foglessShader;
    }
    unsigned serial() const { return number; }
    HRESULT getDevice(IDirect3DDevice9** result) const;

private:
    BindingRef<Device> device;
    GLuint shader;
    GLuint foglessShader;
    unsigned number;
};

template <class Interface> class ShaderObject final : public ComObject<Interface>
{
public:
    ShaderObject(Device& owner, GLuint shader, GLuint foglessShader = 0)
        : code(owner, shader, foglessShader)
    {
    }

    HRESULT GetDevice(IDirect3DDevice9** result) override { return code.getDevice(result); }

    const ShaderCode& shaderCode() const { return code; }

private:
    ~ShaderObject() override = default;

    ShaderCode code;
};

using VertexShader = ShaderObject<IDirect3DVertexShader9>;
using PixelShader = ShaderObject<IDirect3DPixelShader9>;
