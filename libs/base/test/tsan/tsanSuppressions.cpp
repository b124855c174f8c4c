// Linked into base_tests in ThreadSanitizer builds, so that it reads the
// suppressions of tsan.supp however it is run (unless TSAN_OPTIONS names
// others).
extern "C" const char* __tsan_default_options() { return "suppressions=" BASE_TSAN_SUPPRESSIONS; }
