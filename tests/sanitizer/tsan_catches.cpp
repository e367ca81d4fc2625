// A race and a mutex misuse of the kind the project's own code could make,
// each reached from Qt's event loop: the ThreadSanitizer suite must report
// both with the options and suppressions that the test command gives it. A
// suppression that names a library on the stack would hide them, since
// every slot runs under Qt's frames.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

int g_counter = 0;  // deliberately unguarded
std::mutex g_mutex;

void raceFromASlot() {
  static std::thread writer;
  writer = std::thread([] {
    for (int i = 0; i < 1000; ++i) ++g_counter;
  });
  QTimer::singleShot(0, [] {
    const int seen = g_counter;
    writer.join();
    std::printf("saw %d\n", seen);
    QCoreApplication::quit();
  });
}

void unlockByAnotherThread() {
  std::thread([] { g_mutex.lock(); }).join();
  QTimer::singleShot(0, [] {
    g_mutex.unlock();
    QCoreApplication::quit();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "race") == 0)
    raceFromASlot();
  else if (argc == 2 && std::strcmp(argv[1], "unlock") == 0)
    unlockByAnotherThread();
  else
    return 2;
  return app.exec();
}
