// A module with a few exported functions for the loader tests.
extern "C" {

__attribute__((visibility("default"))) int PluginAdd(int a, int b) { return a + b; }

__attribute__((visibility("default"))) const char* PluginName() { return "test plugin"; }

// State that lives in the module, so tests can see that two loads of one file
// share it while it stays loaded.
static int g_calls = 0;
__attribute__((visibility("default"))) int PluginCount() { return ++g_calls; }
}
