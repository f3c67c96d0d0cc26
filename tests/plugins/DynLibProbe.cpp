// A plug-in with one exported function and one hidden one, loaded by the loader tests by a ".dll" name.

extern "C" __attribute__((visibility("default"))) int DynLibProbe_Answer(int add) {
    return 42 + add;
}

extern "C" int DynLibProbe_Hidden() {
    return 7;
}
