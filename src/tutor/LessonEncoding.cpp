// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonEncoding.h"

#include <cstring>

#include "tutor/Codepage1253.h"

namespace daktylo {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes at once: the lesson files are mostly ASCII.
bool eightAscii(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & kHighBits) == 0;
}

bool isContinuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

}  // namespace

void LessonFormatDetector::feed(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; m_markSoFar && m_seen + i < kUtf8ByteOrderMark.size() && i < n; ++i) {
        m_markSoFar = bytes[i] == kUtf8ByteOrderMark[m_seen + i];
    }
    m_seen += n;
    if (!m_anyCr && n > 0 && std::memchr(p, '\r', n) != nullptr) m_anyCr = true;
    if (m_validUtf8) validate(p, n);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
void LessonFormatDetector::validate(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        if (m_need > 0) {
            if (p[i] < m_low || p[i] > m_high) {
                m_validUtf8 = false;
                return;
            }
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
        m_anyHigh = true;
        if (lead >= 0xC2 && lead <= 0xDF) {
            m_need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            m_need = 2;
            if (lead == 0xE0) m_low = 0xA0;
            if (lead == 0xED) m_high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            m_need = 3;
            if (lead == 0xF0) m_low = 0x90;
            if (lead == 0xF4) m_high = 0x8F;
        } else {
            m_validUtf8 = false;
            return;
        }
    }
}

LessonFormat LessonFormatDetector::format() const {
    LessonFormat format;
    format.lineFeedEnds = !m_anyCr;
    if (m_validUtf8 && m_need == 0 && m_anyHigh) {
        format.encoding = LessonEncoding::Utf8;
        format.byteOrderMark = m_markSoFar && m_seen >= kUtf8ByteOrderMark.size();
    }
    return format;
}

LessonFormat detectLessonFormat(std::string_view bytes) {
    LessonFormatDetector detector;
    detector.feed(bytes);
    return detector.format();
}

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
        bool whole = need > 0;
        for (int k = 0; whole && k < need; ++k, ++j) {
            if (j >= n || p[j] < low || p[j] > high) {
                whole = false;
                break;
            }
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
    for (const char byte : bytes) count += !isContinuation(static_cast<unsigned char>(byte));
    return count;
}

}  // namespace daktylo
