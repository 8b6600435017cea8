// Particle emitters stepped by the world's frames, as a running game steps
// them: how many live, for how long, and where they go.
#include "platform/content/content.h"
#include "platform/core/world.h"
#include "platform/particles/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace mv::test {
namespace {

// Runs the world for `seconds` of frames at `fps` (the last frame may run
// a little past).
void RunFor(World& world, float fps, float seconds) {
    // The small subtraction keeps rounding from adding a frame: 1.2 s at 60 fps may come out a
    // hair above 72, and must still give 72 frames, not 73.
    const int frames = static_cast<int>(std::ceil(seconds * fps - 1e-3f));
    for (int i = 0; i < frames; ++i) {
        world.Frame(1.0f / fps);
    }
}

// setup runs while the batch is open and before any frame, so a case can still turn playOnAwake
// off or change the burst. The returned pointer belongs to the world's object and must not outlive
// the world.
ParticleEmitter* MakeEmitter(World& world, const std::function<void(ParticleEmitter&)>& setup) {
    World::BuildBatch batch(world);
    auto* e = world.CreateObject("Fx")->AddComponent<ParticleEmitter>();
    setup(*e);
    return e;
}

// fps and seconds go to RunFor; name becomes the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct CountCase {
    const char* name;
    std::function<void(ParticleEmitter&)> setup;
    float fps;
    float seconds;
    int live;      // particles alive at the end
    bool emitting; // still emitting at the end
};

class EmitterCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(EmitterCountTest, LiveParticlesAfterTheRun) {
    const CountCase& c = GetParam();
    World world;
    ParticleEmitter* e = MakeEmitter(world, [&](ParticleEmitter& p) {
        // Set before the case's own setup, so a case can replace it; 100 seconds is far beyond the
        // longest run of 3.
        p.lifetime = {100, 100}; // nothing dies unless the case says so
        c.setup(p);
    });
    RunFor(world, c.fps, c.seconds);
    EXPECT_EQ(e->ParticleCount(), c.live);
    EXPECT_EQ(e->IsEmitting(), c.emitting);
}

// Without looping, one cycle of 1 s at 50 a second gives 50 particles and then stops emitting;
// halfway through it has given 25 and is still emitting.
const auto kRate50 = [](ParticleEmitter& p) {
    p.rateOverTime = 50;
    p.duration = 1.0f;
};

INSTANTIATE_TEST_SUITE_P(
    Emission, EmitterCountTest,
    ::testing::Values(CountCase{"burstAtOnce", [](ParticleEmitter& p) { p.burstCount = 40; }, 60,
                                1.0f / 60, 40, true},
                      // the same count whatever the frame rate
                      CountCase{"rateAt30fps", kRate50, 30, 1.0f, 50, false},
                      CountCase{"rateAt60fps", kRate50, 60, 1.0f, 50, false},
                      CountCase{"rateAt144fps", kRate50, 144, 1.0f, 50, false},
                      CountCase{"rateHalfwayAt144fps", kRate50, 144, 0.5f, 25, true},
                      // a long stall (a third of a second, the clock's limit) loses nothing
                      CountCase{"rateAt3fps", kRate50, 3, 1.0f, 50, false},
                      CountCase{"loopingBurstEachCycle",
                                [](ParticleEmitter& p) {
                                    // Cycles begin at 0, 0.5 and 1.0 s within the 1.2 s run: three
                                    // bursts of 10 make 30.
                                    p.looping = true;
                                    p.duration = 0.5f;
                                    p.burstCount = 10;
                                },
                                60, 1.2f, 30, true},
                      CountCase{"loopingRateKeepsGoing",
                                [](ParticleEmitter& p) {
                                    // Eight cycles of 0.25 s give 10 each, 80 in 2 s. A fraction
                                    // of a particle lost at each cycle's end would show up in the
                                    // sum.
                                    p.looping = true;
                                    p.duration = 0.25f;
                                    p.rateOverTime = 40;
                                },
                                60, 2.0f, 80, true},
                      CountCase{"capped",
                                [](ParticleEmitter& p) {
                                    // The burst asks for 100 and the cap keeps 30. A full emitter
                                    // still counts as emitting.
                                    p.burstCount = 100;
                                    p.maxParticles = 30;
                                },
                                60, 0.1f, 30, true},
                      CountCase{"notOnAwake",
                                [](ParticleEmitter& p) {
                                    // Both a burst and a rate are set, so a leak from either would
                                    // make the count differ from 0.
                                    p.playOnAwake = false;
                                    p.burstCount = 10;
                                    p.rateOverTime = 10;
                                },
                                60, 1.0f, 0, false},
                      CountCase{"shortLives",
                                [](ParticleEmitter& p) {
                                    // Births and deaths balance at rate times lifetime: 100 a
                                    // second for 0.25 s is 25 alive, however long the run.
                                    p.rateOverTime = 100;
                                    p.duration = 1.0f;
                                    p.looping = true;
                                    p.lifetime = {0.25f, 0.25f};
                                },
                                60, 3.0f, 25, true}),
    [](const auto& test) { return std::string(test.param.name); });

