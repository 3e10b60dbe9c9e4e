// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Drill.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <utility>

#include "tutor/Letters.h"

namespace daktylo {

namespace {

// Marks that stick to a word in running text without being part of it.
bool isSurroundingPunctuation(char16_t c) {
    static constexpr std::u16string_view marks = u".,;:!?«»'\"()[]{}<>-–—…·‘’“”\u037E\u0387¡¿/*";
    return marks.find(c) != std::u16string_view::npos;
}

// The first chapters of a course drill keys before there are words to type
// ("ξξ", "ηξη", "lkjh", "jek"). A token is taken for a real word when it has
// a vowel (or is a number), and in Greek when it does not end in two
// consonants, begins with no more than two if it has one syllable and, if it
// has more, carries the accent that
// monotonic Greek puts on every such word (or is written in capitals, which
// drop it). Words the course uses in more than one exercise come first.
constexpr std::u16string_view kGreekVowels = u"αεηιουωάέήίόύώϊϋΐΰΑΕΗΙΟΥΩΆΈΉΊΌΎΏΪΫ";
constexpr std::u16string_view kGreekAccented = u"άέήίόύώΐΰΆΈΉΊΌΎΏ";
constexpr std::u16string_view kLatinVowels = u"aeiouyAEIOUY";

bool soundsLikeAWord(std::u16string_view token, bool greek) {
    const std::u16string_view vowels = greek ? kGreekVowels : kLatinVowels;
    int syllables = 0;
    bool inVowels = false, accented = false, capitals = true, digit = false;
    for (const char16_t c : token) {
        const bool vowel = vowels.find(c) != std::u16string_view::npos;
        if (vowel && !inVowels) ++syllables;
        inVowels = vowel;
        accented |= kGreekAccented.find(c) != std::u16string_view::npos;
        digit |= c >= u'0' && c <= u'9';
        if (capitalLetter(c) != c) capitals = false;  // a small letter
    }
    if (digit) return true;
    if (syllables == 0) return false;
    // No Greek word ends in two consonants ("ηξκλ").
    if (greek && token.size() >= 2 && vowels.find(token.back()) == std::u16string_view::npos &&
        vowels.find(token[token.size() - 2]) == std::u16string_view::npos) {
        return false;
    }
    if (!greek) return true;
    // A Greek word of one syllable begins with at most two consonants ("λκξη").
    if (syllables == 1) return token.find_first_of(vowels) <= 2;
    return accented || capitals;
}

struct Word {
    std::u16string text;
    std::array<int, kDrillKeys> keyCount{};
    bool real = false;  // looks like a word of the language, not a key drill
    int exercises = 0;  // in how many exercises of the course it stands
    int usedInDrill = 0;
    int usedInLine = 0;
};

class DrillMaker {
public:
    DrillMaker(std::vector<char16_t> keys, std::vector<Word> words, std::uint32_t seed)
        : m_keys(std::move(keys)), m_words(std::move(words)), m_random(seed) {
        // Key drills come in only for a key that no real word holds.
        for (const Word& word : m_words) {
            if (!word.real) continue;
            m_anyReal = true;
            for (std::size_t k = 0; k < m_keys.size(); ++k) m_realFor[k] |= word.keyCount[k] > 0;
        }
    }

    std::vector<std::u16string> make() {
        std::vector<std::u16string> drill;
        // A small course may only allow the same line again: a few more tries
        // for a new one, then the drill is as long as the words allow.
        for (std::size_t attempt = 0;
             attempt < 2 * kDrillExercises && drill.size() < kDrillExercises; ++attempt) {
            std::u16string line = makeLine();
            if (line.empty()) break;
            if (std::find(drill.begin(), drill.end(), line) == drill.end())
                drill.push_back(std::move(line));
        }
        return drill;
    }

private:
    // Keys of a higher rank weigh more: they come first when a line cannot hold all.
    int weight(std::size_t rank) const { return static_cast<int>(m_keys.size() - rank); }

    bool fits(const Word& word) const {
        const std::size_t blank = m_line.empty() ? 0 : 1;
        return word.usedInLine < kDrillWordRepeats &&
               m_length + blank + word.text.size() <= kDrillLineLength;
    }

