// The examples of the manual pages and the README are run, and what they show must be what
// the program does, so that the documentation cannot drift from the program.
//
// An example is a shell session: a line "$ command" and, below it, what the command writes
// (standard output and standard error as a terminal shows them: CRs and trailing blanks are
// not visible there, so they are not compared). The commands of one example run one after
// the other, each in bash, in a fresh folder like the source folder after the README's quick
// start: the examples/ data files, and the programs as build/linefit and build/linefit-batch,
// on no folder of the PATH. A page's "$ export ..." commands (where it says how to put the
// programs on the PATH) hold for all its examples, run before each. A bare "linefit" is a
// run at the keyboard: its screen shows each typed reply after its prompt, and it runs on a
// pseudo-terminal with those replies typed.
//
// A manual page is read as man shows it, rendered by groff at 80 columns, and an example is
// what a person copies from there: a block indented past the text around it whose first line
// starts with "$ " (the pages the build made for this system are read: the Linux manuals,
// as the Windows ones' examples are for cmd and PowerShell). In the README the examples are
// the "console" fenced blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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

// Adds a line of an example: a command, or a line of what the last command shows.
void add_line(Example& example, const std::string& line) {
    if (line.rfind("$ ", 0) == 0) {
        example.steps.push_back({line.substr(2), {}});
    } else if (!example.steps.empty()) {
        example.steps.back().shown += line + "\n";
    } else {
        ADD_FAILURE() << example.where << ": an example starts with a command";
    }
}

// The README's examples: the lines between an opening and a closing fence.
std::vector<Example> fenced_examples(const fs::path& file, const std::string& opening,
                                     const std::string& closing) {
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
        } else if (line == closing) {
            inside = false;
        } else {
            add_line(found.back(), line);
        }
    }
    return found;
}