// A slow frame does not clump its particles: each is born at its moment
// within the frame, and has already flown for the rest of it.
TEST(ParticleEmitterTest, ParticlesOfALongFrameAreSpreadOverIt) {
    World world;
    ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
        p.looping = true;
        p.duration = 0.25f;
        p.rateOverTime = 30;
        p.speed = {1, 1};
        // No spread and a speed of 1 along z, so the distance flown equals the age, which the loop
        // below relies on.
        p.coneAngle = 0;
        p.lifetime = {10, 10};
    });
    world.Frame(1.0f / 60); // starts it
    // Drops whatever the starting frame gave, so that the count below comes from the long frame
    // alone.
    e->Clear();
    // The cycle ends at 0.25 s and this frame runs from about 0.02 to 0.35 s, so births must carry
    // on into the next cycle within a single step.
    world.Frame(1.0f / 3); // the clock's longest step, across a cycle's end
    ASSERT_EQ(e->ParticleCount(), 10) << "30 a second for a third of a second";
    // Both start outside the possible ages of 0 to 1/3 s on the far side, so the first particle
    // replaces them.
    float youngest = 1.0f;
    float oldest = 0.0f;
    for (const Particle& p : e->Particles()) {
        youngest = std::min(youngest, p.age);
        oldest = std::max(oldest, p.age);
        EXPECT_NEAR(p.position.z, p.age, 1e-3f) << "it has flown for its age";
    }
    // Births 1/30 s apart leave ages from near 0 up to about 0.3 s. Had they all been born at the
    // frame's end, the oldest would be near 0 too.
    EXPECT_LT(youngest, 0.05f);
    EXPECT_GT(oldest, 0.25f);
}

TEST(ParticleEmitterTest, ABurstLivesItsLifetimeAndIsThenGone) {
    World world;
    ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
        p.burstCount = 20;
        p.duration = 0.1f; // a cycle that is only its burst
        p.lifetime = {0.4f, 0.5f};
        p.speed = {1, 3};
    });
    // 0.38 s rounds up to 23 frames, about 0.383 s: just short of the shortest life of 0.4 s, so
    // none may have died. The 0.1 s cycle is over by then, so IsAlive rests on the particles in
    // the air.
    RunFor(world, 60, 0.38f);
    EXPECT_EQ(e->ParticleCount(), 20);
    EXPECT_TRUE(e->IsAlive());
    // Nine more frames bring the total to about 0.533 s, past the longest life of 0.5 s.
    RunFor(world, 60, 0.15f);
    EXPECT_EQ(e->ParticleCount(), 0);
    EXPECT_FALSE(e->IsAlive()) << "a one-shot with nothing in the air is over";
    RunFor(world, 60, 1.0f);
    EXPECT_EQ(e->ParticleCount(), 0) << "and stays over";
}

