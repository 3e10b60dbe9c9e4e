// SPDX-License-Identifier: GPL-3.0-or-later
//
// The practice window as the engine's tests see it: a PracticeView that keeps
// what the engine asked of it, for the test to read. How much it keeps is
// chosen when it is made:
//   Keep::Counts  the counts and states below alone, and nothing allocated
//                 for them (for the tests that count the engine's allocations);
//   Keep::Texts   as well the last text of every field, message and hint;
//   Keep::Log     as well every request in order, one short line each
//                 ("keimeno=ασ", "finger=α", "beep", "message=TEXT|TITLE",
//                 "misses=σ2 ξ1", …).
// The echo grows with every key, so it is kept as its length and its last
// character (the log has it whole). A test that checks more on every request
// derives from it and calls it on.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Utf8.h"
#include "practice/PracticeEngine.h"

namespace daktylo::testing {

class StandInView : public PracticeView {
public:
    enum class Keep { Counts, Texts, Log };

    explicit StandInView(Keep keep = Keep::Log) : m_keep(keep) {}

    // Always kept.
    long beeps = 0;
    long endMessages = 0;  // "Τέλος άσκησης"
    bool clockRunning = false;
    bool messageWhileClockRan = false;  // a message came while the clock ran
    bool closed = false;
    std::size_t echoLength = 0;
    char16_t echoLast = 0;

    // With Keep::Texts or Keep::Log.
    const std::u16string& field(Field f) const { return m_fields[static_cast<std::size_t>(f)]; }
    std::u16string finger, key, lastMessage;

    // With Keep::Log: every request, in order.
    std::vector<std::string> log;
    // The log so far, which starts afresh.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    // The same, only the lines of these requests (what comes before "=").
    std::vector<std::string> take(std::initializer_list<std::string_view> requests) {
        std::vector<std::string> kept;
        for (std::string& line : take()) {
            const std::string_view request = std::string_view(line).substr(0, line.find('='));
            for (const std::string_view wanted : requests) {
                if (request == wanted) {
                    kept.push_back(std::move(line));
                    break;
                }
            }
        }
        return kept;
    }

    static const char* fieldName(Field f) {
        static constexpr std::array<const char*, 10> names = {
            "keimeno",  "typing", "TimeTxt",  "PrecisionTxt", "ButtonTxt",
            "Kef_from", "Kef_to", "Ask_from", "Ask_to",       "TargetTxt"};
        return names[static_cast<std::size_t>(f)];
    }
    // "misses=σ2 ξ1": a list of misses as the log writes it.
    static std::string missesLine(std::span<const CharacterCount> list) {
        std::string line = "misses=";
        for (const CharacterCount& m : list) {
            if (line.back() != '=') line += ' ';
            line += utf8(std::u16string_view(&m.character, 1)) + std::to_string(m.count);
        }
        return line;
    }

    void setText(Field f, std::u16string_view text) override {
        if (f == Field::typing) {
            echoLength = text.size();
            echoLast = text.empty() ? u'\0' : text.back();
        } else if (m_keep != Keep::Counts) {
            m_fields[static_cast<std::size_t>(f)] = text;
        }
        note([&] { return std::string(fieldName(f)) + "=" + utf8(text); });
    }
    void showFinger(std::u16string_view ch) override {
        if (m_keep != Keep::Counts) finger = ch;
        note([&] { return "finger=" + utf8(ch); });
    }
    void showKey(std::u16string_view ch) override {
        if (m_keep != Keep::Counts) key = ch;
        note([&] { return "key=" + utf8(ch); });
    }
    void focusKeyboard() override {
        note([] { return std::string("focus"); });
    }
    void beep() override {
        ++beeps;
        note([] { return std::string("beep"); });
    }
    void showMessage(std::u16string_view text, std::u16string_view title) override {
        messageWhileClockRan |= clockRunning;
        if (text == kEndOfExercise) ++endMessages;
        if (m_keep != Keep::Counts) lastMessage = text;
        note([&] { return "message=" + utf8(text) + "|" + utf8(title); });
    }
    void runClock() override {
        clockRunning = true;
        note([] { return std::string("runClock"); });
    }
    void stopClock() override {
        clockRunning = false;
        note([] { return std::string("stopClock"); });
    }
    void closeWindow() override {
        closed = true;
        note([] { return std::string("close"); });
    }
    void exerciseStarted() override {
        note([] { return std::string("started"); });
    }
    void showMisses(std::span<const CharacterCount> list) override {
        note([&] { return missesLine(list); });
    }

private:
    template <typename Line>
    void note(Line line) {
        if (m_keep == Keep::Log) log.push_back(line());
    }

    Keep m_keep;
    std::array<std::u16string, 10> m_fields;
};

}  // namespace daktylo::testing
