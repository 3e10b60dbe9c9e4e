// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tutor/Codepage1253.h"
#include "tutor/LessonLine.h"

namespace daktylo {

namespace {

// Positions of a line are 16-bit in the parser's design, so a line must
// stay below 32767 characters.
constexpr long kMaxLineLength = 32766;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::optional<std::int16_t> lessonNumber(std::u16string_view field) {
    std::size_t i = 0;
    const std::size_t n = field.size();
    while (i < n && isBlank(field[i])) ++i;
    bool negative = false;
    if (i < n && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    // The integer part is kept exactly; a value this large is out of range anyway.
    long whole = 0;
    bool anyDigit = false;
    for (; i < n && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        anyDigit = true;
        if (whole < 1'000'000) whole = whole * 10 + (field[i] - u'0');
    }
    // The fraction only decides the rounding: below, at or above one half.
    int fractionVsHalf = -1;
    if (i < n && field[i] == u'.') {
        ++i;
        bool first = true;
        bool restNonZero = false;
        int firstDigit = 0;
        for (; i < n && field[i] >= u'0' && field[i] <= u'9'; ++i) {
            anyDigit = true;
            if (first) {
                firstDigit = field[i] - u'0';
                first = false;
            } else if (field[i] != u'0') {
                restNonZero = true;
            }
        }
        if (!first) {
            if (firstDigit > 5 || (firstDigit == 5 && restNonZero)) {
                fractionVsHalf = 1;
            } else if (firstDigit == 5) {
                fractionVsHalf = 0;
            }
        }
    }
    while (i < n && isBlank(field[i])) ++i;
    if (!anyDigit || i != n) return std::nullopt;

    if (fractionVsHalf > 0 || (fractionVsHalf == 0 && whole % 2 == 1)) ++whole;
    const long value = negative ? -whole : whole;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

LessonReader::LessonReader(TutorState& state, LessonReport* report)
    : m_state(state), m_report(report) {}

void LessonReader::note(LessonIssue issue, int chapter, int exercise, long other) {
    if (m_report) {
        m_report->diagnostics.push_back({m_lineNumber, issue, chapter, exercise, other});
    }
}

void LessonReader::feed(std::string_view bytes) {
    std::size_t start = 0;
    if (m_pendingCr && !bytes.empty()) {
        m_pendingCr = false;
        if (bytes[0] == '\n') start = 1;  // the LF of a CR LF pair split between two pieces
    }
    for (std::size_t i = start; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        const std::string_view part = bytes.substr(start, i - start);
        // Kept up to the limit as below, so that what is known of a line does
        // not depend on where the pieces of the file were cut.
        if (m_lineLength <= kMaxLineLength + 1) {
            m_line.append(part.substr(0, std::min<std::size_t>(part.size(),
                                                               kMaxLineLength + 1 - m_lineLength)));
        }
        m_lineLength += static_cast<long>(part.size());
        endLine();
        if (i + 1 < bytes.size()) {
            if (bytes[i + 1] == '\n') ++i;
        } else {
            m_pendingCr = true;
        }
        start = i + 1;
    }
    const std::string_view rest = bytes.substr(std::min(start, bytes.size()));
    // Keep one byte past the limit: enough to know the line is too long.
    if (m_lineLength <= kMaxLineLength + 1) {
        m_line.append(rest.substr(0, std::min<std::size_t>(rest.size(),
                                                           kMaxLineLength + 1 - m_lineLength)));
    }
    m_lineLength += static_cast<long>(rest.size());
}

void LessonReader::endLine() {
    ++m_lineNumber;
    handleLine();
    m_line.clear();
    m_lineLength = 0;
}

void LessonReader::handleLine() {
    if (m_lineLength == 0) {
        m_exerciseCounter = 1;
        return;
    }
    if (!(m_state.curKef < m_state.maxKef && m_state.curAsk < m_state.maxAsk)) {
        note(LessonIssue::IgnoredAfterStop, 0, 0, m_lastAcceptedLine);
        return;
    }
    if (m_line.find('\n') != std::string::npos) note(LessonIssue::LoneLineFeed);
    if (m_lineLength > kMaxLineLength) {
        note(LessonIssue::LineTooLong, 0, 0, m_lineLength);
        return;
    }
    std::u16string text;
    if (!decodeCp1253(m_line, text)) note(LessonIssue::UndefinedByte);

    const ParsedLessonLine parsed = splitLessonLine(text);
    if (!m_report) {
        if (applyLessonLine(m_state, parsed, m_exerciseCounter) == LineVerdict::Accepted) {
            m_lastAcceptedLine = m_lineNumber;
        }
        return;
    }
    if (parsed.chapterClosed && !parsed.chapter) note(LessonIssue::BadChapterNumber);
    if (parsed.flagClosed && !parsed.flag) note(LessonIssue::BadFlagNumber);
    if (parsed.chapter && parsed.chapterClosed && !parsed.flagClosed) {
        note(LessonIssue::FlagNotClosed);
    }

    const std::int16_t exercise = m_exerciseCounter;
    const long before = (parsed.chapter && *parsed.chapter >= 0 && *parsed.chapter <= kLastChapter)
                            ? m_report->sourceLine[*parsed.chapter][exercise]
                            : 0;
    switch (applyLessonLine(m_state, parsed, m_exerciseCounter)) {
        case LineVerdict::Skipped:
            break;
        case LineVerdict::ChapterOutOfRange:
            note(LessonIssue::ChapterOutOfRange, *parsed.chapter);
            break;
        case LineVerdict::Accepted: {
            const int chapter = *parsed.chapter;
            if (before != 0) note(LessonIssue::Replaced, chapter, exercise, before);
            if (!parsed.textClosed) {
                note(LessonIssue::TextNotClosed, chapter, exercise);
            } else if (parsed.text.empty()) {
                note(LessonIssue::EmptyText, chapter, exercise);
            }
            if (chapter == 0) note(LessonIssue::ChapterZero, chapter, exercise);
            m_report->sourceLine[chapter][exercise] = m_lineNumber;
            m_lastAcceptedLine = m_lineNumber;
            break;
        }
    }
}

void LessonReader::finish() {
    if (m_lineLength > 0) endLine();
    m_pendingCr = false;
    if (!m_report) return;

    // What practice can reach: the chapters up to that of the last accepted
    // line, and in each chapter the exercises before its first empty slot.
    const int lastChapter = m_state.curKef;
    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        bool gap = false;
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            const auto& text = m_state.lessonText[chapter][exercise];
            const long line = m_report->sourceLine[chapter][exercise];
            if (text.empty()) {
                gap = true;
                continue;
            }
            if (line == 0) continue;  // not from this file
            LessonIssue issue;
            if (chapter > lastChapter) {
                issue = LessonIssue::BeyondLastChapter;
            } else if (gap) {
                issue = LessonIssue::AfterGap;
            } else {
                continue;
            }
            m_report->diagnostics.push_back({line, issue, chapter, exercise, lastChapter});
        }
    }
}

void readLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report) {
    LessonReader reader(state, report);
    reader.feed(bytes);
    reader.finish();
}

namespace {

void emptyChapters(TutorState& state) {
    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            state.lessonText[chapter][exercise].clear();
        }
    }
}