TEST(ParticleEmitterTest, GravityPullsDownDragSlowsAndNegativeGravityLifts) {
    World world;
    // Returns a setup function; it captures by value because the two parameters are gone by the
    // time it is called.
    const auto still = [](float gravity, float drag) {
        return [gravity, drag](ParticleEmitter& p) {
            p.burstCount = 1;
            p.speed = {0, 0};
            p.gravity = gravity;
            p.drag = drag;
            p.lifetime = {10, 10};
        };
    };
    ParticleEmitter* falls = MakeEmitter(world, still(9.8f, 0));
    ParticleEmitter* dragged = MakeEmitter(world, still(9.8f, 2));
    ParticleEmitter* rises = MakeEmitter(world, still(-2, 0));
    RunFor(world, 60, 1.0f);
    const Particle& f = falls->Particles().at(0);
    // After one second the speed is g·t = 9.8 and the fall g·t²/2 = 4.9. The tolerances leave room
    // for the error of stepping in sixtieths.
    EXPECT_NEAR(f.velocity.y, -9.8f, 0.2f);
    EXPECT_NEAR(f.position.y, -4.9f, 0.3f);
    EXPECT_NEAR(f.position.x, 0.0f, 1e-4f);
    const Particle& d = dragged->Particles().at(0);
    EXPECT_LT(d.position.y, 0.0f);
    // Undragged it falls 4.9, so the limit is about -3.43; a drag of 2 that decays speed
    // exponentially would give about -2.8.
    EXPECT_GT(d.position.y, f.position.y * 0.7f) << "drag keeps it slower";
    // An upward pull of 2 for one second lifts it about 1 unit, well above the limit.
    EXPECT_GT(rises->Particles().at(0).position.y, 0.5f);
}

// A fast emitter (a flying stake's trail) leaves an even streak along its
// path at any frame rate, not a clump where it stood at each frame's end;
// after Clear it starts afresh where it is, with no streak across the jump.
TEST(ParticleEmitterTest, AMovingEmitterLeavesAnEvenStreakAtAnyFrameRate) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE("at " + std::to_string(static_cast<int>(fps)) + " fps");
        World world;
        ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
            p.looping = true;
            p.rateOverTime = 600; // one every 1/30 unit at 20 units a second
            p.speed = {0, 0};
            p.lifetime = {100, 100};
            // The half second of flight gives about 300 particles; the cap must lie above that or
            // it would thin the streak itself.
            p.maxParticles = 10000;
        });
        const float step = 1.0f / fps;
        const auto fly = [&](float seconds) {
            // Adding 0.5 rounds to the nearest whole frame: half a second is 15, 30 or 72 frames
            // at the three rates.
            for (int i = 0; i < static_cast<int>(seconds * fps + 0.5f); ++i) {
                // The emitter moves before the frame runs, so that frame's births must be spread
                // between its previous place and this one.
                e->transform().SetPosition(e->transform().Position() + Vec3{20.0f * step, 0, 0});
                world.Frame(step);
            }
        };
        world.Frame(step); // starts it at the origin
        fly(0.5f);         // 10 units
        std::vector<float> xs;
        for (const Particle& p : e->Particles()) {
            xs.push_back(p.position.x);
        }
        std::sort(xs.begin(), xs.end());
        // About 300 are expected. The assertion also guards front() and back() below against an
        // empty list.
        ASSERT_GT(xs.size(), 250u);
        float widest = 0.0f;
        for (size_t i = 1; i < xs.size(); ++i) {
            widest = std::max(widest, xs[i] - xs[i - 1]);
        }
        // Even births lie about 0.033 apart. Clumps at each frame's end would leave gaps of 0.67
        // at 30 fps and 0.14 at 144 fps, both over the limit.
        EXPECT_LT(widest, 0.08f) << "a gap in the streak";
        EXPECT_LT(xs.front(), 0.1f);
        EXPECT_GT(xs.back(), 9.9f);

        // Clear comes before the jump on purpose: it must forget the last place altogether. If it
        // kept the position of that moment, about x = 10, the next frame would strew particles
        // between 10 and 50.
        e->Clear();
        e->transform().SetPosition({50, 0, 0});
        world.Frame(step);
        for (const Particle& p : e->Particles()) {
            EXPECT_NEAR(p.position.x, 50.0f, 1e-3f) << "nothing drawn across the jump";
        }
    }
}

