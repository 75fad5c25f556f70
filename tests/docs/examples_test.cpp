// The examples of the manual page and the README are run, and what they show must be what
// the program does, so that the documentation cannot drift from the program.
//
// An example is a shell session: a line "$ command" and, below it, what the command writes
// (standard output and standard error as a terminal shows them: CRs and trailing blanks are
// not visible there, so they are not compared). The commands of one example run one after
// the other, each in bash, in a fresh folder that holds the examples/ data files, with the
// program reachable as linefit and as ./build/linefit. A bare "linefit" is a run at the
// keyboard: its screen shows each typed reply after its prompt, and it runs on a
// pseudo-terminal with those replies typed.
//
// In the manual pages the examples are the .EX/.EE blocks of the pages the build made for
// this system (the Linux manuals: the Windows ones' examples are for cmd and PowerShell); in
// the README the "console" fenced blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = fs::path(LINEFIT_TEST_DATA).parent_path().parent_path();
const fs::path MANUAL_PAGE = fs::path(LINEFIT_MANUALS) / "linefit.1";
const fs::path BATCH_MANUAL_PAGE = fs::path(LINEFIT_MANUALS) / "linefit-batch.1";

struct Step {
    std::string command;
    std::string shown;  // the lines below the command
};

struct Example {
    std::string where;  // file and line, for the failure message
    std::vector<Step> steps;
};

// The text as the reader sees it: roff's escapes for the few characters an example uses.
std::string unescape_roff(std::string line) {
    const std::pair<std::string, std::string> escapes[] = {
        {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}, {"\\&", ""}};
    for (const auto& [escape, plain] : escapes) {
        for (auto at = line.find(escape); at != std::string::npos;
             at = line.find(escape, at + plain.size())) {
            line.replace(at, escape.size(), plain);
        }
    }
    return line;
}

std::vector<Example> examples_in(const fs::path& file, const std::string& opening,
                                 const std::string& closing, bool roff) {
    std::vector<Example> found;
    std::ifstream in(file);
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!inside) {
            if (line == opening) {
                inside = true;
                found.push_back({file.filename().string() + ":" + std::to_string(number), {}});
            }
            continue;
        }
        if (line == closing) {
            inside = false;
            continue;
        }
        if (roff) line = unescape_roff(line);
        Example& example = found.back();
        if (line.rfind("$ ", 0) == 0) {
            example.steps.push_back({line.substr(2), {}});
        } else if (!example.steps.empty()) {
            example.steps.back().shown += line + "\n";
        } else {
            ADD_FAILURE() << example.where << ": an example starts with a command";
        }
    }
    return found;
}

// What a terminal shows of the text: no CRs, no blanks at the ends of lines, no empty lines
// at the end.
std::string as_shown(const std::string& text) {
    std::string shown;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::erase(line, '\r');
        line.erase(line.find_last_not_of(' ') + 1);
        shown += line + "\n";
    }
    while (shown.size() >= 2 && shown.ends_with("\n\n"))
        shown.pop_back();
    if (shown == "\n") shown.clear();
    return shown;
}

// A folder like the source folder's: the examples, and the programs as ./build/linefit and
// ./build/linefit-batch and, through bin/ on the PATH, as linefit and linefit-batch.
class Workspace {
  public:
    Workspace() {
        fs::copy(SOURCE / "examples", dir_.file("examples"), fs::copy_options::recursive);
        const std::pair<const char*, const char*> programs[] = {
            {"linefit", LINEFIT_BINARY}, {"linefit-batch", LINEFIT_BATCH_BINARY}};
        for (const char* folder : {"build", "bin"}) {
            fs::create_directory(dir_.file(folder));
            for (const auto& [name, binary] : programs) {
                const std::string path = dir_.file(folder) + "/" + name;
                std::ofstream(path)
                    << "#!/bin/sh\nexec " << LINEFIT_LAUNCHER << " '" << binary << "' \"$@\"\n";
                fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
            }
        }
    }
    const std::string& path() const { return dir_.path(); }
    std::string bin() const { return dir_.file("bin"); }

  private:
    test::TempDir dir_;
};

// One command in bash in the workspace, with $? set to the status of the command before it;
// its standard error goes where its standard output goes, as on a terminal.
test::RunResult run_command(const Workspace& work, const std::string& command, int last_status) {
    const std::string script = "export PATH='" + work.bin() + "':\"$PATH\"\n(exit " +
                               std::to_string(last_status) + ")\n" + command + "\n";
    test::RunSetup setup;
    setup.working_directory = work.path();
    setup.time_limit = std::chrono::seconds(60);
    return test::run_in_child(setup, [&script] {
        ::dup2(1, 2);
        ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    });
}

