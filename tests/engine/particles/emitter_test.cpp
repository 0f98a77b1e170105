// Emitters without a device: a camera at the origin looking along +x, the sub-mesh pool keeping
// the particles' records, and frames whose game time the test sets. The particle type's mesh and
// texture are not needed for the emitters' arithmetic.
#include "engine/particles/emitter.h"

#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/submeshes.h"
#include "engine/config.h"
#include "engine/particles/particletype.h"
#include "engine/recordinglog.h"
#include "engine/timer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exact comparison with no tolerance, for values that must come out unchanged.
bool same(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Particles that stand still and only fade, emitted at one point.
EmitterValues stillValues(const Vec3& spawn)
{
    EmitterValues values;
    values.spawnMin = values.spawnMax = spawn;
    values.lifeMin = values.lifeMax = 2;
    values.sizeMin = values.sizeMax = 0.5f;
    values.fadeBase = 1.5f;
    values.intervalMin = values.intervalMax = 0.25f;
    return values;
}

// Holds the timer, configuration, pool and camera that the emitter reads through. The constructor
// sets the seed and the camera before any emitter is made.
class EmitterTest : public ::testing::Test
{
protected:
    EmitterTest()
    {
        // A fixed seed makes the random lives and intervals of each run repeatable.
        engineRandom().setSeed(7);
        // A square projection with a 0.8 field of view and a far plane of 1000, well past the
        // 100-unit activity limit.
        D3DXMatrixPerspectiveFovLH(&camera.projectionMatrix, 0.8f, 1, 0.1f, 1000);
        look({0, 0, 0}, {1, 0, 0});
    }

    void look(const Vec3& eye, const Vec3& at)
    {
        camera.setPosition(eye.x, eye.y, eye.z);
        camera.setLookAt(at.x, at.y, at.z);
        camera.rebuildView();
    }

    void frame(Emitter& emitter, float seconds)
    {
        // The frame's game time is the amount by which update advances particles, lives and the
        // emission timer.
        timer.gameFrameTime = seconds;
        ASSERT_EQ(emitter.update(), 0);
    }

    Emitter make(const EmitterValues& values)
    {
        // All four pointer arguments are null; only the values are exercised.
        return Emitter(nullptr, nullptr, nullptr, nullptr, values);
    }

    Timer timer;
    Config config;
    SubMeshes pool;
    Camera camera;
};

} // namespace

TEST_F(EmitterTest, MaximumParticlesComeFromLivesAndIntervals)
{
    struct Case
    {
        float lifeMin, lifeMax, intervalMin, intervalMax;
        int maximum;
    };
    // The expected maxima equal the mean life over the mean interval, truncated: 3 / 0.25 = 12,
    // 2.9 / 0.15 = 19.3 gives 19, and 1 / 1.25 = 0.8 gives 0.
    for (const Case& c :
         {Case{2, 4, 0.25f, 0.25f, 12}, Case{2.6f, 3.2f, 0.1f, 0.2f, 19}, Case{1, 1, 1, 1.5f, 0}}) {
        EmitterValues values = stillValues({10, 0, 0});
        values.lifeMin = c.lifeMin;
        values.lifeMax = c.lifeMax;
        values.intervalMin = c.intervalMin;
        values.intervalMax = c.intervalMax;
        EXPECT_EQ(make(values).maximumParticles(), c.maximum) << c.lifeMin << " " << c.lifeMax;
    }
}

TEST_F(EmitterTest, EmitsOnePerFrameWhenItsTimerRunsOutAndEveryEmissionRestartsIt)
{
    EmitterValues values = stillValues({10, 0, 0});
    values.intervalMin = 0.1f;
    values.intervalMax = 0.2f;
    values.lifeMin = values.lifeMax = 0.5f;
    Emitter emitter = make(values);
    EXPECT_EQ(emitter.emissionTimer(), 0);

    // No game time: the new timer of 0 is not below 0 yet.
    frame(emitter, 0);
    EXPECT_TRUE(emitter.getParticles().empty());
    EXPECT_TRUE(emitter.isVisible());

    // 0 - 0.05 falls below 0, so one particle is emitted and the timer restarts at a value between
    // 0.1 and 0.2.
    frame(emitter, 0.05f);
    ASSERT_EQ(emitter.getParticles().size(), 1u);
    EXPECT_GE(emitter.emissionTimer(), 0.1f);
    EXPECT_LE(emitter.emissionTimer(), 0.2f);

    // A long frame still emits only one.
    frame(emitter, 0.3f);
    EXPECT_EQ(emitter.getParticles().size(), 2u);

    // The first particle expires and is emitted again in place, which restarts the timer; the
    // timer is not below 0, so no third particle comes.
    frame(emitter, 0.25f);
    EXPECT_EQ(emitter.getParticles().size(), 2u);
    EXPECT_GE(emitter.emissionTimer(), 0.1f);
    // The re-emitted particle has its full life of 0.5 and full opacity.
    EXPECT_EQ(emitter.getParticles().front().life, 0.5f);
    EXPECT_EQ(emitter.getParticles().front().opacity, 1);
}

