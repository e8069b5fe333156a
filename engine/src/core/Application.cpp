/*
 * Forwards scene and quit requests to the current engine and opens web addresses for the player.
 * An address is never passed in directly: the caller gives a key, which is looked up in
 * config.json, and the result must pass isSafeWebAddress before it is used. A headless engine only
 * logs the address, otherwise xdg-open is started with it.
 */
#include "engine/core/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

extern char** environ;

namespace engine {

void Application::loadScene(std::string_view name) { Engine::current().loadScene(name); }

void Application::quit() { Engine::current().quit(); }

bool Application::isSafeWebAddress(std::string_view url) {
    if (url.size() > 2048) return false;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    size_t hostStart = url.find("//") + 2;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '-') return false;
    for (char c : url) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the control character test.
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '`') return false;
    }
    return true;
}

static std::string configuredAddress(std::string_view key) {
    Engine& e = Engine::current();
    std::ifstream in(e.assetsDir() + "/config.json");
    if (!in) return {};
    // With exceptions turned off, malformed JSON yields a discarded value, tested on the next
    // line.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("addresses") || !doc["addresses"].is_object()) return {};
    auto& a = doc["addresses"];
    auto it = a.find(std::string(key));
    return it != a.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Application::openConfiguredAddress(std::string_view key) {
    std::string url = configuredAddress(key);
    if (url.empty()) {
        Log::warn("no web address configured for '" + std::string(key) + "'");
        return false;
    }
    if (!isSafeWebAddress(url)) {
        Log::warn("refused to open the configured address for '" + std::string(key) + "': not a plain http(s) address");
        return false;
    }
    Trace::line("open_url").field("key", key).field("url", url).end();
    if (Engine::current().headless()) {
        Log::info("open web address " + url);
        return true;
    }
    // The browser gets the address as one argument; the address can never become a command.
    std::string prog = "xdg-open";
    // argv needs writable char pointers and a closing null, hence data() on local strings.
    char* argv[] = {prog.data(), url.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::warn("could not start a browser for " + url);
        return false;
    }
    // True means the process was started, not that a page was shown.
    return true;
}

}  // namespace engine
