// A shared object with the entry points of a video effect plug-in and of a
// synthesizer, serving no reader classes. The import table must recognise it
// without loading it.
extern "C" __attribute__((visibility("default"))) int xEffect() { return 1; }
extern "C" __attribute__((visibility("default"))) int TuvolinSynthesizer() { return 2; }
