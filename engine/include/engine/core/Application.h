#pragma once
// Application-level requests from game code: change scene, quit, open a configured web address.
#include <string>
#include <string_view>

namespace engine {

struct Application {
    static void loadScene(std::string_view name);
    static void quit();
    // Opens the address stored under `key` in assets/config.json ("addresses"). Only http(s)
    // addresses are accepted; the browser is started with an argument vector, never a shell.
    // Headless runs only log and trace the request. Returns false if it was refused.
    static bool openConfiguredAddress(std::string_view key);
    // The check applied to every address before it is opened.
    static bool isSafeWebAddress(std::string_view url);
};

}  // namespace engine
