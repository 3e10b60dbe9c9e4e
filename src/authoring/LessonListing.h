// SPDX-License-Identifier: GPL-3.0-or-later
//
// The author's view of a lesson file: the table exactly as the tutor loads
// it, and a warning for every line that is skipped for a fault or loses data.
#pragma once

#include <ostream>
#include <string>

namespace daktylo {

enum class ListingStatus { Clean = 0, Warnings = 1, Unreadable = 2 };

ListingStatus listLessonFile(const std::string& path, std::ostream& out, std::ostream& err);

std::string toUtf8(std::u16string_view text);

}  // namespace daktylo
