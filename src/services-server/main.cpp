// zirna-services: the probe page, remote settings, house ads and feedback
// intake the game talks to. Stops cleanly on SIGINT and SIGTERM.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "services-server/ServicesServer.h"

int main(int argc, char** argv) {
  zirna::services::ServerOptions opts;
  std::string err;
  if (!opts.parse(argc, argv, err)) {
    std::cerr << err << '\n' << zirna::services::ServerOptions::usage();
    return 2;
  }
  if (opts.help) {
    std::cout << zirna::services::ServerOptions::usage();
    return 0;
  }
  // The signals are taken by one thread, which stops the server.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  zirna::services::ServicesServer server(opts);
  if (!server.start(err)) {
    std::cerr << err << '\n';
    return 2;
  }
  std::cout << "zirna-services: listening on http://" << opts.host << ":" << server.port() << std::endl;
  std::thread waiter([&] {
    int sig = 0;
    sigwait(&sigs, &sig);
    server.stop();
  });
  bool ok = server.run();
  // Wakes the waiter if the server ended on its own.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return ok ? 0 : 1;
}
