// Linked into every program that links cute, in address-sanitizer builds
// only. Memory that the system's libraries below Qt keep until the process
// ends, which a program of a few lines shows as well:
// - fontconfig's font patterns;
// - libdbus's read buffer of the session-bus connection that Qt's D-Bus
//   thread opens under X11;
// - the offscreen platform plugin's screen, cursor and integration objects.
extern "C" char const* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libqoffscreen.so\n";
}

// The suppressions are the build's own business: the table of those used
// would otherwise stand after whatever the program wrote to standard error.
// LSAN_OPTIONS given at run time still take precedence.
extern "C" char const* __lsan_default_options() { return "print_suppressions=0"; }
