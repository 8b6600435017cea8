// Small scenes drawn by the real renderer under SDL's offscreen driver
// (Mesa's llvmpipe through EGL), in a desktop and an ES context, checked for
// what a person would see rather than exact bytes.
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/particles/particles.h"
#include "platform/render/camera.h"
#include "platform/render/image_file.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace mv::test {
namespace {

constexpr int kSize = 96;

struct Pixel {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

class RenderImageTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir = std::filesystem::temp_directory_path() /
              ("mv_render_image_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        WindowOptions o;
        o.width = kSize;
        o.height = kSize;
        o.vsync = false;
        o.gles = GetParam();
        std::string error;
        window = Window::Open(o, &error);
        ASSERT_NE(window, nullptr) << error;
        renderer = Renderer::Create(o.gles, dir.string(), &error);
        ASSERT_NE(renderer, nullptr) << error;
        world.GetInput().SetScreenSize(kSize, kSize);
        GameObject* eye = world.CreateObject("Eye");
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<Camera>();
        settings = world.CreateObject("Air")->AddComponent<RenderSettings>();
        settings->ambientLight = {0, 0, 0, 1};
        settings->fogColor = {0.1f, 0.2f, 0.3f, 1};
        settings->fogStart = 50;
        settings->fogEnd = 100;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        std::filesystem::remove_all(dir);
    }

