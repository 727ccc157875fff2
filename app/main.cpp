// Zorvek's Sphere on the desktop: a window with the sphere, or a headless run for scripts.
#include <sys/resource.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <algorithm>
#include <vector>
#include <string>

#include "core/Levels.h"
#include "content/GameScene.h"
#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "content/SoundLoader.h"
#include "content/SphereMesher.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/FolderFileTransfer.h"
#include "platform/engine/scene/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/engine/script/ScriptRunner.h"
#include "platform/engine/script/ScriptedInput.h"
#include "platform/services/Analytics.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "platform/services/ProcessFigures.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/StartupProfile.h"
#include "content/ReplaySpheres.h"
#include "server/EmbeddedLeaderboard.h"
#include "stats/LeaderboardClient.h"
#include "ui/FPSDisplay.h"
#include "ui/ProgressBackup.h"

namespace {

// Printed to stdout for --help and to stderr after a bad option. The defaults named in the text
// are written by hand, so a change to the Options fields, such as the 720 by 1280 size, has to be
// repeated here.
const char* Usage =
    "Usage: zorveks-sphere [options]\n"
    "  --sphere two|four|eight   start that level at once (default: the menu)\n"
    "  --scramble N              random turns of the start animation (default 20); starts\n"
    "                            the menu's level at once (0: the sphere starts solved)\n"
    "  --seed N                  the same scramble on every run (its solves are not sent)\n"
    "  --size WxH                window size (default 720x1280, or smaller in the same\n"
    "                            shape where the screen has less room)\n"
    "  --headless                no window: a virtual clock, for scripts\n"
    "  --script FILE             run the commands in FILE, then stop\n"
    "  --frames N                run N frames (after the script, if any), then stop\n"
    "  --screenshot PATH         save the last frame as PNG (needs the window)\n"
    "  --data-dir PATH           where preferences, log and events are kept\n"
    "  --no-sound                play silently\n"
    "  --no-ads                  show no ads (scripted runs show none anyway)\n"
    "  --fps                     show the frame time and frame rate\n"
    "  --developer               F12 marks the sphere solved (scripted runs have it)\n"
    "  --uncapped                ignore the frame-rate target (for measuring)\n"
    "  --samples N               samples per pixel for smooth edges (default 4, 1 on a\n"
    "                            software renderer; 1: none)\n"
    "  --bench                   print start-up, frame-rate and memory figures at the end\n"
    "  --profile                 print where drawn frames spend their time, pass by pass\n"
    "                            (the GL's work is finished after each pass: slower frames)\n"
    "  --idle-seconds S          at the end, run S seconds at the game's own pacing and\n"
    "                            print the share of a core it took\n"
    "  --backup PATH             write the progress and saved games to PATH, then stop\n"
    "  --restore PATH            put back the progress and saved games of the backup at\n"
    "                            PATH (checked first: a damaged file changes nothing), then stop\n";

// The parsed command line. Several fields need to tell "not given" from a real value: optionals
// for sphere and seed, -1 for frames and samples, an empty string for paths, and separate flags
// for scramble and size.
struct Options {
    std::optional<LevelType> sphere;
    int scramble = content::StartAnimationValues::DefaultScrambleTurns;
    // Tells --scramble with the default number from no --scramble at all: the first starts a level
    // at once, the second leaves the menu.
    bool scrambleGiven = false;
    std::optional<int> seed;
    int width = 720, height = 1280;
    bool sizeGiven = false;
    bool headless = false;
    std::string script;
    // -1 means no limit. 0 is a valid request that runs no counted frames and does not fall into
    // the endless loop.
    long long frames = -1;
    std::string screenshot;
    bool sound = true;
    bool ads = true;
    bool fps = false;
    bool developer = false;
    bool uncapped = false;
    // -1 is passed on to the window backend as "not chosen"; the command line itself accepts 1 to
    // 16.
    int samples = -1;
    bool bench = false;
    bool profile = false;
    double idleSeconds = 0.0;
    std::string backup;
    std::string restore;
};

// Accepts the text only when the whole of it is a number: "12" passes, "12x" stops at x, and an
// empty string leaves end at s. errno is cleared first because strtoll sets it on overflow but
// does not reset it on success. On failure out keeps its old value.
bool parseInt(const char* s, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || *end) return false;
    out = v;
    return true;
}