TEST(ParticleEmitterTest, WorldParticlesStayWhereBornLocalOnesTravelWithTheEmitter) {
    World world;
    const auto burst = [](ParticleSpace space) {
        return [space](ParticleEmitter& p) {
            p.burstCount = 5;
            // With no speed of their own, particles change place only if the emitter carries them
            // along.
            p.speed = {0, 0};
            p.lifetime = {10, 10};
            p.simulationSpace = space;
        };
    };
    ParticleEmitter* in_world = MakeEmitter(world, burst(ParticleSpace::WORLD));
    ParticleEmitter* local = MakeEmitter(world, burst(ParticleSpace::LOCAL));
    world.Frame(1.0f / 60);
    // Moved after the burst was born at the origin; the second frame lets each emitter take up its
    // new place.
    in_world->transform().SetPosition({5, 0, 0});
    local->transform().SetPosition({5, 0, 0});
    world.Frame(1.0f / 60);
    std::vector<ParticleView> w;
    std::vector<ParticleView> l;
    in_world->Views(&w);
    local->Views(&l);
    ASSERT_EQ(w.size(), 5u);
    ASSERT_EQ(l.size(), 5u);
    // Views reports world positions for both kinds: the world particle stays at 0, the local one
    // is shown at the emitter's 5.
    EXPECT_NEAR(w[0].position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(l[0].position.x, 5.0f, 1e-4f);
}

TEST(ParticleEmitterTest, ColourAndSizeFollowTheirCurvesOverLife) {
    World world;
    ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
        p.color = {1, 0.5f, 1, 1};
        p.intensity = 2;
        // The keys are spread evenly over life, here at 0, 0.5 and 1.
        p.colorOverLife = {{1, 1, 1, 1}, {1, 1, 0, 0.5f}, {0, 1, 0, 0}};
        p.sizeOverLife = {0, 2};
    });
    const Color start = e->ColorAt(0);
    // Colour is base times intensity times curve: red 1·2 = 2 and green 0.5·2 = 1. Alpha is not
    // multiplied by the intensity and stays 1.
    EXPECT_FLOAT_EQ(start.r, 2.0f);
    EXPECT_FLOAT_EQ(start.g, 1.0f);
    EXPECT_FLOAT_EQ(start.a, 1.0f);
    const Color mid = e->ColorAt(0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.0f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    const Color quarter = e->ColorAt(0.25f);
    // Blue runs from 2 at the start to 0 at mid-life, so a quarter in it is 1; alpha is halfway
    // between 1 and 0.5, which is 0.75.
    EXPECT_FLOAT_EQ(quarter.b, 1.0f) << "halfway between the first two keys";
    EXPECT_FLOAT_EQ(quarter.a, 0.75f);
    EXPECT_FLOAT_EQ(e->ColorAt(1).a, 0.0f);
    EXPECT_FLOAT_EQ(e->SizeAt(0), 0.0f);
    // With two keys, 0 and 2, the size grows in a straight line: 0.25·2 = 0.5.
    EXPECT_FLOAT_EQ(e->SizeAt(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(e->SizeAt(1), 2.0f);
    // An empty size curve means a constant factor of 1, not 0.
    e->sizeOverLife.clear();
    EXPECT_FLOAT_EQ(e->SizeAt(0.7f), 1.0f);
}

TEST(ParticleEmitterTest, StopLetsTheAirClearAndPausedTimeFreezesIt) {
    World world;
    ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
        p.looping = true;
        p.rateOverTime = 60;
        p.lifetime = {0.5f, 0.5f};
    });
    RunFor(world, 60, 1.0f);
    const int live = e->ParticleCount();
    // 60 a second living 0.5 s settle at about 30 alive; the looser limit avoids depending on
    // which one dies in the last frame.
    EXPECT_GT(live, 25);
    world.SetTimeScale(0);
    RunFor(world, 60, 1.0f);
    EXPECT_EQ(e->ParticleCount(), live) << "no game time, nothing moves or dies";
    world.SetTimeScale(1);
    // Stop ends the births but leaves living particles to run out, and 0.6 s outlasts their 0.5 s.
    e->Stop();
    RunFor(world, 60, 0.6f);
    EXPECT_EQ(e->ParticleCount(), 0);
    e->Play();
    // No frame runs between Play and the count, so the three come from Emit alone, which adds them
    // at once.
    e->Emit(3);
    EXPECT_EQ(e->ParticleCount(), 3);
    e->Clear();
    EXPECT_EQ(e->ParticleCount(), 0);
}

