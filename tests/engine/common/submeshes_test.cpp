// The sub-mesh pool's lists without a device: where add, remove, hide, show, setOpaque and
// setTransparent put a record, node reuse, the status text, sorting only while ready, and the
// erasing of every record when the device objects go.
#include "engine/common/submeshes.h"

#include "engine/camera/camera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Returns a copy of the identity matrix, because D3DXMatrixIdentity fills the local and hands back
// its address.
D3DXMATRIX identity()
{
    D3DXMATRIX matrix;
    return *D3DXMatrixIdentity(&matrix);
}

class SubMeshesTest : public ::testing::Test
{
protected:
    // Builds a record with the given transparency and subset, and points its world and centre at
    // the fixture's members. A test that changes world afterwards therefore moves every record
    // made here.
    SubMeshes::Handle add(bool transparent, DWORD subset = 0)
    {
        SubMesh record;
        record.transparent = transparent;
        record.subset = subset;
        record.world = &world;
        record.centre = &centre;
        return pool.add(record);
    }

    // Constructing the fixture's pool makes it the pool that gSubMeshes designates.
    SubMeshes pool;
    // With the identity world, a record's transformed centre is the centre itself until a test
    // replaces the matrix.
    D3DXMATRIX world = identity();
    Vec3 centre{0, 0, 0};
};

TEST_F(SubMeshesTest, NewRecordStartsEmptyWithAllSubsetBitsSet)
{
    // A default record sits in no drawn list, and all its subset bits are set.
    const SubMesh record;
    EXPECT_EQ(record.listState, SubMesh::freeList);
    EXPECT_EQ(record.subset, 0xffffffffu);
    EXPECT_EQ(record.mesh, nullptr);
    EXPECT_EQ(record.fading, nullptr);
    EXPECT_FALSE(record.transparent);
}

TEST_F(SubMeshesTest, GlobalPointerDesignatesThePoolWhileItLives)
{
    // A nested pool takes over the global pointer. When it dies the pointer becomes null; it does
    // not go back to the outer pool.
    EXPECT_EQ(gSubMeshes, &pool);
    {
        SubMeshes other;
        EXPECT_EQ(gSubMeshes, &other);
    }
    EXPECT_EQ(gSubMeshes, nullptr);
}

TEST_F(SubMeshesTest, AddedRecordsLandInTheListTheirFlagChooses)
{
    const SubMeshes::Handle transparent = add(true);
    const SubMeshes::Handle opaque = add(false);
    EXPECT_EQ(transparent->listState, SubMesh::transparentList);
    EXPECT_EQ(opaque->listState, SubMesh::opaqueList);
    // vis-a counts the transparent list, vis-nona the opaque list and invis the hidden list.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00001, vis-nona: 00001, invis: 00000");
}

TEST_F(SubMeshesTest, StatusTextCountsTheThreeListsWithFiveDigits)
{
    for (int i = 0; i < 3; ++i)
        add(true);
    for (int i = 0; i < 12; ++i)
        add(false);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00003, vis-nona: 00012, invis: 00000");
    // Hiding a new opaque record adds 1 to invis. A removed record shows in none of the three
    // counts, so the totals become 3, 12 and 1.
    pool.hide(add(false));
    pool.remove(add(true));
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00003, vis-nona: 00012, invis: 00001");
}

