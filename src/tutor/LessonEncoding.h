// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a lesson file is to be read, decided from the whole file before its
// first line is read.
//
// Encoding: a file that is valid UTF-8 as a whole and holds a byte above 127
// is UTF-8, and a byte-order mark at its start is no character; any other
// file is 8-bit code page 1253. Greek text in code page 1253 is practically
// never valid UTF-8, and a file of ASCII alone reads the same either way.
//
// Line ends: in a file without any CR every LF ends a line (as an editor on
// Linux saves it); in a file with a CR a line ends at CR or CR LF, and a LF
// on its own is a character of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace daktylo {

enum class LessonEncoding { Cp1253, Utf8 };

struct LessonFormat {
    LessonEncoding encoding = LessonEncoding::Cp1253;
    bool byteOrderMark = false;  // UTF-8 only: the file opens with one
    bool lineFeedEnds = false;   // no CR in the file: every LF ends a line
};

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Takes the bytes of a file in pieces of any size; the format is known once
// all of them have been fed, or as soon as settled() says that no later byte
// can change it.
class LessonFormatDetector {
  public:
    void feed(std::string_view bytes);
    // A CR has been seen and the bytes are not UTF-8: code page 1253, CR rules.
    bool settled() const { return m_anyCr && !m_validUtf8; }
    LessonFormat format() const;

  private:
    void validate(const unsigned char* p, std::size_t n);

    bool m_anyCr = false;
    bool m_anyHigh = false;
    bool m_validUtf8 = true;
    int m_need = 0;              // continuation bytes still due in the current sequence
    unsigned char m_low = 0x80;  // range of the next continuation byte
    unsigned char m_high = 0xBF;
    std::size_t m_seen = 0;
    bool m_markSoFar = true;  // the bytes seen so far begin like a byte-order mark
};

LessonFormat detectLessonFormat(std::string_view bytes);

// UTF-8 to UTF-16, one unit per character: a character outside the Basic
// Multilingual Plane, which no keyboard of the tutor types and the practice
// counts as one character, becomes U+FFFD, and so does a byte that starts no
// valid sequence (which only a file changed while it is read can hold); the
// continuation bytes of a broken sequence give nothing. Hence the length of
// the result is exactly the number of bytes that are no continuation byte.
// `out` has room for bytes.size() units; returns the units written and sets
// `replaced` when a U+FFFD was written for one of these reasons.
std::size_t decodeUtf8(std::string_view bytes, char16_t* out, bool& replaced);

// The number of characters decodeUtf8 gives for `bytes`.
std::size_t utf8Length(std::string_view bytes);

}  // namespace daktylo