// Effects never draw from the game's generator: a seeded game plays the
// same with or without them.
TEST(ParticleEmitterTest, EffectsLeaveTheGamesRandomStreamAlone) {
    World plain(WorldConfig{.seed = 5});
    World busy(WorldConfig{.seed = 5});
    MakeEmitter(busy, [](ParticleEmitter& p) {
        // The ranges of speed, cone and radius call for random numbers, so the busy world really
        // draws some.
        p.burstCount = 50;
        p.rateOverTime = 100;
        p.radius = 1;
        p.coneAngle = 40;
        p.speed = {1, 4};
        p.spinSpeed = 90;
    });
    RunFor(plain, 60, 0.5f);
    RunFor(busy, 60, 0.5f);
    // Each world's next draw is compared after equal frames: a single draw by the emitter from the
    // shared stream would shift it. The wide range makes a match by chance very unlikely.
    EXPECT_EQ(plain.Rand().Range(1 << 30), busy.Rand().Range(1 << 30));
}

TEST(ParticleEmitterTest, TheConeAndBallShapeWhereParticlesGo) {
    World world;
    ParticleEmitter* e = MakeEmitter(world, [](ParticleEmitter& p) {
        p.burstCount = 200;
        p.coneAngle = 20;
        p.radius = 0.5f;
        p.speed = {2, 2};
    });
    world.Frame(1.0f / 60);
    for (const Particle& p : e->Particles()) {
        const float speed = p.velocity.Length();
        EXPECT_NEAR(speed, 2.0f, 1e-3f);
        // z over speed is the cosine of the angle to the emitter's axis. The cone's 20 degrees is
        // measured from the axis to its side, with half a degree allowed for rounding.
        EXPECT_GE(p.velocity.z / speed, std::cos(20.5f * 3.14159265f / 180.0f));
    }
}

// Content sets every field by name; a bad one is one error naming the file
// and the field, and nothing is built.
class EmitterContentTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(EmitterContentTest, ABadFieldIsOneErrorNamingFileAndField) {
    // The process id keeps test processes that run side by side out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("mv_particles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json")
        << R"({"layers": ["Default"], "tags": [], "scenes": ["scenes/a.json"]})";
    std::ofstream(dir / "scenes/a.json") << R"({"objects": []})";
    // The row's text is pasted in as the only field. The stream is a temporary, closed at the end
    // of the statement, so the file is complete before the library reads it.
    std::ofstream(dir / "templates/fx.json")
        << R"({"components": [{"type": "ParticleEmitter", "fields": {)" << GetParam().first
        << "}}]}";
    World world;
    // Registered before the template is read, so that the type name ParticleEmitter is known and
    // the error comes from the field.
    RegisterParticleClasses(world.Registry());
    ContentLibrary library(dir.string(), world.Registry());
    ASSERT_TRUE(library.LoadProject()) << library.LoadProject().message();
    Status status = Status::Ok();
    EXPECT_EQ(library.GetTemplate("templates/fx.json", &status), nullptr);
    EXPECT_FALSE(status);
    // rfind from position 0 tests for a prefix: the message must begin with the file and field,
    // while its reason may follow freely.
    EXPECT_EQ(status.message().rfind(GetParam().second, 0), 0u) << status.message();
    EXPECT_EQ(world.ObjectCount(), 0u);
    std::filesystem::remove_all(dir);
}

// Each row holds one fault: an unknown name, a value out of range or a wrong choice. In the colour
// list the first entry is valid, so the error must point at index 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, EmitterContentTest,
    ::testing::Values(
        std::pair{R"("burstCont": 5)",
                  "templates/fx.json: /components/0/fields/burstCont: unknown field"},
        std::pair{R"("lifetime": [0.5, 900])", "templates/fx.json: /components/0/fields/lifetime"},
        std::pair{R"("maxParticles": 0)", "templates/fx.json: /components/0/fields/maxParticles"},
        std::pair{R"("colorOverLife": [[1, 0, 0], [2, 0, 0]])",
                  "templates/fx.json: /components/0/fields/colorOverLife/1"},
        std::pair{R"("blend": "GLOW")", "templates/fx.json: /components/0/fields/blend"},
        std::pair{R"("rateOverTime": -1)",
                  "templates/fx.json: /components/0/fields/rateOverTime"}));

} // namespace
} // namespace mv::test
