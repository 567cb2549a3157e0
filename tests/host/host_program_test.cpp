// Runs of the host program itself: flags, the data folder lock, recording and replaying, the
// settings file, the exit statuses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "data_folder.h"
#include "file_faults.h"
#include "host_run.h"
#include "http_test_server.h"
#include "launch_options.h"
#include "temp_folder.h"

namespace host {
namespace {

TEST(HostProgram, HelpPrintsTheUsageAndSucceeds) {
    HostRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("usage: torvanelle"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  --record FILE"), std::string::npos) << run.output;
}

TEST(HostProgram, BadFlagsPrintTheUsageAndExitWithTwo) {
    // The inner quotes are for the shell, so the program receives " 1" as one argument with its
    // leading space. That space, the plus sign and a --frames with no value after it must all be
    // refused, not read leniently.
    for (const char* args : {"--bogus", "--frame-size 1x16384", "--frame-size 2x16384",
                             "--frames +5", "--seed ' 1'", "--headless --frames"}) {
        HostRun run = runHost(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find("usage: torvanelle"), std::string::npos) << args;
    }
}

TEST(HostProgram, ReportsTheFoldersItUsesAndWhy) {
    TempFolder temp;
    HostRun byFlag = runHost("--headless --frames 1 --data-dir '" + temp.file("a") + "'");
    ASSERT_EQ(byFlag.status, 0) << byFlag.output;
    // The reason in brackets is matched together with the path, so a right folder reported for the
    // wrong reason fails too.
    EXPECT_NE(byFlag.output.find("data folder " + temp.file("a") + " (flag --data-dir)"),
              std::string::npos)
        << byFlag.output;
    EXPECT_NE(byFlag.output.find("resource folder"), std::string::npos);

    // The second argument goes in front of the command in the shell, so the assignment holds for
    // this one run and leaves the test's own environment alone.
    HostRun byVariable =
        runHost("--headless --frames 1", "TORVANELLE_WRITABLE_DIR='" + temp.file("b") + "'");
    ASSERT_EQ(byVariable.status, 0) << byVariable.output;
    EXPECT_NE(byVariable.output.find("data folder " + temp.file("b") +
                                     " (environment variable TORVANELLE_WRITABLE_DIR)"),
              std::string::npos)
        << byVariable.output;
}

TEST(HostProgram, SecondInstanceOnTheSameDataFolderIsRefused) {
    TempFolder temp;
    std::unique_ptr<DataFolderLock> first;
    std::string detail;
    // The test process itself is the holder. The host therefore meets a real lock from another
    // process, and the pid it must name is simply getpid().
    ASSERT_EQ(DataFolderLock::acquire(temp.path(), first, detail), DataFolderLock::Result::Locked);

    HostRun second = runHost("--headless --frames 1 --data-dir '" + temp.path() + "'");
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.output.find("is in use by process " + std::to_string(::getpid())),
              std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("torvanelle_app_init"), std::string::npos)
        << "the second instance must stop before the game starts";

    // The same folder must work once the lock is gone, which shows that the refusal came from the
    // live holder and not from a file left in the folder.
    first.reset();
    HostRun after = runHost("--headless --frames 1 --data-dir '" + temp.path() + "'");
    EXPECT_EQ(after.status, 0) << after.output;
}

TEST(HostProgram, UnwritableDataFolderIsSaidOnceAndPlayGoesOn) {
    TempFolder temp;
    // With a plain file as its parent, the data folder cannot be made by any user. The run still
    // ends with 0, unlike one whose lock file exists but cannot be taken.
    writeWhole(temp.file("plain-file"), "not a folder");
    HostRun run =
        runHost("--headless --frames 1 --data-dir '" + temp.file("plain-file/data") + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    size_t first = run.output.find("is not writable");
    ASSERT_NE(first, std::string::npos) << run.output;
    // The search resumes one character after the first match, so any further hit is a repeated
    // message.
    EXPECT_EQ(run.output.find("is not writable", first + 1), std::string::npos) << run.output;
}

// Two touches at once and the back key, recorded and played again from the recording.
TEST(HostProgram, RecordedSessionReplaysTheSame) {
    TempFolder temp;
    // Each line is a frame, an action and, for touches, a position with an optional pointer
    // number. The first touch of frame 200 spells out pointer 0, and the back key comes both as
    // one bare event and as a separate press and release.
    writeWhole(temp.file("session.txt"),
               "100 down 320 480\n101 up 320 480\n"
               "200 down 100.25 300 0\n200 down 500 300.5 1\n210 move 110 310\n"
               "220 up 110 310\n221 up 500 300.5 1\n250 key back\n"
               "260 key back press\n262 key back release\n");
    // Both runs share the seed and the frame count but get separate data folders; otherwise the
    // replay would start from the store that the first run saved.
    const std::string common = "--headless --frames 300 --seed 7 ";
    HostRun original = runHost(common + "--input '" + temp.file("session.txt") + "' --record '" +
                               temp.file("recorded.txt") + "' --data-dir '" + temp.file("d1") +
                               "' --screenshot '" + temp.file("a.png") + "'");
    ASSERT_EQ(original.status, 0) << original.output;
    const std::string recorded = readWhole(temp.file("recorded.txt"));
    // The recorder writes its own spelling: "300 0" in the session comes back as "300", because
    // pointer 0 is left out, while pointer 1 and the fractions are kept.
    EXPECT_NE(recorded.find("\n200 down 100.25 300\n200 down 500 300.5 1\n"), std::string::npos)
        << recorded;
    // The bare event must not turn into a press and a release, or the replay would feed the game
    // something else.
    EXPECT_NE(recorded.find("\n250 key back\n260 key back press\n262 key back release\n"),
              std::string::npos)
        << recorded;

    HostRun replay = runHost(common + "--input '" + temp.file("recorded.txt") + "' --record '" +
                             temp.file("again.txt") + "' --data-dir '" + temp.file("d2") +
                             "' --screenshot '" + temp.file("b.png") + "'");
    ASSERT_EQ(replay.status, 0) << replay.output;
    // Recording the replay must give back the text it was played from, so a recording can be
    // recorded again without drifting.
    EXPECT_EQ(readWhole(temp.file("again.txt")), recorded);
    const std::string picture = readWhole(temp.file("a.png"));
    // Two empty reads would compare equal, so the first picture has to have content before the
    // comparison means anything.
    ASSERT_FALSE(picture.empty());
    // Comparing inside EXPECT_TRUE prints only the message on a mismatch; EXPECT_EQ would print
    // the bytes of both pictures.
    EXPECT_TRUE(picture == readWhole(temp.file("b.png"))) << "final screenshots differ";
    EXPECT_EQ(readWhole(temp.file("d1/store.txt")), readWhole(temp.file("d2/store.txt")));
}

// The frame clock's start goes into the recording; its replay starts from there, so the time the
// daily gift saves is the same. Without the line the replay starts from the headless default.
TEST(HostProgram, ARecordingNamesItsClockStartAndItsReplayStartsThere) {
    TempFolder temp;
    // The gift button, once the first visit's opening has ended: the gift saves the time.
    writeWhole(temp.file("gift.txt"), "600 down 560 160\n602 up 560 160\n");
    const std::string common = "--headless --frames 700 --seed 7 ";
    // Only this run gets --start-time. The replay below is started without it, so the recording is
    // the only place it can learn the value from.
    HostRun original =
        runHost(common + "--start-time 1234567890 --input '" + temp.file("gift.txt") +
                "' --record '" + temp.file("rec.txt") + "' --data-dir '" + temp.file("d1") + "'");
    ASSERT_EQ(original.status, 0) << original.output;
    EXPECT_NE(original.output.find("clock: frames from 1234567890 (flag --start-time)"),
              std::string::npos)
        << original.output;
    const std::string recorded = readWhole(temp.file("rec.txt"));
    // The newlines on both sides pin the clock line as a whole line directly before the first
    // event.
    EXPECT_NE(recorded.find("\n# start-time 1234567890\n600 down 560 160\n"), std::string::npos)
        << recorded;

    HostRun replay = runHost(common + "--input '" + temp.file("rec.txt") + "' --data-dir '" +
                             temp.file("d2") + "'");
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find("clock: frames from 1234567890 (named by "), std::string::npos)
        << replay.output;
    const std::string store = readWhole(temp.file("d1/store.txt"));
    // The stores compared next say something about the clock only if the gift was really taken and
    // its time saved, so the key is looked for first.
    EXPECT_NE(store.find("\"KEY_SAVE_TIME\""), std::string::npos) << store;
    EXPECT_EQ(readWhole(temp.file("d2/store.txt")), store);

    std::string bare = recorded;
    // The erased length includes the newline, so the whole line goes and the events after it stay
    // untouched.
    bare.erase(bare.find("# start-time"), std::string("# start-time 1234567890\n").size());
    writeWhole(temp.file("bare.txt"), bare);
    HostRun fromDefault = runHost(common + "--input '" + temp.file("bare.txt") + "' --data-dir '" +
                                  temp.file("d3") + "'");
    ASSERT_EQ(fromDefault.status, 0) << fromDefault.output;
    EXPECT_NE(fromDefault.output.find("clock: frames from 1767225600 (default)"), std::string::npos)
        << fromDefault.output;
    // Events, seed and frame count are the same and only the clock's start differs. The store must
    // differ too, which shows that the match between d1 and d2 came from the recorded start.
    EXPECT_NE(readWhole(temp.file("d3/store.txt")), store);
}

// One replay that meets every timed answer of the simulated Java side (a share, two alerts, a
// rewarded video), played at full speed and with a sleep in every frame: each answer lands in
// the same frame, so the saved store and the last picture are the same bytes.
TEST(HostProgram, TimedAnswersReplayToTheSameBytesAtAnySpeed) {
    TempFolder temp;
    const std::string common = "--headless --frames 4600 --seed 7 --language ja --input '" +
                               std::string(TORVANELLE_TEST_FIXTURES) +
                               "/host/timed_answers_session.txt' ";
    HostRun fast = runHost(common + "--data-dir '" + temp.file("fast") + "' --screenshot '" +
                           temp.file("fast.png") + "'");
    ASSERT_EQ(fast.status, 0) << fast.output;
    // Apart from the output paths, --frame-delay is the only difference. An answer timed by the
    // wall clock would land in another frame here and change the store or the picture.
    HostRun slow = runHost(common + "--frame-delay 2 --data-dir '" + temp.file("slow") +
                           "' --screenshot '" + temp.file("slow.png") + "'");
    ASSERT_EQ(slow.status, 0) << slow.output;
    // Two runs that both missed the timed answers would also match, so each answer must have left
    // its line in both logs.
    for (const char* line :
         {"Share written to", "Alert: ", "Playing a adfurikun video", "Ads Video Started.",
          "Ads Video Completed.", "Ads Video Closed.", "videoIsReady"}) {
        EXPECT_NE(fast.output.find(line), std::string::npos) << line << "\n" << fast.output;
        EXPECT_NE(slow.output.find(line), std::string::npos) << line << "\n" << slow.output;
    }
    const std::string store = readWhole(temp.file("fast/store.txt"));
    // An empty store on both sides would pass the comparison below without proving anything.
    ASSERT_FALSE(store.empty());
    EXPECT_TRUE(store == readWhole(temp.file("slow/store.txt"))) << "saved stores differ";
    const std::string picture = readWhole(temp.file("fast.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_TRUE(picture == readWhole(temp.file("slow.png"))) << "final screenshots differ";
}

TEST(HostProgram, SettingsFilePointsTheBackendLoginAtALocalServer) {
    TempFolder temp;
    HttpTestServer server;
    // The route has to exist before the host starts, since the login request arrives while runHost
    // is still running.
    server.route("/vorma/post/post_android.php", {200, {}, "{}"});
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    // The order of the lines matters because the messages below name them by number: 1 is the
    // comment, 2 the host, 3 the credentials, 4 the line without "=" and 5 the unknown key.
    writeWhole(temp.file("settings.conf"),
               "# a tester's settings\n"
               "service.backend_host = " +
                   host +
                   "\n"
                   "service.backend_credentials = tester:SeCrEt-123\n"
                   "service.backend_credentials tester:NoEquals-456\n"
                   "service.no_such_key = Hidden-789\n");
    HostRun run = runHost("--headless --frames 120 --data-dir '" + temp.file("d") + "'",
                          "TORVANELLE_SETTINGS='" + temp.file("settings.conf") + "'");
    ASSERT_EQ(run.status, 0) << run.output;

    bool loginSeen = false;
    // Other requests may reach the server too, so the login is searched for by target and method
    // instead of being expected first.
    for (const auto& request : server.received())
        if (request.target == "/vorma/post/post_android.php" && request.method == "POST")
            loginSeen = true;
    EXPECT_TRUE(loginSeen) << run.output;
    EXPECT_NE(run.output.find("(environment variable TORVANELLE_SETTINGS)"), std::string::npos);
    EXPECT_NE(run.output.find("settings.conf line 4 is not a \"key = value\" line; skipped"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("settings.conf line 5: unknown key \"service.no_such_key\""),
              std::string::npos)
        << run.output;
    // One value was accepted, one sat on a malformed line and one belonged to an unknown key. None
    // may show up in the output, so a complaint may name the line or the key but not what was
    // assigned.
    for (const char* secret : {"SeCrEt-123", "NoEquals-456", "Hidden-789"})
        EXPECT_EQ(run.output.find(secret), std::string::npos) << secret << " was logged";
}

TEST(HostProgram, UnreadableSettingsFileStopsTheStart) {
    TempFolder temp;
    HostRun run = runHost("--headless --frames 1 --data-dir '" + temp.file("d") + "' --settings '" +
                          temp.file("missing.conf") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("Cannot read the settings file"), std::string::npos) << run.output;
}

// However far the start got, the run ends the same way: the frame log is written, and the last
// frame's picture only when the game ran.
TEST(HostProgram, EveryWayARunEndsWritesItsOutputs) {
    struct Case {
        const char* name;
        const char* extra;  // flags beyond the data folder and the outputs; @ is the temp folder
        // When set, the test process takes the lock on the data folder before the host starts.
        bool holdDataFolder;
        int status;
        bool screenshot;
    };
    const Case cases[] = {
        {"ran", "--frames 2", false, 0, true},
        {"record file cannot be made", "--frames 2 --record '@/no/such/r.txt'", false, 2, false},
        {"settings file missing", "--frames 2 --settings '@/missing.conf'", false, 2, false},
        {"data folder busy", "--frames 2", true, 3, false},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        std::string extra = c.extra;
        // One replacement is enough here, since no row has more than one @.
        if (size_t at = extra.find('@'); at != std::string::npos) extra.replace(at, 1, temp.path());
        // Declared in the loop body so that the lock covers the whole run. Locals are destroyed in
        // reverse order, so it is released before the temp folder goes.
        std::unique_ptr<DataFolderLock> held;
        std::string detail;
        if (c.holdDataFolder) {
            ASSERT_EQ(DataFolderLock::acquire(temp.file("d"), held, detail),
                      DataFolderLock::Result::Locked);
        }
        HostRun run =
            runHost("--headless " + extra + " --data-dir '" + temp.file("d") + "' --screenshot '" +
                    temp.file("last.png") + "' --frame-times '" + temp.file("frames.txt") + "'");
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        // rfind with position 0 can match only at the very start, so this asks whether the file
        // begins with that header. It must do so even when the run stopped with status 2 or 3.
        EXPECT_EQ(readWhole(temp.file("frames.txt")).rfind("# battle frames", 0), 0u) << c.name;
        EXPECT_EQ(std::filesystem::exists(temp.file("last.png")), c.screenshot) << c.name;
    }
}

// Every exit status the help documents, each from a run that ends with it.
TEST(HostProgram, EveryDocumentedExitStatus) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> make;  // files the run meets
        std::string flags;                            // @ is the temp folder
        std::string environment;
        int status;
        const char* said;  // a line the run must log
        bool holdDataFolder = false;
    };
    // The table is built once, before any temp folder exists, so paths are written with @ and
    // filled in for each case.
    const std::string headless = "--headless --frames 2 --data-dir '@/d' ";
    auto nothing = [](const TempFolder&) {};
    // The no-display row leaves out --headless and removes the display variables. /dev/full can be
    // opened but fails each write with "No space left on device", so the last three rows pass the
    // start and end with kExitOutputFailed, while a path refused at the start gives kExitBadStart.
    const Case cases[] = {
        {"done", nothing, headless, "", kExitOk, "software renderer"},
        {"no display", nothing, "--frames 2 --data-dir '@/d'",
         "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", kExitFailed,
         "run with --headless"},
        {"no resource pack",
         [](const TempFolder& t) { std::filesystem::create_directory(t.file("empty")); }, headless,
         "TORVANELLE_RESOURCES='@/empty'", kExitFailed,
         "no resource pack (a folder holding manifest.json); tried "},
        {"a bad flag", nothing, "--frames=many", "", kExitBadStart, "usage: torvanelle"},
        {"an unreadable settings file", nothing, headless + "--settings '@/none.conf'", "",
         kExitBadStart, "Cannot read the settings file"},
        {"a missing input file", nothing, headless + "--input '@/none.txt'", "", kExitBadStart,
         "cannot read input file "},
        {"an input file without end", nothing, headless + "--input /dev/zero", "", kExitBadStart,
         "cannot read input file /dev/zero (not a regular file)"},
        {"an input file that is a folder",
         [](const TempFolder& t) { std::filesystem::create_directory(t.file("in")); },
         headless + "--input '@/in'", "", kExitBadStart, "cannot read input file "},
        {"a record file behind a link",
         [](const TempFolder& t) {
             // Known text behind the link shows afterwards whether the refused run wrote through
             // it.
             writeWhole(t.file("target"), "keep me");
             std::filesystem::create_symlink(t.file("target"), t.file("r.txt"));
         },
         headless + "--record '@/r.txt'", "", kExitBadStart,
         "(it is a symbolic link, which is not followed)"},
        {"a record file that is a FIFO",
         [](const TempFolder& t) { ::mkfifo(t.file("r.txt").c_str(), 0644); },
         headless + "--record '@/r.txt'", "", kExitBadStart, "(it is a FIFO)"},
        {"a record file that is a folder",
         [](const TempFolder& t) { std::filesystem::create_directory(t.file("r.txt")); },
         headless + "--record '@/r.txt'", "", kExitBadStart, "(it is a folder)"},
        {"the data folder in use", nothing, headless, "", kExitDataFolderBusy, "is in use by",
         true},
        {"a lock file that is a folder",
         [](const TempFolder& t) {
             // One call makes both the data folder and a folder with the lock file's name inside
             // it.
             std::filesystem::create_directories(t.file("d/") + kLockFileName);
         },
         headless, "", kExitDataFolderBusy, "torvanelle.lock is a folder"},
        {"a screenshot to a full disk", nothing, headless + "--screenshot /dev/full", "",
         kExitOutputFailed, "screenshot /dev/full failed (write failed: No space left on device)"},
        {"frame times to a full disk", nothing, headless + "--frame-times /dev/full", "",
         kExitOutputFailed, "cannot write frame times to /dev/full (write failed: No space"},
        {"a recording to a full disk", nothing, headless + "--record /dev/full", "",
         kExitOutputFailed, "the record file /dev/full could not be written (write failed: No "},
    };
    const std::string usage = launchUsage();
    for (const Case& c : cases) {
        // Adds the case name to each failure reported during this pass, which is why the
        // expectations below do not print it.
        SCOPED_TRACE(c.name);
        // The number must stand as a row of its own: a status of 2 is searched for as a line
        // start, two spaces, "2" and two more spaces, so a 2 elsewhere in the help does not count.
        EXPECT_NE(usage.find("\n  " + std::to_string(c.status) + "  "), std::string::npos)
            << "status " << c.status << " is not in --help";
        TempFolder temp;
        c.make(temp);
        // Takes its text by value, so the table row keeps its @ signs. It replaces every one,
        // because flags can hold two: the data folder and an output or input path.
        auto here = [&](std::string text) {
            for (size_t at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, temp.path());
            return text;
        };
        std::unique_ptr<DataFolderLock> held;
        std::string detail;
        if (c.holdDataFolder) {
            // This is the same folder that the flags name as @/d, so the host runs into this lock.
            ASSERT_EQ(DataFolderLock::acquire(temp.file("d"), held, detail),
                      DataFolderLock::Result::Locked);
        }
        HostRun run = runHost(here(c.flags), here(c.environment));
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // Only the case with the link creates "target"; for the others there is nothing to
        // compare.
        if (std::filesystem::exists(temp.file("target"))) {
            EXPECT_EQ(readWhole(temp.file("target")), "keep me");
        }
    }
}

// Info and above by default; the flags, then $TORVANELLE_LOG, ask for more or less.
TEST(HostProgram, LogLevelFromTheFlagsThenTheVariable) {
    struct Case {
        const char* flags;
        const char* environment;
        bool debug, info;
        const char* said;
    };
    // The warn row shows the order: the flag wins over a variable asking for debug, so neither
    // debug nor info lines appear. Its empty `said` is found in any output and so checks nothing.
    // "Verbose" shows that capitals are accepted, and an unknown word falls back to info with a
    // warning.
    const Case cases[] = {
        {"", "", false, true, "I/main: data folder"},
        {"-v", "", true, true, "D/main: torvanelle_app_init"},
        {"--log-level=debug", "", true, true, "D/main: torvanelle_app_init"},
        {"", "TORVANELLE_LOG=debug", true, true, "D/main: torvanelle_app_init"},
        {"", "TORVANELLE_LOG=Verbose", true, true, "D/main: torvanelle_app_init"},
        {"--log-level warn", "TORVANELLE_LOG=debug", false, false, ""},
        {"", "TORVANELLE_LOG=loud", false, true,
         "W/main: TORVANELLE_LOG is verbose, debug, info, warn or error; info used"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        // env first removes a level inherited from whoever runs the tests, then applies the row's
        // own assignment, so a row without one really runs with the variable unset.
        HostRun run =
            runHost("--headless --frames 2 --data-dir '" + temp.file("d") + "' " + c.flags,
                    std::string("env -u TORVANELLE_LOG ") + c.environment);
        ASSERT_EQ(run.status, 0) << c.flags << c.environment << "\n" << run.output;
        // The newline ties the match to the start of a log line, so "D/" inside a path is not
        // taken for a debug message.
        EXPECT_EQ(run.output.find("\nD/") != std::string::npos, c.debug)
            << c.flags << c.environment;
        EXPECT_EQ(run.output.find("I/main: data folder") != std::string::npos, c.info)
            << c.flags << c.environment;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.flags << c.environment;
        EXPECT_EQ(run.output.find("loud"), std::string::npos) << "a bad value is not repeated";
    }
}

// The desktop's first preferred language the game speaks, unless --language says otherwise.
TEST(HostProgram, LanguageFromTheLocaleUnlessTheFlagSays) {
    struct Case {
        const char* flags;
        const char* environment;
        // An empty text turns the check around: the log must then hold no language line at all.
        const char* said;  // "" when no language line is due
        const char* language;
    };
    // In the third row LANG and the first entry of LANGUAGE are French, which the game does not
    // speak, so the next entry, ja, is taken. With no usable entry, as for de_DE or C, the result
    // is en and the reason is "default" instead of "locale".
    const Case cases[] = {
        {"", "LANG=ja_JP.UTF-8", "language ja (locale)", "ja"},
        {"", "LANG=en_GB.UTF-8", "language en (locale)", "en"},
        {"", "LANG=fr_FR.UTF-8 LANGUAGE=fr:ja", "language ja (locale)", "ja"},
        {"", "LANG=C.UTF-8", "language en (default)", "en"},
        {"", "LANG=de_DE.UTF-8", "language en (default)", "en"},
        {"--language en", "LANG=ja_JP.UTF-8", "", "en"},
        {"--language=ja", "LANG=en_US.UTF-8", "", "ja"},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        // These three variables take precedence over LANG in the usual locale lookup. One
        // inherited from the tester's desktop would decide the result in place of the row's LANG.
        HostRun run =
            runHost("--headless --frames 2 --data-dir '" + temp.file("d") + "' " + c.flags,
                    std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES ") + c.environment);
        ASSERT_EQ(run.status, 0) << c.environment << "\n" << run.output;
        if (*c.said) {
            EXPECT_NE(run.output.find("I/main: " + std::string(c.said)), std::string::npos)
                << c.environment << "\n"
                << run.output;
        } else {
            EXPECT_EQ(run.output.find("I/main: language"), std::string::npos) << c.environment;
        }
        // Checks the language in use and not just the message about it. The & on each side makes
        // the match cover the whole value.
        EXPECT_NE(run.output.find("&lang=" + std::string(c.language) + "&"), std::string::npos)
            << c.flags << c.environment << "\n"
            << run.output;
    }
}

// A lock file that cannot be taken stops the start before the game runs: nothing is saved
// into a folder another torvanelle could be saving into.
TEST(HostProgram, LockThatCannotBeTakenStopsTheStartAndSavesNothing) {
    struct Case {
        const char* name;
        // Receives only the lock path, so a case that needs another file puts it next to the lock,
        // under the lock's name plus ".target".
        std::function<void(const std::string& lock)> make;
        const char* reason;
        bool permissionsOnly = false;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& lock) { std::filesystem::create_directory(lock); },
         "torvanelle.lock is a folder"},
        {"a symbolic link",
         [](const std::string& lock) {
             // A link may be made before its target exists. The text is then written to the
             // target's own path, so the setup does not depend on following the link.
             std::filesystem::create_symlink(lock + ".target", lock);
             writeWhole(lock + ".target", "4242\n");
         },
         "torvanelle.lock is a symbolic link, which is not followed"},
        {"a FIFO", [](const std::string& lock) { ::mkfifo(lock.c_str(), 0644); },
         "torvanelle.lock is a FIFO"},
        {"a file this user may not write",
         [](const std::string& lock) {
             writeWhole(lock, "4242\n");
             ::chmod(lock.c_str(), 0444);
         },
         "torvanelle.lock cannot be opened: Permission denied", true},
    };
    for (const Case& c : cases) {
        if (c.permissionsOnly && runningAsRoot()) {
            std::printf(
                "[ skipped  ] %s: root writes whatever the permissions say (the socket in "
                "DataFolderLock.SocketAsTheLockFileIsRefused stands in)\n",
                c.name);
            continue;
        }
        TempFolder temp;
        std::filesystem::create_directory(temp.file("d"));
        const std::string lock = temp.file("d/") + kLockFileName;
        c.make(lock);
        HostRun run = runHost("--headless --frames 120 --data-dir '" + temp.file("d") + "'");
        // A lock that cannot be taken ends with the same status as a folder in use; only the
        // message tells them apart, "cannot be locked" here against "is in use by".
        EXPECT_EQ(run.status, kExitDataFolderBusy) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find("the data folder " + temp.file("d") +
                                  " cannot be locked: " + temp.file("d/") + c.reason),
                  std::string::npos)
            << c.name << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("torvanelle_app_init"), std::string::npos) << c.name;
        // Runs that get as far as playing save their state in store.txt in the data folder, so its
        // absence shows that nothing was saved.
        EXPECT_FALSE(std::filesystem::exists(temp.file("d/store.txt"))) << c.name;
        // Only the link case has this file; its text must be just as the setup wrote it.
        if (std::filesystem::exists(lock + ".target")) {
            EXPECT_EQ(readWhole(lock + ".target"), "4242\n") << c.name;
        }
    }
}

// The system lets go of the lock when the holder dies, however it dies; until then a second
// torvanelle is refused, also when the holder could not write its process id (a full disk).
TEST(HostProgram, KilledHolderLetsGoOfTheDataFolder) {
    struct Case {
        const char* name;
        // 0 makes writes to regular files fail, so the holder gets its lock but cannot leave its
        // pid; -1 goes with the holder that is expected to write it.
        long fileSizeLimit;
        bool pidWritten;
    };
    for (const Case& c : {Case{"a holder", -1, true}, Case{"a holder on a full disk", 0, false}}) {
        TempFolder temp;
        const std::string data = temp.file("d");
        // The frame count is far more than the test will wait for, so the holder is still running
        // when the second host starts and ends only through kill(). The arguments are separate
        // list entries, so the path needs no shell quotes.
        HostProcess holder({"--headless", "--frames", "100000000", "--data-dir", data},
                           c.fileSizeLimit);
        // The second run must not race the holder to the lock, so the test first waits until the
        // holder has logged its renderer.
        ASSERT_TRUE(holder.waitFor("software renderer")) << c.name << "\n" << holder.output();
        // Comparing two truth values checks both directions: the complaint must be absent when the
        // pid was written and present when it was not.
        EXPECT_EQ(holder.output().find("is locked, but cannot write") == std::string::npos,
                  c.pidWritten)
            << c.name << "\n"
            << holder.output();

        HostRun second = runHost("--headless --frames 1 --data-dir '" + data + "'");
        EXPECT_EQ(second.status, kExitDataFolderBusy) << c.name;
        // The holder's pid can be named only if it reached the lock file. The colon added in the
        // search below ends the number, so a longer pid that starts with the same digits does not
        // match.
        const std::string holderName =
            c.pidWritten ? "process " + std::to_string(holder.pid()) : "another process";
        EXPECT_NE(second.output.find("is in use by " + holderName + ":"), std::string::npos)
            << c.name << "\n"
            << second.output;

        // The test removes nothing from the folder after the kill, so whatever the holder left
        // there must not be mistaken for a live lock.
        holder.kill();
        HostRun after = runHost("--headless --frames 1 --data-dir '" + data + "'");
        EXPECT_EQ(after.status, kExitOk) << c.name << "\n" << after.output;
    }
}

// A recording cut short by a full disk ends at a whole line, still replays, and the run says
// so and fails.
TEST(HostProgram, RecordingToAFullDiskKeepsWholeLinesAndFails) {
    TempFolder temp;
    std::string session;
    // Frames 10 to 398 in steps of 2 give 195 pairs of lines, 8490 bytes in all. That is more than
    // twice the 4096 allowed below, so the recording is sure to be cut, and all the frames stay
    // under the 400 that are run.
    for (int frame = 10; frame < 400; frame += 2)
        session += std::to_string(frame) + " down 321.125 480.5\n" + std::to_string(frame + 1) +
                   " up 321.125 480.5\n";
    writeWhole(temp.file("session.txt"), session);
    // The prefix sets the limit in the shell and the host inherits it, along with the ignored
    // signal. The oversized write therefore comes back as an error that the host can report,
    // instead of ending it.
    HostRun run = runHost("--headless --frames 400 --data-dir '" + temp.file("d") + "' --input '" +
                              temp.file("session.txt") + "' --record '" + temp.file("r.txt") + "'",
                          fileSizeLimitPrefix(4));
    EXPECT_EQ(run.status, kExitOutputFailed) << run.output;
    EXPECT_NE(run.output.find("the record file " + temp.file("r.txt") +
                              " could not be written (write failed: File too large): the "
                              "recording stops before frame "),
              std::string::npos)
        << run.output;
    const std::string recorded = readWhole(temp.file("r.txt"));
    ASSERT_FALSE(recorded.empty());
    // An upper bound and not an exact size, because the limit rarely falls on the end of a line
    // and a partly written line must not stay.
    EXPECT_LE(recorded.size(), 4096u);
    EXPECT_EQ(recorded.back(), '\n') << "cut mid-line";
    // The recorder adds # lines that the session does not have, so they are dropped before the two
    // are compared.
    std::string events;  // the recording without its comment lines
    std::istringstream lines(recorded);
    // getline strips the newline, so it is put back to keep the text comparable byte for byte with
    // the session.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("#", 0) != 0) events += line + "\n";
    ASSERT_FALSE(events.empty()) << recorded;
    // Matching only at position 0 asks whether the session begins with exactly these events. A
    // line lost from the middle or a changed number would fail here, while the missing tail is
    // accepted.
    EXPECT_EQ(session.rfind(events, 0), 0u) << "the kept lines are the session's first ones";
}

}  // namespace
}  // namespace host