    MeshRenderer* Shape(MeshShape shape, Vec3 at, Vec3 scale, Color color) {
        GameObject* o = world.CreateObject("Shape");
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = shape;
        r->OwnMaterial().color = color;
        return r;
    }
    Light* AddLight(LightType type, Vec3 at, float range, float angle = 30.0f) {
        GameObject* o = world.CreateObject("Light");
        o->transform().SetPosition(at);
        auto* l = o->AddComponent<Light>();
        l->type = type;
        l->range = range;
        l->spotAngle = angle;
        l->intensity = 1.5f;
        return l;
    }
    Image Draw() {
        Image image;
        EXPECT_TRUE(renderer->Capture(world, kSize, kSize, 1, &image));
        return image;
    }
    static Pixel At(const Image& image, int x, int y) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
            4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }
    // The pixel where the camera sees a world point.
    Pixel Seen(const Image& image, Vec3 point) const {
        Vec2 p{};
        EXPECT_TRUE(camera->WorldToScreenPoint(point, &p));
        return At(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::filesystem::path dir;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    World world;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
};

TEST_P(RenderImageTest, ALitRedCubeIsRedOnTheFogColour) {
    Shape(MeshShape::CUBE, {0, 0, 4}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    AddLight(LightType::POINT, {0, 0.5f, 1}, 10);
    const Image image = Draw();
    const Pixel centre = At(image, kSize / 2, kSize / 2);
    EXPECT_GT(centre.r, 150);
    EXPECT_LT(centre.g * 2, centre.r);
    EXPECT_LT(centre.b * 2, centre.r);
    // the fog colour, linear 0.1 0.2 0.3, as sRGB on screen
    const Pixel corner = At(image, 2, 2);
    EXPECT_NEAR(corner.r, 89, 2);
    EXPECT_NEAR(corner.g, 122, 2);
    EXPECT_NEAR(corner.b, 147, 2);

    // and past the fog's end it is the fog colour too
    settings->fogStart = 1;
    settings->fogEnd = 3;
    const Pixel fogged = At(Draw(), kSize / 2, kSize / 2);
    EXPECT_NEAR(fogged.r, 89, 3);
    EXPECT_NEAR(fogged.b, 147, 3);
}

TEST_P(RenderImageTest, APaleFaceCloseInAStrongLightKeepsItsHueAndShading) {
    // skin at arm's length from a light four times the flashlight's strength:
    // lit far past 1, it must roll off, not clip to flat white
    Shape(MeshShape::SPHERE, {0, 0, 3}, {2, 2, 2}, {0.8f, 0.6f, 0.5f, 1});
    AddLight(LightType::POINT, {0, 0, 0.8f}, 10)->intensity = 10.0f;
    const Image image = Draw();
    const Pixel centre = Seen(image, {0, 0, 2});
    const Pixel side = Seen(image, {0.75f, 0, 2.35f});
    EXPECT_GT(centre.r, 230) << "bright";
    EXPECT_LT(centre.g, centre.r - 15) << "still skin-coloured, not white";
    EXPECT_LT(centre.b, centre.g);
    EXPECT_LT(side.Sum() + 6, centre.Sum()) << "the shading across the face survives";
    EXPECT_GT(side.r - side.b, 25);
}

TEST_P(RenderImageTest, OutsideTheFlashlightsConeIsDarker) {
    AddLight(LightType::SPOT, {0, 0, 0}, 30, 30);
    Shape(MeshShape::CUBE, {0, 0, 5}, {1, 1, 1}, {1, 1, 1, 1});
    Shape(MeshShape::CUBE, {2.2f, 0, 5}, {1, 1, 1}, {1, 1, 1, 1});
    const Image image = Draw();
    const Pixel inside = Seen(image, {0, 0, 4.5f});
    const Pixel outside = Seen(image, {2.2f, 0, 4.5f});
    EXPECT_GT(inside.Sum(), 300);
    EXPECT_LT(outside.Sum() * 4, inside.Sum());
}

TEST_P(RenderImageTest, TheFlashlightCastsAShadowBehindAnOccluder) {
    AddLight(LightType::SPOT, {0, 0, 0}, 40, 60);
    Shape(MeshShape::CUBE, {0, 0, 10}, {20, 20, 0.2f}, {1, 1, 1, 1}); // the wall
    camera->transform().SetPositionAndRotation({4, 0, 0}, Quat::LookRotation({-4, 0, 10}));
    const Vec3 behind{0, 0, 9.85f};
    const Vec3 beside{0, 2.5f, 9.85f};
    const Image open = Draw();
    MeshRenderer* occluder = Shape(MeshShape::CUBE, {0, 0, 4}, {1, 1, 1}, {1, 1, 1, 1});
    const Image shaded = Draw();
    EXPECT_GT(Seen(open, behind).Sum(), 150) << "lit before the occluder stands there";
    EXPECT_LT(Seen(shaded, behind).Sum() * 4, Seen(open, behind).Sum());
    EXPECT_NEAR(Seen(shaded, beside).Sum(), Seen(open, beside).Sum(), 6) << "only behind it";
    occluder->gameObject().SetActive(false);
    EXPECT_EQ(Draw().rgba, open.rgba) << "gone, and so is its shadow";
}

TEST_P(RenderImageTest, ATexturedQuadShowsItsTextureShiftedByItsOffset) {
    Image texture{8, 8, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool left = x < 4;
            texture.rgba.insert(texture.rgba.end(), {static_cast<uint8_t>(left ? 255 : 0), 0,
                                                     static_cast<uint8_t>(left ? 0 : 255), 255});
        }
    }
    ASSERT_TRUE(SavePng((dir / "halves.png").string(), texture));
    settings->ambientLight = {1, 1, 1, 1};
    MeshRenderer* quad = Shape(MeshShape::QUAD, {0, 0, 2}, {3, 3, 1}, {1, 1, 1, 1});
    quad->OwnMaterial().texture = "halves.png";
    const Image plain = Draw();
    const Pixel left = At(plain, kSize / 4, kSize / 2);
    const Pixel right = At(plain, kSize * 3 / 4, kSize / 2);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);

    quad->OwnMaterial().texture_offset = {0.5f, 0};
    const Image shifted = Draw();
    EXPECT_GT(At(shifted, kSize / 4, kSize / 2).b, 200) << "half a width along: the halves swap";
    EXPECT_GT(At(shifted, kSize * 3 / 4, kSize / 2).r, 200);

    // a missing image draws untextured (white here) rather than failing
    quad->OwnMaterial().texture = "no_such.png";
    const Pixel missing = At(Draw(), kSize / 4, kSize / 2);
    EXPECT_GT(missing.Sum(), 600);
}

// The mean length in pixels of the whole red and blue runs on the straight
// pixel line from a to b, a row or a column (the cut-off runs at both ends
// left out); 0 with fewer than two whole runs.
double MeanRun(const Image& image, Vec2 a, Vec2 b) {
    const int x0 = static_cast<int>(a.x) + 1;
    const int y0 = static_cast<int>(a.y) + 1;
    const int steps = std::max(std::abs(static_cast<int>(b.x) - 1 - x0),
                               std::abs(static_cast<int>(b.y) - 1 - y0));
    const int dx = b.x > a.x + 1 ? 1 : 0;
    const int dy = dx == 0 ? (b.y > a.y ? 1 : -1) : 0;
    const auto red = [&](int k) {
        const size_t i = (static_cast<size_t>(y0 + k * dy) * static_cast<size_t>(image.width) +
                          static_cast<size_t>(x0 + k * dx)) *
                         4;
        return image.rgba[i] > image.rgba[i + 2];
    };
    std::vector<int> edges;
    for (int k = 1; k <= steps; ++k) {
        if (red(k) != red(k - 1)) {
            edges.push_back(k);
        }
    }
    if (edges.size() < 3) {
        return 0.0;
    }
    return static_cast<double>(edges.back() - edges.front()) /
           static_cast<double>(edges.size() - 1);
}

TEST_P(RenderImageTest, AWorldLaidTextureKeepsItsSizeOnBoxesOfAnyScale) {
    Image texture{8, 1, {}};
    for (int x = 0; x < 8; ++x) {
        const bool left = x < 4;
        texture.rgba.insert(texture.rgba.end(), {static_cast<uint8_t>(left ? 255 : 0), 0,
                                                 static_cast<uint8_t>(left ? 0 : 255), 255});
    }
    ASSERT_TRUE(SavePng((dir / "stripes.png").string(), texture));
    settings->ambientLight = {1, 1, 1, 1};
    // a narrow tall box and one twice as wide and half as tall, side by side
    struct Box {
        Vec3 at, scale;
        MeshRenderer* r;
    } boxes[] = {{{-0.9f, 0, 3}, {0.8f, 1.2f, 0.2f}, nullptr},
                 {{0.7f, 0, 3}, {1.6f, 0.6f, 0.4f}, nullptr}};
    for (Box& b : boxes) {
        b.r = Shape(MeshShape::CUBE, b.at, b.scale, {1, 1, 1, 1});
    }
    const auto screen = [&](Vec3 p) {
        Vec2 s{};
        EXPECT_TRUE(camera->WorldToScreenPoint(p, &s));
        return s;
    };
    // along the front face's middle, across (a row) or up (a column)
    const auto runs = [&](const Image& image, const Box& b, bool across) {
        const Vec3 half = b.scale * 0.5f - Vec3{0.02f, 0.02f, 0};
        const Vec3 front = b.at - Vec3{0, 0, b.scale.z * 0.5f};
        const Vec3 side = across ? Vec3{half.x, 0, 0} : Vec3{0, half.y, 0};
        return MeanRun(image, screen(front - side), screen(front + side));
    };
    const auto use = [&](float world_size, Vec2 tiling) {
        for (const Box& b : boxes) {
            b.r->OwnMaterial().texture = "stripes.png";
            b.r->OwnMaterial().texture_world_size = world_size;
            b.r->OwnMaterial().texture_tiling = tiling;
        }
    };

    // along the mesh's UVs (which run up this face) the stripes stretch with
    // the box: the tall one's are twice as tall
    use(0.0f, {3, 1});
    const Image plain = Draw();
    EXPECT_GT(runs(plain, boxes[0], false), runs(plain, boxes[1], false) * 1.6);

    // laid on in metres, a stripe is as wide on both: 0.2 m, half a repeat,
    // and they stand upright on the face
    use(0.4f, {1, 1});
    const Image laid = Draw();
    const double expected = screen({0.2f, 0, 2.8f}).x - screen({0, 0, 2.8f}).x;
    EXPECT_NEAR(runs(laid, boxes[0], true), expected, 1.5);
    EXPECT_NEAR(runs(laid, boxes[1], true), expected, 1.5);
    EXPECT_EQ(runs(laid, boxes[0], false), 0.0) << "no stripes up the face";

    // tiling still applies on top: twice the repeats, half the stripe
    use(0.4f, {2, 1});
    EXPECT_NEAR(runs(Draw(), boxes[1], true), expected / 2, 1.0);
}

TEST_P(RenderImageTest, ASoftEdgedSheetFadesOutTowardItsBorder) {
    // A see-through white sheet filling the middle of the view on the
    // (dark) fog colour: with a soft border its middle stays as bright while
    // its rim sinks to the background, where a plain one stops at full
    // strength right at its edge.
    settings->ambientLight = {1, 1, 1, 1};
    MeshRenderer* sheet = Shape(MeshShape::QUAD, {0, 0, 2}, {1.6f, 1.6f, 1}, {1, 1, 1, 0.6f});
    const Vec3 middle{0, 0, 2};
    const Vec3 rim{0.76f, 0, 2}; // 0.02 of its width in from the right edge
    const Vec3 outside{1.2f, 0, 2};
    const Image hard = Draw();
    const Image soft = [&] {
        sheet->OwnMaterial().edge_fade = 0.25f;
        return Draw();
    }();
    const int background = Seen(hard, outside).Sum();
    EXPECT_EQ(Seen(soft, outside).Sum(), background);
    EXPECT_NEAR(Seen(soft, middle).Sum(), Seen(hard, middle).Sum(), 3) << "the middle is untouched";
    EXPECT_GT(Seen(hard, middle).Sum(), background + 150);
    EXPECT_NEAR(Seen(hard, rim).Sum(), Seen(hard, middle).Sum(), 6)
        << "a plain sheet is as strong at its rim";
    EXPECT_LT(Seen(soft, rim).Sum(), background + 30) << "a soft one has all but gone";
}

TEST_P(RenderImageTest, TheVignetteDarkensTheCorners) {
    settings->ambientLight = {0.8f, 0.8f, 0.8f, 1};
    Shape(MeshShape::QUAD, {0, 0, 2}, {6, 6, 1}, {1, 1, 1, 1});
    const Image plain = Draw();
    EXPECT_NEAR(At(plain, 1, 1).Sum(), At(plain, kSize / 2, kSize / 2).Sum(), 3);
    auto* volume = world.CreateObject("Volume")->AddComponent<PostProcessVolume>();
    volume->vignette = 1.0f;
    const Image dark = Draw();
    EXPECT_LT(At(dark, 1, 1).Sum() * 2, At(dark, kSize / 2, kSize / 2).Sum());
    EXPECT_NEAR(At(dark, kSize / 2, kSize / 2).Sum(), At(plain, kSize / 2, kSize / 2).Sum(), 3);
}

// Pixels that differ from the same pixel of another frame by more than a step.
int Changed(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                      std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
        n += d > 12 ? 1 : 0;
    }
    return n;
}

