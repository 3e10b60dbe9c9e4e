// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "tutor/Accents.h"
#include "tutor/Codepage1253.h"
#include "tutor/Iso8859_7.h"

namespace daktylo {

namespace {

// Positions of a line are 16-bit in the parser's design, so a line must
// stay below 32767 characters.
constexpr long kMaxLineLength = 32766;
// A line that pieces cut is kept up to here: a line of no more characters
// than the limit has no more bytes than this in either encoding.
constexpr long kKeptBytes = 4 * (kMaxLineLength + 1);

}  // namespace

LessonReader::LessonReader(TutorState& state, LessonReport* report, LessonFormat format)
    : m_state(state),
      m_report(report),
      m_format(format),
      m_utf8(format.encoding == LessonEncoding::Utf8 || isUtf16(format.encoding)),
      m_table(format.encoding == LessonEncoding::Iso8859_7 ? &kIso8859_7ToUnicode
                                                           : &kCp1253ToUnicode),
      m_markLeft(format.encoding == LessonEncoding::Utf8 && format.byteOrderMark
                     ? kUtf8ByteOrderMark.size()
                     : 0) {
    if (isUtf16(format.encoding)) m_utf16.emplace(format.encoding == LessonEncoding::Utf16Be);
}

void LessonReader::note(LessonIssue issue, int chapter, int exercise, long other) {
    if (m_report) {
        m_report->diagnostics.push_back({m_lineNumber, issue, chapter, exercise, other});
    }
}

bool LessonReader::stopped() const {
    return !(m_state.curKef < m_state.maxKef && m_state.curAsk < m_state.maxAsk);
}

long LessonReader::charactersOf(std::string_view bytes) const {
    return m_utf8 ? static_cast<long>(utf8Length(bytes)) : static_cast<long>(bytes.size());
}

void LessonReader::feed(std::string_view bytes) {
    if (m_utf16) {
        m_fromUtf16.clear();
        m_utf16->feed(bytes, m_fromUtf16);
        feedLines(m_fromUtf16);
    } else {
        feedLines(bytes);
    }
    storePending();
}

void LessonReader::feedLines(std::string_view bytes) {
    if (m_done) return;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // The byte-order mark is no character of the first line.
    for (; m_markLeft > 0 && p < end; ++p, --m_markLeft) {
        if (*p != kUtf8ByteOrderMark[kUtf8ByteOrderMark.size() - m_markLeft]) {
            m_markLeft = 0;  // the file changed since its format was settled
            break;
        }
    }
    if (m_pendingCr && p < end) {
        // The LF of a CR LF pair split between two pieces.
        m_pendingCr = false;
        if (*p == '\n') {
            ++p;
            ++m_lineEnds.crLf;
        } else {
            ++m_lineEnds.cr;
        }
    }
    const char separator = m_format.lineFeedEnds ? '\n' : '\r';
    while (p < end) {
        const char* found;
        if (m_lineBytes > 0) {
            // The rest of a line that an earlier piece began.
            found = static_cast<const char*>(std::memchr(p, separator, end - p));
            if (found == nullptr) {
                takePart(std::string_view(p, end - p));
                return;
            }
            takePart(std::string_view(p, found - p));
            endCarriedLine();
        } else {
            found = static_cast<const char*>(std::memchr(p, separator, end - p));
            if (found == nullptr) {
                takePart(std::string_view(p, end - p));
                return;
            }
            handleLine(std::string_view(p, found - p), found - p, -1, -1);
        }
        p = found + 1;
        if (separator == '\n') {
            ++m_lineEnds.lf;
        } else if (p == end) {
            m_pendingCr = true;
        } else if (*p == '\n') {
            ++p;
            ++m_lineEnds.crLf;
        } else {
            ++m_lineEnds.cr;
        }
        if (m_done) return;
    }
}

void LessonReader::takePart(std::string_view part) {
    if (part.empty()) return;
    if (m_lineBytes < kKeptBytes) {
        m_line.append(part.substr(0, std::min<std::size_t>(part.size(), kKeptBytes - m_lineBytes)));
    }
    m_lineBytes += static_cast<long>(part.size());
    m_lineCharacters += charactersOf(part);
    if (m_report && !m_format.lineFeedEnds) {
        m_lineFeeds += static_cast<long>(std::count(part.begin(), part.end(), '\n'));
    }
}

void LessonReader::endCarriedLine() {
    handleLine(m_line, m_lineBytes, m_lineCharacters, m_report ? m_lineFeeds : -1);
    storePending();
    m_line.clear();
    m_lineBytes = 0;
    m_lineCharacters = 0;
    m_lineFeeds = 0;
}

void LessonReader::storeText(std::u16string& cell, std::string_view text) {
    // Straight into the cell, whose room an earlier reading usually left.
    cell.resize(text.size());
    if (m_utf8) {
        bool replaced = false;
        const std::size_t decoded = decodeUtf8(text, cell.data(), replaced);
        cell.resize(composeAccents(cell.data(), decoded));
    } else if (m_table == &kCp1253ToUnicode) {
        // The table named, not reached through the pointer: stores into the
        // cell cannot change a constant table, so the loop is vectorised.
        decodeEightBit(text, cell.data(), kCp1253ToUnicode);
    } else {
        decodeEightBit(text, cell.data(), kIso8859_7ToUnicode);
    }
}

bool LessonReader::hasUndefined(std::string_view bytes) const {
    return hasUndefinedByte(bytes, *m_table);
}

void LessonReader::storeLater(int chapter, int exercise, std::string_view text) {
    const int cell = chapter * (kLastExercise + 1) + exercise;
    if (!m_isPending[cell]) {
        m_isPending[cell] = true;
        m_pendingCells[m_pendingCount++] = static_cast<std::int16_t>(cell);
    }
    m_pendingText[cell] = text;
}

void LessonReader::storePending() {
    for (int i = 0; i < m_pendingCount; ++i) {
        const int cell = m_pendingCells[i];
        m_isPending[cell] = false;
        storeText(m_state.lessonText[cell / (kLastExercise + 1)][cell % (kLastExercise + 1)],
                  m_pendingText[cell]);
    }
    m_pendingCount = 0;
}

void LessonReader::handleLine(std::string_view kept, long bytes, long characters, long lineFeeds) {
    ++m_lineNumber;
    if (bytes == 0) {
        m_exerciseCounter = 1;
        return;
    }
    if (stopped()) {
        if (!m_report) {
            m_done = true;
            return;
        }
        note(LessonIssue::IgnoredAfterStop, 0, 0, m_lastAcceptedLine);
        return;
    }
    if (m_report && !m_format.lineFeedEnds) {
        if (lineFeeds < 0)
            lineFeeds = static_cast<long>(std::count(kept.begin(), kept.end(), '\n'));
        if (lineFeeds > 0) note(LessonIssue::LoneLineFeed, 0, 0, lineFeeds);
    }
    // Characters are never more than bytes: only a long line is counted.
    if (bytes > kMaxLineLength) {
        if (characters < 0) characters = charactersOf(kept);
        if (characters > kMaxLineLength) {
            note(LessonIssue::LineTooLong, 0, 0, characters);
            return;
        }
    }
    const LessonFields<char> fields = splitLessonLine(kept);
    if (m_report) {
        reportLine(kept, fields);
    } else if (lessonLineVerdict(fields, m_exerciseCounter) == LineVerdict::Accepted) {
        storeLater(fields.chapter, m_exerciseCounter, fields.text);
        takeLessonLine(m_state, fields.chapter, m_exerciseCounter);
        m_lastAcceptedLine = m_lineNumber;
    }
    // Nothing after the stop can change the table.
    if (!m_report && stopped()) m_done = true;
}

void LessonReader::reportLine(std::string_view kept, const LessonFields<char>& fields) {
    if (m_utf8) {
        bool replaced = false;
        m_scratch.resize(kept.size());
        decodeUtf8(kept, m_scratch.data(), replaced);
        if (replaced) note(LessonIssue::UnsupportedCharacter);
    } else if (hasUndefined(kept)) {
        note(LessonIssue::UndefinedByte);
    }
    if (fields.chapter == kNotANumber) note(LessonIssue::BadChapterNumber);
    if (fields.flag == kNotANumber) note(LessonIssue::BadFlagNumber);
    if (fields.chapterClosed && fields.chapter != kNotANumber && !fields.flagClosed) {
        note(LessonIssue::FlagNotClosed);
    }

    const std::int16_t exercise = m_exerciseCounter;
    switch (lessonLineVerdict(fields, exercise)) {
        case LineVerdict::Skipped:
            break;
        case LineVerdict::ChapterOutOfRange:
            note(LessonIssue::ChapterOutOfRange, fields.chapter);
            break;
        case LineVerdict::Accepted: {
            const int chapter = fields.chapter;
            const long before = m_report->sourceLine[chapter][exercise];
            if (before != 0) note(LessonIssue::Replaced, chapter, exercise, before);
            if (!fields.textClosed) {
                note(LessonIssue::TextNotClosed, chapter, exercise);
            } else if (fields.text.empty()) {
                note(LessonIssue::EmptyText, chapter, exercise);
            }
            if (chapter == 0) note(LessonIssue::ChapterZero, chapter, exercise);
            auto& cell = m_state.lessonText[chapter][exercise];
            storeText(cell, fields.text);
            // A mark left over would be a character that no key types.
            if (m_utf8 && hasCombiningMark(cell)) {
                note(LessonIssue::UncomposedMark, chapter, exercise);
            }
            takeLessonLine(m_state, chapter, m_exerciseCounter);
            m_report->sourceLine[chapter][exercise] = m_lineNumber;
            m_lastAcceptedLine = m_lineNumber;
            break;
        }
    }
}

void LessonReader::finish() {
    if (m_utf16) {
        m_fromUtf16.clear();
        m_utf16->finish(m_fromUtf16);
        feedLines(m_fromUtf16);
        storePending();
    }
    if (m_pendingCr) {
        m_pendingCr = false;
        ++m_lineEnds.cr;
    }
    if (!m_done && m_lineBytes > 0) endCarriedLine();
    m_markLeft = 0;
    if (!m_report) return;
    m_report->format = m_format;
    m_report->lines = m_lineNumber;
    m_report->lineEnds = m_lineEnds;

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
    std::stable_sort(
        m_report->diagnostics.begin(), m_report->diagnostics.end(),
        [](const LessonDiagnostic& a, const LessonDiagnostic& b) { return a.line < b.line; });
}

void readLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report) {
    LessonReader reader(state, report, detectLessonFormat(bytes));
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
    FileHandle() = default;
    ~FileHandle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) { m_fd = fd; }

