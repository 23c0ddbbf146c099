// Linked into every executable of the ThreadSanitizer build: the runtime options it starts
// with, so that a suite run by plain ctest, by hand or under a debugger behaves as under the
// test preset. Options set in TSAN_OPTIONS are applied after these and win.
//
// halt_on_error=1: the first race ends the program, at the report that shows it, rather than
// letting the test run on over memory that the race may have broken.
// second_deadlock_stack=1: a lock-order report shows where both locks were taken.
extern "C" const char* __tsan_default_options() {
  return "halt_on_error=1 second_deadlock_stack=1";
}