TEST_P(RenderImageTest, AParticleBurstCoversPixelsAndThenClears) {
    const Image empty = Draw();
    ParticleEmitter* burst = nullptr;
    {
        World::BuildBatch batch(world);
        GameObject* fx = world.CreateObject("Burst");
        fx->transform().SetPosition({0, 0, 4});
        burst = fx->AddComponent<ParticleEmitter>();
        burst->burstCount = 120;
        burst->duration = 0.1f;
        burst->lifetime = {0.4f, 0.6f};
        burst->speed = {0.5f, 2.0f};
        burst->radius = 1.2f;
        burst->size = {0.25f, 0.35f};
        burst->color = {1.0f, 0.9f, 0.2f, 1.0f};
        burst->colorOverLife = {{1, 1, 1, 1}, {1, 1, 1, 0}};
    }
    world.Frame(1.0f / 60);
    world.Frame(1.0f / 60);
    ASSERT_EQ(burst->ParticleCount(), 120);
    const Image bursting = Draw();
    const int covered = Changed(bursting, empty);
    EXPECT_GT(covered, kSize * kSize / 20) << "a cloud of sparks in the middle of the view";
    int yellow = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Pixel p = At(bursting, x, y);
            yellow += p.r > 180 && p.g > 150 && p.b < p.r - 60 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, kSize * kSize / 40) << "yellow, their own colour (unlit)";
    for (int i = 0; i < 45; ++i) {
        world.Frame(1.0f / 60);
    }
    EXPECT_EQ(burst->ParticleCount(), 0);
    EXPECT_EQ(Draw().rgba, empty.rgba) << "past their lifetime the air is clear again";
}

