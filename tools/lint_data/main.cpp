// Data linter: checks every story script in data/story/ with the loaders the game uses, against
// the scene's lists (stage points, backgrounds, tracks, effects) and the animation triggers of
// both characters' controllers, chapter two's crossword files (shape, numbers, answers among
// their choices, the words at their cells, every question numbered) and chapter four's verb
// files (their shape, and every form against the linter's own conjugation). Prints one line a
// fault; exits 1 when there is any.
//   lint_data [DATA_DIR]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chapter4/verb_lint.h"
#include "crossword/crossword_data.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "story/story_script.h"

int main(int argc, char** argv)
{
    if (argc > 2) {
        std::fprintf(stderr, "usage: lint_data [DATA_DIR]\n");
        return 2;
    }
    if (argc == 2) engine::Resources::SetDataDir(argv[1]);
    engine::Log::SetEcho(false);
    engine::Log::Capture loaderLines;

    const StageLists lists = StoryScript::SceneLists();
    std::vector<std::string> faults;
    if (lists.triggers.empty()) faults.push_back("data/rigs: no animation triggers found in the controllers");

    namespace fs = std::filesystem;
    const fs::path folder = fs::path(engine::Resources::DataDir()) / "story";
    std::vector<fs::path> scripts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    if (ec || scripts.empty()) faults.push_back("data/story: no story scripts found");

    for (const fs::path& path : scripts) {
        const std::string name = path.stem().string();
        std::vector<std::string> found = StoryScript::LintAsset(name, lists);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    const CrosswordGrid crossword = LoadCrossword();
    faults.insert(faults.end(), crossword.faults.begin(), crossword.faults.end());
    const CrosswordFileNames names;
    std::vector<std::string> layout = CheckCrosswordLayout(crossword, StoryScript::SourceName(names.letters),
                                                           StoryScript::SourceName(names.numbers));
    faults.insert(faults.end(), layout.begin(), layout.end());
    std::vector<std::string> verbs = VerbLint::CheckAssets();
    faults.insert(faults.end(), verbs.begin(), verbs.end());
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    std::printf("lint_data: %zu story scripts, the crossword, the verb table, %zu faults\n", scripts.size(), faults.size());
    return faults.empty() ? 0 : 1;
}
