// Linked into the workbench's Qt test programs and workbench_run_bench in
// ThreadSanitizer builds, so that they read the suppressions of
// journey/tsan.supp however they are run (unless TSAN_OPTIONS names others):
// Debian's Qt and glib are not instrumented, and the events they hand between
// threads look unsynchronised.
extern "C" const char* __tsan_default_options() { return "suppressions=" CALVORA_TSAN_SUPPRESSIONS; }