TEST_P(RenderImageTest, ParticlesHideBehindSurfacesAndLitOnesNeedLight) {
    const auto emitter = [this](Vec3 at, bool lit) {
        World::BuildBatch batch(world);
        GameObject* fx = world.CreateObject("Drops");
        fx->transform().SetPosition(at);
        auto* e = fx->AddComponent<ParticleEmitter>();
        e->burstCount = 60;
        e->speed = {0, 0.3f};
        e->size = {0.6f, 0.6f};
        e->lifetime = {5, 5};
        e->color = {0.9f, 0.05f, 0.05f, 1};
        e->lit = lit;
        return e;
    };
    emitter({0, 0, 6}, false);
    Shape(MeshShape::CUBE, {0, 0, 4}, {2.5f, 2.5f, 0.2f}, {0.2f, 0.2f, 0.2f, 1});
    world.Frame(1.0f / 60);
    const Image hidden = Draw();
    EXPECT_LT(At(hidden, kSize / 2, kSize / 2).r, 40) << "behind the slab: not drawn over it";

    // a lit cloud with no light but a black ambient shows nothing
    emitter({-1.8f, 1.8f, 4}, true);
    world.Frame(1.0f / 60);
    const Image dark = Draw();
    const Pixel unlit_spot = Seen(dark, {-1.8f, 1.8f, 4});
    EXPECT_LT(unlit_spot.r, 40) << "blood in a black room is black";
    AddLight(LightType::POINT, {-1.8f, 1.8f, 3}, 6);
    const Pixel lit_spot = Seen(Draw(), {-1.8f, 1.8f, 4});
    EXPECT_GT(lit_spot.r, 90) << "and red once a light finds it";
    EXPECT_GT(lit_spot.r, lit_spot.g * 3);
}

