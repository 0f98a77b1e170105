// The particle module on the headless device with the particle mesh and steam puff the program
// ships: adding and removing types, failures that leave nothing behind, and a steam particle
// drawn by the sub-mesh pool, facing the camera.
#include "engine/particles/particles.h"

#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/submeshes.h"
#include "engine/recordinglog.h"
#include "engine/timer.h"
#include "platform/devicefixture.h"
#include "support/temporarydirectory.h"

#include <filesystem>

namespace {

// The path is relative, so it resolves against the current directory, where copyParticleFiles puts
// the picture.
constexpr const char* steamPicture = "./enginefiles/watersteam.png";
// The corner check in the last test compares against this exact value, so any pixel the particle
// does not cover must keep it unchanged.
const QRgb background = qRgb(0, 0, 64);

void copyParticleFiles()
{
    // create_directories does nothing if the folder already exists, but copy_file with default
    // options fails if the target exists, so this runs once per fresh directory.
    std::filesystem::create_directories("enginefiles");
    for (const char* name : {"particle.x", "watersteam.png"})
        std::filesystem::copy_file(std::filesystem::path(QUORVANT_RUN_ENGINEFILES) / name,
                                   std::filesystem::path("enginefiles") / name);
}

class ParticlesGLTest : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Stops before the copies and geometry if the device fixture already failed, so nothing is
        // built on a missing device.
        ASSERT_FALSE(HasFatalFailure());
        copyParticleFiles();
        // The pool is given geometry before the particles; the later tests check that particles
        // take and free sub-meshes from it.
        ASSERT_EQ(pool.createGeometry(device), 0);
        ASSERT_EQ(particles.createGeometry(device), 0);
        // A fixed seed makes any random choice in emission repeat between runs.
        engineRandom().setSeed(3);
    }

    void TearDown() override
    {
        pool.destroyGeometry();
        DeviceFixture::TearDown();
    }

    // One emitter at the origin whose particles stand still, three units wide.
    static EmitterValues puffAtOrigin()
    {
        // Equal minimum and maximum values remove randomness. With a five-second interval and
        // frames of 0.1, only one particle appears, as the last test expects.
        EmitterValues values;
        values.lifeMin = values.lifeMax = 10;
        values.sizeMin = values.sizeMax = 1.5f;
        values.fadeBase = 1.5f;
        values.intervalMin = values.intervalMax = 5;
        return values;
    }

    // Members are destroyed in reverse order, so the temporary directory outlives everything
    // declared after it.
    TemporaryDirectory directory;
    RecordingLog log;
    Timer timer;
    SubMeshes pool;
    Particles particles;
    Camera camera;
};

} // namespace

TEST_F(ParticlesGLTest, AddedTypeHoldsTheParticleMeshTextureAndAWhiteMaterial)
{
    EXPECT_EQ(particles.name(), "Particles");
    // Constructing the module makes it the global instance.
    EXPECT_EQ(gParticles, &particles);
    ParticleType* type = nullptr;
    ASSERT_EQ(particles.addType(steamPicture, &type), 0);
    ASSERT_EQ(particles.getTypes().size(), 1u);
    EXPECT_EQ(type, particles.getTypes().front().get());
    EXPECT_TRUE(type->hasResources());
    const D3DMATERIAL9& material = type->getMaterial();
    for (float channel : {material.Diffuse.r, material.Diffuse.g, material.Diffuse.b,
                          material.Ambient.r, material.Ambient.g, material.Ambient.b})
        EXPECT_EQ(channel, 1);
    EXPECT_EQ(material.Specular.r, 0);
    EXPECT_EQ(material.Emissive.r, 0);
    EXPECT_EQ(material.Power, 0);
    EXPECT_TRUE(log.has({"Mesh loaded OK", 18}));
    EXPECT_TRUE(log.has({"Texture loaded OK", 18}));

    // Removing the only type leaves the list empty and reports success.
    EXPECT_EQ(particles.removeType(type), 0);
    EXPECT_TRUE(particles.getTypes().empty());
}

