/*
 * Writes each line, its newline and the flush under one lock shared by both streams, so that lines
 * from different threads never mix.
 */
#include "Console.h"

#include <cstdio>
#include <mutex>

namespace hostsim {
namespace {

std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

void Put(std::FILE* stream, const std::string& line) {
  std::lock_guard guard(OutputLock());
  std::fputs(line.c_str(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

void Say(const std::string& line) { Put(stdout, line); }
void Warn(const std::string& line) { Put(stderr, "qp6-hostsim: " + line); }

}  // namespace hostsim
