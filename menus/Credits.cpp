/*
 * Turns the text of the credits table into checked entries and matches asset patterns against
 * names. parseCredits goes through the lines once, remembers the latest heading, and files each
 * data row either under entries or, with its line number, under problems. One bad row does not
 * stop the rest.
 */
#include "menus/Credits.h"

#include <algorithm>

namespace hexma {

const std::vector<std::string>& acceptedLicences() {
    // Compared as whole strings, case included, so a row must spell its licence exactly as here.
    static const std::vector<std::string> list = {"this project's licence", "CC0 1.0", "CC-BY 3.0", "CC-BY 3.0 US",
                                                  "CC-BY 4.0", "GPL-2.0+", "GPL-3.0+", "LGPL-2.1+", "BSD-3-Clause",
                                                  "MIT", "Bitstream Vera"};
    return list;
}

namespace {

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// Glob with '*'.
bool matches(std::string_view pat, std::string_view s) {
    if (pat.empty()) return s.empty();
    if (pat[0] == '*') {
        // Tries each length for the star, zero included: "rat*" matches "rat" and "rat1". The
        // whole name must match, not a part.
        for (size_t i = 0; i <= s.size(); ++i)
            if (matches(pat.substr(1), s.substr(i))) return true;
        return false;
    }
    return !s.empty() && pat[0] == s[0] && matches(pat.substr(1), s.substr(1));
}

}  // namespace

CreditsList parseCredits(std::string_view text) {
    CreditsList out;
    int lineNo = 0;
    size_t pos = 0;
    std::string section;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Without a further newline, pos goes past the size and ends the loop. For "a\nb", of size
        // 3, pos runs 0, 2, 4.
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        std::string row = trim(line);
        if (row.starts_with("## ")) section = trim(std::string_view(row).substr(3));
        if (row.size() < 2 || row.front() != '|' || row.back() != '|') continue;
        std::vector<std::string> cells;
        size_t start = 1;
        while (start < row.size()) {
            size_t bar = row.find('|', start);
            cells.push_back(trim(std::string_view(row).substr(start, bar - start)));
            // The row ends in a bar, so the search finds one while start is inside the row: "| a |
            // b |" gives a and b, with no empty cell at the end.
            start = bar + 1;
        }
        if (cells.empty() || cells[0] == "asset" || cells[0] == "Asset" || cells[0].starts_with("---")) continue;
        if (cells[0].size() >= 2 && cells[0].front() == '`' && cells[0].back() == '`') cells[0] = cells[0].substr(1, cells[0].size() - 2);
        auto problem = [&](const std::string& what) { out.problems.push_back("line " + std::to_string(lineNo) + ": " + what); };
        if (cells.size() != 5) {
            problem("expected 5 cells (asset | what it is | author | licence | source), found " + std::to_string(cells.size()));
            continue;
        }
        CreditEntry e{cells[0], cells[1], cells[2], cells[3], cells[4], section, lineNo};
        // The licence is not tested here because an empty one fails the list check below.
        if (e.asset.empty() || e.what.empty() || e.author.empty() || e.source.empty()) {
            problem((e.asset.empty() ? std::string("a row") : e.asset) + ": every cell must be filled in");
            continue;
        }
        const auto& ok = acceptedLicences();
        if (std::find(ok.begin(), ok.end(), e.licence) == ok.end()) {
            problem(e.asset + ": licence '" + e.licence + "' is not one the game accepts");
            continue;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

bool creditCovers(const CreditEntry& e, std::string_view path) { return matches(e.asset, path); }

}  // namespace hexma