TEST_F(ParticlesGLTest, TypeThatFailsToLoadIsReleasedAndRemoved)
{
    ParticleType* kept = nullptr;
    ASSERT_EQ(particles.addType(steamPicture, &kept), 0);
    struct Case
    {
        const char* missing;
        const char* texture;
        const char* message;
    };
    // The texture case runs first, while the mesh file still exists. The mesh file is deleted in
    // the second case and never restored.
    for (const Case& c :
         {Case{"", "./enginefiles/nosuchpuff.png", "Loading particle texture failed"},
          Case{"enginefiles/particle.x", steamPicture,
               "Loading particle mesh from x-file failed"}}) {
        std::filesystem::remove(c.missing);
        // Starting from a non-null value shows that a failed addType writes nullptr rather than
        // leaving the pointer alone.
        ParticleType* type = kept;
        EXPECT_LT(particles.addType(c.texture, &type), 0) << c.message;
        EXPECT_EQ(type, nullptr);
        EXPECT_TRUE(log.has({c.message, 32})) << c.message;
        // The failed type leaves no entry behind, and the kept one is still first.
        ASSERT_EQ(particles.getTypes().size(), 1u);
        EXPECT_EQ(particles.getTypes().front().get(), kept);
    }
    // Removing a type that is not in the list changes nothing.
    EXPECT_EQ(particles.removeType(nullptr), 0);
    EXPECT_EQ(particles.getTypes().size(), 1u);
}

TEST_F(ParticlesGLTest, UpdateMovesEveryEmitterAndRemovingTheTypeFreesTheRecords)
{
    ParticleType* type = nullptr;
    ASSERT_EQ(particles.addType(steamPicture, &type), 0);
    Emitter* emitter = nullptr;
    EmitterValues values = puffAtOrigin();
    // Three updates of 0.15 seconds span 0.45 seconds, or four intervals. The expected count of
    // three shows at most one particle is emitted per update.
    values.intervalMin = values.intervalMax = 0.1f;
    ASSERT_EQ(type->addEmitter(values, &emitter), 0);
    D3DXMatrixPerspectiveFovLH(&camera.projectionMatrix, 0.8f, 1, 0.1f, 100);
    camera.setPosition(0, 0, -10);
    camera.setLookAt(0, 0, 0);
    // The camera sits ten units back, looking at the origin, so every particle is in view.
    camera.rebuildView();
    for (int frame = 0; frame < 3; ++frame) {
        timer.gameFrameTime = 0.15f;
        ASSERT_EQ(particles.update(), 0);
    }
    EXPECT_EQ(emitter->getParticles().size(), 3u);
    // Each particle holds one pool sub-mesh, which removing the type gives back, as the second
    // status line shows.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00003, vis-nona: 00000, invis: 00000");
    EXPECT_EQ(particles.removeType(type), 0);
    EXPECT_TRUE(particles.getTypes().empty());
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
}

TEST_F(ParticlesGLTest, SteamParticleIsDrawnByThePoolFacingTheCamera)
{
    ParticleType* type = nullptr;
    ASSERT_EQ(particles.addType(steamPicture, &type), 0);
    Emitter* emitter = nullptr;
    ASSERT_EQ(type->addEmitter(puffAtOrigin(), &emitter), 0);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1, 0.1f, 100);
    camera.projectionMatrix = projection;
    // The device gets the same projection as the camera, because the pool draws with the device
    // transforms.
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Seen from the side and from above, the square turns to the viewer.
    for (const Vec3& eye : {Vec3(0, 0, -6), Vec3(6, 0, 0), Vec3(0.5f, 5, -3)}) {
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setLookAt(0, 0, 0);
        camera.rebuildView();
        // The view is set on the device each pass, matching the camera that the particle update
        // reads.
        device->SetTransform(D3DTS_VIEW, &camera.viewMatrix);
        timer.gameFrameTime = 0.1f;
        ASSERT_EQ(particles.update(), 0);
        ASSERT_EQ(emitter->getParticles().size(), 1u);
        // Set by hand before each pool update and render.
        pool.ready = true;
        ASSERT_EQ(pool.update(), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        ASSERT_EQ(pool.render(0), 0);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        const QImage image = backBuffer();
        // White in the middle, fading out towards the rim, the corners untouched.
        const QRgb middle = image.pixel(32, 32);
        EXPECT_GT(qBlue(middle), 150) << eye.x;
        EXPECT_GT(qRed(middle), 120) << eye.x;
        EXPECT_EQ(image.pixel(2, 2), background) << eye.x;
        // A point twenty pixels above the middle has less red than the centre, which shows the
        // fade.
        EXPECT_LT(qRed(image.pixel(32, 12)), qRed(middle)) << eye.x;
    }
}
