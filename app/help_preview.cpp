// A small window with one sphere, the help overlay and the sounds, to look at the overlay
// and to hear (or count) what the sound switch lets through. Under Xvfb:
//   zs-help-preview --screenshot help.png [--sphere 1|2|3] [--open-help SECONDS]
//   zs-help-preview --check-sound       taps the sound switch and counts the mixer's voices
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <SDL_mixer.h>

#include "content/CameraFraming.h"
#include "content/HelpOverlayPanel.h"
#include "content/SoundsContent.h"
#include "content/SphereBuilder.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Light.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/script/ScriptRunner.h"
#include "platform/engine/script/ScriptedInput.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/EventSystem.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Toggle.h"
#include "core/Sphere.h"
#include "session/GameSounds.h"
#include "session/WinSound.h"
#include "ui/UIHelpButton.h"

namespace {

// Hands the toggle and the icon back through the reference parameters, because main attaches a
// listener to the first and swaps the picture of the second. The object's name is what the
// script's press command uses in the sound check, so the two must change together.
engine::GameObject* soundSwitch(engine::Scene& scene, engine::GameObject* canvas, engine::Toggle*& toggle,
                                engine::Image*& icon) {
    auto* o = scene.CreateObject("Sound Toggle", canvas);
    auto* r = o->AddComponent<engine::RectTransform>();
    // Both anchors sit on one point, the middle of the canvas's bottom edge, so the size is fixed
    // by sizeDelta and the position is an offset from that point.
    r->anchorMin = r->anchorMax = {0.5f, 0.0f};
    r->sizeDelta = {112, 112};
    r->setAnchoredPosition({0, 100});
    auto* disc = o->AddComponent<engine::Image>();
    disc->icon = engine::Icon::Circle;
    disc->color = engine::Color(1, 1, 1, 0.14f);
    auto* i = scene.CreateObject("Sound Toggle Icon", o);
    auto* ir = i->AddComponent<engine::RectTransform>();
    ir->sizeDelta = {56, 56};
    icon = i->AddComponent<engine::Image>();
    icon->icon = engine::Icon::Sound;
    // The icon lies over the disc, so it stays out of hit testing and a tap lands on the object
    // that holds the toggle.
    icon->raycastTarget = false;
    toggle = o->AddComponent<engine::Toggle>();
    return o;
}

// ru_maxrss is a high-water mark in kilobytes on Linux, so 204800 gives 200.0. It does not fall
// when memory is freed, which is why one reading at the end is enough.
double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    std::string screenshot;
    int kind = 2;
    // Negative means the help stays closed. Zero is a real value: it opens the help and adds no
    // further wait.
    float openHelp = -1.0f;
    bool checkSound = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag that needs a value but stands last fails the i + 1 test, falls through the chain
        // and ends in the usage message.
        if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--sphere" && i + 1 < argc) kind = std::atoi(argv[++i]);
        else if (a == "--open-help" && i + 1 < argc) openHelp = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--check-sound") checkSound = true;
        else {
            std::fprintf(stderr, "usage: %s [--screenshot PNG] [--sphere 1|2|3] [--open-help SECONDS] [--check-sound]\n",
                         argv[0]);
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, so such a value also ends up as sphere 2.
    if (kind < 1 || kind > 3) kind = 2;

    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options wo;
    wo.width = 540;
    wo.height = 960;
    std::string why;
    if (!window.Open(wo, &why)) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    engine::ScriptedInput script(wo.width, wo.height, 1.0 / 60.0);
    window.AttachScriptInput(&script);
    int status = 0;
    {
        // The engine has its own block so that it is destroyed before the window and the script
        // input it uses.
        engine::Engine eng(window);
        auto& scene = eng.scene();
        scene.BeginLoad();
        auto built = content::BuildSphere(scene, static_cast<LevelType>(kind));
        auto* camObj = scene.CreateObject("Main Camera");
        auto* cam = camObj->AddComponent<engine::Camera>();
        cam->fieldOfView = 40.0f;
        cam->backgroundColor = engine::Color::FromRgb(0x1C2230);
        auto* framing = camObj->AddComponent<content::CameraFraming>();
        // The 9:16 shape given here must match the window's 540 by 960 (540 / 960 = 0.5625), or
        // the distance would be worked out for another picture.
        camObj->transform().setPosition(
            {0, 0, -content::CameraFraming::DistanceFor(cam->fieldOfView, 9.0f / 16.0f, framing->Radius, framing->Fill)});
        auto* key = scene.CreateObject("Key Light");
        key->transform().setLocalEulerAngles({35, 30, 0});
        key->AddComponent<engine::Light>()->intensity = 1.05f;
        // The fill light is turned the other way on both axes and has a third of the key light's
        // strength (0.35 against 1.05).
        auto* fill = scene.CreateObject("Fill Light");
        fill->transform().setLocalEulerAngles({-20, -50, 0});
        fill->AddComponent<engine::Light>()->intensity = 0.35f;
        scene.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
        auto* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>()->referenceHeight = 1280;
        engine::Toggle* toggle = nullptr;
        engine::Image* icon = nullptr;
        soundSwitch(scene, canvas, toggle, icon);
        Sphere* sphere = built.sphere;
        content::HelpFlow flow;
        flow.currentSphere = [sphere] { return sphere; };
        flow.currentSphereType = [kind] { return kind; };
        content::BuildHelpOverlay(scene, *canvas, flow);
        content::SceneSounds sounds = content::AddSounds(scene, {canvas});
        // On means sound off, as the game's switches read.
        toggle->onValueChanged.AddListener([&sounds, icon](bool off) {
            // The listener holds sounds by reference, so that variable has to stay alive for as
            // long as the toggle can fire. Here both last until after Shutdown.
            sounds.soundObject->SetActive(!off);
            icon->icon = off ? engine::Icon::SoundOff : engine::Icon::Sound;
        });
        scene.EndLoad();
        // Both printed times count from the start of the process, so the first includes the
        // second: 250 ms and 180 ms mean about 70 ms for the frame itself.
        const auto built_at = std::chrono::steady_clock::now();
        eng.Frame();
        const double firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - processStart).count();
        std::printf("first frame: %.1f ms after start (scene %.1f ms)\n", firstFrameMs,
                    std::chrono::duration<double, std::milli>(built_at - processStart).count());
        // Done after the first frame is timed, so the sounds do not count in that figure, and
        // before the voices are counted, so the counts do not depend on the loader's progress.
        sounds.loader->Finish();

        engine::ScriptRunner runner(eng, script, std::cout, std::cerr);
        if (checkSound) {
            runner.RunString("wait 10 frames");
            // Fires three effects and returns how many mixer channels are playing; -1 asks
            // SDL_mixer about all channels together.
            auto effects = [&] {
                GameSounds::IPlayRotation();
                GameSounds::IPlayRotationStopped();
                WinSound::IPlay();
                return Mix_Playing(-1);
            };
            // Read in its own statement: C++ leaves the order of function arguments open, and
            // effects() changes the count.
            const int first = Mix_Playing(-1);
            std::printf("sound on: mixer voices before %d, after three effects %d\n", first, effects());
            // The first press turns the sound off and the second, further down, turns it on again,
            // so the three printed lines compare on, off and on.
            runner.RunString("press \"Sound Toggle\"\nwait 5 frames");
            const int before = Mix_Playing(-1);
            const int afterOff = effects();
            std::printf("sound off after a tap: mixer voices before %d, after three effects %d\n", before, afterOff);
            runner.RunString("press \"Sound Toggle\"\nwait 5 frames");
            const int again = Mix_Playing(-1);
            const int afterOn = effects();
            std::printf("sound on after a tap: mixer voices before %d, after three effects %d\n", again, afterOn);
        }
        if (openHelp >= 0.0f) {
            // The button grows in once the sphere can be helped.
            runner.RunString("wait 0.5 realtime\npress \"Help Button\"");
            runner.RunString("wait " + std::to_string(openHelp) + " realtime");
            std::printf("help active: %s, sphere shown: %s\n", GateFlags::HelpActive ? "yes" : "no",
                        sphere->gameObject().activeSelf() ? "yes" : "no");
        } else {
            runner.RunString("wait 30 frames");
        }
        if (!screenshot.empty()) {
            // The request is served by the next frame drawn, so one more frame must run before the
            // result is read.
            window.RequestScreenshot(screenshot);
            eng.Frame();
            if (!window.lastScreenshotOk()) status = 1;
        }
        std::printf("peak resident memory: %.1f MB\n", peakMegabytes());
        eng.Shutdown();
    }
    return status;
}