// False (with the message printed) on a bad command line.
bool parse(int argc, char** argv, Options& o) {
    // Returns false so that each check can report and leave in one statement.
    auto fail = [](const std::string& m) {
        std::fprintf(stderr, "zorveks-sphere: %s\n%s", m.c_str(), Usage);
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. It does not look at the text, which lets --seed take a negative number. At the
        // end of the line it returns null, and callers must test for that before using the value.
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)flag;
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            // Acts at once, so options after --help are not looked at, while a bad one before it
            // has already failed.
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (a == "--sphere") {
            const char* v = value("--sphere");
            // A value left out becomes an empty string and gets the same message as an unknown
            // word.
            std::string s = v ? v : "";
            if (s == "two") o.sphere = LevelType::TwoColors;
            else if (s == "four") o.sphere = LevelType::FourColors;
            else if (s == "eight") o.sphere = LevelType::EightColors;
            else return fail("--sphere takes two, four or eight");
        } else if (a == "--scramble") {
            const char* v = value("--scramble");
            if (!v || !parseInt(v, n) || n < 0 || n > 1000) return fail("--scramble takes a number of turns from 0 to 1000");
            o.scramble = static_cast<int>(n);
            o.scrambleGiven = true;
        } else if (a == "--seed") {
            const char* v = value("--seed");
            if (!v || !parseInt(v, n)) return fail("--seed takes a whole number");
            o.seed = static_cast<int>(n);
        } else if (a == "--size") {
            const char* v = value("--size");
            int w = 0, h = 0;
            // Catches trailing text. "1280x720" fills two fields and passes, "1280x720p" fills
            // three, and "1280" fills one, so a result other than 2 is refused.
            char extra = 0;
            if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail("--size takes WIDTHxHEIGHT, e.g. 1280x720");
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return fail("--script takes a file");
            o.script = v;
        } else if (a == "--frames") {
            const char* v = value("--frames");
            if (!v || !parseInt(v, n) || n < 0) return fail("--frames takes a number of frames");
            o.frames = n;
        } else if (a == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return fail("--screenshot takes a file");
            o.screenshot = v;
        } else if (a == "--data-dir") {
            // The folder is only checked here, not stored: main hands the same arguments to
            // DataDirectory::ParseCommandLine afterwards. Reading the value is still needed, or
            // the loop would take the folder for an unknown option.
            const char* v = value("--data-dir");
            if (!v || !*v) return fail("--data-dir takes a folder");
        } else if (a.rfind("--data-dir=", 0) == 0) {
            // An empty folder would quietly mean the default one, the player's own.
            if (a.size() == std::strlen("--data-dir=")) return fail("--data-dir takes a folder");
        } else if (a == "--no-sound") {
            o.sound = false;
        } else if (a == "--no-ads") {
            o.ads = false;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--samples") {
            const char* v = value("--samples");
            if (!v || !parseInt(v, n) || n < 1 || n > 16) return fail("--samples takes a number from 1 to 16");
            o.samples = n;
        } else if (a == "--uncapped") {
            o.uncapped = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--idle-seconds") {
            const char* v = value("--idle-seconds");
            char* end = nullptr;
            const double s = v ? std::strtod(v, &end) : 0.0;
            // The range test is written as a negated "inside" test so that NaN, which strtod
            // accepts and which fails every comparison, is refused too.
            if (!v || end == v || *end || !(s > 0.0 && s <= 3600.0)) return fail("--idle-seconds takes seconds, up to 3600");
            o.idleSeconds = s;
        } else if (a == "--backup") {
            const char* v = value("--backup");
            if (!v || !*v) return fail("--backup takes a file");
            o.backup = v;
        } else if (a == "--restore") {
            const char* v = value("--restore");
            if (!v || !*v) return fail("--restore takes a file");
            o.restore = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    // Combinations are checked after the loop because the options may come in any order.
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot needs the window (leave out --headless)");
    if (!o.backup.empty() && !o.restore.empty()) return fail("--backup and --restore go one at a time");
    return true;
}

// The folder that holds `path`; "." for a bare name.
std::string parentFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // With trailing slashes already gone, "/home/me/data/" gives "/home/me", "data" gives "." and
    // "/data" gives "/". The root itself also gives "/", because the trimming keeps the last
    // character.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// SIGINT and SIGTERM are the app quitting: the loop ends and the game is saved on the way out.
volatile std::sig_atomic_t quitSignal = 0;
// Only sets a flag, since a signal handler may do very little. The frame loops look at it between
// frames, so a frame under way is finished first.
extern "C" void onQuitSignal(int) { quitSignal = 1; }

// --backup and --restore: the file's work without the window. 0 when done, 1 otherwise.
int backupCommand(const Options& o) {
    if (!o.backup.empty()) {
        std::string why;
        // The backup's text is made first and handed over whole; on failure why holds the reason
        // that is shown to the player.
        if (!desktop::ReplaceFile(o.backup, ProgressBackup::Write(), why)) {
            std::fprintf(stderr, "zorveks-sphere: %s Nothing was backed up.\n", why.c_str());
            return 1;
        }
        engine::Log::Info("Progress backed up: " + o.backup);
        std::printf("Progress backed up to %s.\n", o.backup.c_str());
        return 0;
    }
    std::string why;
    // The read is capped at MostBytes, the limit that belongs to the game's own file transfer.
    std::optional<std::string> text = desktop::ReadWholeFile(o.restore, desktop::FolderFileTransfer::MostBytes, why);
    if (!text) {
        std::fprintf(stderr, "zorveks-sphere: %s Nothing was changed.\n", why.c_str());
        return 1;
    }
    // The saved games must fit the game's own spheres, built here without a window.
    std::unique_ptr<content::StandaloneSphere> spheres[Levels::Size];
    // Tells Restore whether one saved state fits its sphere. The type is checked before it is used
    // as an index, since types count from 1 and the array from 0: type 3 uses slot 2. A sphere is
    // built when its type first comes up and then kept, so further states of that type reuse it.
    auto fits = [&](int type, const SphereState& state, std::string& reason) {
        if (!Levels::ContainsType(type)) return false;
        auto& s = spheres[type - 1];
        if (!s) s = std::make_unique<content::StandaloneSphere>(static_cast<LevelType>(type));
        return s->sphere().Fits(state, &reason);
    };
    std::string message;
    // Restore reports a refusal, not a success, so None is the good result. The message is printed
    // only when something was refused.
    const bool restored = ProgressBackup::Restore(*text, fits, message) == ProgressBackup::Refusal::None;
    if (!restored) {
        std::fprintf(stderr, "zorveks-sphere: %s\n", message.c_str());
        return 1;
    }
    // Reached only after a successful restore, so a refused backup does not lead to a save here.
    engine::PlayerPrefs::Save();
    std::printf("Progress restored from %s.\n", o.restore.c_str());
    return 0;
}

// The figure is the highest value since the process started, so reading it late includes start-up
// and the loading of the scene.
double peakResidentMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;  // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv) {
    // Taken before anything else, because the start-up figures are measured from this moment.
    const auto processStart = std::chrono::steady_clock::now();
    Options opt;
    // Exit code 2 stands for a bad command line; 1 is used for work that failed later on.
    if (!parse(argc, argv, opt)) return 2;
    // Comes before the first Mark, so that the profile is already on when the marks are set.
    if (opt.bench || opt.profile) engine::StartupProfile::Enable(processStart);
    engine::StartupProfile::Mark("process start");
    // The spheres' curved pieces are worked out while the window opens.
    if (opt.backup.empty() && opt.restore.empty()) content::RegionMeshReuse::PrepareLevels();
    // Set before the slow part of start-up, so an interrupt during it does not end the process
    // abruptly: the flag is seen when the loops begin. The file commands do not look at it and run
    // to their end.
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);

    // Has to come before the log, preferences, settings and events paths are asked for, since
    // --data-dir decides where they lie.
    engine::DataDirectory::ParseCommandLine(argc, argv);
    const std::string logFile = engine::DataDirectory::LogFile();
    // A log that cannot be opened is reported but does not stop the game.
    if (!engine::Log::SetFile(logFile)) {
        engine::Log::Error("The log file " + logFile + " could not be opened (" + std::strerror(errno) +
                           "); the game's messages go to this terminal only.");
    }
    engine::StartupProfile::Mark("log");
    // The preferences file is opened (checked, and a damaged one set aside) while the window
    // opens, as nothing before the scene reads it; the file commands need it at once.
    const bool fileCommand = !opt.backup.empty() || !opt.restore.empty();
    std::future<std::unique_ptr<engine::PreferencesStore>> storeOpened =
        std::async(fileCommand ? std::launch::deferred : std::launch::async,
                   [] { return std::make_unique<engine::PreferencesStore>(engine::DataDirectory::PreferencesFile()); });
    std::unique_ptr<engine::PreferencesStore> store;
    if (fileCommand) {
        // For a file command the future is deferred, so the store is opened here, on this thread,
        // at the moment get() is called.
        store = storeOpened.get();
        engine::PlayerPrefs::SetStore(store.get());
        const int result = backupCommand(opt);
        // The global pointer is taken back before store is destroyed by the return.
        engine::PlayerPrefs::Uninstall(store.get());
        return result;
    }
    engine::Settings settings = engine::Settings::Load(engine::DataDirectory::SettingsFile());
    // Only a pointer to this local variable is handed over, so it is set back to null at the end
    // of main, before settings goes away.
    engine::Settings::SetCurrent(&settings);
    engine::StartupProfile::Mark("settings");
    engine::Analytics::Options analyticsOptions;
    analyticsOptions.eventsFile = engine::DataDirectory::EventsFile();
    analyticsOptions.collectorUrl = settings.AnalyticsCollectorUrl();
    auto analytics = std::make_unique<engine::Analytics>(analyticsOptions);
    // Analytics stays owned by main and is uninstalled after the engine has shut down.
    engine::Analytics::Install(analytics.get());
    engine::StartupProfile::Mark("analytics");
    // No leaderboard URL in the settings: the game's own service on loopback. It starts
    // (keys made and saved on a first run, its threads, its socket) while the window opens,
    // which reads no settings; the scene's client needs its address, so it is joined first.
    leaderboard::EmbeddedLeaderboard embeddedLeaderboard;
    // The task uses embeddedLeaderboard and settings by reference, so both are declared before
    // this future. A future from std::async waits in its destructor, so even the early return
    // after a failed window lets the task finish before they are destroyed. Until the result is
    // fetched, settings should not be changed here.
    std::future<std::optional<engine::LeaderboardEndpoint>> leaderboardStarted =
        std::async(std::launch::async, [&embeddedLeaderboard, &settings] {
            return embeddedLeaderboard.Start(settings, engine::DataDirectory::Path(), content::ReplaySpheres());
        });
    if (opt.seed) engine::Random::InitState(*opt.seed);

    // One of headless and window is filled, and backend points at whichever it is. These owners
    // are declared outside the engine's block because the engine keeps working with the backend
    // until it is destroyed.
    std::unique_ptr<engine::HeadlessBackend> headless;
    std::unique_ptr<engine::ScriptedInput> windowScript;
    engine::ScriptedInput* scriptInput = nullptr;
    std::unique_ptr<desktop::DesktopBackend> window;
    auto windowMade = processStart;  // the window backend's clock starts here
    auto windowOpen = processStart;
    engine::Backend* backend = nullptr;
    if (opt.headless) {
        // The headless backend is also the scripted input, so one object serves both roles. Its
        // clock moves a fixed 1/60 s per frame: 600 frames are ten seconds of game time, however
        // fast they run.
        headless = std::make_unique<engine::HeadlessBackend>(opt.width, opt.height, 1.0 / 60.0);
        backend = headless.get();
        scriptInput = headless.get();
    } else {
        window = std::make_unique<desktop::DesktopBackend>();
        windowMade = std::chrono::steady_clock::now();
        desktop::DesktopBackend::Options wo;
        wo.width = opt.width;
        wo.height = opt.height;
        // A script speaks in the pixels of its size; a player's first window fits the screen.
        wo.fitDisplay = !opt.sizeGiven && opt.script.empty();
        wo.sound = opt.sound;
        wo.samples = opt.samples;
        std::string why;
        if (!window->Open(wo, &why)) {
            engine::Log::Error("The game window could not open: " + why);
            // The preferences and leaderboard tasks may still be running here; the destructors of
            // their futures wait for them.
            return 1;
        }
        backend = window.get();
        // A player's run rests while nothing moves; a counted run of frames keeps the pacing.
        window->SetRestWhenIdle(opt.frames < 0 && opt.script.empty());
        // Backups made from the settings lie beside the data folder, where a player finds them.
        window->SetFilesFolder(parentFolder(engine::DataDirectory::Path()));
        windowOpen = std::chrono::steady_clock::now();
        // The step is 1/200 s here against 1/60 s without a window, so a script that counts frames
        // covers less game time: 60 frames are 0.3 s here and 1 s there.
        if (!opt.script.empty()) {
            // The script's input reaches the game through the window, on the script's clock.
            windowScript = std::make_unique<engine::ScriptedInput>(opt.width, opt.height, 1.0 / 200.0);
            scriptInput = windowScript.get();
            window->AttachScriptInput(scriptInput);
        }
    }

    // get() waits for the service to finish starting. An empty result is passed on as it is.
    LeaderboardClient::UseEndpoint(leaderboardStarted.get());
    engine::StartupProfile::Mark("built-in leaderboard (joined)");
    // From here on the store belongs to main. get() may be called only once, and it would throw
    // again here anything thrown while the file was being opened.
    store = storeOpened.get();
    engine::PlayerPrefs::SetStore(store.get());
    engine::StartupProfile::Mark("preferences (joined)");

    int status = 0;
    {
        // The engine and the scene live in this block, so they are gone before the analytics,
        // preferences and settings are taken down below it.
        engine::Engine eng(*backend);
        content::GameSceneOptions so;
        so.startLevel = opt.sphere;
        // --scramble alone starts the level the menu proposes. Together with --sphere the chosen
        // level wins, so "--sphere two --scramble 5" leaves this false.
        so.startProposedLevel = !opt.sphere && opt.scrambleGiven;
        so.scrambleTurns = opt.scramble;
        // An ad lands on whichever frame its thread is ready: a script would play differently.
        so.ads = opt.ads && opt.script.empty();
        so.developerKeys = opt.developer || !opt.script.empty();
        so.systemReducesMotion = backend->PrefersReducedMotion();
        // Without a window there is no backend to ask, so the music is left on; the test for null
        // must come first.
        so.music = !window || window->soundOn();
        // On a two-core machine the composing would take a core from the first frame.
        so.soundsAfterFirstFrame = window != nullptr;
        so.contentOnFirstNeed = true;
        // The cast goes through 32 bits first, so that a negative seed is not widened with its
        // sign: -1 becomes 4294967295 and not the largest 64-bit number.
        if (opt.seed) so.scrambleSeed = static_cast<uint64_t>(static_cast<uint32_t>(*opt.seed));
        FPSDisplay::Shown = opt.fps;
        content::GameScene game = content::BuildGameScene(eng.scene(), so);
        // A scripted run must not depend on how fast the sounds are made.
        if (opt.headless || !opt.script.empty()) game.soundLoader->Finish();
        const auto sceneBuilt = std::chrono::steady_clock::now();
        engine::StartupProfile::Mark("scene built");
        if (opt.uncapped) {
            if (window) window->SetAlwaysDraw(true);
            eng.Frame();  // the scene sets its pacing in its first frame; measuring overrides it
            eng.pacing().targetFrameRate = -1;
        }

        if (opt.profile && window) window->renderer()->SetProfiling(true);
        if (opt.bench && window) window->RecordFrameTimes(true);
        const auto loopStart = std::chrono::steady_clock::now();
        // Taken after the extra frame that --uncapped runs, so the numbers printed for the drawn
        // frames start after it.
        const long long framesBefore = engine::Time::frameCount();
        if (!opt.script.empty()) {
            engine::ScriptRunner runner(eng, *scriptInput, std::cout, std::cerr);
            if (window) {
                desktop::DesktopBackend* w = window.get();
                // The runner's screenshots go through the window, so the handlers are set only
                // when there is one. The window pointer is copied into them and stays valid
                // because the window outlives the runner.
                runner.SetScreenshotHandlers([w](const std::string& path) { w->RequestScreenshot(path); },
                                             [w] { return w->lastScreenshotOk(); });
            }
            // A failed script sets the exit code but does not stop the run: counted frames, the
            // screenshot and the figures still follow.
            if (!runner.RunFile(opt.script)) status = 1;
        }
        if (opt.frames >= 0) {
            // Runs after the script, if there is one. A quit from the game or a signal ends the
            // count early.
            for (long long i = 0; i < opt.frames && !eng.quitRequested() && !quitSignal; ++i) eng.Frame();
        }
        if (opt.script.empty() && opt.frames < 0) {
            while (!eng.quitRequested() && !quitSignal) eng.Frame();
        }
        if (!opt.screenshot.empty() && window) {
            // The request is served by the next frame, so one more is run before the result is
            // read.
            window->RequestScreenshot(opt.screenshot);
            eng.Frame();
            if (!window->lastScreenshotOk()) status = 1;
        }
        const auto loopEnd = std::chrono::steady_clock::now();
        // Read before the idle run, so that run does not affect it. A negative value means there
        // is no figure, and the line is then left out.
        const double anonymous = engine::process::AnonymousMegabytes();
        // Stays at -1 when nothing was measured, which also keeps the idle line from being
        // printed, for example in a headless run.
        double idleShare = -1.0;
        if (opt.idleSeconds > 0.0 && window) {
            // On the wall clock and the game's own pacing, as a player leaves it standing.
            if (scriptInput) window->AttachScriptInput(nullptr);
            // Undoes what --uncapped, a script or --frames set earlier: those keep the window
            // drawing or keep it from resting, and the share would then not be that of a game left
            // standing.
            window->SetAlwaysDraw(false);
            window->SetRestWhenIdle(true);
            eng.pacing().targetFrameRate = 200;
            const auto idleStart = std::chrono::steady_clock::now();
            const double cpuStart = engine::process::CpuSeconds();
            double wall = 0.0;
            while (!eng.quitRequested() && !quitSignal && wall < opt.idleSeconds) {
                eng.Frame();
                wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
            }
            // Divides by the time that really passed, not the time asked for, because the last
            // frame can run past the end. Half a second of processor time over 10 s gives 0.05 of
            // a core.
            idleShare = wall > 0 ? (engine::process::CpuSeconds() - cpuStart) / wall : 0.0;
        }

        if (opt.bench && window) {
            // The window's clock starts at windowMade, so the time before that is added: 40 ms
            // plus a first frame at 0.210 s gives 250 ms after the start.
            double firstFrameMs = std::chrono::duration<double, std::milli>(windowMade - processStart).count() +
                                  window->firstFrameShownAt() * 1000.0;
            long long frames = engine::Time::frameCount() - framesBefore;
            double seconds = std::chrono::duration<double>(loopEnd - loopStart).count();
            std::printf("renderer: %s\n", window->rendererName().c_str());
            std::printf("screen: %dx%d pixels, %d sample%s per pixel\n", window->ScreenWidth(), window->ScreenHeight(),
                        window->samples(), window->samples() == 1 ? "" : "s");
            auto ms = [&](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
            // The parts in brackets leave out the time before the window backend was made, so they
            // add up to less than the total. The last one is the total less the moment the scene
            // was ready.
            std::printf("first frame shown: %.1f ms after start (window %.1f ms, scene %.1f ms, first frame %.1f ms)\n",
                        firstFrameMs, ms(windowMade, windowOpen), ms(windowOpen, sceneBuilt),
                        firstFrameMs - ms(processStart, sceneBuilt));
            std::printf("frames: %lld in %.2f s = %.1f frames per second\n", frames, seconds,
                        seconds > 0 ? frames / seconds : 0.0);
            std::printf("frame time: %.3f ms on average, %.3f ms of it drawing and updating\n",
                        frames > 0 ? seconds * 1000.0 / frames : 0.0,
                        window->framesPresented() > 0 ? window->busySeconds() * 1000.0 / window->framesPresented() : 0.0);
            std::printf("frames drawn: %lld of %lld;", window->framesDrawn(), engine::Time::frameCount());
            // Each run is a first and a last frame number, shifted so that counting begins after
            // start-up. A run of one frame uses the shorter format, and printf ignores the
            // argument left over.
            for (auto [first, last] : window->drawnRuns())
                std::printf(first == last ? " %lld" : " %lld-%lld", first - framesBefore, last - framesBefore);
            std::printf(" (counted from the first frame after start-up)\n");
            const double screen = static_cast<double>(window->ScreenWidth()) * window->ScreenHeight();
            // Shown in screens so that window sizes can be compared: at 720x1280 a screen is
            // 921600 pixels, so 4608000 drawn pixels print as 5.0.
            std::printf("pixels drawn: %.1f screens' worth in %lld drawn frames\n",
                        screen > 0 ? static_cast<double>(window->pixelsDrawn()) / screen : 0.0, window->framesDrawn());
            std::printf("peak resident memory: %.1f MB\n", peakResidentMegabytes());
            if (anonymous >= 0) std::printf("private anonymous memory: %.1f MB\n", anonymous);
            const std::vector<float>& times = window->frameTimes();
            if (!times.empty()) {
                // A copy is sorted because the window's own list is only lent as a const
                // reference. The test for an empty list matters: back() and the index below need
                // at least one entry.
                std::vector<float> sorted = times;
                std::sort(sorted.begin(), sorted.end());
                // Picks the entry at that share of the sorted list: with 200 frames, 0.5 takes
                // index 100 and 0.95 takes index 190. The min keeps the index inside the list
                // should the product reach its size.
                auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
                std::printf("frame time percentiles: p50 %.3f ms, p95 %.3f ms, max %.3f ms over %zu frames\n", at(0.5),
                            at(0.95), sorted.back(), sorted.size());
            }
        }
        if (opt.bench || opt.profile) engine::StartupProfile::Print(stdout);
        if (idleShare >= 0)
            std::printf("idle: %.4f of a core over %.1f s (%lld frames drawn in all, %lld of them shown only where they changed)\n",
                        idleShare, opt.idleSeconds, window->framesDrawn(), window->framesShownInPart());
        if (opt.profile && window) window->renderer()->profile().Print(stdout);
        // Shut down while the backend, the preferences store, the settings and the analytics are
        // still in place, since the game is saved on the way out.
        eng.Shutdown();
    }
    // The shared pointers are cleared before the objects they point to are destroyed at the end of
    // main.
    engine::Analytics::Install(nullptr);
    engine::PlayerPrefs::Uninstall(store.get());
    engine::Settings::SetCurrent(nullptr);
    return status;
}