TEST_F(EmitterTest, IsActiveUpToAHundredUnitsFromTheEye)
{
    // The limit is inclusive: at 100 units the emitter emits, while at 100.01 it emits nothing and
    // is not visible.
    for (const auto& [distance, active] : {std::pair{100.0f, true}, std::pair{100.01f, false}}) {
        Emitter emitter = make(stillValues({distance, 0, 0}));
        frame(emitter, 0.1f);
        EXPECT_EQ(emitter.isVisible(), active) << distance;
        EXPECT_EQ(emitter.getParticles().size(), active ? 1u : 0u) << distance;
    }
}

TEST_F(EmitterTest, InactiveEmitterHidesItsParticlesAndHoldsThemStill)
{
    Emitter emitter = make(stillValues({10, 0, 0}));
    frame(emitter, 0.1f);
    frame(emitter, 0.3f);
    ASSERT_EQ(emitter.getParticles().size(), 2u);
    // Two particles give two visible alpha records in the pool.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00002, vis-nona: 00000, invis: 00000");

    // Looking away puts the emitter outside the frustum.
    look({0, 0, 0}, {-1, 0, 0});
    const float life = emitter.getParticles().front().life;
    frame(emitter, 0.5f);
    EXPECT_FALSE(emitter.isVisible());
    // A 0.5 s frame while inactive leaves the life unchanged.
    EXPECT_EQ(emitter.getParticles().front().life, life);
    EXPECT_EQ(emitter.getParticles().size(), 2u);
    // The records stay in the pool but move to invisible rather than being removed.
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00002");

    look({0, 0, 0}, {1, 0, 0});
    frame(emitter, 0.1f);
    EXPECT_TRUE(emitter.isVisible());
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00002, vis-nona: 00000, invis: 00000");

    // release drops the particles and their records, which leaves the pool empty.
    emitter.release();
    EXPECT_TRUE(emitter.getParticles().empty());
    EXPECT_EQ(pool.getStatusText(), "Submeshes vis-a: 00000, vis-nona: 00000, invis: 00000");
}

TEST_F(EmitterTest, EmitterSeenOnlyInTheMirrorStaysActiveWithSubMeshReflection)
{
    // The mirror frustum looks along +x, the camera itself the other way.
    camera.mirrorFrustum = camera.frustum;
    look({0, 0, 0}, {-1, 0, 0});
    for (const bool reflection : {false, true}) {
        config.subMeshesReflection = reflection;
        Emitter emitter = make(stillValues({10, 0, 0}));
        frame(emitter, 0.1f);
        // Only with sub-mesh reflection does the mirror keep the emitter active.
        EXPECT_EQ(emitter.isVisible(), reflection);
        emitter.release();
    }
}

TEST_F(EmitterTest, StillParticleOnlyFadesByTheFadeCurve)
{
    Emitter emitter = make(stillValues({10, 1, 2}));
    frame(emitter, 0.1f);
    const Particle& particle = emitter.getParticles().front();
    EXPECT_EQ(particle.opacity, 1);
    // 1 over the life of 2.
    EXPECT_EQ(particle.inverseInitialLife, 0.5f);
    for (const float life : {1.5f, 1.0f, 0.25f}) {
        // Advancing by the difference lands the life exactly on 1.5, 1 and 0.25 in turn.
        frame(emitter, particle.life - life);
        EXPECT_FLOAT_EQ(particle.life, life);
        // At life 1 this gives (1 - 2/3) * 1 * 0.5 / 1.5, about 0.111.
        EXPECT_FLOAT_EQ(particle.opacity, (1 - std::pow(1.5f, -life)) * life * 0.5f / 1.5f);
        EXPECT_TRUE(same(particle.position, {10, 1, 2}));
        EXPECT_EQ(particle.size, 0.5f);
        // Scaled by the size, turned to the viewer, placed at the position.
        EXPECT_FLOAT_EQ(particle.world._41, 10);
        EXPECT_FLOAT_EQ(particle.world._42, 1);
        EXPECT_FLOAT_EQ(particle.world._43, 2);
    }
    // The bounds took the particle in.
    EXPECT_TRUE(same(emitter.bounds().minimum, {9.5f, 0.5f, 1.5f}));
    EXPECT_TRUE(same(emitter.bounds().maximum, {10.5f, 1.5f, 2.5f}));
}

