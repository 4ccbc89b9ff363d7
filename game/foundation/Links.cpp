/*
 * Logs the page's name, not its address, then has the platform open the address.
 */
#include "game/foundation/Links.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

void Links::Open(const std::string& name, const std::string& address) {
    engine::Log::Info("open link " + name);
    engine::Application::OpenURL(address);
}
