// A library without the entry function, for the host program's tests.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }
