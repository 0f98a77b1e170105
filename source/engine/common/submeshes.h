// The sub-mesh pool: the engine module that draws the render records of all small meshes (objects,
// cloud puffs, particles), opaque ones first and transparent ones from far to near. The engine owns
// the one pool, reached through gSubMeshes; the pool owns the record nodes, the owners keep their
// handles. Engine thread only.
#pragma once

#include "engine/common/stateblockpair.h"
#include "engine/common/submesh.h"
#include "engine/module.h"
#include "engine/statusprovider.h"

#include <array>
#include <list>
#include <string>
#include <vector>

class SubMeshes : public Module, public StatusProvider
{
public:
    using RecordList = std::list<SubMesh>;
    // The record's node. It stays valid while the record moves between lists, until remove,
    // createGeometry or destroyGeometry.
    using Handle = RecordList::iterator;

    SubMeshes();
    ~SubMeshes() override;

    // Copies the record into a free node (or a new one) of the list its transparent flag chooses.
    Handle add(const SubMesh& record);
    // Moves a visible or hidden record to the free list.
    void remove(Handle handle);
    // Moves a visible record to the hidden list.
    void hide(Handle handle);
    // Moves a hidden record back to the list its transparent flag chooses.
    void show(Handle handle);
    // Moves a record of the transparent list to the opaque list.
    void setOpaque(Handle handle);
    // Moves a record of the opaque list to the transparent list.
    void setTransparent(Handle handle);

    std::string getStatusText() override;

    // Sorts the transparent records from far to near while ready. Returns 0.
    int update() override;
    // Draws every visible record in the pass while ready. Returns 0.
    int render(int pass) override;
    // Destroys what an earlier creation made, then records the two state blocks.
    int createGeometry(IDirect3DDevice9* device) override;
    // Erases every record and releases the state blocks.
    int destroyGeometry() override;

    // Records are sorted and drawn only while set; the objects module sets it once its records
    // are in the pool, createGeometry and destroyGeometry clear it.
    bool ready = false;

private:
    using Buckets = std::array<RecordList, 256>;

    // Radix sort on the bit pattern of the distance, four passes of one byte each.
    void sortAlpha();
    // Draws the records of the list that reach into the view volume; outside the depth pass each
    // run of records that draw alike is one instanced draw.
    void drawRecords(RecordList& records, int pass, SubMesh& previous,
                     const D3DXMATRIX& viewProjection, const Frustum& view);
    // Draws the collected run and makes its last record the previous one.
    void drawRun(int pass, SubMesh& previous, const D3DXMATRIX& viewProjection);
    RecordList& listOf(int listState);
    // Moves the node to the end of the list of the state and sets the record's state.
    void moveTo(Handle handle, int listState);

    IDirect3DDevice9* device = nullptr;
    StateBlockPair states;
    RecordList freeRecords;
    RecordList transparentRecords;
    RecordList opaqueRecords;
    RecordList hiddenRecords;
    // The sort moves nodes between these without allocating.
    std::array<Buckets, 2> sortBuckets;
    // The run being collected and its instances' values, kept to draw without allocating.
    std::vector<SubMesh*> run;
    std::vector<D3DINSTANCEVALUES> runInstances;
};

extern SubMeshes* gSubMeshes;
