// Reads one file as the export tool does and reports the time of each step and the peak
// memory: read_file FILE. Run it under /usr/bin/time -v for a second opinion on the peak.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace {

// A point in time, taken by constructing it: the wall clock is read by the member's initialiser,
// then the processor time by the constructor. Two stamps are subtracted to time a step.
struct TStamp {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = 0;
  TStamp() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of the whole process, summed over its threads, so a step that runs in
    // parallel can show more cpu than wall time. 1.5 s user and 0.25 s system give 1.75.
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
};

// The kernel's high-water mark, in kilobytes on Linux. It does not fall when memory is freed, so
// the peak printed after the destroy step still includes the reading.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Report(const char* step, const TStamp& from, const TStamp& to) {
  const double wall = std::chrono::duration<double>(to.wall - from.wall).count();
  std::printf("%-8s wall %.3f s  cpu %.3f s  peak %ld MB\n", step, wall, to.cpu - from.cpu, PeakKilobytes() / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_file FILE\n");
    return 2;
  }
  // Taken before the graph exists, so that the figure per line leaves out what the process needed
  // to start.
  const long startKilobytes = PeakKilobytes();
  auto graph = std::make_unique<gozinto::TLvlGraph>();
  const TStamp start;
  const gozinto::TReadReport report = gozinto::ReadGraphFile(*graph, argv[1]);
  const TStamp read;
  int64_t edges = 0;
  for (const gozinto::TLvlGraphNode* node : graph->NodeList()) edges += node->OutEdgeCount();
  std::printf("lines %lld  nodes %d  edges %lld\n", static_cast<long long>(report.lineCount), graph->NodeCount(),
              static_cast<long long>(edges));
  Report("read", start, read);
  std::printf("peak per line %.0f bytes\n",
              static_cast<double>(PeakKilobytes() - startKilobytes) * 1024.0 / static_cast<double>(report.lineCount));
  graph.reset();
  Report("destroy", read, TStamp());
  return 0;
}
