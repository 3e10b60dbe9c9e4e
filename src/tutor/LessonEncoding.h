// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a lesson file is to be read, decided from the whole file before its
// first line is read.
//
// Encoding, in this order:
// - a file that opens with the byte-order mark of UTF-16 (FF FE or FE FF, as
//   Windows Notepad saves "Unicode") is UTF-16, little or big endian; no
//   Greek text of an 8-bit encoding opens with these bytes, 0xFF being no
//   character in either;
// - a file that is valid UTF-8 as a whole and holds a byte above 127 is
//   UTF-8, and a byte-order mark at its start is no character. Greek text in
//   an 8-bit encoding is practically never valid UTF-8, and a file of ASCII
//   alone reads the same either way;
// - any other file is 8-bit Greek: code page 1253 (Windows), or ISO-8859-7
//   (older Linux) when it holds no byte 0x80..0x9F (quotes and dashes in
//   1253, control characters in ISO-8859-7) and more bytes 0xB6 ("Ά" in
//   ISO-8859-7, "¶" in 1253) than bytes 0xA2 ("Ά" in 1253, "’" in
//   ISO-8859-7). "Ά" is the commonest character of the few on which the two
//   differ; every other letter is the same byte in both.
//
// Line ends: in a file without any CR every LF ends a line (as an editor on
// Linux saves it); in a file with a CR a line ends at CR or CR LF, and a LF
// on its own is a character of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace daktylo {

enum class LessonEncoding { Cp1253, Utf8, Iso8859_7, Utf16Le, Utf16Be };

struct LessonFormat {
    LessonEncoding encoding = LessonEncoding::Cp1253;
    bool byteOrderMark = false;  // the file opens with one (always so in UTF-16)
    bool lineFeedEnds = false;   // no CR in the file: every LF ends a line
};

inline bool isUtf16(LessonEncoding encoding) {
    return encoding == LessonEncoding::Utf16Le || encoding == LessonEncoding::Utf16Be;
}

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Takes the bytes of a file in pieces of any size; the format is known once
// all of them have been fed, or as soon as settled() says that no later byte
// can change it.
class LessonFormatDetector {
public:
    void feed(std::string_view bytes);
    // No later byte can change the format.
    bool settled() const;
    // The lines may be read in format() already: the file is 8-bit with CR
    // line ends, and only whether it is code page 1253 or ISO-8859-7 may
    // still change. The two split lines and fields alike, so only the texts
    // would have to be read again.
    bool onlyEightBitOpen() const;
    LessonFormat format() const;

private:
    void validate(const unsigned char* p, std::size_t n);
    void countEightBit(const unsigned char* p, std::size_t n);
    void findUtf16Cr(const unsigned char* p, std::size_t n, std::size_t start);
    LessonEncoding utf16() const;

    unsigned char m_head[2] = {};  // the first two bytes: a UTF-16 byte-order mark?
    bool m_anyCr = false;
    bool m_anyCr16 = false;        // a CR among the UTF-16 code units
    unsigned char m_unitByte = 0;  // the first byte of a code unit that a piece cut
    bool m_anyC1 = false;          // a byte 0x80..0x9F: code page 1253
    long m_isoAlpha = 0;           // bytes 0xB6
    long m_cp1253Alpha = 0;        // bytes 0xA2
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

// UTF-16, after its byte-order mark, to UTF-8, in pieces of any size: the
// reader then splits lines and fields on the ASCII bytes of UTF-8 as in any
// other file. A character outside the BMP keeps its four bytes, which the
// UTF-8 reading turns into U+FFFD; what is no character (a lone surrogate,
// an odd last byte) becomes the byte 0xFF, which no UTF-8 holds and which
// the UTF-8 reading turns into U+FFFD as well.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(bool bigEndian) : m_bigEndian(bigEndian) {}
    // Appends the UTF-8 of `bytes` to `out`.
    void feed(std::string_view bytes, std::string& out);
    // Appends what a unit cut at the end of the file leaves.
    void finish(std::string& out);

private:
    void unit(char16_t unit, std::string& out);

    bool m_bigEndian;
    int m_markLeft = 2;
    int m_firstByte = -1;  // of a unit that a piece cut
    char16_t m_high = 0;   // a high surrogate waiting for its low one
};

}  // namespace daktylo
