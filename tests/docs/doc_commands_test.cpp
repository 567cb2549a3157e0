// Every command README.md, CONTRIBUTING.md and docs/ quote is run here as a reader would run it
// from the root of a checkout, and does what the text says; a command that cannot run inside a
// test is skipped by a rule below that says why. How to mark a command: CONTRIBUTING.md.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameEngine/DataManager.h"
#include "doc_blocks.h"
#include "doc_run.h"
#include "engine/user_default.h"

namespace docs {
namespace {

// Turns the sh blocks of the documentation into parameterized tests. parseDoc splits the pages
// into blocks, planFor drops or rewrites commands by the two rule tables, and what remains runs as
// one script in a CheckoutCopy; the check the block names then looks at the output and the files
// written. The parsed pages are cached in docs() and shared by all tests. The plain tests at the
// end hold the tables, the checks and the pages against each other, so a rule or check that no
// documented command uses fails.
const std::string kSource = TORVANELLE_SOURCE_DIR;
const std::string kBuild = TORVANELLE_BUILD_DIR;
// Time for the whole script of a block, not for one command; a block that gains commands shares
// the same limit.
constexpr int kBlockSeconds = 280;

// ---------------------------------------------------------------------------------------------
// What is not run, and what is run otherwise than written

struct SkipRule {
    const char* pattern;  // matched against the start of the command
    const char* reason;
};

// The first rule that matches decides, so a broad pattern placed early hides a narrower one after
// it. The negative lookaheads let the harmless forms through: `ctest -R name` has a blank before
// and after -R and is run, while a plain `ctest` is skipped.
const SkipRule kSkips[] = {
    {R"(scripts/play\b)", "opens a window and plays until the window is closed"},
    {R"((JOBS=\S+ )?(scripts/test|bash \.ci/run)\b)",
     "the whole suite with the sanitizers, of which this test is a part"},
    {R"(ctest\b(?!.*\s-[RN](\s|$)))", "runs the whole suite, of which this test is a part"},
    {R"(scripts/install-deps\b)",
     "installs Debian packages system-wide with apt-get; scripts/test runs it before it builds"},
    {R"(sudo\b)", "needs root and changes the machine"},
    {R"(cmake (-S|-B|--preset|--build)\b)",
     "configures or builds a tree: minutes of compiling, next to the build under test; the options "
     "and presets these lines name are checked against the build (OptionsAndPresetsExist)"},
    {R"([\w./~-]*torvanelle\b(?!.*--(headless|help|version)\b))",
     "opens a window and runs until it is closed; scripts/window-smoke plays and records windowed "
     "sessions in a virtual X server"},
    {R"(scripts/window-smoke\b)",
     "needs a virtual X server and a minute; scripts/test runs it after the suite"},
    {R"((FUZZ_SECONDS=\S+ )?(scripts/fuzz-smoke|build-fuzz/)\S*)",
     "needs the clang fuzz build (build-fuzz), which scripts/test makes after the suite"},
    {R"(clang-format\b|git ls-files\b)",
     "formats or checks the checkout's own sources; scripts/test checks them first"},
};

// Unlike a skip pattern, which skipRuleFor anchors, a pattern here carries its own ^ and $, and
// its groups feed the $1 of the replacement.
struct Rewrite {
    const char* pattern;  // the whole command
    const char* replacement;
    const char* reason;
};

// Applied in this order, each rule to the text the one before left. The taskset rule has to come
// first because the benchmark rule wants the command to start with a variable or build: `taskset
// -c 2 build/bench/x` becomes `build/bench/x`, and then gets the listing flag and the grep. Under
// pipefail a listing without any benchmark makes grep, and so the block, fail.
const Rewrite kRewrites[] = {
    {R"(^taskset -c \S+ (.*)$)", "$1",
     "the cores a measurement is pinned to are the measuring machine's; this one may have fewer"},
    {R"(^((?:\w+=\S+ )*build[\w-]*/bench/.*)$)",
     "$1 --benchmark_list_tests=true | grep -E '^(rawsdl::)?BM_'",
     "a timing run takes minutes; listing shows that the program and its flags are there and "
     "that the filter names benchmarks"},
    {R"(^(scripts/replay-set\b(?!.*--(only|write-inputs)\b).*)$)", "$1 --only tutorial",
     "the seven replays, up to 20,000 frames each, take minutes under the sanitizers; one shows "
     "that the flags and the comparison work"},
};

// Returns a pointer into kSkips, not a copy: the test of the rules compares addresses to learn
// which rule was chosen.
const SkipRule* skipRuleFor(const std::string& command) {
    // The added group keeps the ^ in force for all alternatives; without it `a|b` would anchor
    // just a and find b in the middle of a command.
    for (const SkipRule& rule : kSkips)
        if (std::regex_search(command, std::regex(std::string("^(") + rule.pattern + ")")))
            return &rule;
    return nullptr;
}

struct Plan {
    std::string script;
    // Holds the text after rewriting. The checks search this list, so a skipped command is never
    // found there.
    std::vector<std::string> run;    // the commands as run
    std::vector<std::string> notes;  // skipped and rewritten commands, with the reasons
};

// What a command writes that a later one may read.
std::vector<std::string> outputsOf(const std::string& command) {
    std::vector<std::string> outputs;
    // The values are kept as written in the command, which is also how a later command of the
    // block names them.
    for (const char* flag : {"--record", "--screenshot", "--frame-times", "--data-dir"}) {
        const std::string value = flagValue(command, flag);
        if (!value.empty()) outputs.push_back(value);
    }
    return outputs;
}

// The file `command` reads of those skipped commands wrote; empty when none.
std::string readsSkippedOutput(const std::string& command, const std::set<std::string>& skipped) {
    // A whole word has to equal the output: `--input rec.txt` meets a skipped `--record rec.txt`,
    // a longer path that merely contains rec.txt does not.
    for (const std::string& word : words(command))
        if (skipped.count(word)) return word;
    return "";
}

// A benchmark program the build does not have (TORVANELLE_BENCH=OFF).
bool benchmarkMissing(const std::string& command) {
    std::smatch m;
    // Looks at the command as documented, before any rewrite, hence the optional taskset and
    // variables in front. `taskset -c 2 build-x/bench/abc` yields abc, which is then looked up in
    // the build under test, whatever build folder the text names.
    static const std::regex bench(R"(^(?:taskset -c \S+ )?(?:\w+=\S+ )*build[\w-]*/bench/(\w+))");
    return std::regex_search(command, m, bench) &&
           !std::filesystem::exists(kBuild + "/bench/" + m[1].str());
}

Plan planFor(const DocBlock& block) {
    Plan plan;
    // A block passes by its exit status, so the script must stop at the first failing command;
    // without -e the status of the last command alone would count, and without pipefail a failure
    // on the left of a pipe would be lost.
    plan.script = "set -euo pipefail\n";
    std::set<std::string> skippedOutputs;
    for (const DocCommand& command : block.commands) {
        // Stays empty for a command that is to run. The causes are tried in turn and the first one
        // found is the one reported.
        std::string reason;
        if (const SkipRule* rule = skipRuleFor(command.text)) {
            reason = rule->reason;
        } else if (const std::string file = readsSkippedOutput(command.text, skippedOutputs);
                   !file.empty()) {
            reason = "reads " + file + ", which a skipped command before it writes";
        } else if (benchmarkMissing(command.text)) {
            reason = "this build has no benchmarks (TORVANELLE_BENCH=OFF)";
        }
        if (!reason.empty()) {
            plan.notes.push_back("skipped `" + command.text + "`: " + reason);
            // This also happens for a command skipped because of its input, so a chain falls as a
            // whole: if A writes a file B needs and B writes one C needs, skipping A skips B and
            // then C.
            for (const std::string& out : outputsOf(command.text)) skippedOutputs.insert(out);
            continue;
        }
        std::string text = command.text;
        for (const Rewrite& rewrite : kRewrites) {
            const std::regex pattern(rewrite.pattern);
            if (!std::regex_search(text, pattern)) continue;
            text = std::regex_replace(text, pattern, rewrite.replacement);
            // The note shows the text after this rule. A command that two rules change gets two
            // notes, and the last one is the form that runs.
            plan.notes.push_back("run as `" + text + "`: " + rewrite.reason);
        }
        plan.run.push_back(text);
        plan.script += text + "\n";
    }
    return plan;
}

// ---------------------------------------------------------------------------------------------
// The documentation

std::vector<std::string> docFiles() {
    std::vector<std::string> files = {"README.md", "CONTRIBUTING.md"};
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/docs"))
        if (entry.path().extension() == ".md")
            pages.push_back("docs/" + entry.path().filename().string());
    // directory_iterator gives no fixed order; sorting keeps the order of the tests the same from
    // one machine to the next.
    std::sort(pages.begin(), pages.end());
    files.insert(files.end(), pages.begin(), pages.end());
    return files;
}

// Parsed on first use, which is when the test parameters are made, and kept for the rest of the
// process. readText gives an empty string for a file it cannot open, so such a page has no blocks
// rather than raising an error here.
const std::vector<DocFile>& docs() {
    static const std::vector<DocFile> all = [] {
        std::vector<DocFile> parsed;
        for (const std::string& file : docFiles())
            parsed.push_back(parseDoc(file, readText(kSource + "/" + file)));
        return parsed;
    }();
    return all;
}

std::vector<DocBlock> allBlocks() {
    std::vector<DocBlock> blocks;
    for (const DocFile& doc : docs())
        blocks.insert(blocks.end(), doc.blocks.begin(), doc.blocks.end());
    return blocks;
}

// The commands lose their file on the way; messages built from this list can name just the line.
std::vector<DocCommand> allCommands() {
    std::vector<DocCommand> commands;
    for (const DocBlock& block : allBlocks())
        commands.insert(commands.end(), block.commands.begin(), block.commands.end());
    return commands;
}

std::string where(const DocBlock& block) { return block.file + ":" + std::to_string(block.line); }

// ---------------------------------------------------------------------------------------------
// What the docs say a command does

struct BlockRun {
    // All members refer to locals of the running test, so a BlockRun must not be kept after its
    // check returns.
    const DocBlock& block;
    const Plan& plan;
    const CheckoutCopy& copy;
    const ScriptRun& result;

