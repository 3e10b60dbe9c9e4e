// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonEncoding.h"

#include <algorithm>
#include <cstring>

#include "tutor/EightBitTable.h"

namespace daktylo {

namespace {

// The top bit of each of eight bytes. A word ANDed with it is zero only when all eight bytes are
// ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes at once: the lesson files are mostly ASCII.
bool eightAscii(const unsigned char* p) {
    std::uint64_t word;
    // memcpy reads exactly eight bytes from p, whatever its alignment. Callers check i + 8 <= n
    // first.
    std::memcpy(&word, p, sizeof word);
    return (word & kHighBits) == 0;
}

// The bytes 10xxxxxx, which may only follow a UTF-8 lead byte.
bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

// May be called many times with consecutive pieces of one file. m_seen counts the bytes fed so
// far, and each check keeps its state between calls. The first two bytes go to m_head even when
// they arrive in separate pieces.
void LessonFormatDetector::feed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; m_seen + i < 2 && i < n; ++i) m_head[m_seen + i] = p[i];
    // m_markSoFar stays true only while every byte at the file's start matches the UTF-8 byte
    // order mark. Past the mark's length it is no longer looked at.
    for (std::size_t i = 0; m_markSoFar && m_seen + i < kUtf8ByteOrderMark.size() && i < n; ++i) {
        m_markSoFar = bytes[i] == kUtf8ByteOrderMark[m_seen + i];
    }
    // The file offset of this piece, which lets findUtf16Cr tell even positions from odd ones
    // across calls.
    const std::size_t start = m_seen;
    m_seen += n;
    if (!m_anyCr && n > 0 && std::memchr(p, '\r', n) != nullptr) m_anyCr = true;
    // Each check stops once its answer cannot change: UTF-8 checking after the first error, the
    // 8-bit count after the first C1 byte, and the UTF-16 search after the first CR unit.
    if (m_validUtf8) validate(p, n);
    if (!m_anyC1) countEightBit(p, n);
    if (!m_anyCr16 && utf16() != LessonEncoding::Cp1253) findUtf16Cr(p, n, start);
}

// The byte order mark FF FE or FE FF is the only sign of UTF-16 looked for. Cp1253 here means "not
// UTF-16", and fewer than two bytes cannot show a mark.
LessonEncoding LessonFormatDetector::utf16() const {
    if (m_seen < 2) return LessonEncoding::Cp1253;
    if (m_head[0] == 0xFF && m_head[1] == 0xFE) return LessonEncoding::Utf16Le;
    if (m_head[0] == 0xFE && m_head[1] == 0xFF) return LessonEncoding::Utf16Be;
    return LessonEncoding::Cp1253;
}

// True once no further byte can change format(). For UTF-16 that is after a CR unit. Otherwise it
// needs a CR, a UTF-8 error and a C1 byte, since each of these ends its own check for good.
bool LessonFormatDetector::settled() const {
    if (m_seen < 2) return false;
    if (utf16() != LessonEncoding::Cp1253) return m_anyCr16;
    return m_anyCr && !m_validUtf8 && m_anyC1;
}

// Everything but the choice between the two 8-bit encodings is known: a CR has been seen and UTF-8
// is ruled out.
bool LessonFormatDetector::onlyEightBitOpen() const {
    return m_seen >= 2 && utf16() == LessonEncoding::Cp1253 && m_anyCr && !m_validUtf8;
}

namespace {

// The top bit of every byte of `word` that is zero, and of no other.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // Per byte, (b & 0x7F) + 0x7F sets bit 7 when any low bit is set, and OR with b sets it when
    // b's top bit is. The complement leaves 0x80 only where b is 0. The sum is at most 0xFE, so no
    // carry crosses into the next byte.
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// Example: everyByte(0xB6) is 0xB6B6B6B6B6B6B6B6. XOR with it turns every 0xB6 byte of a word into
// zero, for zeroBytes to find.
constexpr std::uint64_t everyByte(unsigned char byte) { return 0x0101010101010101ull * byte; }

// The number of bytes of a zeroBytes() mask, summed into the top byte by one
// multiplication (a population count is a library call on plain x86-64).
constexpr long byteCount(std::uint64_t mask) {
    // mask >> 7 leaves a 1 in the low bit of each marked byte. The multiplication adds all eight
    // bytes into the top one, at most 8, which >> 56 reads. Example: two marked bytes give 2.
    return static_cast<long>(((mask >> 7) * 0x0101010101010101ull) >> 56);
}

}  // namespace

