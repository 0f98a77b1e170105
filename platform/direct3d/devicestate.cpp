/*
 * Builds the default Direct3D 9 device state and turns a state block's bit mask into lists of the
 * entries it names. transformSlot and transformOfSlot map between transform types and the eleven
 * slots of DeviceState::transforms. defaults fills render, stage and sampler states, sets every
 * transform to identity and makes the viewport cover the whole target. StateList::of walks each
 * bitset of the mask in ascending index order and packs shader constant bits into runs of
 * consecutive registers.
 */
#include "devicestate.h"

#include "indexbuffer.h"
#include "shaderobject.h"
#include "textureresource.h"
#include "vertexbuffer.h"
#include "vertexdeclaration.h"

#include <bit>

namespace {

D3DMATRIX identity()
{
    // Value-initialisation zeroes every element, so only the diagonal needs setting.
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Float-valued render states are stored as their bit pattern, so the DWORD keeps the float's exact
// bits rather than its converted value, and 1.0f does not become 1.
DWORD floatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

} // namespace

// World, view and projection take slots 0 to 2, and texture transforms take 3 to 10; for example,
// D3DTS_TEXTURE2 maps to 5. Every other transform type maps to -1.
int transformSlot(D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_WORLD)
        return 0;
    if (state == D3DTS_VIEW)
        return 1;
    if (state == D3DTS_PROJECTION)
        return 2;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return 3 + int(state - D3DTS_TEXTURE0);
    return -1;
}

// Expects a slot from 0 to transformSlotCount - 1; for example, slot 5 gives D3DTS_TEXTURE2.
D3DTRANSFORMSTATETYPE transformOfSlot(int slot)
{
    if (slot == 0)
        return D3DTS_WORLD;
    if (slot == 1)
        return D3DTS_VIEW;
    if (slot == 2)
        return D3DTS_PROJECTION;
    return D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + (slot - 3));
}

DeviceState DeviceState::defaults(bool autoDepthStencil, UINT width, UINT height)
{
    DeviceState s;
    auto& rs = s.renderStates;
    // Depth testing starts enabled only when the device has an automatic depth-stencil buffer.
    rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_DITHERENABLE] = FALSE;
    rs[D3DRS_ALPHABLENDENABLE] = FALSE;
    rs[D3DRS_FOGENABLE] = FALSE;
    rs[D3DRS_SPECULARENABLE] = FALSE;
    rs[D3DRS_FOGCOLOR] = 0;
    rs[D3DRS_FOGTABLEMODE] = D3DFOG_NONE;
    rs[D3DRS_FOGSTART] = floatBits(0.0f);
    rs[D3DRS_FOGEND] = floatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = floatBits(1.0f);
    rs[D3DRS_RANGEFOGENABLE] = FALSE;
    rs[D3DRS_STENCILENABLE] = FALSE;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_AMBIENT] = 0;
    rs[D3DRS_FOGVERTEXMODE] = D3DFOG_NONE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_NORMALIZENORMALS] = FALSE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_CLIPPLANEENABLE] = 0;
    rs[D3DRS_POINTSIZE] = floatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    // Only stage 0 starts enabled, modulating texture by diffuse colour and taking alpha from the
    // texture; every later stage is disabled. Each stage reads the coordinate set with its own
    // index.
    for (DWORD stage = 0; stage < stageCount; ++stage) {
        auto& ts = s.stageStates[stage];
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;

        auto& ss = s.samplerStates[stage];
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // The arrays start zeroed, so each transform must be set to identity explicitly.
    for (D3DMATRIX& transform : s.transforms)
        transform = identity();
    // The viewport covers the whole width by height at depth 0 to 1.
    s.viewport = {0, 0, width, height, 0.0f, 1.0f};
    return s;
}

namespace {

// Collapses set bits into (start, count) pairs in ascending order, extending the last run while
// the next set bit follows its end directly. For example, bits 3, 4, 5 and 9 give {3, 3} and {9,
// 1}; an empty mask gives an empty vector.
template <std::size_t Count>
std::vector<std::pair<DWORD, DWORD>> runs(const std::bitset<Count>& registers)
{
    std::vector<std::pair<DWORD, DWORD>> result;
    for (DWORD i = 0; i < Count; ++i) {
        if (!registers[i])
            continue;
        if (!result.empty() && result.back().first + result.back().second == i)
            ++result.back().second;
        else
            result.push_back({i, 1});
    }
    return result;
}

} // namespace

// Stage and sampler entries are listed stage by stage, with types ascending within each stage. The
// mask's boolean flags, such as fvf and viewport, get no list here.
StateList StateList::of(const StateMask& mask)
{
    StateList list;
    for (DWORD i = 0; i < renderStateCount; ++i) {
        if (mask.renderStates[i])
            list.renderStates.push_back(i);
    }
    for (DWORD stage = 0; stage < stageCount; ++stage) {
        for (DWORD i = 0; i < stageStateCount; ++i) {
            if (mask.stageStates[stage][i])
                list.stageStates.push_back({stage, i});
        }
        for (DWORD i = 0; i < samplerStateCount; ++i) {
            if (mask.samplerStates[stage][i])
                list.samplerStates.push_back({stage, i});
        }
        if (mask.textures[stage])
            list.textures.push_back(stage);
    }
    for (DWORD i = 0; i < transformSlotCount; ++i) {
        if (mask.transforms[i])
            list.transforms.push_back(i);
    }
    for (DWORD i = 0; i < clipPlaneCount; ++i) {
        if (mask.clipPlanes[i])
            list.clipPlanes.push_back(i);
    }
    list.vertexConstants = runs(mask.vertexConstants);
    list.pixelConstants = runs(mask.pixelConstants);
    return list;
}
