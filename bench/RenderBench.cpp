// The windowed frame on Mesa's software GL: what a busy station asks of the renderer (2,000 meshes,
// 500 particles, 50 floating labels, a HUD) at 1280x720, and the start-up of a windowed run up to its
// first frame on screen. Both need a display (run the benchmarks under xvfb-run); without one they
// report an error and are skipped.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "ScratchGame.h"
#include "app/App.h"
#include "app/bot/AutoplayBot.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PresentationTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLabel.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/runtime/EngineSystems.h"
#include "platform/storage/DataDirectory.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

// Processor time of the whole process so far, all threads (software GL shades on its own threads).
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> HiddenWindow() {
    Window::Options o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    o.vsync = false;
    return std::make_unique<Window>(o);
}

RectTransform& Place(SceneObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

// Returns the props' transforms.
std::vector<Transform*> BuildStation(Engine& engine) {
    std::vector<Transform*> props;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-20, 20), unit(0, 1);
    const char* meshes[] = {"cube", "bevelledBox", "sphere", "capsule", "cylinder", "cone"};
    const Color palette[] = {Color::FromHex("#3A7BD5").value(), Color::FromHex("#3DBE5A").value(),
                             Color::FromHex("#FFD23F").value(), Color::FromHex("#A06A42").value(),
                             Color::FromHex("#E8E2D6").value(), Color::FromHex("#FF7A1A").value()};
    auto& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetLocalScale({5, 1, 5});
    auto& ground = floor.AddComponent<MeshRenderer>();
    ground.SetMesh("plane");
    ground.SetCastShadows(false);  // as in the game: the ground only receives shadows
    for (int i = 1; i < 2000; ++i) {
        auto& o = SceneObject::Create("Prop");
        const float s = 0.3f + unit(random) * 0.9f;
        o.GetTransform().SetPosition({across(random), s * 0.5f, across(random)});
        o.GetTransform().SetRotation(Euler(0, unit(random) * 360, 0));
        o.GetTransform().SetLocalScale(Vec3{s});
        props.push_back(&o.GetTransform());
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(meshes[i % 6]);
        r.SetTint(palette[(i / 6) % 6]);
    }
    for (int i = 0; i < 10; ++i) {
        auto& o = SceneObject::Create("Sparks");
        o.GetTransform().SetPosition({across(random) * 0.5f, 0.5f, across(random) * 0.5f});
        auto& fx = o.AddComponent<ParticleSystem>();
        fx.SetLoop(true);
        fx.SetBurstCount(0);
        fx.SetRateOverTime(50);
        fx.SetStartLifetime(1.0f);
        fx.Play();
    }
    for (int i = 0; i < 50; ++i) {
        auto& o = SceneObject::Create("Label");
        o.GetTransform().SetPosition({across(random) * 0.5f, 2, across(random) * 0.5f});
        o.AddComponent<TextLabel>().SetText("<b>+" + std::to_string(5 * i) + "</b>");
    }
    auto& sun = SceneObject::Create("Sun");
    sun.GetTransform().SetRotation(Euler(52, 30, 0));
    sun.AddComponent<Light>();
    auto& cam = SceneObject::Create("Camera");
    cam.GetTransform().SetPosition({0, 14, -14});
    cam.GetTransform().SetRotation(Euler(45, 0, 0));
    cam.AddComponent<Camera>().SetMain(true);

    // The HUD: money and level panels with icons and a progress bar, buttons at the bottom.
    auto& canvasObject = SceneObject::Create("HUD");
    canvasObject.AddComponent<Canvas>().SetReferenceResolution({1080, 1920});
    auto& canvasRect = canvasObject.AddComponent<RectTransform>();
    canvasRect.SetAnchorMin({0, 0});
    canvasRect.SetAnchorMax({1, 1});
    canvasRect.SetSizeDelta({0, 0});
    for (int i = 0; i < 4; ++i) {
        auto& panel = SceneObject::Create("Panel", &canvasObject.GetTransform());
        Place(panel, {0.0f + 0.33f * i, 1}, {40, -40}, {300, 110});
        panel.AddComponent<Image>().SetSprite("rounded");
        auto& icon = SceneObject::Create("Icon", &panel.GetTransform());
        Place(icon, {0, 0.5f}, {10, 0}, {90, 90});
        icon.AddComponent<Image>().SetSprite("coin");
        auto& text = SceneObject::Create("Amount", &panel.GetTransform());
        Place(text, {1, 0.5f}, {-10, 0}, {190, 90});
        text.AddComponent<Text>().SetText("<b>12,345</b>");
        auto& bar = SceneObject::Create("Bar", &panel.GetTransform());
        Place(bar, {0.5f, 0}, {0, -20}, {280, 20});
        auto& fill = bar.AddComponent<Image>();
        fill.SetType(ImageType::Filled);
        fill.SetFillAmount(0.3f + 0.2f * i);
    }
    return props;
}