// A manual page as man shows it at 80 columns (man-db hands groff the line length of
// MANWIDTH this way), as plain text: no bold or underline.
std::string rendered(const fs::path& page) {
    test::RunSetup setup;
    const std::string path = page.string();
    const test::RunResult run = test::run_in_child(setup, [&path] {
        ::execlp("groff", "groff", "-man", "-Tutf8", "-rLL=80n", "-rLT=80n", "-P-cbou",
                 path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    });
    EXPECT_EQ(run.exit_status, 0) << "groff " << path << ": " << run.error;
    return run.output;
}

std::size_t indentation(const std::string& line) {
    const std::size_t at = line.find_first_not_of(' ');
    return at == std::string::npos ? line.size() : at;
}

// The examples of a rendered page: each starts with a "$ " line after an empty line, and
// holds the lines below it indented as far or further (with the indentation taken off),
// empty lines included while such a line follows them.
std::vector<Example> rendered_examples(const std::string& text, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<Example> found;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t indent = indentation(lines[i]);
        if (lines[i - 1].find_first_not_of(' ') != std::string::npos ||
            lines[i].compare(indent, 2, "$ ") != 0) {
            continue;
        }
        found.push_back({name + " (as shown), line " + std::to_string(i + 1), {}});
        std::size_t end = i;
        for (std::size_t j = i; j < lines.size(); ++j) {
            const bool blank = lines[j].find_first_not_of(' ') == std::string::npos;
            if (!blank && indentation(lines[j]) < indent) break;
            if (!blank) end = j;
        }
        for (std::size_t j = i; j <= end; ++j)
            add_line(found.back(), lines[j].size() > indent ? lines[j].substr(indent) : "");
        i = end;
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

// A folder like the source folder after the quick start: the examples, and the programs as
// ./build/linefit and ./build/linefit-batch.
class Workspace {
  public:
    Workspace() {
        fs::copy(SOURCE / "examples", dir_.file("examples"), fs::copy_options::recursive);
        const std::pair<const char*, const char*> programs[] = {
            {"linefit", LINEFIT_BINARY}, {"linefit-batch", LINEFIT_BATCH_BINARY}};
        fs::create_directory(dir_.file("build"));
        for (const auto& [name, binary] : programs) {
            const std::string path = dir_.file("build") + "/" + name;
            std::ofstream(path) << "#!/bin/sh\nexec " << LINEFIT_LAUNCHER << " '" << binary
                                << "' \"$@\"\n";
            fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
        }
    }
    const std::string& path() const { return dir_.path(); }

  private:
    test::TempDir dir_;
};

// The PATH without the folders that hold a linefit or linefit-batch (an installed package's):
// the quick start puts neither on it.
std::string path_without_programs() {
    const char* path = std::getenv("PATH");
    std::string kept;
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code ignored;
        if (folder.empty() || fs::exists(fs::path(folder) / "linefit", ignored) ||
            fs::exists(fs::path(folder) / "linefit-batch", ignored)) {
            continue;
        }
        kept += (kept.empty() ? "" : ":") + folder;
    }
    return kept;
}

// The shell's words that set up what the commands below them see: the page's exports so far
// and the status of the command before.
std::string script_for(const std::string& exports, const std::string& command, int last_status) {
    return "export PATH='" + path_without_programs() + "'\n" + exports + "(exit " +
           std::to_string(last_status) + ")\n" + command + "\n";
}

// One command in bash in the workspace, after the page's exports, with $? set to the status of
// the command before it; its standard error goes where its standard output goes, as on a terminal.
test::RunResult run_command(const Workspace& work, const std::string& exports,
                            const std::string& command, int last_status) {
    const std::string script = script_for(exports, command, last_status);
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

// A run at the keyboard: the replies are what follows each prompt on the screen; the command
// runs on a terminal with them typed, and its output with each reply put back after its
// prompt (as the terminal's echo shows it) must be the screen.
void check_keyboard_run(const Workspace& work, const std::string& exports, const Step& step,
                        const std::string& where) {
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
    const std::string script = script_for(exports, "exec " + step.command, 0);
    const test::RunResult run = test::run_in_child(setup, [&script] {
        ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    });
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

// Runs an example's commands after the page's exports.
void check(const Example& example, const std::string& exports) {
    ASSERT_FALSE(example.steps.empty()) << example.where << ": an example without a command";
    const Workspace work;
    int status = 0;
    for (const Step& step : example.steps) {
        if (step.command == "linefit" || step.command == "./build/linefit") {
            check_keyboard_run(work, exports, step, example.where);
            continue;
        }
        const test::RunResult run = run_command(work, exports, step.command, status);
        ASSERT_FALSE(run.timed_out) << example.where << ": $ " << step.command;
        EXPECT_EQ(as_shown(run.output), as_shown(step.shown))
            << example.where << ": $ " << step.command;
        status = run.exit_status;
    }
}

void check_all(const std::vector<Example>& examples) {
    std::string exports;
    for (const Example& example : examples) {
        for (const Step& step : example.steps) {
            if (step.command.rfind("export ", 0) == 0) exports += step.command + "\n";
        }
    }
    for (const Example& example : examples)
        check(example, exports);
}

TEST(Documentation, ManualPageExamplesShowWhatTheProgramDoes) {
    const auto examples = rendered_examples(rendered(MANUAL_PAGE), "linefit.1");
    ASSERT_FALSE(examples.empty()) << "no example found in the manual page";
    check_all(examples);
}

TEST(Documentation, BatchManualPageExamplesShowWhatTheProgramDoes) {
    const auto examples = rendered_examples(rendered(BATCH_MANUAL_PAGE), "linefit-batch.1");
    ASSERT_FALSE(examples.empty()) << "no example found in the batch manual page";
    check_all(examples);
}

TEST(Documentation, ReadmeExamplesShowWhatTheProgramDoes) {
    const auto examples = fenced_examples(SOURCE / "README.md", "```console", "```");
    ASSERT_FALSE(examples.empty()) << "no console example found in the README";
    check_all(examples);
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