// The bytes on which the two 8-bit Greek encodings disagree lie in
// 0x80..0xBF, which Greek text in either seldom uses: a block of 64 bytes
// without one is passed over at once, and one with such a byte is looked at
// a word at a time, without a branch for each byte.
void LessonFormatDetector::countEightBit(const unsigned char* p, std::size_t n) {
    constexpr std::size_t kBlock = 64;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        // A byte with its top bit set and the next one clear. A loop without
        // an exit, which the compiler turns into vector instructions.
        unsigned char any = 0;
        for (std::size_t j = 0; j < kBlock; ++j) {
            // Bit 7 of p & ~(p << 1) is set for a byte in 0x80..0xBF. Bit 7 of the shifted value
            // comes from the byte's own bit 6, so no byte mixes with another.
            any |= static_cast<unsigned char>(p[i + j] & ~(p[i + j] << 1));
        }
        // With no byte in 0x80..0xBF, the block holds no C1 byte, no 0xA2 and no 0xB6, and adds
        // nothing to the counts.
        if ((any & 0x80) == 0) continue;
        for (std::size_t j = 0; j < kBlock; j += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i + j, sizeof w);
            // 0x80..0x9F: the top three bits 100.
            if ((w & ~(w << 1) & ~(w << 2) & kHighBits) != 0) {
                // A C1 byte rules out ISO-8859-7 in format(), so counting stops for this piece
                // and, through m_anyC1, for every later one.
                m_anyC1 = true;
                return;
            }
            // 0xB6 is Ά in ISO-8859-7 and 0xA2 is Ά in code page 1253. format() picks ISO-8859-7
            // only when the first count is larger.
            if (const std::uint64_t iso = zeroBytes(w ^ everyByte(0xB6))) {
                m_isoAlpha += byteCount(iso);
            }
            if (const std::uint64_t cp1253 = zeroBytes(w ^ everyByte(0xA2))) {
                m_cp1253Alpha += byteCount(cp1253);
            }
        }
    }
    // The tail shorter than a block is checked one byte at a time with the same rules.
    for (; i < n; ++i) {
        if (p[i] >= 0x80 && p[i] < 0xA0) {
            m_anyC1 = true;
            return;
        }
        m_isoAlpha += p[i] == 0xB6;
        m_cp1253Alpha += p[i] == 0xA2;
    }
}

// A code unit 0x000D: the bytes 0D 00 (little endian) or 00 0D (big endian)
// at an even distance from the start of the file.
void LessonFormatDetector::findUtf16Cr(const unsigned char* p, std::size_t n, std::size_t start) {
    const bool bigEndian = utf16() == LessonEncoding::Utf16Be;
    // Starts past the first two file bytes, the UTF-16 byte order mark. A byte at an even offset
    // begins a unit and waits in m_unitByte, even across calls.
    for (std::size_t i = start < 2 ? 2 - start : 0; i < n; ++i) {
        if ((start + i) % 2 == 0) {
            m_unitByte = p[i];
            continue;
        }
        // first is the unit's high byte: the earlier byte in big endian, the later in little
        // endian. Example: little-endian 0D 00 gives first 0 and second 0x0D, a CR.
        const unsigned first = bigEndian ? m_unitByte : p[i];
        const unsigned second = bigEndian ? p[i] : m_unitByte;
        if (first == 0 && second == '\r') {
            m_anyCr16 = true;
            return;
        }
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
void LessonFormatDetector::validate(const unsigned char* p, std::size_t n) {
    // m_need counts the continuation bytes still owed, and m_low..m_high is the range allowed for
    // the next one. Both persist across calls, so a character split between pieces is checked
    // whole.
    std::size_t i = 0;
    while (i < n) {
        if (m_need > 0) {
            if (p[i] < m_low || p[i] > m_high) {
                m_validUtf8 = false;
                return;
            }
            // Only the first continuation byte has a narrowed range; the rest take 0x80..0xBF.
            m_low = 0x80;
            m_high = 0xBF;
            --m_need;
            ++i;
            continue;
        }
        while (i + 8 <= n && eightAscii(p + i)) i += 8;
        if (i >= n) break;
        const unsigned char lead = p[i++];
        if (lead < 0x80) continue;
        // Plain ASCII is valid UTF-8 too. format() chooses UTF-8 only when this flag shows a byte
        // above ASCII.
        m_anyHigh = true;
        if (lead >= 0xC2 && lead <= 0xDF) {
            m_need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            m_need = 2;
            // After E0 the next byte must be at least A0, which keeps out overlong forms. After ED
            // it must be at most 9F, which keeps out the surrogates.
            if (lead == 0xE0) m_low = 0xA0;
            if (lead == 0xED) m_high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            m_need = 3;
            // After F0 the next byte must be at least 90, which keeps out overlong forms. After F4
            // it must be at most 8F, so nothing passes U+10FFFF.
            if (lead == 0xF0) m_low = 0x90;
            if (lead == 0xF4) m_high = 0x8F;
        } else {
            // Stray continuation bytes, C0, C1 and F5..FF.
            m_validUtf8 = false;
            return;
        }
    }
}

LessonFormat LessonFormatDetector::format() const {
    LessonFormat format;
    // UTF-16 is chosen by its byte order mark alone, and its line ends by a CR unit alone.
    if (const LessonEncoding encoding = utf16(); encoding != LessonEncoding::Cp1253) {
        format.encoding = encoding;
        format.byteOrderMark = true;
        format.lineFeedEnds = !m_anyCr16;
        return format;
    }
    format.lineFeedEnds = !m_anyCr;
    // m_need == 0 turns down a file that ends inside a character. A tie of the two Ά counts, 0
    // against 0 included, leaves the encoding as LessonFormat sets it.
    if (m_validUtf8 && m_need == 0 && m_anyHigh) {
        format.encoding = LessonEncoding::Utf8;
        format.byteOrderMark = m_markSoFar && m_seen >= kUtf8ByteOrderMark.size();
    } else if (!m_anyC1 && m_isoAlpha > m_cp1253Alpha) {
        format.encoding = LessonEncoding::Iso8859_7;
    }
    return format;
}

// One-shot use of the detector for bytes held whole in memory.
LessonFormat detectLessonFormat(std::string_view bytes) {
    LessonFormatDetector detector;
    detector.feed(bytes);
    return detector.format();
}

// `out` needs room for utf8Length(bytes) units. Decoding never stops on bad input: each fault
// writes U+FFFD or drops a byte and sets `replaced`, which is never set back to false here.
std::size_t decodeUtf8(std::string_view bytes, char16_t* out, bool& replaced) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < n) {
        while (i + 8 <= n && eightAscii(p + i)) {
            for (int k = 0; k < 8; ++k) out[o + k] = p[i + k];
            i += 8;
            o += 8;
        }
        if (i >= n) break;
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            out[o++] = lead;
            ++i;
            continue;
        }
        // A stray continuation byte is dropped, with no U+FFFD in its place.
        if (isContinuation(lead)) {
            replaced = true;
            ++i;
            continue;
        }
        int need = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            code = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            code = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t j = i + 1;
        // need is still 0 for an invalid lead (C0, C1, F5..FF), which then takes the U+FFFD path
        // below.
        bool whole = need > 0;
        for (int k = 0; whole && k < need; ++k, ++j) {
            if (j >= n || p[j] < low || p[j] > high) {
                whole = false;
                break;
            }
            // Example: CE AC. code starts at 0x0E, then (0x0E << 6) | 0x2C gives 0x3AC, which is
            // ά.
            code = (code << 6) | (p[j] & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (!whole) {
            // The lead alone; its continuation bytes, if any, follow as strays.
            out[o++] = kUndefinedCharacter;
            replaced = true;
            ++i;
            continue;
        }
        // A character above U+FFFF gets one U+FFFD rather than a surrogate pair, so each character
        // still gives one unit.
        if (code > 0xFFFF) {
            out[o++] = kUndefinedCharacter;
            replaced = true;
        } else {
            out[o++] = static_cast<char16_t>(code);
        }
        i = j;
    }
    return o;
}

std::size_t utf8Length(std::string_view bytes) {
    std::size_t count = 0;
    // Equals what decodeUtf8 writes. Each non-continuation byte gives one unit, and every
    // continuation byte is either taken into a sequence or dropped.
    for (const char byte : bytes) count += !isContinuation(static_cast<unsigned char>(byte));
    return count;
}

}  // namespace daktylo

