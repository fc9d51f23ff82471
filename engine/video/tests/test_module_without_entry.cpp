// A shared object that loads but serves no classes.
extern "C" __attribute__((visibility("default"))) int ReaderModuleVersion() { return 1; }
