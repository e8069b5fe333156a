/*
 * Builds the credits pages as plain text on the first open and then only moves an index through
 * them. load() leaves at least one page, even if the file is missing or empty, and show() relies
 * on that when it indexes pages_.
 */
#include "menus/CreditsPanel.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

void CreditsPanel::fields(engine::Fields& f) {
    f("panel", panel);
    f("creditsText", creditsText);
    f("pageLabel", pageLabel);
    f("entriesPerPage", entriesPerPage);
}

void CreditsPanel::methods(engine::Methods& m) {
    m("open", &CreditsPanel::open);
    m("close", &CreditsPanel::close);
    m("nextPage", &CreditsPanel::nextPage);
    m("previousPage", &CreditsPanel::previousPage);
}

int CreditsPanel::pageCount() const { return static_cast<int>(pages_.size()); }

void CreditsPanel::load() {
    const std::string path = object().engine().findAssetFile("CREDITS.md");
    std::ifstream in(path);
    if (path.empty() || !in) {
        engine::Log::warn("the credits list (CREDITS.md) is missing from the game's content");
        pages_ = {"The credits list is missing from this build of the game (CREDITS.md)."};
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    CreditsList list = parseCredits(text.str());
    for (const std::string& p : list.problems) engine::Log::warn("CREDITS.md " + p);
    // At least one entry per page, so a zero or negative setting cannot break the paging.
    const size_t per = static_cast<size_t>(std::max(1, entriesPerPage));
    std::string page, section;
    size_t onPage = 0;
    for (const CreditEntry& e : list.entries) {
        // The page is closed only when another entry follows: 20 entries at 8 a page give 8, 8 and
        // 4. Clearing section repeats the heading at the top of the next page.
        if (onPage == per) {
            pages_.push_back(page);
            page.clear(), onPage = 0, section.clear();
        }
        if (e.section != section) {
            section = e.section;
            page += (page.empty() ? "" : "\n") + section + "\n";
        }
        page += e.asset + ": " + e.what + ". By " + e.author + ", " + e.licence + ". " + e.source + "\n";
        ++onPage;
    }
    // Stores the last page, which the loop leaves unfinished.
    if (!page.empty()) pages_.push_back(page);
    if (pages_.empty()) pages_ = {"The credits list is empty."};
}

void CreditsPanel::show() {
    if (auto* t = creditsText ? creditsText->getComponent<engine::Text>() : nullptr) t->text = pages_[static_cast<size_t>(page_)];
    if (auto* t = pageLabel ? pageLabel->getComponent<engine::Text>() : nullptr)
        t->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
}

void CreditsPanel::open() {
    if (pages_.empty()) load();
    page_ = 0;
    if (panel) panel->setActive(true);
    show();
}

void CreditsPanel::close() {
    if (panel) panel->setActive(false);
}

void CreditsPanel::nextPage() {
    if (pages_.empty()) return;
    // Wraps around: with 3 pages, index 2 goes to 0.
    page_ = (page_ + 1) % pageCount();
    show();
}

void CreditsPanel::previousPage() {
    if (pages_.empty()) return;
    // Adding the count first keeps the value from going negative: with 3 pages, index 0 gives (0 +
    // 3 - 1) % 3 = 2.
    page_ = (page_ + pageCount() - 1) % pageCount();
    show();
}

}  // namespace hexma