private:
    int m_fd = -1;
};

// Opens a lesson file as the tutor does, for the reader and for the authors'
// tool alike. Non-blocking: a pipe or a device in the lesson's place must not
// hang the tutor; it is refused as not a regular file.
LoadProblem openLessonFile(const std::string& path, FileHandle& file, struct stat& info) {
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) return problemOf(errno);
    if (::fstat(file.get(), &info) != 0) return LoadProblem::Unreadable;
    if (!S_ISREG(info.st_mode)) return LoadProblem::NotAFile;
    return LoadProblem::None;
}

}  // namespace

LoadOutcome readLessonFile(TutorState& state, const std::string& path, LessonReport* report) {
    LoadOutcome outcome{LoadProblem::None, path};
    struct stat info {};
    FileHandle file;
    outcome.problem = openLessonFile(path, file, info);
    if (outcome.problem != LoadProblem::None) return outcome;

    // The format is a property of the whole file, so the file is read twice:
    // once to settle it, once to read the lines. When its first piece holds
    // the whole file or already settles the format, as for every course in
    // code page 1253, the lines are read on from that piece instead. An 8-bit
    // file with CR line ends is read on as code page 1253 while the rest of
    // it is looked at, and read again only should it turn out to be
    // ISO-8859-7 (which only a file larger than one piece can).
    // Large pieces: each costs a system call and the decoding of the cells
    // its lines stored, yet one still fits in the processor's cache.
    constexpr std::size_t kPiece = 256 * 1024;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    // A read that returns nothing is only needed to find the end of a file
    // whose size was not known: a file that grows meanwhile is read as it was.
    const auto knownSize = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t position = 0;
    std::size_t size = 0;
    bool atEnd = false;
    const auto readPiece = [&] {
        size = 0;
        while (size < kPiece && (knownSize == 0 || position < knownSize)) {
            const ssize_t got = ::read(file.get(), buffer.get() + size, kPiece - size);
            if (got < 0) {
                if (errno == EINTR) continue;
                outcome.problem = problemOf(errno);
                return false;
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
            position += static_cast<std::uint64_t>(got);
        }
        atEnd = size < kPiece;
        return true;
    };
    const auto piece = [&] { return std::string_view(buffer.get(), size); };
    const auto rewind = [&] {
        if (::lseek(file.get(), 0, SEEK_SET) != 0) {
            outcome.problem = LoadProblem::Unreadable;
            return false;
        }
        position = 0;
        atEnd = false;
        return true;
    };

    LessonFormatDetector detector;
    std::uint64_t detected = 0;  // how far the detector has seen the file
    const auto detect = [&] {
        if (position <= detected) return;
        const auto seen = static_cast<std::size_t>(detected - (position - size));
        detector.feed(piece().substr(seen));
        detected = position;
    };
    int pieces = 0;
    while (readPiece()) {
        ++pieces;
        detect();
        if (atEnd || detector.settled() || detector.onlyEightBitOpen()) break;
    }
    const LessonFormat format = detector.format();
    std::optional<LessonReader> reader(std::in_place, state, report, format);
    const auto readOn = [&] {
        while (outcome.problem == LoadProblem::None && !atEnd && !reader->done() && readPiece()) {
            detect();
            reader->feed(piece());
        }
    };
    if (outcome.problem == LoadProblem::None) {
        if (pieces == 1) {
            reader->feed(piece());
        } else {
            rewind();
        }
    }
    readOn();
    // The reading may be over before the detector has seen the whole file.
    while (outcome.problem == LoadProblem::None && !atEnd && !detector.settled() && readPiece()) {
        detect();
    }
    if (outcome.problem == LoadProblem::None && detector.format().encoding != format.encoding) {
        // The same lines, in the same cells; only their texts read otherwise.
        emptyChapters(state);
        state.curKef = 1;
        state.curAsk = 1;
        if (report) *report = LessonReport{};
        reader.emplace(state, report, detector.format());
        if (rewind()) readOn();
    }
    if (outcome.problem != LoadProblem::None) {
        // Half a lesson would be worse than none: the learner is told instead.
        emptyChapters(state);
        state.curKef = 1;
        state.curAsk = 1;
        return outcome;
    }
    reader->finish();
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

LoadProblem readLessonFileBytes(const std::string& path, std::string& bytes) {
    struct stat info {};
    FileHandle file;
    if (const LoadProblem problem = openLessonFile(path, file, info); problem != LoadProblem::None)
        return problem;
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return problemOf(errno);
        }
        if (got == 0) return LoadProblem::None;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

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