// Each operation from each list: only the moves the pool allows change the record.
TEST_F(SubMeshesTest, MovesHappenOnlyFromTheListsTheyAreMadeFor)
{
    using Operation = std::function<void(SubMeshes&, SubMeshes::Handle)>;
    const Operation remove = [](SubMeshes& p, SubMeshes::Handle h) { p.remove(h); };
    const Operation hide = [](SubMeshes& p, SubMeshes::Handle h) { p.hide(h); };
    const Operation show = [](SubMeshes& p, SubMeshes::Handle h) { p.show(h); };
    const Operation setOpaque = [](SubMeshes& p, SubMeshes::Handle h) { p.setOpaque(h); };
    const Operation setTransparent = [](SubMeshes& p, SubMeshes::Handle h) { p.setTransparent(h); };
    enum Start
    {
        visibleTransparent,
        visibleOpaque,
        hiddenTransparent,
        hiddenOpaque,
        removed,
    };
    struct Case
    {
        const char* name;
        Start start;
        Operation operation;
        int listState;
        bool transparent;
    };
    const std::vector<Case> cases = {
        {"remove transparent", visibleTransparent, remove, SubMesh::freeList, true},
        {"remove opaque", visibleOpaque, remove, SubMesh::freeList, false},
        {"remove hidden", hiddenOpaque, remove, SubMesh::freeList, false},
        {"remove free", removed, remove, SubMesh::freeList, true},
        {"hide transparent", visibleTransparent, hide, SubMesh::hiddenList, true},
        {"hide opaque", visibleOpaque, hide, SubMesh::hiddenList, false},
        {"hide hidden", hiddenOpaque, hide, SubMesh::hiddenList, false},
        {"hide free", removed, hide, SubMesh::freeList, true},
        {"show hidden transparent", hiddenTransparent, show, SubMesh::transparentList, true},
        {"show hidden opaque", hiddenOpaque, show, SubMesh::opaqueList, false},
        {"show visible", visibleTransparent, show, SubMesh::transparentList, true},
        {"show free", removed, show, SubMesh::freeList, true},
        {"setOpaque transparent", visibleTransparent, setOpaque, SubMesh::opaqueList, false},
        {"setOpaque hidden", hiddenTransparent, setOpaque, SubMesh::hiddenList, true},
        {"setOpaque free", removed, setOpaque, SubMesh::freeList, true},
        {"setTransparent opaque", visibleOpaque, setTransparent, SubMesh::transparentList, true},
        {"setTransparent hidden", hiddenOpaque, setTransparent, SubMesh::hiddenList, false},
        {"setTransparent transparent", visibleTransparent, setTransparent, SubMesh::transparentList,
         true},
        {"setTransparent free", removed, setTransparent, SubMesh::freeList, true},
    };
    // Each case gets a pool of its own, so the single record is the only thing the status text
    // counts.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SubMeshes casePool;
        SubMesh record;
        // A removed start is made transparent, so the free cases check that the operation left the
        // flag untouched.
        record.transparent = test.start == visibleTransparent || test.start == hiddenTransparent ||
                             test.start == removed;
        const SubMeshes::Handle handle = casePool.add(record);
        // The hidden and removed starts are reached through the pool's own calls, not by setting
        // listState.
        if (test.start == hiddenTransparent || test.start == hiddenOpaque)
            casePool.hide(handle);
        if (test.start == removed)
            casePool.remove(handle);
        test.operation(casePool, handle);
        EXPECT_EQ(handle->listState, test.listState);
        EXPECT_EQ(handle->transparent, test.transparent);
        // With one record, each expected count is 0 or 1. A record left in the free list counts
        // nowhere, so all three counts read 00000.
        const int hidden = test.listState == SubMesh::hiddenList ? 1 : 0;
        const int transparent = test.listState == SubMesh::transparentList ? 1 : 0;
        const int opaque = test.listState == SubMesh::opaqueList ? 1 : 0;
        EXPECT_EQ(casePool.getStatusText(), "Submeshes vis-a: 0000" + std::to_string(transparent) +
                                                ", vis-nona: 0000" + std::to_string(opaque) +
                                                ", invis: 0000" + std::to_string(hidden));
    }
}

// The freed node comes back from the next add and holds the new record's subset 3 and opaque flag,
// not the old subset 2.
TEST_F(SubMeshesTest, RemovedNodeIsReusedWithTheNewRecord)
{
    add(false, 1);
    const SubMeshes::Handle removed = add(true, 2);
    pool.remove(removed);
    const SubMeshes::Handle reused = add(false, 3);
    EXPECT_EQ(reused, removed);
    EXPECT_EQ(reused->subset, 3u);
    EXPECT_FALSE(reused->transparent);
    EXPECT_EQ(reused->listState, SubMesh::opaqueList);
}

