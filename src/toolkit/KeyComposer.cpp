// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/KeyComposer.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace daktylo::toolkit {

namespace {

// Read once for the whole program, at the first key press that needs it:
// reading takes milliseconds, which no window opening should pay.
class ComposeTable {
public:
    ComposeTable() {
        m_context = xkb_context_new(static_cast<xkb_context_flags>(
            XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (m_context == nullptr) return;
        // A locale without a table of its own falls back on the generic one
        // below; its complaint need not reach the terminal.
        xkb_context_set_log_level(m_context, XKB_LOG_LEVEL_CRITICAL);
        const std::string locale =
            composeLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
        for (const char* name : {locale.c_str(), "C.UTF-8"}) {
            m_table =
                xkb_compose_table_new_from_locale(m_context, name, XKB_COMPOSE_COMPILE_NO_FLAGS);
            if (m_table != nullptr) break;
        }
    }
    ~ComposeTable() {
        xkb_compose_table_unref(m_table);
        xkb_context_unref(m_context);
    }
    ComposeTable(const ComposeTable&) = delete;
    ComposeTable& operator=(const ComposeTable&) = delete;

    xkb_compose_table* table() const { return m_table; }

private:
    xkb_context* m_context = nullptr;
    xkb_compose_table* m_table = nullptr;
};

xkb_compose_table* sharedTable() {
    static const ComposeTable table;
    return table.table();
}

constexpr QChar kDelete(0x7f);

}  // namespace

std::string composeLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    std::string_view name = "C";
    for (const char* variable : {lcAll, lcCtype, lang}) {
        if (variable != nullptr && *variable != '\0') {
            name = variable;
            break;
        }
    }
    // "el_GR.ISO-8859-7", "el_GR@euro" and "el_GR" all compose as "el_GR.UTF-8".
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "POSIX") name = "C";
    return std::string(name) + ".UTF-8";
}

void KeyComposer::StateDeleter::operator()(xkb_compose_state* state) const {
    xkb_compose_state_unref(state);
}

KeyComposer::KeyComposer() = default;
KeyComposer::~KeyComposer() = default;

QStringView KeyComposer::press(quint32 keysym, QStringView text) {
    if (keysym != 0 && !m_triedTable) {
        m_triedTable = true;
        if (xkb_compose_table* table = sharedTable())
            m_state.reset(xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS));
    }
    // Modifiers (Shift inside "accent, Shift, Α") leave a sequence as it is.
    if (keysym != 0 && m_state != nullptr &&
        xkb_compose_state_feed(m_state.get(), keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(m_state.get())) {
            case XKB_COMPOSE_COMPOSING:
                return {};
            case XKB_COMPOSE_COMPOSED: {
                // UTF-16 never takes more units than UTF-8 takes bytes, so the
                // buffer holds whatever fits in utf8; longer results are cut.
                char utf8[std::tuple_size_v<decltype(m_composed)>];
                const int size = xkb_compose_state_get_utf8(m_state.get(), utf8, sizeof utf8);
                xkb_compose_state_reset(m_state.get());
                const qsizetype length = std::clamp<qsizetype>(size, 0, sizeof utf8 - 1);
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QChar* end =
                    decoder.appendToBuffer(m_composed.data(), QByteArrayView(utf8, length));
                return QStringView(m_composed.data(), end);
            }
            case XKB_COMPOSE_CANCELLED:
                // The key that broke off the sequence types itself.
                xkb_compose_state_reset(m_state.get());
                break;
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    if (text.size() == 1 && text.front() == kDelete) return {};
    return text;
}

void KeyComposer::reset() {
    if (m_state != nullptr) xkb_compose_state_reset(m_state.get());
}

}  // namespace daktylo::toolkit
