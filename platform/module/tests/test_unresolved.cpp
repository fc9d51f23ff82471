// A module that needs a function nobody provides: loading it with immediate
// binding must fail and say which symbol is missing.
extern "C" int VidcraftFunctionThatDoesNotExist(int);

extern "C" __attribute__((visibility("default"))) int CallsMissing(int x) {
    return VidcraftFunctionThatDoesNotExist(x);
}
