/* A shared object without the effect entry. */
__attribute__((visibility("default"))) int PlainModuleValue(void) { return 7; }
