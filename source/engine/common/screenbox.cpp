/*
 * Builds the grey screen box's buffer, sets the blended overlay states that on-screen quads share,
 * and draws one quad between a state pair's begin and end. setBoxStates builds on
 * setBlendedOverlayStates. drawQuad draws only once its StateBlockPair has been recorded.
 */
#include "engine/common/screenbox.h"

#include "data/log.h"
#include "engine/common/filledvertexbuffer.h"

HRESULT createBoxBuffer(IDirect3DDevice9* device, float left, float top, float right, float bottom,
                        IDirect3DVertexBuffer9** buffer)
{
    // The order top-left, bottom-left, top-right, bottom-right makes a two-triangle strip over the
    // rectangle. With rhw 1 and pre-transformed vertices, x and y are pixels.
    const BoxVertex vertices[4] = {{left, top, 1, 1, boxColour},
                                   {left, bottom, 1, 1, boxColour},
                                   {right, top, 1, 1, boxColour},
                                   {right, bottom, 1, 1, boxColour}};
    return createFilledVertexBuffer(device, vertices, sizeof vertices, boxVertexFormat, buffer);
}

void setBlendedOverlayStates(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

void setBoxStates(IDirect3DDevice9* device)
{
    setBlendedOverlayStates(device, nullptr);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetFVF(boxVertexFormat);
}

HRESULT drawQuad(IDirect3DDevice9* device, IDirect3DVertexBuffer9* buffer, UINT stride,
                 StateBlockPair& states, const char* failure)
{
    if (!buffer || !states.recorded())
        return D3D_OK;
    states.begin();
    device->SetStreamSource(0, buffer, 0, stride);
    // Two primitives from vertex 0: the strip's four vertices form two triangles.
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    states.end();
    if (FAILED(result))
        LOG_MESSAGE(failure, 32);
    return result;
}