TEST_F(EmitterTest, ParticlesFlyUnderScaledGravityAndGrow)
{
    EmitterValues values = stillValues({10, 0, 0});
    values.velocityMin = values.velocityMax = {1, 2, 0};
    values.gravityMin = values.gravityMax = 0.5f;
    values.sizeGrowth = 0.2f;
    Emitter emitter = make(values);
    frame(emitter, 0.1f);
    frame(emitter, 0.5f);
    const Particle& particle = emitter.getParticles().front();
    // Gravity 0.5 times 9.81 over 0.5 s takes 2.4525 off the upward speed, so vy is about -0.4525.
    const float vy = 2 - 0.5f * 0.5f * 9.81f;
    EXPECT_FLOAT_EQ(particle.velocity.y, vy);
    // Only the 0.5 s frame moves the particle: 10 + 1 * 0.5 = 10.5.
    EXPECT_FLOAT_EQ(particle.position.x, 10.5f);
    // The position uses the speed after gravity is applied, so y is 0.5 * vy, not 0.5 * 2.
    EXPECT_FLOAT_EQ(particle.position.y, 0.5f * vy);
    // A size of 0.5 grows by 0.2 * 0.5 to 0.6.
    EXPECT_FLOAT_EQ(particle.size, 0.6f);
}

TEST_F(EmitterTest, NothingMovesFadesOrIsEmittedWithoutGameTime)
{
    EmitterValues values = stillValues({10, 0, 0});
    values.velocityMin = values.velocityMax = {1, 2, 0};
    values.sizeGrowth = 0.2f;
    Emitter emitter = make(values);
    frame(emitter, 0.1f);
    frame(emitter, 0.3f);
    const Particle& particle = emitter.getParticles().front();
    // A copy, since particle is a reference into the live list.
    const Particle before = particle;
    const float countdown = emitter.emissionTimer();
    for (int i = 0; i < 3; ++i)
        frame(emitter, 0);
    EXPECT_EQ(emitter.getParticles().size(), 2u);
    EXPECT_EQ(emitter.emissionTimer(), countdown);
    EXPECT_TRUE(same(particle.position, before.position));
    EXPECT_EQ(particle.life, before.life);
    EXPECT_EQ(particle.opacity, before.opacity);
    EXPECT_EQ(particle.size, before.size);
}

TEST_F(EmitterTest, ValuesThatWouldDivideByZeroAreRefused)
{
    RecordingLog log;
    ParticleType type;
    EmitterValues noFade = stillValues({10, 0, 0});
    noFade.fadeBase = 0;
    EmitterValues noInterval = stillValues({10, 0, 0});
    noInterval.intervalMin = noInterval.intervalMax = 0;
    for (const EmitterValues& values : {noFade, noInterval}) {
        Emitter* handle = nullptr;
        // A zero fadeBase or a zero interval is refused with E_INVALIDARG, the handle stays null
        // and nothing is added.
        EXPECT_EQ(type.addEmitter(values, &handle), E_INVALIDARG);
        EXPECT_EQ(handle, nullptr);
    }
    // Each refusal logs one line at level 32.
    EXPECT_EQ(log.count({"Invalid emitter values", 32}), 2);
    EXPECT_TRUE(type.getEmitters().empty());

    Emitter* handle = nullptr;
    EXPECT_EQ(type.addEmitter(stillValues({10, 0, 0}), &handle), 0);
    ASSERT_EQ(type.getEmitters().size(), 1u);
    // The handle written back points at the emitter the type now holds.
    EXPECT_EQ(handle, type.getEmitters().front().get());
}
