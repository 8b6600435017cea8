// The combat loop on the real engine and the shipped content: one frame of
// the busiest shipped level while the autoplay bot fights it (logic,
// physics, navigation, animation), what the trace writer costs the main
// thread in such a frame, the idle start panel's frame, and a stress arena
// with 100 woken monsters and 50 stakes in flight.
#include "app/autoplay.h"
#include "app/host.h"
#include "app/trace_writer.h"
#include "game/enemies/npc_navmesh.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/player/stake.h"
#include "platform/core/world.h"
#include "platform/nav/agent.h"
#include "platform/nav/surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kMonster = "templates/characters/monster_walk1.json";
constexpr const char* kStake = "templates/characters/stake.json";

void StartOrDie(mv::GameHost& host) {
    mv::HostOptions options;
    if (mv::Status s = host.Start(options); !s) {
        std::fprintf(stderr, "combat_bench: %s\n", s.message().c_str());
        std::exit(1);
    }
    // the loader scene hands over to the level scene
    for (int i = 0; i < 600 && (LevelHandler::instace == nullptr ||
                                LevelHandler::instace->m_PlayGround == nullptr);
         ++i) {
        host.Frame(kFrame);
    }
    if (LevelHandler::instace == nullptr || GameParameter::instace == nullptr) {
        std::fprintf(stderr, "combat_bench: the level scene did not start\n");
        std::exit(1);
    }
}

// Loads catalogue level index and lets it build its mesh.
void Load(mv::GameHost& host, int index) {
    GameParameter::instace->i_CurentLevel = index;
    LevelHandler::instace->LoadPlayGround();
    host.Frame(kFrame);
    host.Frame(kFrame);
}

int BusiestLevel(mv::GameHost& host) {
    const int count = static_cast<int>(PlayGroundHandler::instace->m_PlayGroundList.size());
    int best = 0;
    size_t most = 0;
    for (int i = 0; i < count; ++i) {
        Load(host, i);
        const size_t n = host.GetWorld().FindWithTag("Npc").size();
        if (n > most) {
            most = n;
            best = i;
        }
    }
    return best;
}

void BusiestLevelFrame(benchmark::State& state) {
    mv::GameHost host;
    StartOrDie(host);
    const int level = BusiestLevel(host);
    Load(host, level);
    mv::Autoplay bot;
    int frames = 0;
    for (auto _ : state) {
        bot.BeforeFrame(host.GetWorld());
        host.Frame(kFrame);
        ++frames;
        const LevelHandler* h = LevelHandler::instace;
        if (h->en_LevelHandlerState == LEVEL_FINISH || bot.Done()) {
            state.PauseTiming();
            bot = mv::Autoplay();
            LevelHandler::instace->RestartLevel();
            Load(host, level);
            state.ResumeTiming();
        }
    }
    state.SetLabel(LevelHandler::instace->s_LevelName + ", " +
                   std::to_string(host.GetWorld().FindWithTag("Npc").size()) + " monsters");
}
BENCHMARK(BusiestLevelFrame)->Unit(benchmark::kMicrosecond);

// The trace writer's share of the main thread in the busiest level's frames:
// every family's block recorded and handed to the writer's thread (which
// formats and writes the file meanwhile). Only WriteFrame is timed.
void BusiestLevelTraceLine(benchmark::State& state) {
    mv::GameHost host;
    StartOrDie(host);
    const int level = BusiestLevel(host);
    Load(host, level);
    const std::string file =
        (std::filesystem::temp_directory_path() / "combat_bench_trace.jsonl").string();
    mv::TraceWriter trace;
    if (mv::Status s = trace.Open(file); !s) {
        state.SkipWithError(s.message().c_str());
        return;
    }
    mv::Autoplay bot;
    for (auto _ : state) {
        bot.BeforeFrame(host.GetWorld());
        host.Frame(kFrame);
        const auto start = std::chrono::steady_clock::now();
        trace.WriteFrame(host.GetWorld());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (LevelHandler::instace->en_LevelHandlerState == LEVEL_FINISH || bot.Done()) {
            bot = mv::Autoplay();
            LevelHandler::instace->RestartLevel();
            Load(host, level);
        }
    }
    (void)trace.Close();
    std::filesystem::remove(file);
}
BENCHMARK(BusiestLevelTraceLine)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The start panel of a level nobody has tapped yet: the consent questions
// answered, the level built, its music and banner up, nothing moving.
void IdleMenuFrame(benchmark::State& state) {
    mv::GameHost host;
    StartOrDie(host);
    mv::World& world = host.GetWorld();
    for (int i = 0; i < 600; ++i) {
        mv::GameObject* answer = world.Find("Consent/Card/Continue");
        mv::Vec2 at{};
        if (answer != nullptr && mv::UiSystem::Current() != nullptr &&
            mv::WidgetScreenCenter(*mv::UiSystem::Current(), *answer, &at)) {
            world.GetInput().Push({mv::PointerAction::Press, at});
            world.GetInput().Push({mv::PointerAction::Release, at});
        }
        host.Frame(kFrame);
    }
    if (world.Find("Consent/Card/Continue") != nullptr ||
        LevelHandler::instace->en_LevelHandlerState != LEVEL_IDLE) {
        state.SkipWithError("the start panel did not come up idle");
        return;
    }
    for (auto _ : state) {
        host.Frame(kFrame);
    }
}
BENCHMARK(IdleMenuFrame)->Unit(benchmark::kMicrosecond);