// A soft particle fades where it meets the surface behind it: a puff just
// in front of a wall all but vanishes, one well in front of it stays whole,
// and a hard one shows in full right up to the wall.
TEST_P(RenderImageTest, SoftParticlesFadeWhereTheyMeetASurface) {
    settings->ambientLight = {1, 1, 1, 1};
    Shape(MeshShape::QUAD, {0, 0, 6}, {12, 12, 1}, {0.1f, 0.1f, 0.1f, 1});
    const auto puff = [this](Vec3 at, float softness) {
        World::BuildBatch batch(world);
        GameObject* fx = world.CreateObject("Puff");
        fx->transform().SetPosition(at);
        auto* e = fx->AddComponent<ParticleEmitter>();
        e->burstCount = 1;
        e->speed = {0, 0};
        e->size = {1.2f, 1.2f};
        e->lifetime = {5, 5};
        e->color = {1, 1, 1, 1};
        e->sprite = ParticleSprite::ROUND;
        e->softness = softness;
        return e;
    };
    const Vec3 hugging{-1.2f, 0, 5.97f}; // 3 cm in front of the wall
    const Vec3 floating{1.2f, 0, 4.0f};  // 2 units in front of it
    puff(hugging, 0.0f);
    puff(floating, 0.5f);
    world.Frame(1.0f / 60);
    const Image image = Draw();
    const int wall = Seen(image, {0, 2.5f, 6}).Sum();
    const int hard = Seen(image, hugging).Sum();
    EXPECT_GT(hard, wall + 400) << "a hard puff shows in full against the wall";
    EXPECT_GT(Seen(image, floating).Sum(), wall + 400) << "a soft one far from it too";
    EXPECT_EQ(renderer->LastStats().depth_copies, 1);

    for (ParticleEmitter* e : world.FindComponents<ParticleEmitter>()) {
        e->softness = 0.5f;
    }
    const Image soft = Draw();
    EXPECT_LT(Seen(soft, hugging).Sum(), wall + 80) << "a soft puff at the wall all but gone";
    EXPECT_GT(Seen(soft, floating).Sum(), wall + 400);

    for (ParticleEmitter* e : world.FindComponents<ParticleEmitter>()) {
        e->softness = 0.0f;
    }
    (void)Draw();
    EXPECT_EQ(renderer->LastStats().depth_copies, 0) << "no copy when nothing is soft";
}

