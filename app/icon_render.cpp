// Draws the eight-colour sphere alone, square, for the browser game's home-screen icons
// (scripts/make-icons.sh makes web/icons from it). Under Xvfb:
//   zs-icon-render --size PIXELS --fill SHARE --background RRGGBB --screenshot OUT.png
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "content/CameraFraming.h"
#include "content/SphereBuilder.h"
#include "core/Sphere.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/engine/physics/Camera.h"
#include "platform/engine/physics/Light.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/script/ScriptRunner.h"
#include "platform/engine/script/ScriptedInput.h"

int main(int argc, char** argv) {
    std::string screenshot;
    // The defaults give a 1024 pixel square with the sphere at nine tenths of the fill, on black.
    int size = 1024;
    float fill = 0.9f;
    unsigned background = 0x000000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--size" && i + 1 < argc) size = std::atoi(argv[++i]);
        else if (a == "--fill" && i + 1 < argc) fill = static_cast<float>(std::atof(argv[++i]));
        else if (a == "--background" && i + 1 < argc) background = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 16));
        else {
            std::fprintf(stderr, "usage: %s --screenshot PNG [--size PIXELS] [--fill SHARE] [--background RRGGBB]\n", argv[0]);
            return 2;
        }
    }
    // atoi and atof give 0 for text that is no number, so such a size or fill is turned down here.
    // This comes before the window opens, and the exit code is 2, as for an unknown option.
    if (screenshot.empty() || size < 16 || size > 4096 || fill <= 0.0f || fill > 1.0f) {
        std::fprintf(stderr, "%s: a screenshot file, a size from 16 to 4096 and a fill above 0 up to 1 are needed\n", argv[0]);
        return 2;
    }

    desktop::DesktopBackend window;
    desktop::DesktopBackend::Options wo;
    // One number sets both sides, so the picture is square and the camera distance below can use
    // an aspect of 1.
    wo.width = wo.height = size;
    wo.sound = false;
    wo.samples = 4;
    wo.title = "Zorvek's Sphere icon";
    std::string why;
    if (!window.Open(wo, &why)) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    engine::ScriptedInput script(size, size, 1.0 / 60.0);
    window.AttachScriptInput(&script);
    int status = 0;
    {
        // The block ends the engine before the window and script input declared above it.
        engine::Engine eng(window);
        auto& scene = eng.scene();
        scene.BeginLoad();
        auto built = content::BuildSphere(scene, LevelType::EightColors);
        // Turned so that a corner faces the viewer: more of the eight colours show.
        built.sphere->gameObject().transform().setLocalEulerAngles({28, 38, 0});
        auto* camObj = scene.CreateObject("Main Camera");
        auto* cam = camObj->AddComponent<engine::Camera>();
        cam->fieldOfView = 30.0f;
        cam->backgroundColor = engine::Color::FromRgb(background);
        // The arguments after the field of view are the aspect, the radius and the fill. The
        // camera stands on the negative z axis at the distance worked out from them, so changing
        // the field of view keeps the requested share of the picture.
        camObj->transform().setPosition({0, 0, -content::CameraFraming::DistanceFor(cam->fieldOfView, 1.0f, 1.0f, fill)});
        auto* key = scene.CreateObject("Key Light");
        key->transform().setLocalEulerAngles({35, 30, 0});
        key->AddComponent<engine::Light>()->intensity = 1.05f;
        auto* fillLight = scene.CreateObject("Fill Light");
        fillLight->transform().setLocalEulerAngles({-20, -50, 0});
        fillLight->AddComponent<engine::Light>()->intensity = 0.35f;
        scene.EndLoad();
        engine::ScriptRunner runner(eng, script, std::cout, std::cerr);
        // A few frames run first, then the screenshot is asked for, and the frame after the
        // request delivers it. Reading lastScreenshotOk before that frame would not tell how this
        // request went.
        runner.RunString("wait 10 frames");
        window.RequestScreenshot(screenshot);
        eng.Frame();
        // A picture that could not be saved gives exit code 1, so a calling script can stop, while
        // the engine still shuts down in order.
        if (!window.lastScreenshotOk()) status = 1;
        eng.Shutdown();
    }
    return status;
}