LoadProblem problemOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return LoadProblem::Missing;
        case EACCES:
        case EPERM:
            return LoadProblem::NoPermission;
        case EISDIR:
            return LoadProblem::NotAFile;
        default:
            return LoadProblem::Unreadable;
    }
}

class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

LoadOutcome readLessonFile(TutorState& state, const std::string& path, LessonReport* report) {
    LoadOutcome outcome{LoadProblem::None, path};
    // Non-blocking open: a pipe or a device in the lesson's place must not
    // hang the tutor; it is refused below as not a regular file.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        outcome.problem = problemOf(errno);
        return outcome;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        outcome.problem = LoadProblem::Unreadable;
        return outcome;
    }
    if (!S_ISREG(info.st_mode)) {
        outcome.problem = LoadProblem::NotAFile;
        return outcome;
    }

    LessonReader reader(state, report);
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            outcome.problem = problemOf(errno);
            break;
        }
        if (got == 0) break;
        reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    if (outcome.problem != LoadProblem::None) {
        // Half a lesson would be worse than none: the learner is told instead.
        emptyChapters(state);
        state.curKef = 1;
        state.curAsk = 1;
        return outcome;
    }
    reader.finish();
    return outcome;
}

namespace {

template <typename Read>
auto withCounts(TutorState& state, Read read) {
    state.maxAsk = kLastExercise;
    state.maxKef = kLastChapter;
    state.curAsk = 1;
    state.curKef = 1;
    emptyChapters(state);
    auto result = read();
    state.maxAsk = state.curAsk;
    state.maxKef = state.curKef;
    state.curAsk = 1;
    state.curKef = 1;
    return result;
}

}  // namespace

LoadOutcome loadLessons(TutorState& state, const std::string& path, LessonReport* report) {
    return withCounts(state, [&] { return readLessonFile(state, path, report); });
}

void loadLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report) {
    withCounts(state, [&] {
        readLessonBytes(state, bytes, report);
        return 0;
    });
}

}  // namespace daktylo