TEST_F(SubMeshesTest, RecordCopiedFromAHandleIsSplicedFromTheFreeList)
{
    // The hidden record carries hiddenList, but the add below files its copy by the transparent
    // flag, so the copy joins the opaque list.
    const SubMeshes::Handle hidden = add(false, 1);
    pool.hide(hidden);
    pool.remove(add(true, 2));
    // The copy carries the hidden list's state; the reused node still sits in the free list.
    const SubMeshes::Handle reused = pool.add(*hidden);
    EXPECT_EQ(reused->listState, SubMesh::opaqueList);
    // One opaque record (the reused node) and one hidden record (the original) give 0, 1 and 1.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00001, invis: 00001");
    pool.remove(reused);
    // After the remove, the free list holds only that node, so the next add returns it again and
    // the counts do not change.
    EXPECT_EQ(pool.add(*hidden), reused);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00001, invis: 00001");
}

// Nodes are freed in the order second, first, third, and add hands them back in that same order.
TEST_F(SubMeshesTest, NodeRemovedFirstIsReusedFirst)
{
    const SubMeshes::Handle first = add(false);
    const SubMeshes::Handle second = add(true);
    const SubMeshes::Handle third = add(false);
    pool.remove(second);
    pool.remove(first);
    pool.remove(third);
    EXPECT_EQ(add(true), second);
    EXPECT_EQ(add(true), first);
    EXPECT_EQ(add(false), third);
    // By then third is in use again, so the fourth add must return some other node.
    EXPECT_NE(add(false), third);
}

// The handle follows one record through every move. It ends in the transparent list with its
// subset 7 kept.
TEST_F(SubMeshesTest, HandlesStayValidThroughEveryMove)
{
    const SubMeshes::Handle handle = add(true, 7);
    pool.setOpaque(handle);
    pool.hide(handle);
    pool.show(handle);
    pool.setTransparent(handle);
    EXPECT_EQ(handle->subset, 7u);
    EXPECT_EQ(handle->listState, SubMesh::transparentList);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00001, vis-nona: 00000, invis: 00000");
}

// While the pool is not ready, update leaves distance at its starting 0. Once ready, the origin
// centre moved by the world translation to (1,2,7) lies 4 from the eye at (1,2,3).
TEST_F(SubMeshesTest, UpdateSortsOnlyWhileReady)
{
    Camera camera;
    camera.eye = {1, 2, 3};
    D3DXMatrixTranslation(&world, 1, 2, 3 + 4);
    const SubMeshes::Handle handle = add(true);
    ASSERT_EQ(pool.update(), 0);
    EXPECT_EQ(handle->distance, 0.0f);
    pool.ready = true;
    ASSERT_EQ(pool.update(), 0);
    EXPECT_FLOAT_EQ(handle->distance, 4.0f);
}

// The world matrix scales x by 3 and then moves y by 4. The centre (1,0,0) becomes (3,0,0) and
// then (3,4,0), which is 5 from an eye at the origin.
TEST_F(SubMeshesTest, DistanceIsMeasuredFromTheEyeToTheTransformedCentre)
{
    Camera camera;
    camera.eye = {0, 0, 0};
    centre = {1, 0, 0};
    D3DXMATRIX scaling, translation;
    D3DXMatrixScaling(&scaling, 3, 1, 1);
    D3DXMatrixTranslation(&translation, 0, 4, 0);
    D3DXMatrixMultiply(&world, &scaling, &translation);
    SubMesh record;
    record.world = &world;
    record.centre = &centre;
    record.updateDistance();
    EXPECT_FLOAT_EQ(record.distance, 5.0f);
}

// The pool holds two visible records, one hidden and one freed. destroyGeometry clears ready and
// leaves all three counts at zero.
TEST_F(SubMeshesTest, DestroyingTheDeviceObjectsErasesEveryRecordAndStopsDrawing)
{
    add(true);
    add(false);
    pool.hide(add(false));
    pool.remove(add(true));
    pool.ready = true;
    ASSERT_EQ(pool.destroyGeometry(), 0);
    EXPECT_FALSE(pool.ready);
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
}

} // namespace