namespace daktylo {

// First drops m_markLeft bytes, counting down across calls. A byte without its partner waits in
// m_firstByte (negative when none) for the next piece.
void Utf16ToUtf8::feed(std::string_view bytes, std::string& out) {
    std::size_t i = 0;
    for (; m_markLeft > 0 && i < bytes.size(); ++i) --m_markLeft;
    // Room for three UTF-8 bytes per two input bytes, plus a few more.
    out.reserve(out.size() + (bytes.size() - i) * 3 / 2 + 4);
    for (; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (m_firstByte < 0) {
            m_firstByte = byte;
            continue;
        }
        const auto first = static_cast<unsigned>(m_firstByte);
        m_firstByte = -1;
        // Example: little-endian AC 03 gives the unit 0x03AC.
        unit(static_cast<char16_t>(m_bigEndian ? (first << 8) | byte : (byte << 8) | first), out);
    }
}

void Utf16ToUtf8::finish(std::string& out) {
    // A high surrogate still waiting, or an odd last byte, each becomes a 0xFF byte, which valid
    // UTF-8 never holds. The state is then reset.
    if (m_high != 0) out.push_back('\xFF');
    if (m_firstByte >= 0) out.push_back('\xFF');
    m_high = 0;
    m_firstByte = -1;
}

void Utf16ToUtf8::unit(char16_t c, std::string& out) {
    if (m_high != 0) {
        if (c >= 0xDC00 && c <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written F0 9F 98
            // 80.
            const char32_t code = 0x10000 + ((char32_t(m_high) - 0xD800) << 10) + (c - 0xDC00);
            m_high = 0;
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            return;
        }
        out.push_back('\xFF');  // a high surrogate without its low one
        m_high = 0;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= 0xD800 && c <= 0xDBFF) {
        // Nothing is written yet; the high surrogate waits for the next unit.
        m_high = c;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
        out.push_back('\xFF');  // a low surrogate on its own
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace daktylo
