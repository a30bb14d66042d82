#pragma once
// The services the game reaches over the network, set up from the
// deployment settings (docs/config.md): the remote settings client, the
// two ad networks with the card they show ads on, and the feedback
// package. Each is a world service; the ones that take up answers from
// worker threads are also systems of the world. Headless, network answers
// are awaited at the start of the next frame, so a run repeats exactly.
#include <filesystem>

namespace zirna {

class World;
class AppServices;

// The default address of every service: zirna-services on its default port.
inline constexpr const char* kDefaultServicesUrl = "http://127.0.0.1:8790";

void installOnlineServices(World& world, AppServices& app, const std::filesystem::path& dataDir, bool headless);

}  // namespace zirna