// Particles take their turn among the blended surfaces by distance: a
// see-through pane in front of a cloud dims it, one behind it does not.
TEST_P(RenderImageTest, ParticlesAreSortedWithTheBlendedSurfaces) {
    settings->ambientLight = {1, 1, 1, 1};
    {
        World::BuildBatch batch(world);
        GameObject* fx = world.CreateObject("Glow");
        fx->transform().SetPosition({0, 0, 5});
        auto* e = fx->AddComponent<ParticleEmitter>();
        e->burstCount = 200;
        e->speed = {0, 0};
        e->radius = 0.3f;
        e->size = {1.0f, 1.0f};
        e->lifetime = {5, 5};
        e->color = {1, 1, 1, 1};
        e->sprite = ParticleSprite::SOFT;
    }
    world.Frame(1.0f / 60);
    const Pixel bare = At(Draw(), kSize / 2, kSize / 2);
    MeshRenderer* pane = Shape(MeshShape::QUAD, {0, 0, 3}, {4, 4, 1}, {0, 0, 0, 0.6f});
    const Pixel behind_pane = At(Draw(), kSize / 2, kSize / 2);
    EXPECT_LT(behind_pane.Sum() * 2, bare.Sum()) << "the pane in front dims the cloud";
    pane->transform().SetPosition({0, 0, 8});
    const Pixel before_pane = At(Draw(), kSize / 2, kSize / 2);
    EXPECT_NEAR(before_pane.Sum(), bare.Sum(), 24) << "a pane behind it leaves it bright";
}

TEST_P(RenderImageTest, TheSameFrameTwiceIsByteIdentical) {
    Shape(MeshShape::SPHERE, {0, 0, 4}, {1, 1, 1}, {0.3f, 0.8f, 0.3f, 1});
    Shape(MeshShape::CAPSULE, {1, 0, 6}, {1, 1, 1}, {0.8f, 0.8f, 0.3f, 0.5f});
    AddLight(LightType::SPOT, {0, 0, 0}, 20, 50);
    AddLight(LightType::POINT, {-1, 1, 3}, 5);
    EXPECT_EQ(Draw().rgba, Draw().rgba);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderImageTest, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "Es" : "Desktop"; });

} // namespace
} // namespace mv::test

namespace mv::test {
namespace {

// The GUI camera sits on the level camera's stack: it draws after it, over
// it (depth cleared), and only the layers in its mask.
TEST_P(RenderImageTest, AnOverlayCameraDrawsOnlyItsLayersOnTop) {
    settings->ambientLight = {1, 1, 1, 1};
    Shape(MeshShape::CUBE, {0, 0, 4}, {1, 1, 1}, {1, 0, 0, 1});
    MeshRenderer* ui = Shape(MeshShape::CUBE, {-3, 0, 8}, {0.5f, 0.5f, 0.5f}, {0, 1, 0, 1});
    ASSERT_TRUE(ui->gameObject().SetLayer(1));
    GameObject* gui = world.CreateObject("Gui");
    gui->transform().SetPosition({-3, 0, 4}); // sees the green cube straight ahead
    auto* overlay = gui->AddComponent<Camera>();
    overlay->renderType = CameraRenderType::OVERLAY;
    overlay->cullingMask = LayerSet{1u << 1};
    const Image before = Draw();
    ASSERT_TRUE(camera->AppendOverlay(overlay));
    const Image after = Draw();
    const Pixel centre = At(after, kSize / 2, kSize / 2);
    EXPECT_GT(centre.g, 200) << "the overlay's cube covers the nearer red one";
    EXPECT_LT(centre.r, 40);
    // the red cube, off to the overlay's right, is not drawn a second time
    int red_before = 0;
    int red_after = 0;
    for (int x = 0; x < kSize; ++x) {
        red_before += At(before, x, kSize / 2).r > 200 && At(before, x, kSize / 2).g < 40;
        red_after += At(after, x, kSize / 2).r > 200 && At(after, x, kSize / 2).g < 40;
    }
    EXPECT_GT(red_before, 0);
    EXPECT_LT(red_after, red_before) << "only what the green cube now hides is gone";
    EXPECT_GT(red_after, 0);
}

} // namespace
} // namespace mv::test