// A 60 x 60 walled arena of its own: monsters wander between random points
// (never dying: their life is out of reach), stakes are thrown anew before
// each measured frame so that 50 are always in flight.
void Stress100Monsters50Stakes(benchmark::State& state) {
    mv::GameHost host;
    StartOrDie(host);
    mv::World& world = host.GetWorld();
    // the level's own content would get in the way: the arena stands alone
    LevelHandler::instace->en_LevelHandlerState = LEVEL_IDLE;
    mv::GameObject* arena = world.CreateObject("Arena");
    arena->transform().SetPosition({500.0f, 0.0f, 500.0f});
    const int level_layer = world.LayerIndex("Level");
    auto block = [&](mv::Vec3 centre, mv::Vec3 size) {
        mv::GameObject* b = world.CreateObject("Block", arena);
        b->SetLayer(level_layer);
        b->transform().SetLocalPosition(centre);
        b->AddComponent<mv::BoxCollider>()->size = size;
    };
    block({0, -0.1f, 0}, {60, 0.2f, 60});
    block({30, 2, 0}, {1, 4, 60});
    block({-30, 2, 0}, {1, 4, 60});
    block({0, 2, 30}, {60, 4, 1});
    block({0, 2, -30}, {60, 4, 1});
    auto* surface = arena->AddComponent<mv::NavMeshSurface>();
    surface->layerMask = {mv::LayerMask{1} << static_cast<unsigned>(level_layer)};
    if (mv::Status s = surface->BuildNavMesh(); !s) {
        state.SkipWithError(s.message().c_str());
        return;
    }
    mv::Status status = mv::Status::Ok();
    const mv::Template* monster = host.Content().GetTemplate(kMonster, &status);
    const mv::Template* stake = host.Content().GetTemplate(kStake, &status);
    if (monster == nullptr || stake == nullptr) {
        state.SkipWithError(status.message().c_str());
        return;
    }
    mv::Random& random = world.Rand();
    auto spot = [&random]() {
        return mv::Vec3{500.0f + random.Range(-27.0f, 27.0f), 0.0f,
                        500.0f + random.Range(-27.0f, 27.0f)};
    };
    std::vector<Npc_NavMesh*> monsters;
    for (int i = 0; i < 100; ++i) {
        mv::GameObject* m = world.Instantiate(*monster, spot(), mv::Quat::Identity(), arena);
        monsters.push_back(m->GetComponent<Npc_NavMesh>());
    }
    host.Frame(kFrame);
    for (Npc_NavMesh* m : monsters) {
        m->f_LifePoint = 1e9f;
        m->SetMove();
        m->m_NavAgent->SetDestination(spot());
    }
    auto launch = [&]() {
        const mv::Vec3 from = spot() + mv::Vec3{0.0f, 1.2f, 0.0f};
        const mv::Vec3 to = spot() + mv::Vec3{0.0f, 1.0f, 0.0f};
        mv::GameObject* s =
            world.Instantiate(*stake, from, mv::Quat::LookRotation(to - from), arena);
        if (auto* body = s->GetComponent<mv::RigidBody>()) {
            body->SetVelocity((to - from).Normalized() * 25.0f);
        }
        return s->GetComponent<Stake>();
    };
    // Handles: a stake that fell or came to rest shrinks away and removes
    // itself, and a plain pointer to it would dangle.
    std::vector<mv::Handle<Stake>> flying;
    for (int i = 0; i < 50; ++i) {
        flying.emplace_back(launch());
    }
    int64_t thrown = 50;
    for (auto _ : state) {
        state.PauseTiming();
        // a stake that stuck (or went) is taken away and another thrown, as
        // a steady hail of stakes would keep 50 in the air
        for (mv::Handle<Stake>& s : flying) {
            if (Stake* st = s.Get(); st == nullptr || !st->b_StakeActive) {
                if (st != nullptr) {
                    world.Destroy(&st->gameObject());
                }
                s = mv::Handle<Stake>(launch());
                ++thrown;
            }
        }
        for (Npc_NavMesh* m : monsters) {
            if (m->m_NavAgent != nullptr && m->m_NavAgent->RemainingDistance() < 1.0f) {
                m->m_NavAgent->SetDestination(spot());
            }
        }
        state.ResumeTiming();
        host.Frame(kFrame);
    }
    state.counters["stakes_thrown_per_frame"] =
        static_cast<double>(thrown - 50) / static_cast<double>(state.iterations());
}
BENCHMARK(Stress100Monsters50Stakes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
