/* Preloaded into dot by compare_crossings.sh and compare_placement.sh: times dot's crossing
 * step and its position step alone, in CPU seconds to the microsecond (dot's own report
 * rounds to 10 ms, too coarse for graphs of a few hundred nodes). dot calls both steps
 * through the layout plugin's procedure linkage table, so these definitions are the ones
 * called; they pass the call on to the plugin's own and add up the time of the outermost
 * calls. Printed at exit on stderr as "mincross_cpu_seconds=S" and
 * "position_cpu_seconds=S". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Three pointer-sized arguments are passed on unchanged whatever the plugin's own
 * parameter list is: they travel in registers, so the unused ones cost nothing. */
typedef void (*TMincross)(void*, void*, void*);

static double totalSeconds;
static int depth;

static double CpuSeconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* The plugin is opened privately by dot, so its procedures are looked up by name, not as
 * the next definition in the global scope. */
static TMincross PluginProcedure(const char* name) {
  void* plugin = dlopen("libgvplugin_dot_layout.so.6", RTLD_NOLOAD | RTLD_LAZY);
  TMincross procedure = plugin ? (TMincross)dlsym(plugin, name) : NULL;
  if (!procedure) {
    fprintf(stderr, "dot_mincross_timer: dot's layout plugin not found\n");
    abort();
  }
  return procedure;
}

void dot_mincross(void* a, void* b, void* c) {
  static TMincross plugins;
  if (!plugins) plugins = PluginProcedure("dot_mincross");
  double start = 0;
  if (depth++ == 0) start = CpuSeconds();
  plugins(a, b, c);
  if (--depth == 0) totalSeconds += CpuSeconds() - start;
}

/* The position step likewise, for compare_placement.sh. */
static double positionSeconds;

void dot_position(void* a, void* b, void* c) {
  static TMincross plugins;
  if (!plugins) plugins = PluginProcedure("dot_position");
  double start = CpuSeconds();
  plugins(a, b, c);
  positionSeconds += CpuSeconds() - start;
}

__attribute__((destructor)) static void Report(void) {
  fprintf(stderr, "mincross_cpu_seconds=%.6f\n", totalSeconds);
  fprintf(stderr, "position_cpu_seconds=%.6f\n", positionSeconds);
}
