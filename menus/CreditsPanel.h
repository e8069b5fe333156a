#pragma once
// The credits panel of the menu: every asset with its author, licence and source, read from the
// credits list the build puts beside the generated content, shown a page at a time. It sits on
// the button that opens the panel; the panel's own buttons call its page and close methods.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "menus/Credits.h"

namespace hexma {

class CreditsPanel : public engine::Behaviour {
    HEXMA_TYPE(CreditsPanel)
public:
    engine::Ref<engine::SceneObject> panel;        // shown by open(), hidden by close()
    engine::Ref<engine::SceneObject> creditsText;  // the object whose Text shows the page
    engine::Ref<engine::SceneObject> pageLabel;    // "3 / 12"
    int entriesPerPage = 8;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    // Shows the panel at its first page (reading the list the first time).
    void open();
    void close();
    void nextPage();
    void previousPage();
    int page() const { return page_; }
    int pageCount() const;
    const std::vector<std::string>& pages() const { return pages_; }

private:
    std::vector<std::string> pages_;
    int page_ = 0;
    void load();
    void show();
};

}  // namespace hexma