    // Chooses among the candidates near the best score, so that the lines
    // vary without giving up much. While keys still need their count, the
    // score is what a word gives them per character of line, so that the
    // counts fit in one line; after that, the rank of the keys a word holds,
    // whatever its length, so that real words come before short key drills.
    // Words used less in the drill come first either way.
    std::size_t pick(const std::vector<std::size_t>& candidates, bool forNeeds) {
        std::vector<double> scores;
        scores.reserve(candidates.size());
        double best = 0;
        for (std::size_t index : candidates) {
            const Word& word = m_words[index];
            int gain = 0;
            for (std::size_t k = 0; k < m_keys.size(); ++k) {
                const int count = forNeeds ? std::min(word.keyCount[k], m_need[k])
                                           : std::min(word.keyCount[k], 1);
                gain += count * weight(k);
            }
            const double perLength = forNeeds ? static_cast<double>(word.text.size() + 1) : 1.0;
            // A word the course uses often is a word a learner meets.
            const double common = word.exercises >= 2 ? 1.0 : 0.5;
            const double score = common * static_cast<double>(gain) / perLength /
                                 static_cast<double>(1 + word.usedInDrill);
            scores.push_back(score);
            best = std::max(best, score);
        }
        std::vector<std::size_t> band;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (scores[i] >= best * 0.7) band.push_back(candidates[i]);
        }
        return band[m_random() % band.size()];
    }

    void add(std::size_t index) {
        Word& word = m_words[index];
        m_length += (m_line.empty() ? 0 : 1) + word.text.size();
        m_line.push_back(index);
        ++word.usedInLine;
        ++word.usedInDrill;
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            m_need[k] = std::max(0, m_need[k] - word.keyCount[k]);
        }
    }

    std::u16string makeLine() {
        m_line.clear();
        m_length = 0;
        for (Word& word : m_words) word.usedInLine = 0;
        m_need.fill(0);
        for (std::size_t k = 0; k < m_keys.size(); ++k) m_need[k] = kDrillKeyRepeats;

        std::vector<std::size_t> candidates;
        // Each key in turn, highest rank first, until it has its count or
        // no word that holds it fits any more.
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            while (m_need[k] > 0) {
                candidates.clear();
                for (std::size_t i = 0; i < m_words.size(); ++i) {
                    const Word& word = m_words[i];
                    if (word.keyCount[k] > 0 && fits(word) && (word.real || !m_realFor[k])) {
                        candidates.push_back(i);
                    }
                }
                if (candidates.empty()) break;
                add(pick(candidates, true));
            }
        }
        // Then the rest of the line with more words rich in the keys.
        for (;;) {
            candidates.clear();
            for (std::size_t i = 0; i < m_words.size(); ++i) {
                if (fits(m_words[i]) && (m_words[i].real || !m_anyReal)) candidates.push_back(i);
            }
            if (candidates.empty()) break;
            add(pick(candidates, false));
        }
        // The words in a mixed order, not grouped by key; own index picks,
        // since std::shuffle differs between standard libraries.
        for (std::size_t i = m_line.size(); i > 1; --i) {
            std::swap(m_line[i - 1], m_line[m_random() % i]);
        }
        std::u16string text;
        for (std::size_t index : m_line) {
            if (!text.empty()) text.push_back(u' ');
            text += m_words[index].text;
        }
        return text;
    }

    std::vector<char16_t> m_keys;
    std::vector<Word> m_words;
    std::mt19937 m_random;
    std::array<int, kDrillKeys> m_need{};
    std::array<bool, kDrillKeys> m_realFor{};
    bool m_anyReal = false;
    std::vector<std::size_t> m_line;
    std::size_t m_length = 0;
};

