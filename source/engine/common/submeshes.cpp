/*
 * Keeps the sub-mesh records in four std::list containers (transparent, opaque, hidden and free)
 * and moves each node between them by splicing, so a Handle keeps naming the same record whichever
 * list holds it. A record's listState names the list that holds it, and moveTo relies on that to
 * find the source of each splice. Each update re-sorts the transparent list from far to near with
 * a byte-wise radix sort through two bucket sets. render then draws the opaque list and, with
 * depth writes off, the transparent one, merging runs of alike records into instanced draws
 * outside the depth pass. createGeometry and destroyGeometry empty every list and clear ready.
 */
#include "engine/common/submeshes.h"

#include "data/log.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <utility>

SubMeshes* gSubMeshes = nullptr;

namespace {

constexpr DWORD positionAndTexture = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD poolAmbient = 0xa0a0a0a0;

// Byte 0 is the lowest byte of the float's bit pattern; for non-negative floats the unsigned
// pattern rises with the value, so sorting on it sorts by distance.
size_t distanceByte(const SubMesh& record, int byte)
{
    return (std::bit_cast<uint32_t>(record.distance) >> (8 * byte)) & 0xff;
}

void setPoolStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 4);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    device->SetRenderState(D3DRS_AMBIENT, poolAmbient);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_MIRROR);
    device->SetFVF(positionAndTexture);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

} // namespace

SubMeshes::SubMeshes() : Module("SubMeshes")
{
    gSubMeshes = this;
}

SubMeshes::~SubMeshes()
{
    gSubMeshes = nullptr;
}

SubMeshes::Handle SubMeshes::add(const SubMesh& record)
{
    const int listState = record.transparent ? SubMesh::transparentList : SubMesh::opaqueList;
    if (freeRecords.empty()) {
        // With no free node a new one goes straight into its target list, so only a reused node
        // needs moveTo.
        const Handle handle = record.transparent
                                  ? transparentRecords.insert(transparentRecords.begin(), record)
                                  : opaqueRecords.insert(opaqueRecords.end(), record);
        handle->listState = listState;
        return handle;
    }
    const Handle handle = freeRecords.begin();
    *handle = record;
    // The copy carries the list state of wherever the caller's record came from; the node itself
    // is still in the free list.
    handle->listState = SubMesh::freeList;
    // moveTo takes the source of its splice from handle->listState, so the state must be reset to
    // freeList before this call.
    moveTo(handle, listState);
    return handle;
}

void SubMeshes::remove(Handle handle)
{
    // A record that is already free is left alone, so a second remove does nothing.
    if (handle->listState != SubMesh::freeList)
        moveTo(handle, SubMesh::freeList);
}

void SubMeshes::hide(Handle handle)
{
    // Hidden and free records are left as they are; show is the only way out of the hidden list.
    if (handle->listState == SubMesh::transparentList || handle->listState == SubMesh::opaqueList)
        moveTo(handle, SubMesh::hiddenList);
}

void SubMeshes::show(Handle handle)
{
    if (handle->listState == SubMesh::hiddenList)
        moveTo(handle, handle->transparent ? SubMesh::transparentList : SubMesh::opaqueList);
}

void SubMeshes::setOpaque(Handle handle)
{
    // A hidden or free record keeps its flag and its list.
    if (handle->listState != SubMesh::transparentList)
        return;
    handle->transparent = false;
    moveTo(handle, SubMesh::opaqueList);
}

void SubMeshes::setTransparent(Handle handle)
{
    if (handle->listState != SubMesh::opaqueList)
        return;
    handle->transparent = true;
    moveTo(handle, SubMesh::transparentList);
}

std::string SubMeshes::getStatusText()
{
    char text[80];
    // Each count is padded to five digits, 42 becoming 00042; snprintf cuts the text to fit the
    // 80-byte buffer.
    std::snprintf(text, sizeof text, "Submeshes vis-a: %05d, vis-nona: %05d, invis: %05d",
                  int(transparentRecords.size()), int(opaqueRecords.size()),
                  int(hiddenRecords.size()));
    return text;
}

int SubMeshes::update()
{
    // Sorting every frame keeps the far-to-near order current; sortAlpha refreshes each record's
    // distance itself.
    if (ready)
        sortAlpha();
    return 0;
}

int SubMeshes::render(int pass)
{
    if (!ready)
        return 0;
    // The record drawn last. The next record is compared with it so that states already on the
    // device need not be set again. It starts default-constructed and carries over from the opaque
    // list into the transparent one.
    SubMesh previous;
    D3DXMATRIX view, projection, viewProjection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    // The pass's own view volume: a record outside it would draw nothing.
    Frustum volume;
    volume.build(view, projection);

    // The depth pass sets its cull mode directly; the other passes apply the state block recorded
    // from setPoolStates and end it afterwards.
    if (pass == depthPass) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    } else {
        states.begin();
    }
    drawRecords(opaqueRecords, pass, previous, viewProjection, volume);
    // Transparent records still test against the opaque depths but write none, so one transparent
    // surface never blocks another from being blended over it.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    drawRecords(transparentRecords, pass, previous, viewProjection, volume);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    if (pass == depthPass) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetTexture(0, nullptr);
    } else {
        states.end();
    }
    const float opaque[4] = {0, 0, 0, 1};
    device->SetPixelShaderConstantF(1, opaque, 1);
    return Module::render(pass);
}

