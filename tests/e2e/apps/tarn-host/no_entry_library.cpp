// A shared library that loads but is no FFGL plugin: it exports no plugMain.
extern "C" __attribute__((visibility("default"))) int tv_not_a_plugin() { return 0; }