// The argument is how many of the props move every frame (their shadows are drawn every frame over
// the kept map of what stands still).
void BM_RenderFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    auto window = HiddenWindow();
    if (!window->Ok()) {
        state.SkipWithError(window->Error().c_str());
        return;
    }
    {
        platform::gl::GlRenderer renderer;
        platform::gl::OffscreenTarget target(1280, 720);
        Screen::SetSize(1280, 720);
        Engine engine;
        platform::InstallEngineSystems(engine);
        std::vector<Transform*> movers = BuildStation(engine);
        movers.resize(std::min(movers.size(), static_cast<size_t>(state.range(0))));
        engine.StepFrames(90);  // particles in full flow: 10 systems of 50 a second, living a second
        target.Bind();
        // Long enough for what stands still to settle into the kept shadow map.
        for (int i = 0; i < 320; ++i) renderer.RenderFrame(engine, 1280, 720);
        glFinish();
        float turn = 0;
        const double cpuBefore = ProcessCpuSeconds();
        for (auto _ : state) {
            turn += 1;
            for (Transform* t : movers) t->SetRotation(Euler(0, turn, 0));
            renderer.RenderFrame(engine, 1280, 720);
            glFinish();  // software GL draws on its own threads: the frame is done when they are
        }
        // The work of a frame on all of GL's threads, in milliseconds: unlike the wall time, it
        // does not depend on how busy the machine's other cores are.
        state.counters["cpuAllMs"] =
            benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1e3, benchmark::Counter::kAvgIterations);
        const auto& f = renderer.LastFrame();
        state.counters["meshes"] = f.meshes;
        state.counters["particles"] = f.particles;
        state.counters["labels"] = f.labels;
        state.counters["draws"] = f.drawCalls;
        state.counters["triangles"] = f.triangles;
        state.counters["movers"] = f.shadowMovers;
    }
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The real gameplay scene as a player sees it in the default portrait window: the whole station
// bought, the bot playing, so people walk, stacks grow and the camera follows the officer. Each frame
// is stepped untimed and then drawn and finished; besides the mean, the slowest 1 % of the frames.
void BM_GameplayFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    auto window = HiddenWindow();
    if (!window->Ok()) {
        state.SkipWithError(window->Error().c_str());
        return;
    }
    constexpr int kWidth = 540, kHeight = 960;
    {
        bench::ScratchGame game("render");
        platform::Engine* station = bench::StationWithEverythingBought(game, state);
        if (!station) return;
        platform::Engine& engine = *station;
        app::AutoplayBot bot(engine);
        for (int i = 0; i < 60 * 20; ++i) {
            bot.Tick();
            engine.Step();
        }
        platform::gl::GlRenderer renderer;
        platform::gl::OffscreenTarget target(kWidth, kHeight);
        Screen::SetSize(kWidth, kHeight);
        target.Bind();
        // Drawn as a player sees it from the start, so what stands still has settled.
        const auto step = [&] {
            bot.Tick();
            engine.Step();
            renderer.RenderFrame(engine, kWidth, kHeight);
        };
        for (int i = 0; i < 320; ++i) step();
        glFinish();
        std::vector<double> frameMs;
        int keptRedrawn = 0;
        for (auto _ : state) {
            state.PauseTiming();
            bot.Tick();
            engine.Step();
            state.ResumeTiming();
            const auto started = std::chrono::steady_clock::now();
            renderer.RenderFrame(engine, kWidth, kHeight);
            glFinish();
            keptRedrawn += renderer.LastFrame().shadowMapKeptRedrawn ? 1 : 0;
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                    .count());
        }
        std::sort(frameMs.begin(), frameMs.end());
        if (!frameMs.empty()) state.counters["p99Ms"] = frameMs[frameMs.size() * 99 / 100];
        const auto& f = renderer.LastFrame();
        state.counters["movers"] = f.shadowMovers;
        state.counters["keptRedrawn"] = keptRedrawn;
        state.counters["meshes"] = f.meshes;
        state.counters["draws"] = f.drawCalls;
        state.counters["triangles"] = f.triangles;
    }
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// From nothing to the first frame of the real game: data, the start and gameplay scenes, window,
// renderer (shaders, meshes, font atlases), one frame drawn and finished.
void BM_StartupToFirstWindowedFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / "shieldstation-bench-startup";
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        app::Options options;
        options.dataDir = dataDir;
        {
            app::Session session(options);
            if (!session.Start()) {
                state.SkipWithError("the game's data did not load");
                break;
            }
            Window::Options o;
            o.vsync = false;
            Window window(o);
            platform::gl::GlRenderer renderer;
            session.Engine().Step(1.0 / 60);
            renderer.RenderFrame(session.Engine(), window.DrawableWidth(), window.DrawableHeight());
            glFinish();
            window.SwapBuffers();
            state.PauseTiming();
            session.End();
        }
        platform::ClearDataDirectoryOverride();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_StartupToFirstWindowedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
