// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core without any window: loading the shipped lessons, the reader on a
// large lesson file, and the engine's work per key. Each loading figure has
// beside it the plain read of the same file, the floor any loader stands on.
// Every allocation of the program is counted, so a figure can say how many
// allocations a key or a file costs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "practice/PracticeEngine.h"
#include "practice/RunRecord.h"
#include "tutor/LessonReader.h"
#include "tutor/genDecls.h"

#include "CountingNew.h"
#include "StandInView.h"

using namespace daktylo;

namespace {

std::filesystem::path lessonPath(const char* name) { return programFolder() / name; }

std::uintmax_t fileSize(const std::filesystem::path& path) {
    return std::filesystem::file_size(path);
}

// The floor for reading a lesson file: open, read in the loader's pieces, close.
std::size_t plainRead(const std::string& path) {
    static std::vector<char> buffer(64 * 1024);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t total = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return total;
}

void reportFile(benchmark::State& state, std::uintmax_t bytes, std::uint64_t allocations) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["allocs_per_file"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// ---- loadLanguage on the shipped files --------------------------------------

void BM_loadLanguage(benchmark::State& state) {
    const std::int16_t language = static_cast<std::int16_t>(state.range(0));
    auto record = std::make_unique<TutorState>();
    const auto bytes = fileSize(lessonPath(language == 1 ? "velkano.dat" : "velkanox.dat"));
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        record->language = language;
        const LoadOutcome outcome = loadLanguage(*record);
        if (outcome.problem != LoadProblem::None) {
            state.SkipWithError("lesson file not found beside the benchmark");
            break;
        }
        benchmark::DoNotOptimize(record->lessonText[1][1].data());
    }
    reportFile(state, bytes, allocationCount() - before);
    state.SetLabel(language == 1 ? "velkano.dat" : "velkanox.dat");
}
BENCHMARK(BM_loadLanguage)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_plainRead(benchmark::State& state) {
    const char* name = state.range(0) == 1 ? "velkano.dat" : "velkanox.dat";
    const std::string path = lessonPath(name).string();
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(path));
    reportFile(state, fileSize(path), 0);
    state.SetLabel(name);
}
BENCHMARK(BM_plainRead)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---- the reader on a 100,000-line file ----------------------------------------

constexpr int kGeneratedLines = 100'000;

// The exercises of the shipped Greek course, over and over, in blocks of ten
// with an empty line between: chapters 1..19 and at most ten exercises a
// block, so the reading never reaches its stop and every line is parsed and
// stored (the reader's worst case).
const std::string& generatedLessonFile() {
    static const std::string path = [] {
        std::ifstream in(lessonPath("velkano.dat"), std::ios::binary);
        const std::string shipped((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> texts;
        std::size_t start = 0;
        for (std::size_t end; (end = shipped.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            const std::string line = shipped.substr(start, end - start);
            const auto first = line.find('#');
            const auto second = first == std::string::npos ? first : line.find('#', first + 1);
            const auto third = second == std::string::npos ? second : line.find('#', second + 1);
            if (third != std::string::npos && third > second + 1) {
                texts.push_back(line.substr(second + 1, third - second - 1));
            }
        }
        if (texts.empty()) texts.push_back("asdf asdf");
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("daktylo-bench-" + std::to_string(::getpid()) + ".dat");
        std::ofstream out(file, std::ios::binary);
        int lines = 0, block = 0;
        std::size_t next = 0;
        while (lines < kGeneratedLines) {
            const int chapter = block % 19 + 1;
            for (int i = 0; i < 10 && lines < kGeneratedLines; ++i, ++lines) {
                out << chapter << "#1#" << texts[next++ % texts.size()] << "#\r\n";
            }
            if (lines < kGeneratedLines) {
                out << "\r\n";
                ++lines;
            }
            ++block;
        }
        return file.string();
    }();
    return path;
}

void BM_reader100k(benchmark::State& state) {
    const std::string& path = generatedLessonFile();
    auto record = std::make_unique<TutorState>();
    const std::uint64_t before = allocationCount();
    for (auto _ : state) {
        const LoadOutcome outcome = loadLessons(*record, path);
        if (outcome.problem != LoadProblem::None) {
            state.SkipWithError("generated lesson file unreadable");
            break;
        }
        benchmark::DoNotOptimize(record->lessonText[1][1].data());
    }
    reportFile(state, fileSize(path), allocationCount() - before);
    state.counters["lines"] = kGeneratedLines;
    state.SetLabel("100000 lines");
}
BENCHMARK(BM_reader100k)->Unit(benchmark::kMicrosecond);

void BM_plainRead100k(benchmark::State& state) {
    const std::string& path = generatedLessonFile();
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(path));
    reportFile(state, fileSize(path), 0);
    state.SetLabel("100000 lines");
}
BENCHMARK(BM_plainRead100k)->Unit(benchmark::kMicrosecond);

// ---- the engine, one key at a time ----------------------------------------------

// Every exercise of the Greek course in turn; about one key in seven is wrong.
// The engine notes into the run's record, as in the practice window.
// Allocations are counted around pressKey alone.
void BM_engineKey(benchmark::State& state) {
    auto record = std::make_unique<TutorState>();
    record->language = 1;
    if (loadLanguage(*record).problem != LoadProblem::None) {
        state.SkipWithError("velkano.dat not found beside the benchmark");
        return;
    }
    // A window that keeps counts alone: what is left is the engine's own work.
    daktylo::testing::StandInView view(daktylo::testing::StandInView::Keep::Counts);
    PracticeEngine engine(*record, view);
    engine.recordInto(&runRecord());
    record->curKef = 1;
    record->curAsk = 1;
    engine.startExercise();
    std::mt19937 random(7);
    std::uint64_t keyAllocations = 0, keys = 0, wrong = 0;
    for (auto _ : state) {
        if (engine.ipoint() > engine.mPoint()) {
            // Timed with the keys (one copy of the next exercise's text, a
            // few nanoseconds a key); pausing the clock would cost more.
            if (record->curAsk < record->maxAsk) {
                ++record->curAsk;
            } else {
                record->curAsk = 1;
                record->curKef = record->curKef < record->maxKef ? record->curKef + 1 : 1;
            }
            engine.startExercise();
        }
        const char16_t expected = engine.exerciseText()[engine.ipoint() - 1];
        const bool miss = random() % 7 == 0;
        const char16_t key = miss ? (expected == u'α' ? u'β' : u'α') : expected;
        wrong += miss;
        const std::uint64_t before = allocationCount();
        engine.pressKey(key);
        keyAllocations += allocationCount() - before;
        ++keys;
    }
    state.counters["allocs_per_key"] =
        keys ? static_cast<double>(keyAllocations) / static_cast<double>(keys) : 0.0;
    state.counters["keys"] = static_cast<double>(keys);
    state.counters["wrong_keys"] = static_cast<double>(wrong);
}
BENCHMARK(BM_engineKey)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(generatedLessonFile(), ignored);
    return 0;
}
