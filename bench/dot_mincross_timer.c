/* Preloaded into dot by compare_crossings.sh: times dot's crossing step alone, in CPU
 * seconds to the microsecond (dot's own report rounds to 10 ms, too coarse for graphs of
 * a few hundred nodes). dot calls its crossing step through the layout plugin's procedure
 * linkage table, so this definition is the one called; it passes the call on to the
 * plugin's own and adds up the time of the outermost calls. Printed at exit on stderr as
 * "mincross_cpu_seconds=S". */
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

void dot_mincross(void* a, void* b, void* c) {
  static TMincross plugins;
  if (!plugins) {
    /* The plugin is opened privately by dot, so it is looked up by name, not as the next
     * definition in the global scope. */
    void* plugin = dlopen("libgvplugin_dot_layout.so.6", RTLD_NOLOAD | RTLD_LAZY);
    if (plugin) plugins = (TMincross)dlsym(plugin, "dot_mincross");
    if (!plugins) {
      fprintf(stderr, "dot_mincross_timer: dot's layout plugin not found\n");
      abort();
    }
  }
  double start = 0;
  if (depth++ == 0) start = CpuSeconds();
  plugins(a, b, c);
  if (--depth == 0) totalSeconds += CpuSeconds() - start;
}

__attribute__((destructor)) static void Report(void) {
  fprintf(stderr, "mincross_cpu_seconds=%.6f\n", totalSeconds);
}