// The distinct words of the chapters up to `lastChapter` that hold a chosen
// key, in the order the course first has them. A word keeps its capitals and
// accents; marks around it go unless they are chosen keys themselves.
std::vector<Word> courseWords(const LessonTable& lessons, int lastChapter,
                              const std::vector<char16_t>& keys, bool greek) {
    const auto chosen = [&keys](char16_t c) {
        return std::find(keys.begin(), keys.end(), c) != keys.end();
    };
    std::vector<Word> words;
    std::map<std::u16string_view, std::size_t> seen;  // a word's place in `words`
    std::set<std::u16string_view> inThisExercise;
    for (int chapter = 1; chapter <= std::min(lastChapter, kLastChapter); ++chapter) {
        // The exercises a learner can reach: those before the chapter's first empty one.
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            const std::u16string_view text = lessons[chapter][exercise];
            if (text.empty()) break;
            inThisExercise.clear();
            std::size_t start = 0;
            while (start < text.size()) {
                while (start < text.size() && isBlank(text[start])) ++start;
                std::size_t end = start;
                while (end < text.size() && !isBlank(text[end])) ++end;
                std::size_t first = start, last = end;
                start = end;
                while (first < last && isSurroundingPunctuation(text[first]) &&
                       !chosen(text[first]))
                    ++first;
                while (last > first && isSurroundingPunctuation(text[last - 1]) &&
                       !chosen(text[last - 1]))
                    --last;
                const std::u16string_view token = text.substr(first, last - first);
                if (token.empty() || token.size() > kDrillLineLength) continue;
                if (const auto known = seen.find(token); known != seen.end()) {
                    if (inThisExercise.insert(token).second) ++words[known->second].exercises;
                    continue;
                }
                Word word;
                bool holdsKey = false;
                for (std::size_t k = 0; k < keys.size(); ++k) {
                    word.keyCount[k] =
                        static_cast<int>(std::count(token.begin(), token.end(), keys[k]));
                    holdsKey |= word.keyCount[k] > 0;
                }
                if (!holdsKey) continue;
                // The view points into `lessons`, which outlives the map.
                seen.emplace(token, words.size());
                inThisExercise.insert(token);
                word.text = token;
                word.real = soundsLikeAWord(token, greek);
                word.exercises = 1;
                words.push_back(std::move(word));
            }
        }
    }
    return words;
}

}  // namespace

std::vector<char16_t> drillKeys(const RunRecord& record, std::int16_t language, std::size_t most) {
    std::vector<CharacterTally> missed = record.tallies(language);
    std::erase_if(missed, [](const CharacterTally& c) {
        return c.tally.missed <= 0 || isBlank(c.character);
    });
    std::sort(missed.begin(), missed.end(), [](const CharacterTally& a, const CharacterTally& b) {
        // Misses per time expected, compared without division.
        const long left = a.tally.missed * b.tally.expected;
        const long right = b.tally.missed * a.tally.expected;
        if (left != right) return left > right;
        if (a.tally.missed != b.tally.missed) return a.tally.missed > b.tally.missed;
        return a.character < b.character;
    });
    std::vector<char16_t> keys;
    for (std::size_t i = 0; i < missed.size() && keys.size() < most; ++i) {
        keys.push_back(missed[i].character);
    }
    return keys;
}

std::vector<std::u16string> buildDrill(const RunRecord& record, std::int16_t language,
                                       const LessonTable& lessons, std::uint32_t seed) {
    std::vector<char16_t> keys = drillKeys(record, language, kDrillKeys);
    if (keys.empty()) return {};
    std::vector<Word> words =
        courseWords(lessons, record.highestChapter(language), keys, isGreek(language));
    if (words.empty()) return {};
    return DrillMaker(std::move(keys), std::move(words), seed).make();
}

void installDrill(TutorState& drillState, const std::vector<std::u16string>& drill) {
    for (auto& chapter : drillState.lessonText) {
        for (auto& text : chapter) text.clear();
    }
    int count = 0;
    for (const std::u16string& line : drill) {
        // Kept together from exercise 1, as the engine counts up to the first empty one.
        if (line.empty() || count == kLastExercise) continue;
        drillState.lessonText[1][++count] = line;
    }
    drillState.maxKef = 1;
    drillState.maxAsk = static_cast<std::int16_t>(std::max(count, 1));
    drillState.curKef = 1;
    drillState.curAsk = 1;
}

}  // namespace daktylo