    // The first command run that holds all of `needles`.
    std::string commandWith(std::initializer_list<const char*> needles) const {
        // Plain substring search over the commands as run. Callers assert that the result is not
        // empty before they take flag values from it.
        for (const std::string& command : plan.run) {
            bool all = true;
            for (const char* n : needles) all = all && command.find(n) != std::string::npos;
            if (all) return command;
        }
        return "";
    }
    std::string file(const std::string& command, const char* flag) const {
        return copy.path(flagValue(command, flag));
    }
};

// The output is printed whole when a check fails; a failure names only what is missing.
void expectOutput(const BlockRun& run, const std::string& text) {
    // Not fatal: the remaining expectations of a check still run and report.
    EXPECT_NE(run.result.output.find(text), std::string::npos) << "the output has no " << text;
}

void expectOutputMatches(const BlockRun& run, const std::string& pattern) {
    EXPECT_TRUE(std::regex_search(run.result.output, std::regex(pattern)))
        << "the output has nothing like " << pattern;
}

// Zero by zero stands for a file that is missing, too short or no PNG.
struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

PngSize pngSize(const std::string& path) {
    const std::string bytes = readText(path);
    PngSize size;
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height with 4 each. That is also why the words are read at 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return size;
    auto word = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers are big-endian: 00 00 02 80 gives 0x280, which is 640. The cast keeps a byte
        // from 0x80 up from being sign-extended and spoiling the higher bits.
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    size.width = word(16);
    size.height = word(20);
    return size;
}

void expectPng(const std::string& path, uint32_t width, uint32_t height) {
    const PngSize size = pngSize(path);
    EXPECT_EQ(size.width, width) << path;
    EXPECT_EQ(size.height, height) << path;
}

int savedInt(const std::string& storeFile, const char* key) {
    // UserDefault is one object for the process, so it must be pointed at the store the run left
    // before DataManager is asked. The path is not put back afterwards.
    engine::UserDefault::getInstance()->setFilePath(storeFile);
    return DataManager::getInstance()->loadData(key, -1, true);
}

// The recorded first run plays the tutorial through to the battle and saves it as done.
void tutorialReachesTheBattle(const BlockRun& run) {
    const std::string host = run.commandWith({"--input", "first_run_input.txt"});
    // A fatal assertion returns from this function alone, and gtest allows it just in functions
    // returning void; checks must keep that return type.
    ASSERT_FALSE(host.empty()) << "no run of the recorded first run";
    expectOutput(run, "TutorialScene: tutorial completed, starting the battle");
    EXPECT_EQ(savedInt(run.file(host, "--data-dir") + "/store.txt", "KEY_TUTORIAL_STATUS"), 101);
    expectPng(run.file(host, "--screenshot"), 640, 960);
}

// A recorded session replays to the same saved values and the same last frame.
void recordingReplaysTheSame(const BlockRun& run) {
    const std::string recorder = run.commandWith({"--record"});
    ASSERT_FALSE(recorder.empty());
    const std::string recording = flagValue(recorder, "--record");
    // Both needles are needed: the recording's name also occurs in the command that records it.
    const std::string replayer = run.commandWith({"--input", recording.c_str()});
    ASSERT_FALSE(replayer.empty()) << "no replay of " << recording;
    const std::string text = readText(run.copy.path(recording));
    EXPECT_THAT(text, testing::ContainsRegex("(^|\n)# start-time [0-9]+\n"));
    EXPECT_THAT(text, testing::ContainsRegex("\n[0-9]+ down "));
    const std::string first = readText(run.file(recorder, "--data-dir") + "/store.txt");
    // Two missing files would both read as empty and compare equal, so the first is required to
    // have content.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readText(run.file(replayer, "--data-dir") + "/store.txt"));
    const std::string shot = readText(run.file(recorder, "--screenshot"));
    EXPECT_FALSE(shot.empty());
    // Compared inside EXPECT_TRUE so that a difference does not print the bytes of two pictures.
    EXPECT_TRUE(shot == readText(run.file(replayer, "--screenshot"))) << "the last frames differ";
}

// The frame-time log: two summary lines of the battle frames, a heading, one line per frame but
// the last (a frame is timed up to the next one's start).
void frameTimesAreLogged(const BlockRun& run) {
    const std::string host = run.commandWith({"--frame-times"});
    ASSERT_FALSE(host.empty());
    std::istringstream log(readText(run.file(host, "--frame-times")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    const int frames = std::stoi(flagValue(host, "--frames"));
    // Two summaries, one heading and frames - 1 timed frames make frames + 2 lines: 600 frames
    // give 602. This is fatal because the lines are read by index below.
    ASSERT_EQ(lines.size(), static_cast<size_t>(frames) + 2);
    const std::regex summary(
        R"(# battle frames ([0-9]+), (wall|cpu): median [0-9.]+ ms, p99 [0-9.]+ ms, max [0-9.]+ ms, over 8\.3 ms [0-9]+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, summary)) << lines[0];
    EXPECT_GT(std::stoi(m[1]), 0) << "no battle frame";
    EXPECT_TRUE(std::regex_match(lines[1], summary)) << lines[1];
    EXPECT_EQ(lines[2], "# frame wall-ms cpu-ms battle marks");
    // The first frame is number 0 and lies before the battle, so its fourth column is 0.
    EXPECT_TRUE(std::regex_search(lines[3], std::regex(R"(^0 [0-9.]+ [0-9.]+ 0)"))) << lines[3];
    // One line alone may carry the mark, and with the battle column already at 1: the battle
    // starts once in the run.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find(" 1 battle start") != l.npos; }),
        1);
}

void engineDemoRuns(const BlockRun& run) {
    const std::string host = run.commandWith({"--engine-demo"});
    ASSERT_FALSE(host.empty());
    expectOutput(run, "I/demo: fixed-width policy");
    expectPng(run.file(host, "--screenshot"), 640, 960);
}

// Flags named in a table's first column: "| `--frames N` |".
std::set<std::string> tableFlags(const std::string& text) {
    std::set<std::string> flags;
    // Group 3 is the long flag, with a short form allowed before it or in parentheses after it:
    // both "| `-x, --some-flag N` |" and "| `--some-flag` (`-x`) |" give --some-flag. A match ends
    // at the bar closing the first column, which leaves the next row's line break for the next
    // match.
    const std::regex row(R"((^|\n)\| `(-[a-z], )?(--[a-z-]+)[^`]*`( \(`(-[a-z]+)`\))? \|)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
         it != std::sregex_iterator(); ++it) {
        flags.insert((*it)[3].str());
    }
    return flags;
}

// The usage lists the flags the reference's flag table describes, no more and no fewer.
void helpListsTheTablesFlags(const BlockRun& run) {
    EXPECT_EQ(run.result.output.rfind("usage: torvanelle", 0), 0u) << "no usage first";
    std::set<std::string> printed;
    const std::regex flag(R"((^|\n)  (-[a-z], )?(--[a-z-]+))");
    for (auto it = std::sregex_iterator(run.result.output.begin(), run.result.output.end(), flag);
         it != std::sregex_iterator(); ++it)
        printed.insert((*it)[3].str());
    // Guards the comparison that follows: if neither pattern matched anything, two empty sets
    // would be equal.
    EXPECT_GT(printed.size(), 10u);
    EXPECT_EQ(tableFlags(readText(kSource + "/docs/host.md")), printed);
}

// The installed copy finds its own pack and runs; the files the docs list are there.
void installedCopyRuns(const BlockRun& run) {
    const std::string install = run.commandWith({"cmake --install"});
    ASSERT_FALSE(install.empty());
    const std::string prefix = run.copy.path(flagValue(install, "--prefix"));
    for (const char* file :
         {"bin/torvanelle", "share/torvanelle/manifest.json",
          "share/applications/com.quendrake.torvanelle.desktop",
          "share/metainfo/com.quendrake.torvanelle.metainfo.xml",
          "share/icons/hicolor/256x256/apps/torvanelle.png", "share/man/man6/torvanelle.6",
          "share/doc/torvanelle/README.md", "share/doc/torvanelle/docs/engine.md"})
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + file)) << file;
    // The prefix in the expected line proves that the program took the installed pack and not the
    // one of the build tree.
    expectOutput(run, "resource folder " + prefix + "/share/torvanelle (next to the program)");
}

void packageHoldsTheProgram(const BlockRun& run) {
    // The line break at the end makes the path end there, so a longer name with the same beginning
    // does not count.
    expectOutput(run, "./usr/bin/torvanelle\n");
    expectOutput(run, "./usr/share/torvanelle/manifest.json\n");
}

// Regenerated pictures are checked for what they are, not compared with the committed ones: an
// art change would fail every run until they were drawn again.
void screenshotsAreDrawn(const BlockRun& run) {
    const std::string out = run.commandWith({"scripts/screenshots"});
    ASSERT_FALSE(out.empty());
    const std::string folder = run.copy.path(flagValue(out, "--out"));
    for (const char* name : {"title.png", "battle.png"}) {
        expectPng(folder + "/" + name, 320, 480);
        // The committed picture is looked for in the real source tree, the new one in the folder
        // the script wrote in the copy.
        EXPECT_TRUE(std::filesystem::exists(kSource + "/docs/" + name))
            << "not committed: " << name;
    }
}

void oneTestRuns(const BlockRun& run) {
    std::smatch m;
    // The exit status is not enough here: ctest can succeed when its filter selects no test, so
    // the summary must also report at least one.
    ASSERT_TRUE(std::regex_search(
        run.result.output, m, std::regex(R"(100% tests passed, 0 tests failed out of ([0-9]+))")))
        << "ctest reported no passing run";
    EXPECT_GT(std::stoi(m[1]), 0);
}

void replaysAreListed(const BlockRun& run) {
    // Just the form of the two 32-digit values is checked, so a change in what they are computed
    // from does not fail this.
    expectOutputMatches(run, "(^|\n)tutorial [0-9a-f]{32} [0-9a-f]{32} status 0\n");
}

void replayInputsAreWritten(const BlockRun& run) {
    const std::string writer = run.commandWith({"--write-inputs"});
    ASSERT_FALSE(writer.empty());
    const std::string folder = run.copy.path(flagValue(writer, "--write-inputs"));
    EXPECT_THAT(readText(folder + "/boss.txt"), testing::HasSubstr(" down "));
}

void contactSheetIsDrawn(const BlockRun& run) {
    const std::string resgen = run.commandWith({"--contact-sheet"});
    ASSERT_FALSE(resgen.empty());
    // A width above zero means that pngSize recognized the file; the sheet's exact size is left
    // open.
    EXPECT_GT(pngSize(run.file(resgen, "--contact-sheet")).width, 0u);
    EXPECT_TRUE(std::filesystem::exists(run.file(resgen, "--out") + "/manifest.json"));
}

using Check = std::function<void(const BlockRun&)>;

// The keys are the names written after check= in the docs. A new entry needs a block that uses it,
// or EveryCheckNamedIsKnownAndEveryCheckIsUsed fails.
const std::map<std::string, Check>& checks() {
    static const std::map<std::string, Check> all = {
        {"tutorial", tutorialReachesTheBattle},
        {"record-replay", recordingReplaysTheSame},
        {"frame-times", frameTimesAreLogged},
        {"engine-demo", engineDemoRuns},
        {"help", helpListsTheTablesFlags},
        {"install", installedCopyRuns},
        {"package", packageHoldsTheProgram},
        {"screenshots", screenshotsAreDrawn},
        {"one-test", oneTestRuns},
        {"replays", replaysAreListed},
        {"replay-inputs", replayInputsAreWritten},
        {"contact-sheet", contactSheetIsDrawn},
    };
    return all;
}

// ---------------------------------------------------------------------------------------------
// Each block, run

class DocBlockRun : public testing::TestWithParam<DocBlock> {};

TEST_P(DocBlockRun, DoesWhatTheDocsSay) {
    const DocBlock& block = GetParam();
    const Plan plan = planFor(block);
    for (const std::string& note : plan.notes) std::cout << where(block) << ": " << note << "\n";
    // Decided before the checkout is copied, so a block with nothing to run costs little. The
    // notes are already printed by then and give the reasons.
    if (plan.run.empty()) GTEST_SKIP() << where(block) << ": every command of the block is skipped";

    // Each block gets its own copy: files pass from command to command within a block, not between
    // blocks, and the tests do not depend on their order.
    const CheckoutCopy copy(kSource, kBuild, TORVANELLE_PACK_DIR);
    const ScriptRun result =
        runScript(plan.script, copy.root(), readerEnvironment(copy.home()), kBlockSeconds);
    // The end of the output is what shows the command that failed; anything before the last 6000
    // characters is cut and marked by dots.
    auto tail = [&] {
        const std::string& out = result.output;
        return out.size() > 6000 ? "..." + out.substr(out.size() - 6000) : out;
    };
    // Asked before the status, since a script that ran out of time has no result of its own to
    // judge.
    ASSERT_FALSE(result.timedOut) << where(block) << ": still running after " << kBlockSeconds
                                  << " s\n"
                                  << tail();
    ASSERT_EQ(result.status, 0) << where(block) << ":\n" << plan.script << "\n" << tail();
    if (!block.check.empty()) {
        const auto check = checks().find(block.check);
        ASSERT_NE(check, checks().end()) << where(block) << ": no check " << block.check;
        check->second(BlockRun{block, plan, copy, result});
        // A fatal assertion in the check came back here as a normal return, so HasFailure is what
        // tells; the output is printed once, however many expectations failed.
        if (HasFailure()) std::cout << tail();
    }
}

std::string paramName(const testing::TestParamInfo<DocBlock>& info) {
    std::string name = info.param.file + "_" + std::to_string(info.param.index);
    if (!info.param.check.empty()) name += "_" + info.param.check;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The pages are read when the program registers its tests, so an edited page changes the cases
// without compiling again.
INSTANTIATE_TEST_SUITE_P(Docs, DocBlockRun, testing::ValuesIn(allBlocks()), paramName);

// ---------------------------------------------------------------------------------------------
// The rules themselves, and what the commands name

TEST(DocCommands, TheDocsQuoteCommands) {
    // A parser that found nothing would leave no block to fail; this lower bound notices it.
    ASSERT_GT(allBlocks().size(), 10u);
    // A block without commands would have an empty plan and pass as skipped.
    for (const DocBlock& block : allBlocks())
        EXPECT_FALSE(block.commands.empty()) << where(block) << ": an sh block without a command";
}

TEST(DocCommands, EveryCheckNamedIsKnownAndEveryCheckIsUsed) {
    std::set<std::string> used;
    for (const DocBlock& block : allBlocks()) {
        if (block.check.empty()) continue;
        // Needed besides the lookup in DocBlockRun, which a block with all its commands skipped
        // never reaches.
        EXPECT_TRUE(checks().count(block.check)) << where(block) << ": no check " << block.check;
        used.insert(block.check);
    }
    for (const auto& [name, check] : checks())
        EXPECT_TRUE(used.count(name)) << "no documented command is checked as " << name;
}

TEST(DocCommands, EverySkipAndRewriteRuleMeetsADocumentedCommand) {
    const std::vector<DocCommand> commands = allCommands();
    for (const SkipRule& rule : kSkips) {
        const bool met = std::any_of(commands.begin(), commands.end(), [&](const DocCommand& c) {
            // Matching is not enough, the rule has to be the one chosen: a rule fully covered by
            // an earlier one fails here.
            return skipRuleFor(c.text) == &rule;
        });
        EXPECT_TRUE(met) << "no documented command is skipped as " << rule.pattern;
    }
    for (const Rewrite& rewrite : kRewrites) {
        const std::regex pattern(rewrite.pattern);
        // Tried on the command as written, not on the result of earlier rewrites. A benchmark
        // behind taskset therefore counts for the taskset rule alone, and the benchmark rule needs
        // a documented command without that prefix.
        const bool met = std::any_of(commands.begin(), commands.end(), [&](const DocCommand& c) {
            return !skipRuleFor(c.text) && std::regex_search(c.text, pattern);
        });
        EXPECT_TRUE(met) << "no documented command is rewritten as " << rewrite.pattern;
    }
}

// A command quoted in the prose is also a command of a block, so that it is run too.
TEST(DocCommands, CommandsInTheProseAreInABlock) {
    // Asks for a blank after the program or first argument, so `scripts/test` in a sentence is a
    // mere name, while `scripts/test x` is a command and must be in a block.
    const std::regex command(
        R"(^(build[\w-]*/|scripts/|~/\.local/bin/|cmake |ctest |cpack )\S*\s.*)");
    std::set<std::string> quoted;
    // Compared letter for letter with the joined text, where a continued command has one blank in
    // place of the backslash and line break.
    for (const DocCommand& c : allCommands()) quoted.insert(c.text);
    for (const DocFile& doc : docs())
        for (const InlineSpan& span : doc.spans) {
            if (!std::regex_match(span.text, command)) continue;
            EXPECT_TRUE(quoted.count(span.text))
                << span.file << ":" << span.line << ": `" << span.text
                << "` is quoted in the prose only; put it in an sh block";
        }
}

TEST(DocCommands, OptionsAndPresetsExist) {
    // kSkips keeps the configuring commands from running, so their options are looked up in the
    // cache of this build. An entry there reads NAME:TYPE=VALUE at the start of a line, hence the
    // line break before and the colon after the name.
    const std::string cache = readText(kBuild + "/CMakeCache.txt");
    const std::string presets = readText(kSource + "/CMakePresets.json");
    ASSERT_FALSE(cache.empty());
    const std::regex option(R"(-D(TORVANELLE_\w+)=)");
    const std::regex preset(R"(--preset[ =](\S+))");
    int named = 0;
    for (const DocCommand& c : allCommands()) {
        for (auto it = std::sregex_iterator(c.text.begin(), c.text.end(), option);
             it != std::sregex_iterator(); ++it, ++named)
            EXPECT_THAT(cache, testing::HasSubstr("\n" + (*it)[1].str() + ":"))
                << "line " << c.line << ": no option " << (*it)[1];
        for (auto it = std::sregex_iterator(c.text.begin(), c.text.end(), preset);
             it != std::sregex_iterator(); ++it, ++named)
            EXPECT_THAT(presets, testing::HasSubstr("\"name\": \"" + (*it)[1].str() + "\""))
                << "line " << c.line << ": no preset " << (*it)[1];
    }
    EXPECT_GT(named, 4);
}

// The README names every option of the build and every preset.
TEST(DocCommands, TheReadmeNamesEveryOptionAndPreset) {
    const std::string readme = readText(kSource + "/README.md");
    const std::string lists = readText(kSource + "/CMakeLists.txt");
    const std::regex option(R"(option\((TORVANELLE_\w+))");
    int options = 0;
    for (auto it = std::sregex_iterator(lists.begin(), lists.end(), option);
         it != std::sregex_iterator(); ++it, ++options)
        EXPECT_THAT(readme, testing::HasSubstr("`" + (*it)[1].str() + "`"));
    EXPECT_GE(options, 5);
    const std::string presets = readText(kSource + "/CMakePresets.json");
    // The delimiter re is needed because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex name(R"re("name": "(\w+)")re");
    for (auto it = std::sregex_iterator(presets.begin(), presets.end(), name);
         it != std::sregex_iterator(); ++it)
        EXPECT_THAT(readme, testing::HasSubstr("`" + (*it)[1].str() + "`"));
}

// A heading's anchor as the markdown viewers make it: lower case, punctuation but '-' and '_'
// dropped, blanks as '-'.
std::string anchorOf(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        // isalnum and tolower are undefined for negative values, which a plain char can have for
        // the bytes of non-ASCII letters.
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up belong to UTF-8 letters and are kept. "Frame times (`--x`)" becomes
        // frame-times---x: the blank gives one dash and the flag its own two.
        if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80)
            anchor += static_cast<char>(std::tolower(u));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& path) {
    std::set<std::string> anchors;
    std::istringstream in(readText(path));
    bool fence = false;
    for (std::string line; std::getline(in, line);) {
        // Inside a fence a line starting with # is a shell comment, which must not become an
        // anchor.
        if (trimmed(line).rfind("```", 0) == 0) fence = !fence;
        if (fence || line.empty() || line[0] != '#') continue;
        anchors.insert(anchorOf(trimmed(line.substr(line.find_first_not_of('#')))));
    }
    return anchors;
}

TEST(DocCommands, LinksLeadToFilesAndHeadingsThatExist) {
    int checked = 0;
    for (const DocFile& doc : docs()) {
        for (const InlineSpan& link : doc.links) {
            if (link.text.find("://") != std::string::npos) continue;
            const size_t hash = link.text.find('#');
            // Without a # the position is npos and the whole link is the target; for "#setup" the
            // target is empty and the link's own file is meant.
            const std::string target = link.text.substr(0, hash);
            const std::filesystem::path file =
                target.empty()
                    ? std::filesystem::path(kSource) / link.file
                    : std::filesystem::path(kSource + "/" + link.file).parent_path() / target;
            ++checked;
            if (!std::filesystem::exists(file)) {
                ADD_FAILURE() << link.file << ":" << link.line << ": no " << target;
                continue;
            }
            if (hash == std::string::npos) continue;
            EXPECT_TRUE(anchorsOf(file.string()).count(link.text.substr(hash + 1)))
                << link.file << ":" << link.line << ": no heading for " << link.text;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(DocCommands, TheReadmeStaysShort) {
    const std::string readme = readText(kSource + "/README.md");
    // Counts line breaks, so the limit is 200 lines including blank ones and those of code blocks.
    EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 200);
}

}  // namespace
}  // namespace docs
