// The README's quick start, 'cmake --workflow --preset default', builds the two programs
// alone, so that a newcomer runs them within seconds; the test workflow builds and runs everything.
// Read from the presets file itself, with a JSON reader just large enough for it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;

struct Json {
    std::string text;  // a string, or the literal text of a number or word
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    const Json& operator[](const std::string& key) const {
        const auto it = fields.find(key);
        if (it == fields.end()) throw std::runtime_error("no field " + key);
        return it->second;
    }
    bool has(const std::string& key) const { return fields.count(key) != 0; }
    // The item of an array whose "name" is name.
    const Json& named(const std::string& name) const {
        for (const Json& item : items) {
            if (item.has("name") && item["name"].text == name) return item;
        }
        throw std::runtime_error("no entry named " + name);
    }
};

class JsonReader {
  public:
    explicit JsonReader(std::string text) : text_(std::move(text)) {}

    Json value() {
        skip_blanks();
        Json v;
        const char c = text_.at(at_);
        if (c == '{') {
            ++at_;
            while (skip_blanks(), text_.at(at_) != '}') {
                const std::string key = string();
                skip_blanks();
                expect(':');
                v.fields[key] = value();
                skip_blanks();
                if (text_.at(at_) == ',') ++at_;
            }
            ++at_;
        } else if (c == '[') {
            ++at_;
            while (skip_blanks(), text_.at(at_) != ']') {
                v.items.push_back(value());
                skip_blanks();
                if (text_.at(at_) == ',') ++at_;
            }
            ++at_;
        } else if (c == '"') {
            v.text = string();
        } else {
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                          text_[at_] == '.' || text_[at_] == '-')) {
                v.text += text_[at_++];
            }
        }
        return v;
    }

  private:
    void skip_blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    void expect(char c) {
        if (text_.at(at_++) != c) throw std::runtime_error(std::string("expected ") + c);
    }
    std::string string() {
        expect('"');
        std::string s;
        while (text_.at(at_) != '"') {
            if (text_[at_] == '\\') ++at_;
            s += text_.at(at_++);
        }
        ++at_;
        return s;
    }

    std::string text_;
    std::size_t at_ = 0;
};

Json presets() {
    const fs::path file =
        fs::path(LINEFIT_TEST_DATA).parent_path().parent_path() / "CMakePresets.json";
    return JsonReader(test::read_file(file.string())).value();
}

// The build preset of a workflow's build step.
const Json& build_step(const Json& all, const std::string& workflow) {
    for (const Json& step : all["workflowPresets"].named(workflow)["steps"].items) {
        if (step["type"].text == "build") return all["buildPresets"].named(step["name"].text);
    }
    throw std::runtime_error("no build step in " + workflow);
}

TEST(QuickStart, TheDefaultWorkflowBuildsTheProgramsAlone) {
    const Json all = presets();
    const Json& build = build_step(all, "default");
    ASSERT_TRUE(build.has("targets"));
    ASSERT_EQ(build["targets"].items.size(), 2u);
    EXPECT_EQ(build["targets"].items[0].text, "linefit");
    EXPECT_EQ(build["targets"].items[1].text, "linefit-batch");
    // ./build/linefit and ./build/linefit-batch are where the quick start finds them.
    const Json& configure = all["configurePresets"].named(build["configurePreset"].text);
    EXPECT_EQ(configure["binaryDir"].text, "${sourceDir}/build");
}

TEST(QuickStart, TheTestWorkflowBuildsEverythingAndRunsTheTests) {
    const Json all = presets();
    for (const char* workflow : {"test", "sanitize", "arm64"}) {
        const Json& build = build_step(all, workflow);
        EXPECT_FALSE(build.has("targets")) << workflow << " builds only some targets";
        bool tests = false;
        for (const Json& step : all["workflowPresets"].named(workflow)["steps"].items)
            tests = tests || step["type"].text == "test";
        EXPECT_TRUE(tests) << workflow << " runs no tests";
    }
}

}  // namespace
}  // namespace linefit
