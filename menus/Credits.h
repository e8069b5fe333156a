#pragma once
// The credits list (CREDITS.md): one table row per asset or family of assets, read by the
// credits panel and checked against the files the game ships.
#include <string>
#include <string_view>
#include <vector>

namespace hexma {

struct CreditEntry {
    std::string asset;  // the name the scenes use; '*' matches any run of characters
    std::string what, author, licence, source;
    std::string section;  // the "## " heading above the row ("Models", "Sounds", ...)
    int line = 0;         // 1-based line in the file
};

struct CreditsList {
    std::vector<CreditEntry> entries;
    std::vector<std::string> problems;  // "line N: ..." for rows that cannot be used
};

// Table rows are entries, except each table's header and separator; other lines are prose.
CreditsList parseCredits(std::string_view markdown);
// True if the entry's asset pattern names this asset (a clip, texture or model name).
bool creditCovers(const CreditEntry& e, std::string_view name);
// The licences the game's assets may have.
const std::vector<std::string>& acceptedLicences();

}  // namespace hexma
