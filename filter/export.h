// Visibility of the module's entry points. Everything in the module is
// hidden by default; the linker version script names the exports, and this
// macro marks the definitions that it names.
#ifndef PFSFILTER_EXPORT_H
#define PFSFILTER_EXPORT_H

#define VW_EXPORT extern "C" __attribute__((visibility("default")))

#endif
