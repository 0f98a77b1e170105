/*
 * Tests MeshLock on a FakeMesh. Construction locks both buffers and exposes their data and vertex
 * count. unlock() releases both once and nulls the pointers, and leaving scope releases whatever
 * is still held. A failed lock leaves its pointer null, is never unlocked and writes a log line.
 * The fixture points gLog at its own Log for its whole life.
 */
#include "engine/common/meshlock.h"

#include "data/log.h"
#include "fakemesh.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MeshLockTest : public ::testing::Test
{
protected:
    // gLog is set before any MeshLock exists so that failures reach the log; the mesh gets three
    // vertices and one triangle.
    MeshLockTest()
    {
        gLog = &log;
        mesh.vertices.resize(3);
        mesh.indices = {0, 1, 2};
    }
    // Members are destroyed after this body runs, so gLog is cleared before `log` goes away.
    ~MeshLockTest() override { gLog = nullptr; }

    // Declared first, so it is built before `log` and destroyed after it.
    TemporaryDirectory directory;
    Log log;
    FakeMesh mesh;
};

} // namespace

TEST_F(MeshLockTest, LocksBothBuffersAndUnlocksOnce)
{
    {
        MeshLock lock(&mesh);
        EXPECT_EQ(lock.vertices, mesh.vertices.data());
        EXPECT_EQ(lock.indices, mesh.indices.data());
        EXPECT_EQ(lock.vertexCount, 3);
        EXPECT_EQ(mesh.vertexLocks, 1);
        EXPECT_EQ(mesh.indexLocks, 1);
        lock.unlock();
        EXPECT_EQ(lock.vertices, nullptr);
        EXPECT_EQ(lock.indices, nullptr);
        EXPECT_EQ(mesh.vertexLocks, 0);
        EXPECT_EQ(mesh.indexLocks, 0);
    }
    EXPECT_EQ(mesh.vertexLocks, 0) << "an unlocked lock must not unlock again";
    EXPECT_EQ(mesh.indexLocks, 0);
}

TEST_F(MeshLockTest, UnlocksWhenItGoes)
{
    {
        MeshLock lock(&mesh);
    }
    EXPECT_EQ(mesh.vertexLocks, 0);
    EXPECT_EQ(mesh.indexLocks, 0);
}

TEST_F(MeshLockTest, FailedLocksLeaveNullPointersAndALogLine)
{
    struct Case
    {
        bool vertexFails;
        bool indexFails;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        mesh.vertexLockFails = c.vertexFails;
        mesh.indexLockFails = c.indexFails;
        {
            MeshLock lock(&mesh);
            EXPECT_EQ(lock.vertices == nullptr, c.vertexFails);
            EXPECT_EQ(lock.indices == nullptr, c.indexFails);
        }
        // Back at zero after the failed cases: the buffer that did lock was released, and the one
        // that failed was not unlocked, which would have left -1.
        EXPECT_EQ(mesh.vertexLocks, 0);
        EXPECT_EQ(mesh.indexLocks, 0);
    }
    gLog = nullptr;
    const std::string text = readFileBytes("quorvant.log");
    EXPECT_NE(text.find("Locking vertex buffer failed!"), std::string::npos);
    EXPECT_NE(text.find("Locking index buffer failed!"), std::string::npos);
}