// The prompts a typed reply follows on the screen: the questions, the x and y prompts, and
// the file name question.
const std::vector<std::string> PROMPTS = {"? ", ")= ", "format: "};

// Where the first prompt at or after from ends, or npos.
std::size_t after_prompt(const std::string& text, std::size_t from) {
    std::size_t best = std::string::npos;
    for (const std::string& prompt : PROMPTS) {
        const auto at = text.find(prompt, from);
        if (at != std::string::npos && (best == std::string::npos || at + prompt.size() < best)) {
            best = at + prompt.size();
        }
    }
    return best;
}

// A run at the keyboard: the replies are what follows each prompt on the screen; the program
// runs on a terminal with them typed, and its output with each reply put back after its
// prompt (as the terminal's echo shows it) must be the screen.
void check_keyboard_run(const Workspace& work, const Step& step, const std::string& where) {
    const std::string& screen = step.shown;
    std::vector<std::string> replies;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) {
        line += ' ';  // a reply left empty has lost the prompt's last blank
        const std::size_t reply_at = after_prompt(line, 0);
        if (reply_at == std::string::npos) continue;
        std::string reply = line.substr(reply_at);
        reply.erase(reply.find_last_not_of(' ') + 1);
        replies.push_back(reply);
    }
    test::RunSetup setup;
    setup.input_kind = test::InputKind::terminal;
    setup.output_kind = test::OutputKind::terminal;
    setup.working_directory = work.path();
    for (const std::string& reply : replies)
        setup.input += reply + "\n";
    const test::RunResult run = test::run_program(setup);
    ASSERT_FALSE(run.timed_out) << where;
    std::string echoed = run.output;
    std::size_t from = 0;
    for (const std::string& reply : replies) {
        const std::size_t at = after_prompt(echoed, from);
        ASSERT_NE(at, std::string::npos) << where << ": no prompt for " << reply;
        echoed.insert(at, reply + "\r\n");
        from = at + reply.size() + 2;
    }
    EXPECT_EQ(as_shown(echoed + run.error), as_shown(screen)) << where;
}

void check(const Example& example) {
    ASSERT_FALSE(example.steps.empty()) << example.where << ": an example without a command";
    const Workspace work;
    int status = 0;
    for (const Step& step : example.steps) {
        if (step.command == "linefit") {
            check_keyboard_run(work, step, example.where);
            continue;
        }
        const test::RunResult run = run_command(work, step.command, status);
        ASSERT_FALSE(run.timed_out) << example.where << ": $ " << step.command;
        EXPECT_EQ(as_shown(run.output), as_shown(step.shown))
            << example.where << ": $ " << step.command;
        status = run.exit_status;
    }
}

TEST(Documentation, ManualPageExamplesShowWhatTheProgramDoes) {
    const auto examples = examples_in(MANUAL_PAGE, ".EX", ".EE", true);
    ASSERT_FALSE(examples.empty()) << "no .EX example found in the manual page";
    for (const Example& example : examples)
        check(example);
}

TEST(Documentation, BatchManualPageExamplesShowWhatTheProgramDoes) {
    const auto examples = examples_in(BATCH_MANUAL_PAGE, ".EX", ".EE", true);
    ASSERT_FALSE(examples.empty()) << "no .EX example found in the batch manual page";
    for (const Example& example : examples)
        check(example);
}

TEST(Documentation, ReadmeExamplesShowWhatTheProgramDoes) {
    const auto examples = examples_in(SOURCE / "README.md", "```console", "```", false);
    ASSERT_FALSE(examples.empty()) << "no console example found in the README";
    for (const Example& example : examples)
        check(example);
}

// The manual page names the version that --version prints.
TEST(Documentation, ManualPageNamesTheProgramsVersion) {
    std::ifstream page(MANUAL_PAGE);
    std::string title;
    std::getline(page, title);
    test::RunSetup setup;
    setup.arguments = {"--version"};
    const test::RunResult run = test::run_program(setup);
    std::string version = run.output;
    while (!version.empty() && version.back() == '\n')
        version.pop_back();
    EXPECT_NE(title.find("\"" + version + "\""), std::string::npos) << title;
}

}  // namespace
}  // namespace linefit