int SubMeshes::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    // Whatever an earlier creation made goes first: its blocks would keep the device from a reset.
    destroyGeometry();
    device = newDevice;
    if (const HRESULT result = states.record(device, setPoolStates, "Ending state block failed",
                                             "Ending saved state block failed");
        FAILED(result))
        return result;
    LOG_MESSAGE("State block created OK", 18);
    return Module::createGeometry(newDevice);
}

int SubMeshes::destroyGeometry()
{
    // Nothing is drawn until the owners have added their records again.
    ready = false;
    // Clearing frees every node, so every Handle given out before is invalid from here on.
    transparentRecords.clear();
    opaqueRecords.clear();
    hiddenRecords.clear();
    freeRecords.clear();
    states.release();
    return Module::destroyGeometry();
}

void SubMeshes::sortAlpha()
{
    Buckets* from = &sortBuckets[0];
    Buckets* to = &sortBuckets[1];
    // The first pass also refreshes each distance, then buckets the record by byte 0 until
    // transparentRecords is empty.
    while (!transparentRecords.empty()) {
        const Handle record = transparentRecords.begin();
        record->updateDistance();
        RecordList& bucket = (*from)[distanceByte(*record, 0)];
        // Splicing to each bucket's end keeps records with equal bytes in their previous order;
        // the later passes need this so that the order set by the lower bytes survives.
        bucket.splice(bucket.end(), transparentRecords, record);
    }
    for (int byte = 1; byte < 4; ++byte) {
        for (RecordList& source : *from) {
            while (!source.empty()) {
                RecordList& bucket = (*to)[distanceByte(source.front(), byte)];
                bucket.splice(bucket.end(), source, source.begin());
            }
        }
        // Byte 0 filled sortBuckets[0]; byte 1 moves the records to [1], byte 2 back to [0] and
        // byte 3 to [1], so after the loop from points at the fully sorted set.
        std::swap(from, to);
    }
    // Nearest first to the front: the list runs from far to near.
    for (RecordList& source : *from) {
        while (!source.empty())
            transparentRecords.splice(transparentRecords.begin(), source, source.begin());
    }
}

void SubMeshes::drawRecords(RecordList& records, int pass, SubMesh& previous,
                            const D3DXMATRIX& viewProjection, const Frustum& view)
{
    // The depth pass's shaders take each record's matrices as constants: one draw per record.
    const bool mergesRuns = pass != depthPass;
    // The run is empty before each list because drawRun clears it after every draw.
    run.clear();
    for (SubMesh& record : records) {
        // A culled record is skipped before the run check, so it never splits a run: alike records
        // A, B, C with B outside make one run of A and C.
        if (record.isOutside(view))
            continue;
        // In the depth pass every record flushes the run before it, so each run holds one record.
        if (!run.empty() && (!mergesRuns || !run.front()->drawsLike(record)))
            drawRun(pass, previous, viewProjection);
        run.push_back(&record);
    }
    if (!run.empty())
        drawRun(pass, previous, viewProjection);
}

void SubMeshes::drawRun(int pass, SubMesh& previous, const D3DXMATRIX& viewProjection)
{
    SubMesh& last = *run.back();
    // A run of one draws itself. A longer run is drawn by its first record, with runInstances as
    // reusable space for the instances' values.
    if (run.size() == 1)
        last.render(pass, previous, viewProjection);
    else
        run.front()->renderRun(pass, previous, run.data(), run.size(), runInstances);
    // previous stays the record drawn last: the states compared are those on the device. In the
    // depth pass opaque records set no texture: the next record compares with what stage 0
    // really holds, not with the texture of the record before it.
    IDirect3DTexture9* stageTexture = last.setsTexture(pass) ? last.texture : previous.texture;
    previous = last;
    previous.texture = stageTexture;
    run.clear();
}

SubMeshes::RecordList& SubMeshes::listOf(int listState)
{
    switch (listState) {
    case SubMesh::transparentList:
        return transparentRecords;
    case SubMesh::opaqueList:
        return opaqueRecords;
    case SubMesh::hiddenList:
        return hiddenRecords;
    default:
        // Any other state, freeList included, maps to the free list.
        return freeRecords;
    }
}

void SubMeshes::moveTo(Handle handle, int listState)
{
    RecordList& target = listOf(listState);
    // Splicing one node keeps every iterator valid. The node must be in the list that its current
    // listState names.
    target.splice(target.end(), listOf(handle->listState), handle);
    handle->listState = listState;
}
